// GMime is initialised once per process before any of its calls; every
// bridge module that parses or builds MIME calls StartMime first, and holds
// the GObjects it makes in a GObjectRef so that every path drops them.
#pragma once

#include <glib-object.h>

namespace orvik::bridge {

void StartMime();

// Owns one reference of a GObject.
template <typename T>
class GObjectRef {
 public:
  explicit GObjectRef(T* object) : object_(object) {}
  GObjectRef(const GObjectRef&) = delete;
  GObjectRef& operator=(const GObjectRef&) = delete;
  ~GObjectRef() {
    if (object_ != nullptr) g_object_unref(object_);
  }
  T* get() const { return object_; }

 private:
  T* object_;
};

}  // namespace orvik::bridge

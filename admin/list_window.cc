#include "admin/list_window.h"

namespace orvik {

PickListSpec ListWindowSpec(const ListWindowColours& colours, const std::string& title) {
  PickListSpec spec;
  spec.window.top = 5;
  spec.window.left = 13;
  spec.window.bottom = 19;
  spec.window.right = 67;
  spec.window.frameAttribute = colours.frame;
  spec.window.attribute = colours.text;
  spec.window.shadow = true;
  spec.barAttribute = colours.bar;
  spec.title = title;
  spec.titleAttribute = colours.frame;
  return spec;
}

}  // namespace orvik

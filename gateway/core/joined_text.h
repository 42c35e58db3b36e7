// JoinedText: a line made of a few parts ("  To: ", value) for a call that
// takes the whole line, joined in a buffer on the stack where the line is
// short, as status and header lines are, so that it costs no allocation. A
// longer line is joined on the heap. The text is good while the object lives.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace orvik {

class JoinedText {
 public:
  explicit JoinedText(std::initializer_list<std::string_view> parts) {
    for (const std::string_view part : parts) size_ += part.size();
    char* line = shortLine_;
    if (size_ > sizeof shortLine_) {
      longLine_.resize(size_);
      line = longLine_.data();
    }
    size_t at = 0;
    for (const std::string_view part : parts) at += part.copy(line + at, part.size());
  }
  JoinedText(const JoinedText&) = delete;
  JoinedText& operator=(const JoinedText&) = delete;

  std::string_view view() const {
    return size_ > sizeof shortLine_ ? std::string_view(longLine_)
                                     : std::string_view(shortLine_, size_);
  }

 private:
  char shortLine_[256];
  std::string longLine_;
  size_t size_ = 0;
};

}  // namespace orvik

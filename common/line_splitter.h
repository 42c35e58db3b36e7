// LineSplitter: the line-splitting core of the text line reader, a state
// machine over byte blocks with no file access, so the lines it yields do not
// depend on where the blocks fall.
//
// Rules, for CR LF text:
// - A line ends at CR and the character after the CR (normally LF) is skipped.
// - CR CR ends the line at the second CR and keeps the first as the line's
//   last character; the character after the second CR is skipped.
// - A final Ctrl-Z (the last byte of the input) is dropped.
// - The text after the last line end is the last line, even when empty, so
//   input ending with CR LF yields an empty last line. Input of no bytes at
//   all yields no line.
// Choices for text that is not CR LF:
// - An LF that is not the skipped character after a CR also ends a line
//   (nothing after it is skipped), so LF-only text splits into its lines.
// - A line longer than kMaxLineLength characters is cut after that many;
//   the rest continues as the next line and no byte is lost. Memory held is
//   therefore one line plus one block, whatever the input's size.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvik {

class LineSplitter {
 public:
  static constexpr size_t kMaxLineLength = 4095;

  // Appends the next block of input. Not allowed after Finish.
  void Feed(std::string_view block);
  // Marks the end of the input.
  void Finish();
  // Takes the next line into *line. False when more input is needed first,
  // or, after Finish, when every line has been taken (then done() is true).
  bool Next(std::string* line);
  bool done() const { return finished_ && lastLineTaken_; }
  // Back to the state before any input.
  void Reset();

 private:
  std::string buffer_;  // bytes not yet taken
  size_t position_ = 0;
  size_t scanned_ = 0;  // buffer_ before this holds no line end of the current line
  bool sawInput_ = false;
  bool skipNext_ = false;  // the character after a CR CR is still to come
  bool finished_ = false;
  bool lastLineTaken_ = false;
};

}  // namespace orvik

// Stacked windows on the screen buffer. Each window keeps its own cells, so
// what a window covers is never lost: closing any window, in any order,
// shows again what lies below it, and writing into a window that others
// cover changes only what shows of it. The screen is recomposed after every
// change: the screen as it was when the stack was made is the bottom layer,
// then each window in the order of opening, each shadow darkening what lies
// below its window.
//
// Coordinates are those of the kit's callers' layouts: screen rows 0 to 24
// and columns 0 to 79, a window's rectangle including its border. Output
// into a window uses inner rows and columns, counted from 0 inside the
// border, and is cut at the border. While a stack is in use, nothing else
// writes into the screen: it would be painted over at the next change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "tui/box.h"

namespace orvik {

// The attribute of every shadow: dark grey on black, the character kept.
inline constexpr uint8_t kShadowAttribute = 0x08;

struct WindowSpec {
  int top = 0, left = 0, bottom = 0, right = 0;  // inclusive, border included
  Border border = Border::kSingle;
  uint8_t frameAttribute = 0x07;
  uint8_t attribute = 0x07;  // the inside
  uint8_t fill = ' ';        // the character the inside is cleared with
  // Two columns to the right and one row below, offset by one cell, show
  // what lies there in kShadowAttribute.
  bool shadow = false;
};

// The usual dialog: a shadowed window whose frame and inside share one
// attribute.
WindowSpec DialogSpec(int top, int left, int bottom, int right, uint8_t attribute,
                      Border border = Border::kSingle);

// 0 is no window.
using WindowId = int;

class WindowStack {
 public:
  explicit WindowStack(Screen& screen);
  WindowStack(const WindowStack&) = delete;
  WindowStack& operator=(const WindowStack&) = delete;

  Screen& screen() { return screen_; }

  // Opens a window on top of the others: its frame drawn, its inside cleared.
  WindowId Open(const WindowSpec& spec);
  // Closing a window that is not open does nothing.
  void Close(WindowId id);
  // The window opened last that is still open; 0 when none is.
  WindowId Top() const;

  // The title, centred between the corners of the top border; an empty
  // title gives the border back.
  void SetTitle(WindowId id, const std::string& title, uint8_t attribute);
  // Text on the bottom border, centred as a title is.
  void SetFooter(WindowId id, const std::string& footer, uint8_t attribute);
  void Write(WindowId id, int row, int column, const std::string& text, uint8_t attribute);
  // Text centred on an inner row (as common/text.h's Centre places it).
  void WriteCentred(WindowId id, int row, const std::string& text, uint8_t attribute);
  // A single-line rule of `length` cells from (row, column).
  void DrawRule(WindowId id, int row, int column, int length, uint8_t attribute);
  // The inside, or one inner row, blank in the window's own attribute.
  void ClearInside(WindowId id);
  void ClearRow(WindowId id, int row);

  int InnerRows(WindowId id) const;
  int InnerColumns(WindowId id) const;
  // The screen row and column (0-based) of an inner cell.
  int ScreenRow(WindowId id, int row) const;
  int ScreenColumn(WindowId id, int column) const;
  const WindowSpec* Spec(WindowId id) const;

 private:
  struct Window {
    WindowId id = 0;
    WindowSpec spec;
    Screen layer;  // the window's cells at their screen positions
    std::string title, footer;
    uint8_t titleAttribute = 0, footerAttribute = 0;
  };

  Window* Find(WindowId id);
  const Window* Find(WindowId id) const;
  static void DrawBorder(Window& window);
  void Compose();

  Screen& screen_;
  Screen bottom_;
  std::vector<Window> windows_;
  WindowId lastId_ = 0;
};

}  // namespace orvik

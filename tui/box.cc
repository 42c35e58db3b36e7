/*
 * Draws frames, filled boxes and separators on the screen with inclusive coordinates, DrawBox
 * relying on DrawFrame for its outline.
 */
#include "tui/box.h"

namespace orvik {
namespace {

struct FrameCharacters {
  uint8_t horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight;
};

constexpr FrameCharacters kSingleFrame{kFrameHorizontal, kFrameVertical,   kFrameTopLeft,
                                       kFrameTopRight,   kFrameBottomLeft, kFrameBottomRight};
constexpr FrameCharacters kDoubleFrame{kDoubleHorizontal, kDoubleVertical,   kDoubleTopLeft,
                                       kDoubleTopRight,   kDoubleBottomLeft, kDoubleBottomRight};

}  // namespace

void DrawFrame(Screen& screen, int top, int left, int bottom, int right, Border border,
               uint8_t attribute) {
  if (border == Border::kNone) return;
  const FrameCharacters& c = border == Border::kDouble ? kDoubleFrame : kSingleFrame;
  // The horizontal lines run over the corner cells too, so the four Put calls must come after them
  // or the corners would show as plain lines.
  screen.Fill(top, left, top, right, c.horizontal, attribute);
  screen.Fill(bottom, left, bottom, right, c.horizontal, attribute);
  // The verticals leave out the top and bottom rows: for a frame on rows 2 to 6 they cover 3 to 5.
  screen.Fill(top + 1, left, bottom - 1, left, c.vertical, attribute);
  screen.Fill(top + 1, right, bottom - 1, right, c.vertical, attribute);
  screen.Put(top, left, {c.topLeft, attribute});
  screen.Put(top, right, {c.topRight, attribute});
  screen.Put(bottom, left, {c.bottomLeft, attribute});
  screen.Put(bottom, right, {c.bottomRight, attribute});
}

void DrawBox(Screen& screen, int top, int left, int bottom, int right, uint8_t frameAttribute,
             uint8_t fillAttribute) {
  DrawFrame(screen, top, left, bottom, right, Border::kSingle, frameAttribute);
  // An inside exists only when a row and a column lie between the borders: rows 4 to 6 leave row
  // 5, while rows 4 to 5 would ask for a fill from 5 to 4.
  if (bottom - top > 1 && right - left > 1) {
    screen.Fill(top + 1, left + 1, bottom - 1, right - 1, ' ', fillAttribute);
  }
}

void DrawSeparator(Screen& screen, int row, int left, int right, uint8_t attribute) {
  screen.Fill(row, left + 1, row, right - 1, kFrameHorizontal, attribute);
  screen.Put(row, left, {kFrameLeftTee, attribute});
  screen.Put(row, right, {kFrameRightTee, attribute});
}

}  // namespace orvik

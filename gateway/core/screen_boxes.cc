/*
 * Draws frames and dividing rows into the screen buffer, laying the straight lines first and the
 * corner or tee characters over their ends.
 */
#include "gateway/core/screen_boxes.h"

namespace orvik {

void DrawBox(Screen& screen, int top, int left, int bottom, int right, uint8_t frameAttribute,
             uint8_t fillAttribute) {
  screen.Fill(top, left, top, right, kBoxHorizontal, frameAttribute);
  screen.Fill(bottom, left, bottom, right, kBoxHorizontal, frameAttribute);
  screen.Fill(top + 1, left, bottom - 1, left, kBoxVertical, frameAttribute);
  screen.Fill(top + 1, right, bottom - 1, right, kBoxVertical, frameAttribute);
  // The horizontal lines above also cover the corner cells, so the corners must come after them.
  screen.Put(top, left, {kBoxTopLeft, frameAttribute});
  screen.Put(top, right, {kBoxTopRight, frameAttribute});
  screen.Put(bottom, left, {kBoxBottomLeft, frameAttribute});
  screen.Put(bottom, right, {kBoxBottomRight, frameAttribute});
  // With top 4 and bottom 5 there is no inside: the fill would run from row 5 back to row 4.
  if (bottom - top > 1 && right - left > 1) {
    screen.Fill(top + 1, left + 1, bottom - 1, right - 1, ' ', fillAttribute);
  }
}

// left and right are the frame's own columns, whose vertical lines the tees replace.
void DrawSeparator(Screen& screen, int row, int left, int right, uint8_t attribute) {
  screen.Fill(row, left + 1, row, right - 1, kBoxHorizontal, attribute);
  screen.Put(row, left, {kBoxLeftTee, attribute});
  screen.Put(row, right, {kBoxRightTee, attribute});
}

}  // namespace orvik

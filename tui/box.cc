#include "tui/box.h"

namespace orvik {

void DrawBox(Screen& screen, int top, int left, int bottom, int right, uint8_t frameAttribute,
             uint8_t fillAttribute) {
  screen.Fill(top, left, top, right, kFrameHorizontal, frameAttribute);
  screen.Fill(bottom, left, bottom, right, kFrameHorizontal, frameAttribute);
  screen.Fill(top + 1, left, bottom - 1, left, kFrameVertical, frameAttribute);
  screen.Fill(top + 1, right, bottom - 1, right, kFrameVertical, frameAttribute);
  screen.Put(top, left, {kFrameTopLeft, frameAttribute});
  screen.Put(top, right, {kFrameTopRight, frameAttribute});
  screen.Put(bottom, left, {kFrameBottomLeft, frameAttribute});
  screen.Put(bottom, right, {kFrameBottomRight, frameAttribute});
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

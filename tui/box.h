// Boxes drawn with the CP437 box characters: a frame of single or double
// lines around a rectangle, and a separator that splits a box across one
// row. They draw into the screen buffer only, clipped at its edges like any
// other output.
#pragma once

#include <cstdint>

#include "platform/screen.h"

namespace orvik {

inline constexpr uint8_t kFrameHorizontal = 0xC4;
inline constexpr uint8_t kFrameVertical = 0xB3;
inline constexpr uint8_t kFrameTopLeft = 0xDA;
inline constexpr uint8_t kFrameTopRight = 0xBF;
inline constexpr uint8_t kFrameBottomLeft = 0xC0;
inline constexpr uint8_t kFrameBottomRight = 0xD9;
inline constexpr uint8_t kFrameLeftTee = 0xC3;
inline constexpr uint8_t kFrameRightTee = 0xB4;

inline constexpr uint8_t kDoubleHorizontal = 0xCD;
inline constexpr uint8_t kDoubleVertical = 0xBA;
inline constexpr uint8_t kDoubleTopLeft = 0xC9;
inline constexpr uint8_t kDoubleTopRight = 0xBB;
inline constexpr uint8_t kDoubleBottomLeft = 0xC8;
inline constexpr uint8_t kDoubleBottomRight = 0xBC;

enum class Border { kNone, kSingle, kDouble };

// The frame alone, from (top, left) to (bottom, right) inclusive; the inside
// is left as it is. Border::kNone draws nothing.
void DrawFrame(Screen& screen, int top, int left, int bottom, int right, Border border,
               uint8_t attribute);
// A single-line frame whose inside is filled with blanks in fillAttribute.
void DrawBox(Screen& screen, int top, int left, int bottom, int right, uint8_t frameAttribute,
             uint8_t fillAttribute);
// A separator across a box on `row`, whose frame is in columns left and
// right: left tee, horizontals, right tee.
void DrawSeparator(Screen& screen, int row, int left, int right, uint8_t attribute);

}  // namespace orvik

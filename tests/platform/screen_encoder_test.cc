/*
 * Checks how EncodeChanges turns the difference between two screens into runs, each holding a row,
 * a starting column, an attribute and the text. A null first screen asks for a full drawing;
 * otherwise only the cells that differ are expected, in row and column order.
 */
#include "platform/screen_encoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvik {
namespace {

TEST(EncodeChanges, FirstDrawingCoversEveryCell) {
  Screen screen;
  screen.Clear(0x17);
  screen.Write(1, 11, "Title", 0x1F);
  std::vector<ScreenRun> runs = EncodeChanges(nullptr, screen);
  // The attribute changes at columns 11 and 16, so row 1 splits into 10 + 5 + 65 = 80 cells. The
  // other 24 rows are one run each, which puts row 2 at runs[3].
  ASSERT_EQ(runs.size(), 3u + 24u);
  EXPECT_EQ(runs[0], (ScreenRun{1, 1, 0x17, std::string(10, ' ')}));
  EXPECT_EQ(runs[1], (ScreenRun{1, 11, 0x1F, "Title"}));
  EXPECT_EQ(runs[2], (ScreenRun{1, 16, 0x17, std::string(65, ' ')}));
  for (int row = 2; row <= Screen::kRows; ++row) {
    EXPECT_EQ(runs[static_cast<size_t>(row + 1)], (ScreenRun{row, 1, 0x17, std::string(80, ' ')}));
  }
}

TEST(EncodeChanges, OnlyWhatChanged) {
  Screen before;
  before.Clear(0x07);
  before.Write(5, 1, "Processing message 1 of 3", 0x0E);

  struct Case {
    const char* name;
    void (*change)(Screen&);
    std::vector<ScreenRun> runs;
  } cases[] = {
      {"nothing", [](Screen&) {}, {}},
      {"same text written again", [](Screen& s) { s.Write(5, 1, "Processing", 0x0E); }, {}},
      {"one character", [](Screen& s) { s.Write(5, 20, "2", 0x0E); }, {{5, 20, 0x0E, "2"}}},
      {"attribute only", [](Screen& s) { s.Write(5, 1, "Pro", 0x4E); }, {{5, 1, 0x4E, "Pro"}}},
      {"two places on one row",
       [](Screen& s) {
         s.Write(5, 2, "R", 0x0E);
         // Column 3 still holds the old 'o' and keeps the two changes in separate runs.
         s.Write(5, 4, "C", 0x0E);
       },
       {{5, 2, 0x0E, "R"}, {5, 4, 0x0E, "C"}}},
      {"one write, two attributes",
       [](Screen& s) {
         s.Write(9, 10, "ab", 0x70);
         s.Write(9, 12, "cd", 0x07);
       },
       {{9, 10, 0x70, "ab"}, {9, 12, 0x07, "cd"}}},
      {"a run does not wrap onto the next row",
       [](Screen& s) {
         // These three cells share an attribute and would be neighbours in a flat buffer; only the
         // row end parts them.
         s.Write(9, 79, "xy", 0x07);
         s.Write(10, 1, "z", 0x07);
       },
       {{9, 79, 0x07, "xy"}, {10, 1, 0x07, "z"}}},
      {"bottom right corner",
       [](Screen& s) {
         s.Put(25, 80, Cell{0xD9, 0x07});
       },
       {{25, 80, 0x07, "\xD9"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy keeps one case's writes out of the next.
    Screen after = before;
    c.change(after);
    EXPECT_EQ(EncodeChanges(&before, after), c.runs);
  }
}

}  // namespace
}  // namespace orvik

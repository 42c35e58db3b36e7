// Changed-cell runs between two screens.
#include "platform/screen_encoder.h"

namespace orvik {

std::vector<ScreenRun> EncodeChanges(const Screen* previous, const Screen& next) {
  std::vector<ScreenRun> runs;
  const auto& cells = next.cells();
  for (int row = 0; row < Screen::kRows; ++row) {
    bool open = false;  // the last run is still growing along this row
    for (int column = 0; column < Screen::kColumns; ++column) {
      int index = row * Screen::kColumns + column;
      const Cell& cell = cells[index];
      if (previous != nullptr && previous->cells()[index] == cell) {
        // An unchanged cell ends the run, because a run holds only its starting column and its
        // characters must be adjacent.
        open = false;
        continue;
      }
      // Testing open first keeps back() off an empty vector. Changed cells with attributes 07 07
      // 1F give two runs, the second starting at the third cell.
      if (!open || runs.back().attribute != cell.attribute) {
        runs.push_back(ScreenRun{row + 1, column + 1, cell.attribute, std::string()});
        open = true;
      }
      runs.back().characters.push_back(static_cast<char>(cell.character));
    }
  }
  return runs;
}

}  // namespace orvik

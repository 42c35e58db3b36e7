/*
 * Lets the user move a bar through a scrolling list in a window of its own. Run opens the window,
 * Read turns keys into Move calls, and Move ends in Follow, which fits top_ to chosen_ and draws.
 * The final bar position goes back through *selected whether or not an entry was picked.
 */
#include "tui/pick_list.h"

#include <algorithm>

#include "common/text.h"

namespace orvik {
namespace {

class PickView {
 public:
  PickView(WindowKit& kit, const PickListSpec& spec, const std::vector<std::string>& entries)
      : kit_(kit), spec_(spec), entries_(entries) {}

  PickResult Run(int* selected) {
    WindowStack& windows = kit_.windows();
    window_ = windows.Open(spec_.window);
    if (!spec_.title.empty()) windows.SetTitle(window_, spec_.title, spec_.titleAttribute);
    int count = static_cast<int>(entries_.size());
    // An index outside the list is pulled to its nearest end; an empty list has no bar, shown by
    // -1.
    chosen_ = count == 0 ? -1 : std::clamp(*selected, 0, count - 1);
    Follow();
    PickResult result = Read();
    windows.Close(window_);
    *selected = chosen_;
    return result;
  }

 private:
  int Rows() { return kit_.windows().InnerRows(window_); }
  int Last() { return static_cast<int>(entries_.size()) - 1; }

  // Scrolls the page so that the bar shows, then draws it.
  void Follow() {
    if (chosen_ < top_) top_ = chosen_;
    if (chosen_ >= top_ + Rows()) top_ = chosen_ - Rows() + 1;
    // For an empty list the first test above has set top_ to -1, and this brings it back to 0.
    top_ = std::clamp(top_, 0, std::max(0, Last() + 1 - Rows()));
    Draw();
  }

  void Draw() {
    WindowStack& windows = kit_.windows();
    size_t width = static_cast<size_t>(windows.InnerColumns(window_));
    for (int row = 0; row < Rows(); ++row) {
      int entry = top_ + row;
      if (entry > Last()) {
        windows.ClearRow(window_, row);
        continue;
      }
      uint8_t attribute = entry == chosen_ ? spec_.barAttribute : spec_.window.attribute;
      // Padding to the full width lets the bar span the row and covers a longer entry that stood
      // there.
      windows.Write(window_, row, 0, PadRight(" " + entries_[entry], width), attribute);
    }
  }

  // A page step moves the bar and top_ together, so the bar keeps its row: with 30 entries, 10
  // rows and the bar on entry 3, PgDn gives entry 13 and top 10. Two more end on entry 29 with top
  // 20.
  void Move(int to, int topStep) {
    // With no entries the clamp below would get an upper bound of -1, under its lower one.
    if (chosen_ < 0) return;
    chosen_ = std::clamp(to, 0, Last());
    top_ += topStep;
    Follow();
  }

  PickResult Read() {
    KeyEvent event;
    while (kit_.ReadKey(&event)) {
      switch (event.key) {
        case Key::kUp:
          Move(chosen_ - 1, 0);
          break;
        case Key::kDown:
          Move(chosen_ + 1, 0);
          break;
        case Key::kPageUp:
          Move(chosen_ - Rows(), -Rows());
          break;
        case Key::kPageDown:
          Move(chosen_ + Rows(), Rows());
          break;
        case Key::kHome:
          Move(0, 0);
          break;
        case Key::kEnd:
          Move(Last(), 0);
          break;
        case Key::kEnter:
          return PickResult::kPicked;
        case Key::kEscape:
          if (kit_.escapeEnabled()) return PickResult::kLeft;
          break;
        default:
          break;
      }
    }
    return PickResult::kLeft;
  }

  WindowKit& kit_;
  const PickListSpec& spec_;
  const std::vector<std::string>& entries_;
  WindowId window_ = 0;
  int chosen_ = -1;
  int top_ = 0;
};

}  // namespace

PickResult PickFromList(WindowKit& kit, const PickListSpec& spec,
                        const std::vector<std::string>& entries, int* selected) {
  return PickView(kit, spec, entries).Run(selected);
}

}  // namespace orvik

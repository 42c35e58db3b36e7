/*
 * Shows help pages in a window with its own key loop, following references from page to page.
 * ShowHelpWindow reads the file first and passes the outcome on; PageToShow makes a page even of a
 * failure or an unknown category, so HelpView has one to draw in each case. Run opens the window
 * and feeds keys to Act. Show loads a page and resets top_ and chosen_, while Scroll and Choose
 * change these and redraw; history_ holds the way back for Backspace.
 */
#include "tui/help_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "tui/window_kit.h"

namespace orvik {
namespace {

// The text starts one blank in from the border.
constexpr int kMargin = 1;

HelpPage PageToShow(const HelpFile& help, const Status& read, int category) {
  // The status is asked before the pages, as a failed parse can leave some of them in help.
  if (!read.ok()) {
    HelpPage page;
    page.category = category;
    page.title = "Help";
    page.lines = {"The help file cannot be read:", read.message()};
    return page;
  }
  const HelpPage* found = FindHelpPage(help, category);
  if (found != nullptr) return *found;
  HelpPage page;
  page.category = category;
  page.title = "Help";
  page.lines = {"No help is available here (help category " + std::to_string(category) + ")."};
  return page;
}

class HelpView {
 public:
  HelpView(WindowKit& kit, const HelpFile& help, const Status& read)
      : kit_(kit), help_(help), read_(read) {}

  // Raw keys are read, so Esc closes the window without escapeEnabled being asked; a false from
  // ReadRawKey closes it too.
  void Run(int category) {
    const HelpSetup& setup = kit_.helpSetup();
    WindowSpec spec = DialogSpec(kHelpTop, kHelpLeft, kHelpBottom, kHelpRight, setup.textAttribute);
    spec.shadow = setup.shadow;
    window_ = kit_.windows().Open(spec);
    Show(category);
    KeyEvent event;
    while (kit_.ReadRawKey(&event) && event.key != Key::kEscape) Act(event);
    kit_.windows().Close(window_);
  }

 private:
  struct Place {
    int category, top, chosen;
  };

  int Rows() { return kit_.windows().InnerRows(window_); }
  // With 30 lines and 18 rows the last top is 12; a page shorter than the window gives 0.
  int LastTop() { return std::max(0, static_cast<int>(page_.lines.size()) - Rows()); }

  void Show(int category) {
    page_ = PageToShow(help_, read_, category);
    top_ = 0;
    chosen_ = page_.references.empty() ? -1 : 0;
    const HelpSetup& setup = kit_.helpSetup();
    kit_.windows().SetTitle(window_, "[ " + page_.title + " ]", setup.textAttribute);
    kit_.windows().SetFooter(window_,
                             page_.references.empty()
                                 ? "[ Esc=Close ]"
                                 : "[ Tab=Next Topic   Enter=Show   Backspace=Back   Esc=Close ]",
                             setup.textAttribute);
    Draw();
  }

  void Draw() {
    const HelpSetup& setup = kit_.helpSetup();
    WindowStack& windows = kit_.windows();
    windows.ClearInside(window_);
    for (int row = 0; row < Rows(); ++row) {
      int line = top_ + row;
      if (line >= static_cast<int>(page_.lines.size())) break;
      windows.Write(window_, row, kMargin, page_.lines[line], setup.textAttribute);
    }
    // The labels are already part of the lines just written; they are written again on top, in
    // their own attribute and at the same margin.
    for (size_t i = 0; i < page_.references.size(); ++i) {
      const HelpReference& reference = page_.references[i];
      int row = reference.line - top_;
      if (row < 0 || row >= Rows()) continue;
      std::string label = page_.lines[reference.line].substr(reference.column, reference.length);
      uint8_t attribute =
          static_cast<int>(i) == chosen_ ? setup.barAttribute : setup.referenceAttribute;
      windows.Write(window_, row, kMargin + reference.column, label, attribute);
    }
  }

  // chosen_ stays as it is, so the chosen reference may scroll out of sight until Choose brings
  // one back into view.
  void Scroll(int top) {
    top_ = std::clamp(top, 0, LastTop());
    Draw();
  }

  void Choose(int step) {
    int count = static_cast<int>(page_.references.size());
    if (count == 0) return;
    chosen_ = (chosen_ + step + count) % count;
    int line = page_.references[chosen_].line;
    if (line < top_) top_ = line;
    if (line >= top_ + Rows()) top_ = line - Rows() + 1;
    Draw();
  }

  void Act(const KeyEvent& event) {
    switch (event.key) {
      case Key::kUp:
        return Scroll(top_ - 1);
      case Key::kDown:
        return Scroll(top_ + 1);
      case Key::kPageUp:
        return Scroll(top_ - Rows());
      case Key::kPageDown:
        return Scroll(top_ + Rows());
      case Key::kHome:
        return Scroll(0);
      case Key::kEnd:
        return Scroll(LastTop());
      case Key::kTab:
      case Key::kRight:
        return Choose(1);
      case Key::kBackTab:
      case Key::kLeft:
        return Choose(-1);
      case Key::kEnter:
        if (chosen_ < 0) return;
        // The place has to be saved before Show, which overwrites page_, top_ and chosen_.
        history_.push_back({page_.category, top_, chosen_});
        return Show(page_.references[chosen_].category);
      case Key::kBackspace: {
        if (history_.empty()) return;
        Place back = history_.back();
        history_.pop_back();
        Show(back.category);
        // Show has reset top_ and chosen_ to the page's start, so the saved place goes in after it
        // and needs a second Draw.
        top_ = std::clamp(back.top, 0, LastTop());
        chosen_ = back.chosen;
        return Draw();
      }
      default:
        return;
    }
  }

  WindowKit& kit_;
  const HelpFile& help_;
  const Status& read_;
  WindowId window_ = 0;
  HelpPage page_;
  int top_ = 0;
  int chosen_ = -1;
  std::vector<Place> history_;
};

}  // namespace

void ShowHelpWindow(WindowKit& kit, FileSystem& fs, int category) {
  HelpFile help;
  Status read = ReadHelpFile(fs, kit.helpSetup().fileName, &help);
  bool cursorWasShown = kit.cursorShown();
  kit.ShowCursor(false);
  HelpView(kit, help, read).Run(category);
  kit.ShowCursor(cursorWasShown);
}

}  // namespace orvik

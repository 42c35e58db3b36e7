/*
 * Gives each open window a Screen of its own and rebuilds the visible screen from these layers. A
 * change edits a layer or the window list and then calls Compose, which paints into a scratch copy
 * and passes on only the cells that differ. The list stays in opening order, which is also the
 * stacking order. Window coordinates count from 0 and Screen's from 1, hence the + 1 wherever one
 * is turned into the other.
 */
#include "tui/window_stack.h"

#include <algorithm>

namespace orvik {
namespace {

int BorderWidth(const WindowSpec& spec) { return spec.border == Border::kNone ? 0 : 1; }

// Where a text of `length` starts when centred in `width` cells.
int CentredStart(int width, int length) { return std::max(0, width / 2 - length / 2); }

}  // namespace

WindowSpec DialogSpec(int top, int left, int bottom, int right, uint8_t attribute, Border border) {
  WindowSpec spec;
  spec.top = top;
  spec.left = left;
  spec.bottom = bottom;
  spec.right = right;
  spec.border = border;
  spec.frameAttribute = attribute;
  spec.attribute = attribute;
  spec.shadow = true;
  return spec;
}

// bottom_ is a copy taken here, so what the screen shows at this moment is what reappears when all
// windows are closed.
WindowStack::WindowStack(Screen& screen) : screen_(screen), bottom_(screen) {}

WindowStack::Window* WindowStack::Find(WindowId id) {
  for (Window& window : windows_) {
    if (window.id == id) return &window;
  }
  return nullptr;
}

const WindowStack::Window* WindowStack::Find(WindowId id) const {
  for (const Window& window : windows_) {
    if (window.id == id) return &window;
  }
  return nullptr;
}

WindowId WindowStack::Open(const WindowSpec& spec) {
  Window window;
  // Ids count up from 1 and are not reused after a close, so an old id cannot reach a newer
  // window.
  window.id = ++lastId_;
  window.spec = spec;
  window.layer.Fill(spec.top + 1, spec.left + 1, spec.bottom + 1, spec.right + 1, spec.fill,
                    spec.attribute);
  DrawBorder(window);
  windows_.push_back(std::move(window));
  Compose();
  return lastId_;
}

void WindowStack::Close(WindowId id) {
  auto found = std::find_if(windows_.begin(), windows_.end(),
                            [id](const Window& window) { return window.id == id; });
  if (found == windows_.end()) return;
  windows_.erase(found);
  Compose();
}

WindowId WindowStack::Top() const { return windows_.empty() ? 0 : windows_.back().id; }

// Draws the whole frame before the stored title and footer, so a shorter or empty text leaves
// nothing of the one it replaces. Both texts are laid down again because the frame wipes both.
// Without a border neither is shown.
void WindowStack::DrawBorder(Window& window) {
  const WindowSpec& spec = window.spec;
  DrawFrame(window.layer, spec.top + 1, spec.left + 1, spec.bottom + 1, spec.right + 1, spec.border,
            spec.frameAttribute);
  if (spec.border == Border::kNone) return;
  // The cells between the corners: left 10 and right 29 give 18. A title of 4 characters then
  // starts 9 - 2 = 7 cells in, at screen column 18.
  int width = spec.right - spec.left - 1;
  auto put = [&](int row, const std::string& text, uint8_t attribute) {
    if (text.empty()) return;
    std::string shown = text.substr(0, static_cast<size_t>(std::max(0, width)));
    int start = CentredStart(width, static_cast<int>(shown.size()));
    window.layer.Write(row + 1, spec.left + 2 + start, shown, attribute);
  };
  put(spec.top, window.title, window.titleAttribute);
  put(spec.bottom, window.footer, window.footerAttribute);
}

void WindowStack::SetTitle(WindowId id, const std::string& title, uint8_t attribute) {
  Window* window = Find(id);
  if (window == nullptr) return;
  window->title = title;
  window->titleAttribute = attribute;
  DrawBorder(*window);
  Compose();
}

void WindowStack::SetFooter(WindowId id, const std::string& footer, uint8_t attribute) {
  Window* window = Find(id);
  if (window == nullptr) return;
  window->footer = footer;
  window->footerAttribute = attribute;
  DrawBorder(*window);
  Compose();
}

void WindowStack::Write(WindowId id, int row, int column, const std::string& text,
                        uint8_t attribute) {
  Window* window = Find(id);
  if (window == nullptr || row < 0 || row >= InnerRows(id)) return;
  int width = InnerColumns(id);
  // A negative column cuts the text at the left border: "abcdef" at column -2 shows "cdef" from
  // column 0.
  size_t skip = column < 0 ? static_cast<size_t>(-column) : 0;
  int start = std::max(column, 0);
  // Also keeps substr from a start beyond the text, which would throw, and the remaining width
  // from being negative when cast to size_t.
  if (start >= width || skip >= text.size()) return;
  std::string shown = text.substr(skip, static_cast<size_t>(width - start));
  window->layer.Write(ScreenRow(id, row) + 1, ScreenColumn(id, start) + 1, shown, attribute);
  Compose();
}

void WindowStack::WriteCentred(WindowId id, int row, const std::string& text, uint8_t attribute) {
  int width = InnerColumns(id);
  // Cut to the width first, so a long text keeps its beginning and starts at column 0. The two
  // halves round separately: 5 characters in 10 cells start at 5 - 2 = 3.
  int length = std::min(static_cast<int>(text.size()), width);
  Write(id, row, CentredStart(width, length), text.substr(0, static_cast<size_t>(length)),
        attribute);
}

void WindowStack::DrawRule(WindowId id, int row, int column, int length, uint8_t attribute) {
  // Going through Write cuts the rule at the borders, and a negative length draws nothing.
  Write(id, row, column, std::string(static_cast<size_t>(std::max(0, length)), kFrameHorizontal),
        attribute);
}

void WindowStack::ClearInside(WindowId id) {
  Window* window = Find(id);
  if (window == nullptr) return;
  const WindowSpec& spec = window->spec;
  int border = BorderWidth(spec);
  window->layer.Fill(spec.top + border + 1, spec.left + border + 1, spec.bottom - border + 1,
                     spec.right - border + 1, spec.fill, spec.attribute);
  Compose();
}

void WindowStack::ClearRow(WindowId id, int row) {
  Window* window = Find(id);
  if (window == nullptr) return;
  Write(id, row, 0,
        std::string(static_cast<size_t>(InnerColumns(id)), static_cast<char>(window->spec.fill)),
        window->spec.attribute);
}

int WindowStack::InnerRows(WindowId id) const {
  const Window* window = Find(id);
  if (window == nullptr) return 0;
  // Rows 5 to 14 with a border leave 14 - 5 + 1 - 2 = 8. An unknown id has no rows, which makes
  // Write ignore it.
  return window->spec.bottom - window->spec.top + 1 - 2 * BorderWidth(window->spec);
}

int WindowStack::InnerColumns(WindowId id) const {
  const Window* window = Find(id);
  if (window == nullptr) return 0;
  return window->spec.right - window->spec.left + 1 - 2 * BorderWidth(window->spec);
}

int WindowStack::ScreenRow(WindowId id, int row) const {
  const Window* window = Find(id);
  return window == nullptr ? row : window->spec.top + BorderWidth(window->spec) + row;
}

int WindowStack::ScreenColumn(WindowId id, int column) const {
  const Window* window = Find(id);
  return window == nullptr ? column : window->spec.left + BorderWidth(window->spec) + column;
}

const WindowSpec* WindowStack::Spec(WindowId id) const {
  const Window* window = Find(id);
  // Points into the window list, so it holds only until the next Open or Close.
  return window == nullptr ? nullptr : &window->spec;
}

void WindowStack::Compose() {
  // Starts from the bottom layer each time, so nothing of a closed window or its shadow is left
  // behind.
  Screen composed = bottom_;
  for (const Window& window : windows_) {
    const WindowSpec& spec = window.spec;
    // Darkened before the window's own cells are painted, so the shadow falls on what was composed
    // so far, and later windows cover it.
    if (spec.shadow) {
      auto darken = [&](int row, int column) {
        Cell cell = composed.At(row + 1, column + 1);
        cell.attribute = kShadowAttribute;
        composed.Put(row + 1, column + 1, cell);
      };
      // For rows 2 to 5 and columns 10 to 20 this darkens columns 21 and 22 on rows 3 to 6; the
      // loop below adds columns 12 to 20 on row 6.
      for (int row = spec.top + 1; row <= spec.bottom + 1; ++row) {
        darken(row, spec.right + 1);
        darken(row, spec.right + 2);
      }
      for (int column = spec.left + 2; column <= spec.right; ++column)
        darken(spec.bottom + 1, column);
    }
    for (int row = spec.top; row <= spec.bottom; ++row) {
      for (int column = spec.left; column <= spec.right; ++column) {
        composed.Put(row + 1, column + 1, window.layer.At(row + 1, column + 1));
      }
    }
  }
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      Cell cell = composed.At(row, column);
      if (screen_.At(row, column) != cell) screen_.Put(row, column, cell);
    }
  }
}

}  // namespace orvik

/*
 * Delivers key events to the input routines and holds the state they share. ReadKey filters what
 * ReadRawKey takes from the keyboard: the help key opens help and the wait goes on, a bound key
 * runs its action and yields that action's answer, and other keys pass unchanged.
 */
#include "tui/window_kit.h"

#include <utility>

#include "tui/help_window.h"

namespace orvik {

WindowKit::WindowKit(Screen& screen, Keyboard& keyboard) : windows_(screen), keyboard_(keyboard) {}

bool WindowKit::ReadRawKey(KeyEvent* event) {
  // Once Wait has failed the flag stays set, so the keyboard is not asked again.
  if (keyboardEnded_ || !keyboard_.Wait(event)) {
    keyboardEnded_ = true;
    return false;
  }
  return true;
}

bool WindowKit::ReadKey(KeyEvent* event) {
  for (;;) {
    KeyEvent typed;
    if (!ReadRawKey(&typed)) return false;
    if (helpDefined() && !helpOpen_ && typed.key == help_.key) {
      ShowHelp();
      continue;
    }
    // The action may set or remove hot keys, so it runs from a copy.
    HotKeyAction action;
    for (const HotKey& hotKey : hotKeys_) {
      // A typed character matches no hot key, even if one was set for kChar.
      if (hotKey.key == typed.key && typed.key != Key::kChar) action = hotKey.action;
    }
    if (!action) {
      *event = typed;
      return true;
    }
    KeyEvent passed = action();
    if (passed.key == Key::kNone) continue;
    *event = passed;
    return true;
  }
}

void WindowKit::SetHotKey(Key key, HotKeyAction action) {
  for (HotKey& hotKey : hotKeys_) {
    if (hotKey.key == key) {
      hotKey.action = std::move(action);
      return;
    }
  }
  hotKeys_.push_back({key, std::move(action)});
}

void WindowKit::SetRecordingHotKey(Key key) {
  SetHotKey(key, [this, key] {
    recordedHotKey_ = key;
    return KeyEvent{Key::kEnter, 0};
  });
}

void WindowKit::RemoveHotKey(Key key) {
  std::erase_if(hotKeys_, [key](const HotKey& hotKey) { return hotKey.key == key; });
}

void WindowKit::DefineHelp(HelpSetup setup, FileSystem* fs) {
  help_ = std::move(setup);
  helpFileSystem_ = fs;
}

void WindowKit::PopHelpCategory() {
  if (helpCategories_.empty()) return;
  helpCategory_ = helpCategories_.back();
  helpCategories_.pop_back();
}

void WindowKit::ShowHelp() {
  if (!helpDefined() || helpOpen_) return;
  // Set before the window opens, so a ReadKey call made while it is up cannot open help again.
  helpOpen_ = true;
  ShowHelpWindow(*this, *helpFileSystem_, helpCategory_);
  helpOpen_ = false;
}

void WindowKit::PlaceCursor(WindowId window, int row, int column) {
  // The stack's positions count from 0, the screen's cursor from 1.
  screen().cursorRow = windows_.ScreenRow(window, row) + 1;
  screen().cursorColumn = windows_.ScreenColumn(window, column) + 1;
}

}  // namespace orvik

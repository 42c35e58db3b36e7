// WindowKit: the windowing kit of one program run. It holds the window
// stack on the screen buffer, takes key events from the keyboard, and owns
// what every input routine of the kit shares: the Esc switch, the hot keys,
// the help facility with its category stack, the cursor and the beep.
//
// Rules a caller would otherwise have to guess:
// - Esc ends a pick list, a form, a text input or a prompt only once
//   EnableEscape has been called; before that those routines ignore it.
// - Every routine reads keys through ReadKey, so the help key and the hot
//   keys work wherever the kit waits for a key, except inside the help
//   window itself.
// - A keyboard that can deliver no more keys (a script that ran out, a
//   terminal that went away) ends every routine as Esc would, whether or not
//   Esc is enabled, so nothing waits for ever.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "tui/window_stack.h"

namespace orvik {

// How the help window looks and where its texts come from.
struct HelpSetup {
  std::string fileName;  // host path of the help file (tui/help_file.h)
  Key key = Key::kF1;
  uint8_t textAttribute = 0x5F;       // frame, title and text
  uint8_t referenceAttribute = 0x5E;  // the labels of references
  uint8_t barAttribute = 0x75;        // the reference chosen
  bool shadow = true;
};

class WindowKit {
 public:
  // What a hot key does: its answer is the key passed on in its place, or
  // Key::kNone to pass nothing on.
  using HotKeyAction = std::function<KeyEvent()>;

  WindowKit(Screen& screen, Keyboard& keyboard);
  WindowKit(const WindowKit&) = delete;
  WindowKit& operator=(const WindowKit&) = delete;

  WindowStack& windows() { return windows_; }
  Screen& screen() { return windows_.screen(); }

  void EnableEscape() { escapeEnabled_ = true; }
  bool escapeEnabled() const { return escapeEnabled_; }
  // True once the keyboard has said it has no more keys.
  bool keyboardEnded() const { return keyboardEnded_; }

  // The next key for an input routine. The help key opens the help window
  // on the current category and, like a hot key that passes nothing on, is
  // never handed out. False when the keyboard has ended.
  bool ReadKey(KeyEvent* event);
  // The next key as typed, without help or hot keys.
  bool ReadRawKey(KeyEvent* event);
  // The terminal's bell, rung when the screen is next shown.
  void Beep() { ++screen().bells; }

  // A key bound to an action while it is set; setting it again replaces the
  // action.
  void SetHotKey(Key key, HotKeyAction action);
  // A hot key that records itself (recordedHotKey) and passes Enter on, so
  // a pick list ends on its highlighted entry.
  void SetRecordingHotKey(Key key);
  void RemoveHotKey(Key key);
  Key recordedHotKey() const { return recordedHotKey_; }
  void ClearRecordedHotKey() { recordedHotKey_ = Key::kNone; }

  // Help: the file and looks, read anew each time the help window opens.
  void DefineHelp(HelpSetup setup, FileSystem* fs);
  bool helpDefined() const { return helpFileSystem_ != nullptr; }
  const HelpSetup& helpSetup() const { return help_; }
  void SelectHelpCategory(int category) { helpCategory_ = category; }
  int helpCategory() const { return helpCategory_; }
  // Keeps the current category, to be given back by PopHelpCategory; a pop
  // without a push leaves the category as it is.
  void PushHelpCategory() { helpCategories_.push_back(helpCategory_); }
  void PopHelpCategory();
  // What the help key does: the help window on the current category.
  void ShowHelp();

  // The cursor, placed at an inner cell of a window.
  void PlaceCursor(WindowId window, int row, int column);
  void ShowCursor(bool shown) { screen().cursorVisible = shown; }
  bool cursorShown() { return screen().cursorVisible; }

 private:
  struct HotKey {
    Key key;
    HotKeyAction action;
  };

  WindowStack windows_;
  Keyboard& keyboard_;
  bool escapeEnabled_ = false;
  bool keyboardEnded_ = false;
  std::vector<HotKey> hotKeys_;
  Key recordedHotKey_ = Key::kNone;
  HelpSetup help_;
  FileSystem* helpFileSystem_ = nullptr;
  int helpCategory_ = 0;
  std::vector<int> helpCategories_;
  bool helpOpen_ = false;
};

}  // namespace orvik

/*
 * Runs the interactive session as a bracket around the list browser, which is started only after
 * the list table has been loaded into the context.
 */
#include "admin/screens.h"

#include "admin/dialogs.h"
#include "admin/frame.h"
#include "admin/list_browser.h"

namespace orvik {

int RunScreens(WindowKit& kit, AdminContext& context) {
  Screen& screen = kit.screen();
  // Taken before the cursor is hidden below, or the hidden state would be the one given back.
  int savedRow = screen.cursorRow, savedColumn = screen.cursorColumn;
  bool savedVisible = screen.cursorVisible;
  kit.ShowCursor(false);
  kit.EnableEscape();
  HelpSetup help;
  help.fileName = context.helpFileName;
  kit.DefineHelp(help, context.fs);

  BuildFrame(kit, &context);
  WindowId wait = OpenPleaseWaitBox(kit);
  LoadListTable(context);
  ClosePleaseWaitBox(kit, wait);
  RunListBrowser(kit, context);
  CloseFrame(kit, &context);

  screen.cursorRow = savedRow;
  screen.cursorColumn = savedColumn;
  screen.cursorVisible = savedVisible;
  return 0;
}

}  // namespace orvik

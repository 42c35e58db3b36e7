/*
 * Opens the background, title and key line windows that the screens are drawn over, and closes
 * them in reverse order. Their ids are kept in context->frame, where KeyLine finds its window. The
 * gateway name, host and mail directory must be in the context beforehand, since the title text is
 * written once, while the frame is built.
 */
#include "admin/frame.h"

#include <string>

namespace orvik {

void BuildFrame(WindowKit& kit, AdminContext* context) {
  WindowStack& windows = kit.windows();
  WindowSpec background;
  background.top = 0;
  background.left = 0;
  background.bottom = Screen::kRows - 1;
  background.right = Screen::kColumns - 1;
  background.border = Border::kNone;
  background.attribute = kBackgroundAttribute;
  background.fill = kBackgroundCharacter;
  // Opened first, so that the other two windows lie on top of it.
  context->frame.background = windows.Open(background);

  WindowSpec title;
  title.top = 0;
  title.left = 0;
  title.bottom = 3;
  title.right = Screen::kColumns - 1;
  title.frameAttribute = kFrameWindowAttribute;
  title.attribute = kFrameWindowAttribute;
  context->frame.title = windows.Open(title);
  windows.SetTitle(context->frame.title,
                   std::string(" ") + kProgramTitle + " - List Administration ",
                   kFrameWindowAttribute);
  // Which gateway and which mail directory are being changed.
  windows.WriteCentred(context->frame.title, 0,
                       "Gateway " + context->gatewayName + " of host " +
                           (context->defaultHost.empty() ? "?" : context->defaultHost),
                       kFrameWindowAttribute);
  windows.WriteCentred(context->frame.title, 1, "Mail directory " + context->mailDir,
                       kFrameWindowAttribute);

  // The copy keeps the title's width and colours. Rows 22 to 24 leave row 23 inside the border for
  // the text.
  WindowSpec keyLine = title;
  keyLine.top = 22;
  keyLine.bottom = 24;
  context->frame.keyLine = windows.Open(keyLine);
}

void CloseFrame(WindowKit& kit, AdminContext* context) {
  WindowStack& windows = kit.windows();
  windows.Close(context->frame.keyLine);
  windows.Close(context->frame.title);
  windows.Close(context->frame.background);
  // Clears the ids, so that the context no longer refers to closed windows.
  context->frame = {};
}

}  // namespace orvik

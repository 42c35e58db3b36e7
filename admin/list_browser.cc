#include "admin/list_browser.h"

#include "admin/dialogs.h"
#include "admin/help_categories.h"

namespace orvik {
namespace {

constexpr uint8_t kBrowserFrame = 0x1F;
constexpr uint8_t kBrowserText = 0x17;

}  // namespace

void LoadListTable(AdminContext& context) { (void)context; }

void RunListBrowser(WindowKit& kit, AdminContext& context) {
  kit.SelectHelpCategory(kHelpListBrowser);
  KeyLine(kit, context, "Esc=Exit   F1=Help");
  WindowSpec spec;
  spec.top = 5;
  spec.left = 13;
  spec.bottom = 19;
  spec.right = 67;
  spec.frameAttribute = kBrowserFrame;
  spec.attribute = kBrowserText;
  spec.shadow = true;
  WindowStack& windows = kit.windows();
  WindowId window = windows.Open(spec);
  windows.SetTitle(window, kBrowserTitle, kBrowserFrame);
  windows.WriteCentred(window, 5, "The list browser comes in the next build.", kBrowserText);
  windows.WriteCentred(window, 7, "Gateway " + context.gatewayName + " is found and ready.",
                       kBrowserText);
  KeyEvent event;
  while (kit.ReadKey(&event) && event.key != Key::kEscape) {
  }
  windows.Close(window);
  KeyLine(kit, context, "");
}

}  // namespace orvik

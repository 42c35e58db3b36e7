// The program in tmux on a mail tree, from the keyboard: a list created,
// subscribers added and deleted, its settings changed, then the list
// deleted; the list files it leaves are checked byte for byte.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/admin/admin_tree.h"
#include "tests/support/tmux_session.h"

namespace orvik::testing {
namespace {

// A file of the gateway once the program has written it: the screen may
// already show what lies below a window before the save behind it is done.
std::string SettledFile(const AdminTree& tree, const std::string& relative,
                        const std::string& expected) {
  for (int tries = 0; tries < 600 && tree.ReadGatewayFile(relative) != expected; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return tree.ReadGatewayFile(relative);
}

TEST(OrvikadmLists, CreatesEditsAndDeletesAListFromTheKeyboard) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  AdminTree tree;
  tree.InstallGateway("LIBRARY");
  TmuxSession pane("adm-lists", "tmux-256color", std::string(ORVIK_KIT_DIR) + "/ORVIKADM.EXE",
                   {"library"}, tree.AdminEnvironment({"ASAN_OPTIONS=detect_leaks=0"}));
  if (!pane.started()) GTEST_SKIP() << "tmux cannot start a server here";
  ASSERT_TRUE(pane.ShowsText("Esc=Exit   Enter=Change   Ins=Add"));

  // A new list SALES with an administrator; F10 accepts.
  pane.SendKeys({"IC"});
  ASSERT_TRUE(pane.ShowsText("Esc=Cancel   Ctrl-Enter=Accept"));
  pane.Type("sales");
  pane.SendKeys({"Tab"});
  pane.Type("Sales people");
  pane.SendKeys({"Tab"});
  pane.Type("admin");
  pane.SendKeys({"F10"});
  ASSERT_TRUE(pane.ShowsText("SALES    - Sales people"));
  EXPECT_EQ(tree.ReadGatewayFile("PUBLIC/SALES.CFG"),
            "Sales people\r\nadmin @ HQ\r\nN\r\n50\r\nY\r\nY\r\nY\r\n");
  EXPECT_EQ(tree.ReadGatewayFile("PUBLIC/SALES.SUB"), "admin @ HQ\r\n");

  // Its subscribers: two added, the administrator deleted, saved.
  pane.SendKeys({"Enter"});
  ASSERT_TRUE(pane.ShowsText("F3=Subscribers"));
  pane.SendKeys({"F3"});
  ASSERT_TRUE(pane.ShowsText("[ List Subscribers ]"));
  ASSERT_TRUE(pane.ShowsText("Esc=Exit   Ins=Add   Del=Delete"));
  for (const char* address : {"joe@branch", "BOB"}) {
    pane.SendKeys({"IC"});
    ASSERT_TRUE(pane.ShowsText("[ Add User to List ]"));
    pane.Type(address);
    pane.SendKeys({"Enter"});
    ASSERT_TRUE(pane.ShowsText("Esc=Exit   Ins=Add   Del=Delete"));
  }
  ASSERT_TRUE(pane.ShowsText("BOB @ HQ"));
  // joe @ branch, admin @ HQ, BOB @ HQ: the administrator is second.
  pane.SendKeys({"Down", "DC"});
  ASSERT_TRUE(pane.ShowsText("Delete admin @ HQ? [Y,n]"));
  pane.SendKeys({"Enter"});
  ASSERT_TRUE(pane.ShowsText("Esc=Exit   Ins=Add   Del=Delete"));
  pane.SendKeys({"Escape"});
  ASSERT_TRUE(pane.ShowsText("Save Changes? [Y,n]"));
  pane.SendKeys({"Enter"});
  ASSERT_TRUE(pane.ShowsText("F3=Subscribers"));
  EXPECT_EQ(SettledFile(tree, "PUBLIC/SALES.SUB", "joe @ branch\r\nBOB @ HQ\r\n"),
            "joe @ branch\r\nBOB @ HQ\r\n");

  // The size limit changed and an approval asked for; the administrator,
  // deleted above, is subscribed again by the save.
  for (int i = 0; i < 3; ++i) pane.SendKeys({"Tab"});
  pane.Type("y");
  pane.SendKeys({"Tab"});
  pane.Type("20  ");
  pane.SendKeys({"F10"});
  ASSERT_TRUE(pane.ShowsText("Esc=Exit   Enter=Change   Ins=Add"));
  EXPECT_EQ(tree.ReadGatewayFile("PUBLIC/SALES.CFG"),
            "Sales people\r\nadmin @ HQ\r\nY\r\n20\r\nY\r\nY\r\nY\r\n");
  EXPECT_EQ(tree.ReadGatewayFile("PUBLIC/SALES.SUB"), "joe @ branch\r\nadmin @ HQ\r\nBOB @ HQ\r\n");
  EXPECT_FALSE(tree.GatewayFileExists("PUBLIC/SALES.RAR"));
  EXPECT_TRUE(tree.GatewayFileExists("SALES"));

  // Deleted: the files go, and the list leaves the browser.
  pane.SendKeys({"DC"});
  ASSERT_TRUE(pane.ShowsText("? [N,y]"));
  pane.Type("y");
  ASSERT_TRUE(pane.ShowsText("Esc=Exit   Enter=Change   Ins=Add"));
  pane.SendKeys({"Escape"});
  int exitStatus = -1;
  ASSERT_TRUE(pane.WaitForExit(&exitStatus));
  EXPECT_EQ(exitStatus, 0);
  EXPECT_FALSE(tree.GatewayFileExists("PUBLIC/SALES.CFG"));
  EXPECT_FALSE(tree.GatewayFileExists("PUBLIC/SALES.SUB"));
  EXPECT_FALSE(tree.GatewayFileExists("SALES"));
}

}  // namespace
}  // namespace orvik::testing

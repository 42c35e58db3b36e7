// The kit's ORVIK.EXE on a real terminal (a tmux pane) installing a gateway
// on a fresh mail tree: the banner and the host-name prompt as the pane
// shows them, the typed name echoed by the program as it takes each key,
// the password question answered with one key that the terminal does not
// echo, and the gateway installed with exit status 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/mail_tree.h"
#include "tests/support/tmux_session.h"

namespace orvik::testing {
namespace {

std::string Joined(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

TEST(OrvikTerminal, PromptsOnTheTerminalAndInstallsTheTypedHost) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  MailTree tree;
  TmuxSession pane("orvik", "tmux-256color", std::string(ORVIK_KIT_DIR) + "/ORVIK.EXE", {},
                   tree.Environment({"ASAN_OPTIONS=detect_leaks=0"}));
  if (!pane.started()) GTEST_SKIP() << "tmux cannot start a server here";

  const std::string prompt = "Enter MHS host name for LIBRARY Gateway (default is LIBRARY):";
  ASSERT_TRUE(pane.RowBecomes(3, prompt)) << Joined(pane.Rows());
  std::vector<std::string> rows = pane.Rows();
  EXPECT_EQ(rows[0], "");
  EXPECT_EQ(rows[1], "Orvikon v2.10");
  EXPECT_EQ(rows[2], "Gateway installer and launcher for MHS");
  EXPECT_EQ(rows[4], "");

  pane.Type("sales");
  ASSERT_TRUE(pane.RowBecomes(3, prompt + " sales"));
  pane.SendKeys({"Enter"});
  // The copies scroll the screen: the question stands on its last two rows.
  ASSERT_TRUE(pane.RowBecomes(24, " default password generating program?  (Y/N)"))
      << Joined(pane.Rows());
  EXPECT_EQ(pane.Rows()[23], "Do you want to allow non-indexed file access with the");
  EXPECT_NE(Joined(pane.Rows()).find("\nUpdating Gateway DVASSIST.MSG\n\nDo you want"),
            std::string::npos);
  pane.Type("y");
  int exitStatus = -1;
  ASSERT_TRUE(pane.WaitForExit(&exitStatus)) << Joined(pane.Rows());
  EXPECT_EQ(exitStatus, 0) << Joined(pane.Rows());
  // The program answers the key with "Y" and goes on; the key is not echoed.
  const std::string screen = Joined(pane.Rows());
  EXPECT_NE(screen.find("\n default password generating program?  (Y/N)  Y\n"
                        "Updating Gateway PASSWORD.EXE\n"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("\nOrvikon is installed.\n"), std::string::npos) << screen;

  const std::string publicDir = tree.MailPath("GATES/SALES/PUBLIC/");
  EXPECT_TRUE(HostFileExists(publicDir + "LIBRARY.DAT"));
  EXPECT_EQ(ReadHostFile(publicDir + "PASSWORD.EXE"),
            ReadHostFile(std::string(ORVIK_KIT_DIR) + "/PASSWORD.EXE"));
  EXPECT_EQ(ReadHostFile(publicDir + "INPOST.EXE"),
            ReadHostFile(std::string(ORVIK_KIT_DIR) + "/ORVIK.EXE"));
  const std::string table = ReadHostFile(tree.MailPath("PUBLIC/NETDIR.TAB"));
  EXPECT_NE(table.find(std::string("\x04SALES\0", 7)), std::string::npos);
  EXPECT_NE(table.find(std::string("\x08SALES\0", 7)), std::string::npos);
}

}  // namespace
}  // namespace orvik::testing

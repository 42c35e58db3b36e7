// The kit's ORVIKADM.EXE on real terminals (tmux panes of each terminal
// type the program is meant for) on a mail tree with a gateway: the frame
// in Unicode line and shade characters, F1 showing the help file that lies
// beside the program, Esc back out of the help and out of the program with
// exit status 0 and the terminal given back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/admin/admin_tree.h"
#include "tests/support/tmux_session.h"

namespace orvik::testing {
namespace {

bool HasTerminfo(const std::string& name) {
  for (const char* dir : {"/usr/share/terminfo/", "/lib/terminfo/", "/etc/terminfo/"}) {
    if (access((dir + name.substr(0, 1) + "/" + name).c_str(), R_OK) == 0) return true;
  }
  return false;
}

std::string Repeat(const std::string& text, int count) {
  std::string repeated;
  for (int i = 0; i < count; ++i) repeated += text;
  return repeated;
}

TEST(OrvikadmTerminal, RunsOnTheTerminalWithItsFrameAndHelp) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const std::string line = "\u2500", shade = "\u2591", side = "\u2502";
  const std::string title = " Orvikon Discussion Lists v2.10 - List Administration ";
  int tried = 0;
  for (const char* terminal : {"tmux-256color", "screen-256color", "xterm-256color", "linux"}) {
    SCOPED_TRACE(terminal);
    if (!HasTerminfo(terminal)) continue;
    AdminTree tree;
    tree.InstallGateway("LIBRARY");
    std::vector<std::string> env = tree.AdminEnvironment({"ASAN_OPTIONS=detect_leaks=0"});
    TmuxSession pane(std::string("adm-") + terminal, terminal,
                     std::string(ORVIK_KIT_DIR) + "/ORVIKADM.EXE", {"library"}, env);
    if (!pane.started()) GTEST_SKIP() << "tmux cannot start a server here";
    ++tried;
    ASSERT_TRUE(pane.RowBecomes(23, side + std::string(11, ' ') +
                                        "Esc=Exit   Enter=Change   Ins=Add   Del=Delete   F1=Help" +
                                        std::string(11, ' ') + side));
    std::vector<std::string> rows = pane.Rows();
    EXPECT_EQ(rows[0], "\u250C" + Repeat(line, 12) + title + Repeat(line, 12) + "\u2510");
    EXPECT_EQ(rows[1], side + std::string(26, ' ') + "Gateway LIBRARY of host HQ" +
                           std::string(26, ' ') + side);
    EXPECT_EQ(rows[3], "\u2514" + Repeat(line, 78) + "\u2518");
    EXPECT_EQ(rows[4], Repeat(shade, 80));
    EXPECT_EQ(rows[11], Repeat(shade, 13) + side + std::string(53, ' ') + side + Repeat(shade, 12));

    pane.SendKeys({"F1"});
    const std::string bottom = "\u2514" + Repeat(line, 78) + "\u2518";
    // The help window lies over the title window's bottom border.
    ASSERT_TRUE(pane.RowBecomes(3, "\u2514" + Repeat(line, 4) + side +
                                       " This screen shows the discussion lists of the gateway, "
                                       "one line    " +
                                       side + Repeat(line, 4) + "\u2518"));
    pane.SendKeys({"Escape"});
    ASSERT_TRUE(pane.RowBecomes(3, bottom));
    pane.SendKeys({"Escape"});
    int exitStatus = -1;
    ASSERT_TRUE(pane.WaitForExit(&exitStatus));
    EXPECT_EQ(exitStatus, 0);
    EXPECT_EQ(pane.Format("#{alternate_on}"), "0");
  }
  if (tried == 0) GTEST_SKIP() << "no terminfo for any of the terminals";
}

}  // namespace
}  // namespace orvik::testing

// mhs run end to end: the gateway program's arguments and environment, the
// running marker held meanwhile, the exit status, and the fallback to orvikgw.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/mhs/mhs_tree.h"

namespace orvik::testing {
namespace {

// A stand-in INPOST.EXE: records its arguments and an environment variable,
// tries mhs deliver (which must find MHS busy) and exits 7.
constexpr const char* kInpostScript =
    "#!/bin/sh\n"
    "here=$(dirname \"$0\")\n"
    "printf '%s\\n' \"$@\" > \"$here/ARGS.TXT\"\n"
    "echo \"seen=$SEEN\" >> \"$here/ARGS.TXT\"\n"
    "\"$MHS_BIN\" deliver --wait 0 2>/dev/null >/dev/null\n"
    "echo \"deliver=$?\" >> \"$here/ARGS.TXT\"\n"
    "exit 7\n";

class MhsRunTest : public MhsTest {
 protected:
  void InstallInpost() const {
    std::string path = Mail("GATES/LIBRARY/PUBLIC/INPOST.EXE");
    WriteHostFile(path, kInpostScript);
    ASSERT_EQ(chmod(path.c_str(), 0755), 0);
  }
};

TEST_F(MhsRunTest, StartsInpostWithTheGatewayDirectorySecondToLast) {
  InstallInpost();
  ProgramResult result =
      Mhs({"run", "library", "--debug"}, {"MHS_BIN=" + BinPath("mhs"), "SEEN=inherited"});
  EXPECT_EQ(result.exitStatus, 7) << result.err;
  EXPECT_EQ(Read("GATES/LIBRARY/PUBLIC/ARGS.TXT"),
            "DEBUG\n"
            "F:\\MHS\\MAIL\\GATES\\LIBRARY\\\n"
            "LIBRARY\n"
            "seen=inherited\n"
            "deliver=1\n");
  // Released afterwards.
  EXPECT_EQ(Mhs({"deliver", "--wait", "0"}).exitStatus, 0);
}

TEST_F(MhsRunTest, FallsBackToOrvikgwBesideMhs) {
  ProgramResult result = Mhs({"run", "LIBRARY"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  // Said once, as a note, naming what runs in INPOST.EXE's place.
  EXPECT_EQ(result.err,
            "mhs run: note: no F:\\MHS\\MAIL\\GATES\\LIBRARY\\PUBLIC\\INPOST.EXE (the "
            "installer puts it there); running " +
                BinPath("orvikgw") + " in its place\n");
  EXPECT_NE(result.out.find("No Requests to Process"), std::string::npos) << result.out;
}

TEST_F(MhsRunTest, RefusesBadGatewaysAndABusyMhs) {
  EXPECT_EQ(Mhs({"run"}).exitStatus, 2);
  EXPECT_EQ(Mhs({"run", "TOOLONGNAME"}).exitStatus, 2);
  ProgramResult unknown = Mhs({"run", "SALES"});
  EXPECT_NE(unknown.exitStatus, 0);
  EXPECT_NE(unknown.err.find("no gateway SALES"), std::string::npos) << unknown.err;

  InstallInpost();
  int fd = open(Mail("PUBLIC/MAISER00.DAT").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  ProgramResult busy = Mhs({"run", "LIBRARY", "--wait", "0"}, {"MHS_BIN=" + BinPath("mhs")});
  close(fd);
  EXPECT_NE(busy.exitStatus, 0);
  EXPECT_NE(busy.err.find("MHS is busy"), std::string::npos) << busy.err;
  EXPECT_FALSE(HostFileExists(Mail("GATES/LIBRARY/PUBLIC/ARGS.TXT")));
}

}  // namespace
}  // namespace orvik::testing

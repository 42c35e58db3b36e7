/*
 * Checks how a DOS path is turned into an absolute one and then found on the host. The first step
 * only works on the text, with the current drive and directory, and accepts paths that do not
 * exist; the second matches the parts against real host directories without regard to case. The
 * current drive and the directory of each drive are state inside the Dos object, so tests change
 * directory before they use relative paths. Most tests run a table of cases and check the DOS
 * error number besides the StatusCode.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/dos_files.h"
#include "platform/file_system.h"
#include "tests/platform/dos_fixture.h"

namespace orvik {
namespace {

// Maps a second drive with a lower-case letter and a slash at the end of its root, both of which
// must be accepted. MapDrive replaces dos_, so it has to run before a test changes directory or
// sets a server.
class DosPathTest : public testing::DosTest {
 protected:
  DosPathTest() {
    tree_.Dir("g");
    MapDrive('g', tree_.Path("g") + "/");
  }

  // Returns the error text in place of a path, so a failure shows up in the comparison with the
  // expected path.
  std::string Absolute(const std::string& path) {
    std::string absolute;
    Status s = dos_->Absolute(path, &absolute);
    return s.ok() ? absolute : "error: " + s.message();
  }
};

TEST_F(DosPathTest, AbsoluteFoldsAndAppliesCurrentDirectory) {
  tree_.Dir("f/MHS/MAIL");
  ASSERT_TRUE(dos_->ChangeDirectory("F:\\MHS\\MAIL").ok());
  const struct {
    const char* path;
    const char* absolute;
  } cases[] = {
      {"F:\\A\\B", "F:\\A\\B"},
      {"f:/a/b", "F:\\A\\B"},
      {"F:\\A\\\\B\\", "F:\\A\\B"},
      {"F:\\..\\X", "F:\\X"},
      {"F:\\A\\..\\..\\..\\X", "F:\\X"},
      {"F:\\A\\.\\B\\.", "F:\\A\\B"},
      {"F:\\NAME.", "F:\\NAME"},
      {"F:\\", "F:\\"},
      {"F:", "F:\\MHS\\MAIL"},
      {"F:X", "F:\\MHS\\MAIL\\X"},
      {"x.txt", "F:\\MHS\\MAIL\\X.TXT"},
      {"..\\PUBLIC", "F:\\MHS\\PUBLIC"},
      {"..\\..\\..\\..", "F:\\"},
      {"\\ROOT", "F:\\ROOT"},
      {"G:X", "G:\\X"},
  };
  for (const auto& c : cases) EXPECT_EQ(Absolute(c.path), c.absolute) << c.path;
}

TEST_F(DosPathTest, BadPathsGiveClearErrors) {
  std::string longName(120, 'A');
  // The limit is 127 characters. "F:\" with 125 letters is 128, one too many; the last case is 1 +
  // 120 + 4 + 2 = 127 and passes. DOS error 3 stands for a bad path, 15 for an unknown drive.
  const struct {
    std::string path;
    StatusCode code;
    int dosCode;
  } cases[] = {
      {"", StatusCode::kInvalidArgument, 3},
      {"Q:\\X", StatusCode::kNotFound, 15},
      {"F:\\" + std::string(125, 'A'), StatusCode::kInvalidArgument, 3},
      // 127 characters as given are fine.
      {"\\" + longName + "\\..\\" + longName.substr(0, 2), StatusCode::kOk, 0},
  };
  for (const auto& c : cases) {
    std::string absolute;
    Status s = dos_->Absolute(c.path, &absolute);
    EXPECT_EQ(s.code(), c.code) << c.path;
    if (!s.ok()) {
      EXPECT_EQ(s.dosCode(), c.dosCode) << c.path;
    }
  }
  // Short as given, too long once the current directory is applied.
  tree_.Dir("f/" + std::string(8, 'D') + "/" + std::string(8, 'E'));
  ASSERT_TRUE(dos_->ChangeDirectory("F:\\DDDDDDDD\\EEEEEEEE").ok());
  std::string absolute;
  // The current directory adds "F:\DDDDDDDD\EEEEEEEE\", 21 characters, so the 110 given become
  // 131.
  Status s = dos_->Absolute(std::string(110, 'X'), &absolute);
  EXPECT_EQ(s.code(), StatusCode::kInvalidArgument);
}

TEST_F(DosPathTest, ResolvesWithoutRegardToCase) {
  // Each directory on the way has its own mix of cases, so every part must be matched, not just
  // the last one.
  tree_.File("f/Mhs/mail/Public/NetDir.Tab", "table");
  tree_.File("f/UPPER.TXT");
  const char* spellings[] = {"F:\\MHS\\MAIL\\PUBLIC\\NETDIR.TAB",
                             "f:\\mhs\\mail\\public\\netdir.tab", "F:/Mhs/Mail/public/NETDIR.tab"};
  for (const char* spelling : spellings) {
    std::string host;
    ASSERT_TRUE(dos_->Resolve(spelling, &host).ok()) << spelling;
    EXPECT_EQ(host, tree_.Path("f/Mhs/mail/Public/NetDir.Tab"));
  }
  std::string host;
  ASSERT_TRUE(dos_->Resolve("f:\\upper.txt", &host).ok());
  EXPECT_EQ(host, tree_.Path("f/UPPER.TXT"));
  EXPECT_TRUE(dos_->IsDirectory("F:\\MHS\\MAIL"));
  EXPECT_FALSE(dos_->IsDirectory("F:\\UPPER.TXT"));
  EXPECT_TRUE(dos_->Exists("F:\\"));
}

TEST_F(DosPathTest, OfSeveralSpellingsTheSmallestWins) {
  tree_.File("f/readme.txt", "lower");
  tree_.File("f/ReadMe.txt", "mixed");
  std::string host;
  ASSERT_TRUE(dos_->Resolve("F:\\README.TXT", &host).ok());
  // The order is by bytes, where capitals come before small letters: "ReadMe.txt" precedes
  // "readme.txt" at the first letter, and "README.TXT" precedes both. The choice therefore depends
  // neither on the order in which the host lists the directory nor on the spelling asked for.
  EXPECT_EQ(host, tree_.Path("f/ReadMe.txt"));
  tree_.File("f/README.TXT", "upper");
  ASSERT_TRUE(dos_->Resolve("F:\\readme.txt", &host).ok());
  EXPECT_EQ(host, tree_.Path("f/README.TXT"));
}

TEST_F(DosPathTest, MissingAndInvisibleNamesAreNotFound) {
  tree_.File("f/LongFileName.txt");
  tree_.File("f/FILE.TXT");
  tree_.File("f/A B.TXT");
  tree_.File("SECRET.TXT");  // beside the drive's root, not inside it
  // Error 2 means that only the last part is missing, 3 that a directory on the way is missing or
  // is a file. Host names that are not valid 8.3 names stay invisible: LongFileName.txt is found
  // neither in full nor cut to eight letters. "F:\..\SECRET.TXT" folds to F:\SECRET.TXT and so
  // cannot leave the drive, and a wildcard is not expanded.
  const struct {
    const char* path;
    int dosCode;
  } cases[] = {
      {"F:\\NOFILE.TXT", 2},       {"F:\\NODIR\\X.TXT", 3}, {"F:\\FILE.TXT\\X", 3},
      {"F:\\LONGFILENAME.TXT", 2}, {"F:\\LONGFILE.TXT", 2}, {"F:\\A B.TXT", 2},
      {"F:\\..\\SECRET.TXT", 2},   {"Q:\\FILE.TXT", 15},    {"F:\\*.TXT", 2},
  };
  for (const auto& c : cases) {
    std::string host;
    Status s = dos_->Resolve(c.path, &host);
    EXPECT_EQ(s.code(), StatusCode::kNotFound) << c.path;
    EXPECT_EQ(s.dosCode(), c.dosCode) << c.path;
    // The message names the DOS path, never where it lies on the host.
    EXPECT_EQ(s.message().find(tree_.root()), std::string::npos) << s.message();
    EXPECT_FALSE(dos_->Exists(c.path));
  }
}

TEST_F(DosPathTest, ResolveForCreateReusesSpellingOrUsesUpperCase) {
  tree_.File("f/Dir/old.txt");
  std::string host;
  ASSERT_TRUE(dos_->ResolveForCreate("F:\\DIR\\NEW.TXT", &host).ok());
  EXPECT_EQ(host, tree_.Path("f/Dir/NEW.TXT"));
  // The dot at the end goes away before the host name is built, so the file would be called NEW,
  // not "NEW.".
  ASSERT_TRUE(dos_->ResolveForCreate("f:\\dir\\new.", &host).ok());
  EXPECT_EQ(host, tree_.Path("f/Dir/NEW"));
  ASSERT_TRUE(dos_->ResolveForCreate("F:\\DIR\\OLD.TXT", &host).ok());
  EXPECT_EQ(host, tree_.Path("f/Dir/old.txt"));

  // A name to be created must be valid in DOS: TOOLONGNAME has 11 characters where 8 are allowed,
  // and "+" is a forbidden character.
  EXPECT_EQ(dos_->ResolveForCreate("F:\\DIR\\TOOLONGNAME.TXT", &host).code(),
            StatusCode::kInvalidArgument);
  EXPECT_EQ(dos_->ResolveForCreate("F:\\DIR\\A+B", &host).code(), StatusCode::kInvalidArgument);
  Status missing = dos_->ResolveForCreate("F:\\NODIR\\NEW.TXT", &host);
  EXPECT_EQ(missing.code(), StatusCode::kNotFound);
  // Only the last part may be absent; a missing directory is the path error 3, not the file error
  // 2.
  EXPECT_EQ(missing.dosCode(), 3);
}

TEST_F(DosPathTest, CurrentDriveAndDirectory) {
  tree_.Dir("f/SUB/DEEP");
  tree_.File("f/SUB/FILE.TXT");
  EXPECT_EQ(dos_->currentDrive(), 'F');
  EXPECT_EQ(dos_->CurrentDirectory(), "\\");
  ASSERT_TRUE(dos_->ChangeDirectory("f:\\sub\\deep").ok());
  EXPECT_EQ(dos_->CurrentDirectory(), "\\SUB\\DEEP");
  EXPECT_TRUE(dos_->ChangeDirectory("..").ok());
  EXPECT_EQ(dos_->CurrentDirectory('f'), "\\SUB");
  // A file is no directory to change to. After both failures the current directory must be what it
  // was.
  EXPECT_EQ(dos_->ChangeDirectory("FILE.TXT").code(), StatusCode::kNotFound);
  EXPECT_EQ(dos_->ChangeDirectory("NOWHERE").code(), StatusCode::kNotFound);
  EXPECT_EQ(dos_->CurrentDirectory(), "\\SUB");

  // Another drive keeps its own directory.
  ASSERT_TRUE(dos_->SetCurrentDrive('g').ok());
  EXPECT_EQ(dos_->CurrentDirectory(), "\\");
  // F is no longer the current drive, yet its directory is remembered and applied to a path that
  // names F.
  EXPECT_EQ(Absolute("F:FILE.TXT"), "F:\\SUB\\FILE.TXT");
  EXPECT_EQ(dos_->SetCurrentDrive('Q').code(), StatusCode::kNotFound);
  EXPECT_EQ(dos_->currentDrive(), 'G');
}

TEST_F(DosPathTest, StartsInTheWorkingDirectoryWhenBelowADrive) {
  tree_.Dir("g/Gates/Library");
  tree_.Dir("g/Long Name");
  // The working directory belongs to the whole process, so it is put back at the end for the tests
  // that run after this one.
  char saved[4096];
  ASSERT_NE(::getcwd(saved, sizeof(saved)), nullptr);
  // The working directory becomes the start only if it has a DOS path. "Long Name" contains a
  // space, so the drive is still recognised but the start is its root.
  const struct {
    const char* hostDir;
    char drive;
    const char* directory;
  } cases[] = {
      {"g/Gates/Library", 'G', "\\GATES\\LIBRARY"},
      {"g/Long Name", 'G', "\\"},
      {"", 'F', "\\"},  // not below any drive: the first mapped
  };
  for (const auto& c : cases) {
    ASSERT_EQ(::chdir(tree_.Path(c.hostDir).c_str()), 0);
    // The start is chosen when a Dos is built, so each case needs a new one; dos_ was built before
    // the chdir.
    Dos dos(*fs_, drives_);
    EXPECT_EQ(dos.currentDrive(), c.drive) << c.hostDir;
    EXPECT_EQ(dos.CurrentDirectory(), c.directory) << c.hostDir;
  }
  ASSERT_EQ(::chdir(saved), 0);
}

TEST_F(DosPathTest, ServerPaths) {
  tree_.File("fs1/Sys/Public/Login.Exe");
  dos_->SetServer("FS1", tree_.Path("fs1"));
  std::string host;
  ASSERT_TRUE(dos_->Resolve("\\\\fs1\\sys\\public\\login.exe", &host).ok());
  EXPECT_EQ(host, tree_.Path("fs1/Sys/Public/Login.Exe"));
  // The server's root is as firm as a drive's: the first ".." leaves SYS, the second has nowhere
  // to go, and X lands directly below the server.
  EXPECT_EQ(Absolute("\\\\FS1\\SYS\\..\\..\\X"), "\\\\FS1\\X");
  Status s = dos_->Resolve("\\\\FS2\\SYS", &host);
  EXPECT_EQ(s.code(), StatusCode::kNotFound);
}

TEST(DriveMapTest, Parse) {
  // The first drive is the first one in the text, not in the alphabet, so "g=...;f=..." gives G. A
  // slash at the end of a root is dropped unless it is the whole root, and a final ";" is allowed.
  // An empty text is a valid map without drives, for which FirstDrive gives 0 and Root an empty
  // string.
  const struct {
    const char* text;
    bool ok;
    char first;
    const char* fRoot;
  } cases[] = {
      {"F=/srv/mhs;G=/mnt/g", true, 'F', "/srv/mhs"},
      {"g=/mnt/g;f=/srv/mhs/;", true, 'G', "/srv/mhs"},
      {"F=/", true, 'F', "/"},
      {"", true, 0, ""},
      {"F/srv", false, 0, ""},
      {"1=/srv", false, 0, ""},
      {"F=", false, 0, ""},
  };
  for (const auto& c : cases) {
    DriveMap map;
    Status s = DriveMap::Parse(c.text, &map);
    EXPECT_EQ(s.ok(), c.ok) << c.text;
    // A failed parse has no map to check, so the last two columns of those rows are not used.
    if (!s.ok()) continue;
    EXPECT_EQ(map.FirstDrive(), c.first) << c.text;
    EXPECT_EQ(map.Root('f'), c.fRoot) << c.text;
  }
}

}  // namespace
}  // namespace orvik

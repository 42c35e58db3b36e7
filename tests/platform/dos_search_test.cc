/*
 * Checks the DOS directory search against a real host tree: which names a pattern and an attribute
 * mask find, in what order, and what each entry carries. The fixture lays out the host directory
 * "f", which the searches see as drive F:, and some tests add subdirectories of their own. Names()
 * flattens a search into one string, so that tables can compare results and errors alike. Tests
 * that look at sizes, times or host paths call Search directly and read the entries by position,
 * which relies on the name order.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/dos_files.h"
#include "platform/file_system.h"
#include "tests/platform/dos_fixture.h"

namespace orvik {
namespace {

class DosSearchTest : public testing::DosTest {
 protected:
  DosSearchTest() {
    tree_.File("f/b.txt", "bb");
    tree_.File("f/A.TXT", "a");
    tree_.File("f/readme");
    tree_.File("f/c.Dat", "ccc");
    // Neither this name nor the next fits 8.3: one has twelve characters before the dot, the other
    // has two dots. A search that let them through, or cut them short, would show an extra name.
    tree_.File("f/LongFileName.txt");
    tree_.File("f/two.dots.txt");
    tree_.File("f/Sub/x.txt", "xxxx");
    tree_.Dir("f/Sub/Inner");
  }

  // Names found, joined by blanks; "error N" on failure.
  std::string Names(const std::string& pattern, uint8_t attributes) {
    std::vector<DosDirEntry> entries;
    // Finding nothing is not a failure: the result is then an empty string, while a missing
    // directory gives "error 3".
    Status s = dos_->Search(pattern, attributes, &entries);
    if (!s.ok()) return "error " + std::to_string(s.dosCode());
    std::string names;
    for (const DosDirEntry& e : entries) names += (names.empty() ? "" : " ") + e.name;
    return names;
  }
};

// A pattern without a dot matches only names without an extension: in SUB, "*" finds INNER but not
// X.TXT, while "*.*" finds both. The directory attribute adds directories to the files and does
// not replace them.
TEST_F(DosSearchTest, PatternsFiltersAndOrder) {
  const struct {
    const char* pattern;
    uint8_t attributes;
    const char* names;
  } cases[] = {
      // Only 8.3 names, upper-cased, in name order; directories when asked.
      {"F:\\*.*", 0, "A.TXT B.TXT C.DAT README"},
      {"F:\\*.*", kAttrDirectory, "A.TXT B.TXT C.DAT README SUB"},
      {"F:\\*.TXT", kAttrDirectory, "A.TXT B.TXT"},
      {"F:\\*.", kAttrDirectory, "README SUB"},
      {"F:\\?.*", 0, "A.TXT B.TXT C.DAT"},
      {"f:/r*", 0, "README"},
      {"F:\\LONGFILE.TXT", 0, ""},
      {"F:\\NONE*.*", 0, ""},
      {"F:\\SUB", kAttrDirectory, "SUB"},
      {"F:\\SUB", 0, ""},
      // Inside a subdirectory "." and ".." come first for all-wildcard patterns.
      {"F:\\SUB\\*.*", kAttrDirectory, ". .. INNER X.TXT"},
      {"F:\\SUB\\????????.???", kAttrDirectory, ". .. INNER X.TXT"},
      {"F:\\SUB\\*", kAttrDirectory, ". .. INNER"},
      {"F:\\SUB\\*.", kAttrDirectory, ". .. INNER"},
      {"F:\\SUB\\*.*", 0, "X.TXT"},
      {"F:\\SUB\\*.TXT", kAttrDirectory, "X.TXT"},
      {"F:\\SUB\\I*.*", kAttrDirectory, "INNER"},
      // Missing directories.
      {"F:\\NODIR\\*.*", 0, "error 3"},
      {"F:\\A.TXT\\*.*", 0, "error 3"},
      {"Q:\\*.*", 0, "error 15"},
  };
  for (const auto& c : cases) {
    // The cast makes the mask print as a number; a uint8_t would be streamed as a character.
    EXPECT_EQ(Names(c.pattern, c.attributes), c.names)
        << c.pattern << " attributes " << int(c.attributes);
  }
}

// A bare pattern and one with just the drive both start in SUB, and ".." climbs back to where
// C.DAT lies. INNER is empty but still yields its two dot entries.
TEST_F(DosSearchTest, RelativePatternsUseTheCurrentDirectory) {
  ASSERT_TRUE(dos_->ChangeDirectory("F:\\SUB").ok());
  EXPECT_EQ(Names("*.TXT", 0), "X.TXT");
  EXPECT_EQ(Names("F:*.TXT", 0), "X.TXT");
  EXPECT_EQ(Names("..\\*.DAT", 0), "C.DAT");
  EXPECT_EQ(Names("INNER\\*.*", kAttrDirectory), ". ..");
}

TEST_F(DosSearchTest, EntriesCarrySizeTimeAndHostPath) {
  testing::UseUtcAsLocalTime();
  // UTIME_OMIT leaves the access time alone. The odd second is deliberate: DOS times count in
  // steps of two seconds, so 41 must come back as 40.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1000000001, 0}};  // 09-09-2001 01:46:41 UTC
  ASSERT_EQ(utimensat(AT_FDCWD, tree_.Path("f/c.Dat").c_str(), times, 0), 0);
  std::vector<DosDirEntry> entries;
  ASSERT_TRUE(dos_->Search("F:\\C.DAT", 0, &entries).ok());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].size, 3u);
  EXPECT_EQ(entries[0].hostPath, tree_.Path("f/c.Dat"));
  EXPECT_EQ(entries[0].attributes, kAttrArchive);
  const DosFileTime& t = entries[0].time;
  EXPECT_EQ(std::vector<int>({t.year, t.month, t.day, t.hour, t.minute, t.second}),
            std::vector<int>({2001, 9, 9, 1, 46, 40}));

  // The vector still holds C.DAT from the first search; exactly four entries show that Search
  // replaces the contents and does not append.
  ASSERT_TRUE(dos_->Search("F:\\SUB\\*.*", kAttrDirectory, &entries).ok());
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].hostPath, tree_.Path("f/Sub"));
  EXPECT_EQ(entries[1].hostPath, tree_.Path("f"));
  EXPECT_EQ(entries[2].attributes, kAttrDirectory);
  EXPECT_EQ(entries[2].size, 0u);
}

// On a case-sensitive host both files exist, yet both fold to README.TXT. The one already spelled
// in upper case supplies the entry.
TEST_F(DosSearchTest, OneEntryForSeveralSpellings) {
  tree_.File("f/Dup/readme.txt", "lower");
  tree_.File("f/Dup/README.TXT", "upper");
  std::vector<DosDirEntry> entries;
  ASSERT_TRUE(dos_->Search("F:\\DUP\\*.*", 0, &entries).ok());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].hostPath, tree_.Path("f/Dup/README.TXT"));
}

TEST_F(DosSearchTest, HiddenAndSystemOnlyWhenAskedFor) {
  if (!SupportsXattrs()) GTEST_SKIP() << "no user extended attributes on this file system";
  tree_.File("f/Attr/HIDDEN.TXT");
  tree_.File("f/Attr/SYSTEM.TXT");
  tree_.File("f/Attr/NORMAL.TXT");
  // 0x22 is hidden (0x02) plus archive (0x20). The explicit length of 5 keeps the closing NUL in
  // the stored value; the next value has none, so both forms must parse.
  ASSERT_TRUE(
      fs_->SetXattr(tree_.Path("f/Attr/HIDDEN.TXT"), "user.DOSATTRIB", std::string("0x22\0", 5))
          .ok());
  ASSERT_TRUE(fs_->SetXattr(tree_.Path("f/Attr/SYSTEM.TXT"), "user.DOSATTRIB", "0x4").ok());
  EXPECT_EQ(Names("F:\\ATTR\\*.*", 0), "NORMAL.TXT");
  EXPECT_EQ(Names("F:\\ATTR\\*.*", kAttrHidden), "HIDDEN.TXT NORMAL.TXT");
  EXPECT_EQ(Names("F:\\ATTR\\*.*", kAttrHidden | kAttrSystem), "HIDDEN.TXT NORMAL.TXT SYSTEM.TXT");
  std::vector<DosDirEntry> entries;
  ASSERT_TRUE(dos_->Search("F:\\ATTR\\*.*", kAttrHidden | kAttrSystem, &entries).ok());
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].attributes, kAttrHidden | kAttrArchive);
  EXPECT_EQ(entries[1].attributes, kAttrArchive);
  EXPECT_EQ(entries[2].attributes, kAttrSystem);  // the attribute says: no archive
}

}  // namespace
}  // namespace orvik

/*
 * Checks how DOS attributes and file times are kept on the host. Read-only lives in the owner's
 * write bit and the directory bit comes from the host, while hidden, system and archive are kept
 * in the extended attribute user.DOSATTRIB. The tests change one side, through Dos or directly on
 * the host, and read the other; those that need extended attributes are skipped where there are
 * none.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/dos_files.h"
#include "platform/file_system.h"
#include "tests/platform/dos_fixture.h"
#include "tests/support/gateway_harness.h"

namespace orvik {
namespace {

class DosAttributeTest : public testing::DosTest {
 protected:
  DosAttributeTest() {
    tree_.File("f/FILE.TXT", "text");
    tree_.Dir("f/DIR");
    testing::UseUtcAsLocalTime();
  }

  uint8_t Attributes(const std::string& path) {
    // No test expects 0xff, so a call that fails without setting the value cannot pass for a right
    // answer.
    uint8_t attributes = 0xff;
    EXPECT_TRUE(dos_->GetAttributes(path, &attributes).ok()) << path;
    return attributes;
  }

  uint32_t Mode(const std::string& relative) {
    struct stat st;
    EXPECT_EQ(stat(tree_.Path(relative).c_str(), &st), 0);
    return st.st_mode & 0777;
  }
};

// Refuses to write the extended attributes of a file its owner may not
// write, as the kernel does for every user but root.
class OwnerRulesFileSystem : public testing::SwitchableFileSystem {
 public:
  using SwitchableFileSystem::SwitchableFileSystem;
  // Decides by the mode bits alone, so the refusal also happens when the tests run as root.
  Status SetXattr(const std::string& path, const std::string& name,
                  const std::string& value) override {
    HostFileInfo info;
    ORVIK_RETURN_IF_ERROR(Stat(path, &info));
    if ((info.mode & S_IWUSR) == 0) return Status::Error(StatusCode::kAccessDenied, path);
    return SwitchableFileSystem::SetXattr(path, name, value);
  }
};

TEST_F(DosAttributeTest, HiddenSetOnAReadOnlyFileByAnOrdinaryUser) {
  if (!SupportsXattrs()) GTEST_SKIP() << "no user extended attributes on this file system";
  OwnerRulesFileSystem ownerRules(fs_.get());
  Dos dos(ownerRules, drives_);
  // The file starts read-only, so SetAttributes can store hidden only by first giving the owner
  // write permission, and must take it away again afterwards.
  ASSERT_EQ(chmod(tree_.Path("f/FILE.TXT").c_str(), 0444), 0);
  const uint8_t wanted = kAttrReadOnly | kAttrHidden | kAttrArchive;
  ASSERT_TRUE(dos.SetAttributes("F:\\FILE.TXT", wanted).ok());
  EXPECT_EQ(Attributes("F:\\FILE.TXT"), wanted);
  EXPECT_EQ(Mode("f/FILE.TXT") & 0200, 0u);
}

TEST_F(DosAttributeTest, WithoutTheAttributeFromTheHost) {
  EXPECT_EQ(Attributes("F:\\FILE.TXT"), kAttrArchive);
  EXPECT_EQ(Attributes("F:\\DIR"), kAttrDirectory);
  EXPECT_EQ(Attributes("F:\\"), kAttrDirectory);
  ASSERT_EQ(chmod(tree_.Path("f/FILE.TXT").c_str(), 0444), 0);
  EXPECT_EQ(Attributes("F:\\FILE.TXT"), kAttrArchive | kAttrReadOnly);
  uint8_t attributes;
  EXPECT_EQ(dos_->GetAttributes("F:\\NONE.TXT", &attributes).code(), StatusCode::kNotFound);
}

TEST_F(DosAttributeTest, FromTheServersAttribute) {
  if (!SupportsXattrs()) GTEST_SKIP() << "no user extended attributes on this file system";
  // The value is hexadecimal text that ends at a NUL, if there is one. 0x37 is 0x01 + 0x02 + 0x04
  // + 0x10 + 0x20; without read-only (0x01) and directory (0x10), 0x26 is left. Text without a
  // number counts as no attribute, which for a file means archive.
  const struct {
    std::string value;
    uint8_t attributes;
  } cases[] = {
      {"0x20", kAttrArchive},
      {std::string("0x2\0", 4), kAttrHidden},
      // Read-only and directory bits of the attribute give way to the host's.
      {"0x37", kAttrArchive | kAttrHidden | kAttrSystem},
      {std::string("0xa0\0\0\3\0\3\0\0\0\x11\0\0\0", 16), kAttrArchive | kAttrShareable},
      {"junk", kAttrArchive},
      {"0x", kAttrArchive},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(fs_->SetXattr(tree_.Path("f/FILE.TXT"), "user.DOSATTRIB", c.value).ok());
    EXPECT_EQ(Attributes("F:\\FILE.TXT"), c.attributes) << c.value;
  }
}

TEST_F(DosAttributeTest, SettingReadOnlyClearsTheOwnerWriteBit) {
  ASSERT_EQ(chmod(tree_.Path("f/FILE.TXT").c_str(), 0664), 0);
  ASSERT_TRUE(dos_->SetAttributes("F:\\FILE.TXT", kAttrReadOnly | kAttrArchive).ok());
  // Only the owner's bit 0200 goes, 0664 to 0464; the group keeps its write permission, and
  // clearing read-only brings 0664 back.
  EXPECT_EQ(Mode("f/FILE.TXT"), 0464u);
  EXPECT_EQ(Attributes("F:\\FILE.TXT"), kAttrReadOnly | kAttrArchive);
  ASSERT_TRUE(dos_->SetAttributes("F:\\FILE.TXT", kAttrArchive).ok());
  EXPECT_EQ(Mode("f/FILE.TXT"), 0664u);
}

TEST_F(DosAttributeTest, SettingHiddenAndSystemKeepsThemInTheAttribute) {
  if (!SupportsXattrs()) GTEST_SKIP() << "no user extended attributes on this file system";
  ASSERT_TRUE(dos_->SetAttributes("F:\\FILE.TXT", kAttrHidden | kAttrSystem | kAttrReadOnly).ok());
  // Archive was not asked for and must read as clear, although a file with no stored attribute
  // shows it.
  EXPECT_EQ(Attributes("F:\\FILE.TXT"), kAttrHidden | kAttrSystem | kAttrReadOnly);
  std::string value;
  ASSERT_TRUE(fs_->GetXattr(tree_.Path("f/FILE.TXT"), "user.DOSATTRIB", &value).ok());
  // Read-only is stored as well, 0x1 + 0x2 + 0x4, even though reading takes it from the mode.
  EXPECT_EQ(value, std::string("0x7\0", 4));
  ASSERT_TRUE(dos_->SetAttributes("F:\\FILE.TXT", kAttrArchive).ok());
  EXPECT_EQ(Attributes("F:\\FILE.TXT"), kAttrArchive);
  ASSERT_TRUE(dos_->SetAttributes("F:\\DIR", kAttrDirectory | kAttrHidden).ok());
  EXPECT_EQ(Attributes("F:\\DIR"), kAttrDirectory | kAttrHidden);
}

TEST_F(DosAttributeTest, FileTimesHaveTwoSecondSteps) {
  DosFileTime time;
  time.year = 1999;
  time.month = 12;
  time.day = 31;
  time.hour = 23;
  time.minute = 59;
  time.second = 59;
  ASSERT_TRUE(dos_->SetFileTime("F:\\FILE.TXT", time).ok());
  DosFileTime read;
  ASSERT_TRUE(dos_->GetFileTime("F:\\FILE.TXT", &read).ok());
  // DOS keeps seconds halved: 59 / 2 gives 29, which reads back as 58.
  EXPECT_EQ(
      std::vector<int>({read.year, read.month, read.day, read.hour, read.minute, read.second}),
      std::vector<int>({1999, 12, 31, 23, 59, 58}));
  struct stat st;
  ASSERT_EQ(stat(tree_.Path("f/FILE.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 946684798);  // 12-31-1999 23:59:58 UTC

  DosFile file;
  ASSERT_TRUE(dos_->Open("F:\\FILE.TXT", DosAccess::kRead, DosShare::kDenyNone, &file).ok());
  // An open file must report the same time as its path.
  ASSERT_TRUE(file.GetTime(&read).ok());
  EXPECT_EQ(read.second, 58);
}

TEST(DosTimeTest, ClampedToTheDosRange) {
  // The expected fields below are in UTC, and the conversion goes by local time.
  testing::UseUtcAsLocalTime();
  // Second 0 lies in 1970 and is raised to the start of 1980; 315532801 is one second into 1980
  // and rounds down to it. The first moment of 2108 is lowered to the last time DOS can hold.
  const struct {
    int64_t seconds;
    std::vector<int> fields;
  } cases[] = {
      {0, {1980, 1, 1, 0, 0, 0}},
      {315532801, {1980, 1, 1, 0, 0, 0}},
      {951782400 + 3, {2000, 2, 29, 0, 0, 2}},
      {4354819200LL, {2107, 12, 31, 23, 59, 58}},  // 01-01-2108
  };
  for (const auto& c : cases) {
    DosFileTime t = DosTimeFromHost(c.seconds);
    EXPECT_EQ(std::vector<int>({t.year, t.month, t.day, t.hour, t.minute, t.second}), c.fields)
        << c.seconds;
  }
  DosFileTime t;
  t.year = 2000;
  t.month = 2;
  t.day = 29;
  t.second = 3;
  // The odd second is rounded down this way too: midnight is 951782400, and 3 becomes 2.
  EXPECT_EQ(HostTimeFromDos(t), 951782402);
}

}  // namespace
}  // namespace orvik

// The listing's lines from given entries: the attribute fields, what counts
// as a file, and totals wider than their columns.
#include "gateway/requests/directory_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gateway/requests/option_steps.h"

namespace orvik {
namespace {

// A clear bit leaves dots of the field's own width, except in the last field, which reads Rw or
// Ro. With the separating blanks the widths 2, 1, 3, 3, 1 and 2 add up to 18, so the column after
// the attributes stays in place.
TEST(AttributeTextTest, SixFieldsInTheirOrder) {
  const struct {
    uint8_t attributes;
    const char* text;
  } cases[] = {
      {kAttrArchive, ".. M ... ... . Rw "},
      {kAttrDirectory, ".. . Dir ... . Rw "},
      {0, ".. . ... ... . Rw "},
      {kAttrShareable | kAttrArchive | kAttrSystem | kAttrHidden | kAttrReadOnly,
       "Sh M ... Sys H Ro "},
      // The volume bit and 40h have no field and change none.
      {kAttrVolume | 0x40 | kAttrHidden, ".. . ... ... H Rw "},
  };
  for (const auto& c : cases) {
    // The conversion to int makes a failure print the number; a uint8_t would be printed as a
    // character.
    EXPECT_EQ(AttributeText(c.attributes), c.text) << int{c.attributes};
    EXPECT_EQ(AttributeText(c.attributes).size(), 18u);
  }
}

DosDirEntry Entry(const std::string& name, uint8_t attributes, uint64_t size) {
  DosDirEntry entry;
  entry.name = name;
  entry.attributes = attributes;
  entry.size = size;
  return entry;
}

// The total is 2 * 9,999,999,999,999 = 19,999,999,999,998. EMPTY has size 0, so it gets a line
// with a blank size and is not counted among the files. Single-digit months, days and times are
// padded with zeros.
TEST(DirectoryListingLinesTest, TotalsTooWideForTheirColumnsAreShownInFull) {
  DateTime now;
  now.year = 2031;
  now.month = 7;
  now.day = 4;
  now.hour = 9;
  now.minute = 8;
  now.second = 7;
  const std::vector<DosDirEntry> entries = {Entry("DISK1.IMG", kAttrArchive, 9999999999999),
                                            Entry("DISK2.IMG", kAttrArchive, 9999999999999),
                                            Entry("EMPTY", kAttrArchive, 0)};
  // The pattern is a heading, shown in upper case, and does not filter: EMPTY does not match *.img
  // and is listed all the same.
  const std::vector<std::string> lines = DirectoryListingLines(now, "g:\\images\\*.img", entries);
  const std::vector<std::string> expected = {
      "07-04-2031             Directory Listing            09:08:07",
      "",
      "     G:\\IMAGES\\*.IMG",
      "",
      "     File Name     Attributes                  File Size",
      "     ------------  -----------------  ------------------ ",
      "     DISK1.IMG     .. M ... ... . Rw 9,999,999,999,999 bytes",
      "     DISK2.IMG     .. M ... ... . Rw 9,999,999,999,999 bytes",
      "     EMPTY         .. M ... ... . Rw ",
      "                                      ------------------ ",
      "      Totals:            2 Files,    19,999,999,999,998 Bytes ",
  };
  EXPECT_EQ(lines, expected);
}

// The text before the first dot gets the new extension, so NOTES.TAR.GZ gives NOTES.ZIP. A.TXT,
// with a single letter before its dot, keeps its whole name and becomes A.TXT.ZIP. A name with a
// wildcard stands for no single file, so the given default name is used.
TEST(OptionAttachmentNameTest, TheNameRule) {
  const struct {
    const char* name;
    const char* zip;
    const char* exec;
  } cases[] = {
      {"*.*", "TRANSFER.ZIP", "EXECFILE.OUT"},     {"REPORT.TXT", "REPORT.ZIP", "REPORT.OUT"},
      {"A.TXT", "A.TXT.ZIP", "A.TXT.OUT"},         {"TOOLBOXE", "TOOLBOXE.ZIP", "TOOLBOXE.OUT"},
      {"AB*.TXT", "TRANSFER.ZIP", "EXECFILE.OUT"}, {"*X.TXT", "TRANSFER.ZIP", "EXECFILE.OUT"},
      {"NOTES.TAR.GZ", "NOTES.ZIP", "NOTES.OUT"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OptionAttachmentName(c.name, "TRANSFER", ".ZIP"), c.zip) << c.name;
    EXPECT_EQ(OptionAttachmentName(c.name, "EXECFILE", ".OUT"), c.exec) << c.name;
  }
}

}  // namespace
}  // namespace orvik

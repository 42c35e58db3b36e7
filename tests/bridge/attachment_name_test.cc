#include "bridge/attachment_name.h"

#include <gtest/gtest.h>

namespace orvik::bridge {
namespace {

struct NameCase {
  const char* fileName;
  const char* dosName;
};

TEST(AttachmentNameTest, MakesAnEightThreeName) {
  const NameCase cases[] = {
      {"report.txt", "REPORT.TXT"},
      {"Quarterly Report 1994.docx", "QUARTERL.DOC"},
      // Only the last path component, whichever separator the sender's system uses.
      {"C:\\Users\\ann\\notes.md", "NOTES.MD"},
      {"/home/ann/../../etc/passwd", "PASSWD"},
      // Dots before the last one and characters DOS refuses are dropped.
      {"my.backup.tar.gz", "MYBACKUP.GZ"},
      {"a+b=c;d,e[f].txt", "ABCDEF.TXT"},
      {"what?*.<txt>", "WHAT.TXT"},
      // Bytes of UTF-8 would show as stray CP437 glyphs.
      {"r\xC3\xA9sum\xC3\xA9.pdf", "RSUM.PDF"},
      {"archive.", "ARCHIVE"},
      {"README", "README"},
      // No base left: ATTACH, keeping the extension.
      {".profile", "ATTACH.PRO"},
      {"\xE2\x82\xAC.txt", "ATTACH.TXT"},
      // Nothing left at all.
      {"", "ATTACH.DAT"},
      {"dir/", "ATTACH.DAT"},
      {"???", "ATTACH.DAT"},
      {"..", "ATTACH.DAT"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(DosAttachmentName(c.fileName), c.dosName) << c.fileName;
  }
}

}  // namespace
}  // namespace orvik::bridge

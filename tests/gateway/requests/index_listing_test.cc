/*
 * Checks the text of a library catalogue: the size column, the attachment name, the title line and
 * the rows made from index lines. Catalogue feeds the constant index to a new CatalogueWriter in
 * order, because section and directory lines affect the lines after them. The writer asks a
 * callback for file sizes, answered here from a fixed map, so no files are needed. The expected
 * rows are built from the same column widths: 10, 10 and 55.
 */
#include "gateway/requests/index_listing.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/text.h"

namespace orvik {
namespace {

// Halves round up: 511 bytes give 0k and 512 give 1k. Zero bytes give no text at all, unlike 1
// byte, which shows 0k. 1,000,000 kilobytes divided by 1024 are 976.56, shown as 977M.
TEST(CatalogueSizeTextTest, KilobytesRoundedInSevenPositions) {
  struct Case {
    uint64_t bytes;
    const char* expected;
  } cases[] = {
      {0, ""},
      {1, "      0k"},
      {100, "      0k"},
      {511, "      0k"},
      {512, "      1k"},
      {1536, "      2k"},  // 1.5 rounds up
      {1024 * 1234, "  1,234k"},
      {1024ull * 999999, "999,999k"},
      // From a million kilobytes on the column shows megabytes.
      {1024ull * 1000000, "    977M"},
      {1024ull * 1024 * 1024 * 5, "  5,120M"},
  };
  for (const Case& c : cases) EXPECT_EQ(CatalogueSizeText(c.bytes), c.expected) << c.bytes;
}

// The category is cut to eight characters for the file name but stands in full in the title. A
// plain INDEX gets five blanks on either side.
TEST(CatalogueNamesTest, AttachmentNameAndTitleLine) {
  EXPECT_EQ(CatalogueAttachmentName(""), "LIBRARY.LST");
  EXPECT_EQ(CatalogueAttachmentName("SALES"), "SALES.LST");
  EXPECT_EQ(CatalogueAttachmentName("DEPARTMENTS"), "DEPARTME.LST");
  const DateTime now{1994, 12, 21, 16, 20, 5, 3};
  const std::string blanks(17, ' ');
  EXPECT_EQ(CatalogueTitleLine("", now),
            "12-21-1994" + blanks + "     INDEX     " + blanks + "16:20:05");
  EXPECT_EQ(CatalogueTitleLine("SALES", now),
            "12-21-1994" + blanks + "INDEX=SALES" + blanks + "16:20:05");
}

std::string Row(const std::string& key, const std::string& size, const std::string& text) {
  return PadRight(key, 10) + PadRight(size, 10) + PadRight(text, 55);
}

const std::string kHeading = Row("Keyword", "    Size  ", "Description");
const std::string kRule =
    "--------  --------  --------------------------------------------------------";
// 75 is the sum of the three columns, 10 + 10 + 55.
const std::string kBlankRow(75, ' ');

// The index mixes listed entries with lines that must leave no row: the comment, the "^" entry and
// the "/" entry. VERYLONGKEYWORD and its 60-character description overrun their columns and are
// cut to 10 and 55.
const std::vector<std::string> kIndex = {
    "; comment",
    ": Welcome to the library",
    "!",
    "A|File A|F:\\LIB\\A.TXT",
    "b|File B|F:\\LIB\\B.TXT /IMPORT",
    "C|File C|F:\\LIB\\C.TXT",
    "D|Missing file|F:\\LIB\\D.TXT",
    "^H|Hidden|F:\\LIB\\H.TXT",
    "/X|Disabled|F:\\LIB\\X.TXT",
    "VERYLONGKEYWORD|" + std::string(60, 'd') + "|F:\\LIB\\A.TXT",
    "@F:\\LIB",
    "BARE|A bare name|A.TXT",
    "@",
    "",
    "=SALES",
    ": Sales text",
    "|continued under the description",
    ":LEFT=X|right column|ignored",
    "!",
    "P|Prices|F:\\SALES\\P.TXT",
    "",
    "OWN=OTHER|Own category|F:\\SALES\\O.TXT",
    ": =OTHER Only in the other catalogue",
    "=ALL",
    "E|Everyone|F:\\LIB\\*.TXT",
};

std::vector<std::string> Catalogue(const std::string& category,
                                   std::vector<std::string>* sized = nullptr) {
  // The keys are full paths, so a directory joined wrongly or a switch left on would miss the map
  // and show as a blank size.
  const std::map<std::string, uint64_t> sizes = {
      {"F:\\LIB\\A.TXT", 1536},   {"F:\\LIB\\B.TXT", 512},    {"F:\\LIB\\C.TXT", 100},
      {"F:\\SALES\\P.TXT", 2048}, {"F:\\SALES\\O.TXT", 4096}, {"F:\\LIB\\*.TXT", 10240}};
  // An unknown path counts as 0 bytes, which prints as a blank size; D is listed that way.
  CatalogueWriter writer(category, "Keyword", "Description", [&](const std::string& path) {
    if (sized != nullptr) sized->push_back(path);
    auto found = sizes.find(path);
    return found == sizes.end() ? uint64_t{0} : found->second;
  });
  std::vector<std::string> out;
  // A line may add no row, one row or, for "!", the heading and the rule.
  for (const std::string& line : kIndex) writer.Feed(line, &out);
  return out;
}

TEST(CatalogueWriterTest, PlainCatalogue) {
  std::vector<std::string> sized;
  EXPECT_EQ(Catalogue("", &sized), (std::vector<std::string>{
                                       " Welcome to the library",
                                       kHeading,
                                       kRule,
                                       Row("A", "      2k", "File A"),
                                       Row("B", "      1k", "File B"),
                                       Row("C", "      0k", "File C"),
                                       Row("D", "", "Missing file"),
                                       Row("VERYLONGKE", "      2k", std::string(55, 'd')),
                                       Row("BARE", "      2k", "A bare name"),
                                       kBlankRow,
                                       // An empty line has no category: it shows in the plain
                                       // catalogue even inside a section.
                                       kBlankRow,
                                       Row("E", "     10k", "Everyone"),
                                   }));
  // The directory goes in front of a bare name; switches are cut off.
  EXPECT_EQ(sized[1], "F:\\LIB\\B.TXT");
  EXPECT_EQ(sized[5], "F:\\LIB\\A.TXT");
}

// A text line loses its colon but keeps the blank after it. A line with an empty key puts its
// description under the description column, 20 positions in. Lines in section ALL show in each of
// these catalogues, even for a category the index never names.
TEST(CatalogueWriterTest, CategoryCatalogues) {
  EXPECT_EQ(Catalogue("SALES"),
            (std::vector<std::string>{
                " Sales text",
                std::string(20, ' ') + PadRight("continued under the description", 55),
                PadRight("LEFT", 20) + PadRight("right column", 55),
                kHeading,
                kRule,
                Row("P", "      2k", "Prices"),
                Row("E", "     10k", "Everyone"),
            }));
  // An entry's own category decides its catalogue, whatever the section.
  EXPECT_EQ(Catalogue("OTHER"), (std::vector<std::string>{Row("OWN", "      4k", "Own category"),
                                                          "Only in the other catalogue",
                                                          Row("E", "     10k", "Everyone")}));
  EXPECT_EQ(Catalogue("NONE"), (std::vector<std::string>{Row("E", "     10k", "Everyone")}));
}

}  // namespace
}  // namespace orvik

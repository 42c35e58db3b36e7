#include <ostream>

#include <gtest/gtest.h>

#include "platform/dos_files.h"

namespace orvik {
namespace {

struct WildcardCase {
  const char* pattern;
  const char* name;
  bool match;
};

// Shown in test names as the pattern and the name, not as bytes.
void PrintTo(const WildcardCase& c, std::ostream* os) { *os << c.pattern << " vs " << c.name; }

class WildcardTest : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(WildcardTest, MatchesAsDos) {
  const WildcardCase& c = GetParam();
  EXPECT_EQ(DosWildcardMatch(c.pattern, c.name), c.match)
      << "pattern " << c.pattern << " name " << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, WildcardTest,
    ::testing::Values(
        // "*.*" is every name, with or without extension.
        WildcardCase{"*.*", "README.TXT", true}, WildcardCase{"*.*", "README", true},
        // "*." is the names without extension only.
        WildcardCase{"*.", "README", true}, WildcardCase{"*.", "README.TXT", false},
        // A pattern without "." has an empty extension.
        WildcardCase{"*", "README", true}, WildcardCase{"*", "README.TXT", false},
        WildcardCase{"README", "README", true}, WildcardCase{"README", "README.TXT", false},
        // "?" at the end of a field matches a character or nothing.
        WildcardCase{"FILE?.TXT", "FILE.TXT", true}, WildcardCase{"FILE?.TXT", "FILE1.TXT", true},
        WildcardCase{"FILE?.TXT", "FILE12.TXT", false}, WildcardCase{"A.T?", "A.T", true},
        WildcardCase{"A.T?", "A.TX", true}, WildcardCase{"A.T?", "A.TXT", false},
        // "?" inside a field needs a character there.
        WildcardCase{"A?C", "AC", false}, WildcardCase{"A?C", "ABC", true},
        // "*" fills its field; what follows it in the field is ignored.
        WildcardCase{"A*.B?", "ALPHA.BX", true}, WildcardCase{"A*.B?", "A.B", true},
        WildcardCase{"A*.B?", "ALPHA.CX", false}, WildcardCase{"A*.B?", "BETA.BX", false},
        WildcardCase{"A*Z.TXT", "ABC.TXT", true}, WildcardCase{"*A.TXT", "XYZ.TXT", true},
        // Fields are matched separately: "*" does not cross the dot.
        WildcardCase{"*X", "A.X", false}, WildcardCase{"*.X*", "A.XYZ", true},
        WildcardCase{"????????.???", "ABCDEFGH.IJK", true},
        WildcardCase{"???.*", "ABCD.TXT", false},
        // Case does not matter.
        WildcardCase{"read*.t*", "README.TXT", true},
        // Over-long pattern fields and extra dots match nothing.
        WildcardCase{"LONGFILENAME.TXT", "LONGFILE.TXT", false},
        WildcardCase{"A.B.C", "A.B", false},
        // "." and ".." are names without extension.
        WildcardCase{"*.*", "..", true}, WildcardCase{"*.TXT", ".", false}));

struct NameCase {
  const char* name;
  bool valid;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class DosNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(DosNameTest, EightDotThree) {
  EXPECT_EQ(IsValidDosName(GetParam().name), GetParam().valid) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, DosNameTest,
    ::testing::Values(NameCase{"README.TXT", true}, NameCase{"A", true},
                      NameCase{"ABCDEFGH.IJK", true}, NameCase{"readme.txt", true},
                      NameCase{"$FILE~1.!#_", true}, NameCase{"\x80\xE5.\xFF", true},
                      NameCase{"ABCDEFGHI", false}, NameCase{"A.ABCD", false}, NameCase{"", false},
                      NameCase{".TXT", false}, NameCase{"A.", false}, NameCase{"A.B.C", false},
                      NameCase{".", false}, NameCase{"..", false}, NameCase{"A B", false},
                      NameCase{"A*", false}, NameCase{"A?", false}, NameCase{"A+B", false},
                      NameCase{"A,B", false}, NameCase{"A;B", false}, NameCase{"A[1]", false},
                      NameCase{"A|B", false}, NameCase{"A\"B", false}, NameCase{"A\x01", false},
                      NameCase{"~orvik-0123456789ABCDEF.tmp", false}));

}  // namespace
}  // namespace orvik

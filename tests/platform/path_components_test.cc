/*
 * Checks, by tables of cases, two helpers that work on path text alone. One folds a relative path
 * into a list of names already walked, and the other tells whether a path lies in a directory.
 */
#include "platform/path_components.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvik {
namespace {

TEST(FoldPathComponents, FoldsDotsAndNeverClimbsAboveTheStart) {
  struct Case {
    std::vector<std::string> before;
    std::string text;
    std::vector<std::string> after;
    // How many leading names of `before` survive. Folding "..\X" into SUB, DIR removes DIR and
    // appends X, so one name is kept.
    size_t kept;
  };
  const std::vector<Case> cases = {
      {{}, "\\A\\B.C", {"A", "B.C"}, 0},
      {{}, "a//./b/", {"a", "b"}, 0},
      {{}, "\\..\\..\\X", {"X"}, 0},
      {{}, "A\\..\\..\\B", {"B"}, 0},
      {{"SUB", "DIR"}, "..\\X", {"SUB", "X"}, 1},
      {{"SUB"}, "..\\..\\..", {}, 0},
      {{"SUB"}, "X\\..\\Y", {"SUB", "Y"}, 1},
      {{}, "NAME.\\...", {"NAME.", "..."}, 0},  // only "." and ".." fold
      {{"ROOT"}, "", {"ROOT"}, 1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names = c.before;
    size_t kept = FoldPathComponents(c.text, "\\/", &names);
    EXPECT_EQ(names, c.after) << c.text;
    EXPECT_EQ(kept, c.kept) << c.text;
  }
}

TEST(IsAtOrBelow, TellsAPathAndWhatLiesBelowItFromItsNeighbours) {
  struct Case {
    const char* path;
    const char* dir;
    bool below;
  };
  // "/ab" shares only letters with "/a", so the match must end at a separator. A directory written
  // "/a/" does not contain "/a" without the slash.
  const Case cases[] = {
      {"/a", "/a", true},    {"/a/b", "/a", true},     {"/a/b/c", "/a", true}, {"/ab", "/a", false},
      {"/a", "/a/b", false}, {"/b/a", "/a", false},    {"/a/b", "/a/", true},  {"/a/", "/a/", true},
      {"/a", "/a/", false},  {"/anything", "/", true}, {"/", "/", true},       {"a/b", "a", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsAtOrBelow(c.path, c.dir), c.below) << c.path << " under " << c.dir;
  }
}

}  // namespace
}  // namespace orvik

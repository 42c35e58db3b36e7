#include "gateway/core/templates.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace orvik {
namespace {

TEST(ReplaceFirstTest, PlaceholderRules) {
  struct Case {
    const char* line;
    const char* placeholder;
    const char* value;
    const char* expected;
  } cases[] = {
      {"Re: %subject%", "%subject%", "Price list", "Re: Price list"},
      // Written in capitals, the value goes in in capitals.
      {"Re: %SUBJECT%", "%subject%", "Price list", "Re: PRICE LIST"},
      // Any other spelling inserts the value unchanged.
      {"Re: %Subject%", "%subject%", "Price list", "Re: Price list"},
      // Only the first occurrence is replaced.
      {"%from% and %from%", "%from%", "a @ h", "a @ h and %from%"},
      // An empty or blank value leaves the placeholder visible.
      {"To %listname% now", "%listname%", "", "To %listname% now"},
      {"To %listname% now", "%listname%", "   ", "To %listname% now"},
      {"nothing here", "%desc%", "x", "nothing here"},
      {"%desc%", "%desc%", "whole", "whole"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReplaceFirst(c.line, c.placeholder, c.value), c.expected) << c.line;
  }
}

PlaceholderValues ValuesWith(std::string_view name, std::string value) {
  PlaceholderValues values{{
      {"%keyword%", ""}, {"%version%", ""},  {"%gateway%", ""},  {"%gwname%", ""},
      {"%subject%", ""}, {"%listname%", ""}, {"%hostname%", ""}, {"%mailserv%", ""},
      {"%admin%", ""},   {"%listdesc%", ""}, {"%from%", ""},     {"%listadmin%", ""},
      {"%orgby%", ""},   {"%status%", ""},   {"%action%", ""},   {"%msgfile%", ""},
      {"%date%", ""},    {"%time%", ""},     {"%attach%", ""},   {"%desc%", ""},
  }};
  for (Placeholder& placeholder : values) {
    if (placeholder.name == name) placeholder.value = std::move(value);
  }
  return values;
}

TEST(SubstitutePlaceholdersTest, ValuesAreReplacedInTableOrder) {
  // A value holding a later placeholder has it replaced too; one holding an
  // earlier placeholder keeps it.
  PlaceholderValues values = ValuesWith("%subject%", "see %desc%");
  values[19].value = "the file";
  EXPECT_EQ(SubstitutePlaceholders("S: %subject%", values), "S: see the file");

  values = ValuesWith("%desc%", "for %keyword%");
  values[0].value = "INDEX";
  EXPECT_EQ(SubstitutePlaceholders("%desc%", values), "for %keyword%");
}

// Placeholders start at a '%' sign, but not every '%' starts one: other
// signs before, between and after them change nothing, however many.
TEST(SubstitutePlaceholdersTest, OtherPercentSignsAroundPlaceholders) {
  PlaceholderValues values = ValuesWith("%desc%", "the file");
  values[0].value = "Index";
  const std::string manySigns(20, '%');
  struct Case {
    std::string line, expected;
  } cases[] = {
      {"100% of %desc%", "100% of the file"},
      {"%%desc%%", "%the file%"},
      {"%keyword %desc% %KEYWORD%", "%keyword the file INDEX"},
      {"%desc", "%desc"},
      {"%de%sc%", "%de%sc%"},
      {manySigns + "%DESC%" + manySigns, manySigns + "THE FILE" + manySigns},
      {manySigns + " %keyword% %keyword%", manySigns + " Index %keyword%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SubstitutePlaceholders(c.line, values), c.expected) << c.line;
  }
}

}  // namespace
}  // namespace orvik

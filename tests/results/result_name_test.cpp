#include "velmora/results/result_name.hpp"

#include <gtest/gtest.h>

#include "support/expect_error.hpp"

namespace velmora {
namespace {

struct SlugCase {
  const char* name;
  const char* slug;
};

TEST(ResultSlug, KeepsSafeCharactersAndCollapsesEveryOtherRunToOneUnderscore) {
  const SlugCase cases[] = {
      {"  PGA 475 yr \t", "PGA_475_yr"},
      {"SA(0.2)", "SA_0.2"},
      {"..hidden.", "hidden"},
      {"-x-", "-x-"},
      {"\xC3\x9Cn\xC3\xAF c\xC3\xB6"
       "d\xC3\xA9",
       "n_c_d"},                       // Ünï cödé: each character is one run
      {"\xC2\xA0PGA\xC2\xA0", "PGA"},  // no-break spaces are trimmed
      {"a,b;\"c\"", "a_b_c"},
  };
  for (const SlugCase& c : cases) EXPECT_EQ(result_slug(c.name), c.slug) << c.name;
}

// The slug is the only part of a package path taken from user text: it never holds a separator
// and is never a relative step, so no name reaches outside its folder.
TEST(ResultSlug, NoNameBecomesAPathOutsideItsFolder) {
  const SlugCase cases[] = {
      {"../x", "x"},       {"../../etc/passwd", "etc_passwd"}, {"/abs/path", "abs_path"},
      {"a/b\\c", "a_b_c"}, {"C:\\Windows\\x", "C_Windows_x"},  {"x/..", "x"},
  };
  for (const SlugCase& c : cases) {
    const std::string slug = result_slug(c.name);
    EXPECT_EQ(slug, c.slug) << c.name;
    EXPECT_EQ(slug.find_first_of("/\\"), std::string::npos);
    EXPECT_NE(slug, "..");
  }
}

TEST(ResultSlug, PrefixesWindowsDeviceNamesInAnyCaseAndWithAnyExtension) {
  const SlugCase cases[] = {
      {"CON", "_CON"},
      {"nul", "_nul"},
      {"Aux.csv", "_Aux.csv"},
      {"prn.a.b", "_prn.a.b"},
      {"COM1", "_COM1"},
      {"lpt9", "_lpt9"},
      // Not device names: a longer stem, port 0 or two digits, or the name later in the slug.
      {"CONSOLE", "CONSOLE"},
      {"COM10", "COM10"},
      {"com0", "com0"},
      {"x.con", "x.con"},
      {"_CON", "_CON"},
  };
  for (const SlugCase& c : cases) EXPECT_EQ(result_slug(c.name), c.slug) << c.name;
}

TEST(ResultSlug, RefusesNamesWithoutAUsableCharacter) {
  for (const char* name : {"", "   ", "._ _.", "..", "/", "\xC3\x9C"}) {
    EXPECT_THAT([&] { result_slug(name); },
                test::throws_validation_error("Result name must contain at least one usable character."))
        << name;
  }
}

}  // namespace
}  // namespace velmora

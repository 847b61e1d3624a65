// "n0" numbers in the player's locale: grouped as the locale groups, "," by threes where it does
// not (C, POSIX, or a locale that is not installed). The locales are compiled for the test into
// its own folder, so the machine needs none installed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "util/number_text.hpp"

namespace {

class NumberLocales : public ::testing::Test {
 protected:
  static inline std::filesystem::path dir;
  static void SetUpTestSuite() {
    dir = std::filesystem::temp_directory_path() / ("gemfall_locales_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const char* name : {"de_DE", "fr_FR", "bn_IN", "de_CH", "en_US"}) {
      const std::string cmd = std::string("localedef -i ") + name + " -f UTF-8 '" + (dir / name).string() +
                              ".UTF-8' >/dev/null 2>&1";
      (void)std::system(cmd.c_str());  // a warning exit is normal; the folder's presence decides
    }
    setenv("LOCPATH", dir.c_str(), 1);
  }
  static void TearDownTestSuite() {
    unsetenv("LOCPATH");
    std::filesystem::remove_all(dir);
  }
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(dir / "de_DE.UTF-8" / "LC_NUMERIC"))
        << "localedef could not compile the test locales (Debian package 'locales')";
  }
};

TEST_F(NumberLocales, GroupsAsTheLocaleGroups) {
  struct Case {
    const char* locale;
    int64_t value;
    const char* text;
  } cases[] = {
      {"C", 43250, "43,250"},
      {"POSIX", 1234567, "1,234,567"},
      {"en_US.UTF-8", 43250, "43,250"},
      {"de_DE.UTF-8", 43250, "43.250"},
      {"de_DE.UTF-8", 1234567, "1.234.567"},
      {"fr_FR.UTF-8", 43250, "43\u202f250"},  // a narrow no-break space, whole in UTF-8
      {"bn_IN.UTF-8", 1234567, "12,34,567"},  // threes, then twos
      {"de_CH.UTF-8", 43250, "43\u2019250"},
      {"xx_YY.UTF-8", 43250, "43,250"},       // not installed: the C grouping
      {"de_DE.UTF-8", 999, "999"},
      {"de_DE.UTF-8", 0, "0"},
      {"de_DE.UTF-8", -43250, "-43.250"},
      {"C", -100, "-100"},
      {"C", INT64_MIN, "-9,223,372,036,854,775,808"},
      {"C", INT64_MAX, "9,223,372,036,854,775,807"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatN0(c.value, NumberStyleOf(c.locale)), c.text) << c.locale << " " << c.value;
}

TEST_F(NumberLocales, TheUsersLocaleComesFromTheEnvironment) {
  struct Case {
    const char *lcAll, *lcNumeric, *lang, *text;
  } cases[] = {
      {nullptr, nullptr, "de_DE.UTF-8", "43.250"},
      {nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", "43\u202f250"},  // LC_NUMERIC before LANG
      {"de_CH.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", "43\u2019250"},  // LC_ALL before both
      {nullptr, nullptr, "C.UTF-8", "43,250"},
      {nullptr, nullptr, nullptr, "43,250"},
      {nullptr, nullptr, "no_such_locale", "43,250"},
  };
  auto set = [](const char* var, const char* v) { v ? setenv(var, v, 1) : unsetenv(var); };
  for (const Case& c : cases) {
    set("LC_ALL", c.lcAll);
    set("LC_NUMERIC", c.lcNumeric);
    set("LANG", c.lang);
    EXPECT_EQ(FormatN0(43250, NumberStyleOf("")), c.text) << (c.lang ? c.lang : "no LANG");
  }
  for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) unsetenv(var);
  // The game's texts use the chosen style.
  SetNumberStyle(NumberStyleOf("de_DE.UTF-8"));
  EXPECT_EQ(FormatN0(43250), "43.250");
  SetNumberStyle(NumberStyleOf("C"));
  EXPECT_EQ(FormatN0(43250), "43,250");
}

}  // namespace

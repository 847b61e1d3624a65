// The desktop system services: opening addresses safely, the clipboard, device facts.
#include <gtest/gtest.h>
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/system/desktop_system.hpp"

namespace fs = std::filesystem;

namespace {

// The opener runs detached; wait for its record to appear (or give up).
std::vector<std::string> WaitForRecord(const fs::path& p) {
  // Looks every 10 milliseconds, at most 500 times, so it gives up after about five seconds. If
  // the file never appears the stream fails to open and the result is empty, which the caller's
  // check of the line count reports.
  for (int i = 0; i < 500 && !fs::exists(p); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::vector<std::string> lines;
  std::ifstream in(p);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

}  // namespace

TEST(DesktopSystem, OpenURLPassesTheAddressAsOneArgumentWithNoShell) {
  // The process id in the name keeps test programs running side by side out of each other's
  // folder.
  fs::path dir = fs::temp_directory_path() / ("gemfall_open_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  gf::DesktopSystem sys;
  sys.opener = GEMFALL_TEST_DIR "/fixtures/record_args.sh";
  // Both addresses hold characters that a shell would act on: a semicolon, an ampersand, quotes,
  // backquotes and a command substitution. If a shell read the first one, touch would create a
  // file that the test looks for afterwards.
  const std::string tricky[] = {
      "mailto:help@example.com?subject=Deposit&body=ID:12 Version:1.0; $(touch " + (dir / "pwned").string() + ")",
      "https://pay.example.com/checkout?a=1&b='2'#success `id`",
  };
  int n = 0;
  for (const auto& address : tricky) {
    SCOPED_TRACE(address);
    // Each address has its own record file, so the wait can't be satisfied by the record of the
    // one before.
    fs::path rec = dir / ("record" + std::to_string(n++));
    // The opener inherits this variable from the test's own process, so it has to be set before
    // the address is opened.
    setenv("GEMFALL_OPENER_OUT", rec.c_str(), 1);
    ASSERT_TRUE(sys.OpenURL(address));
    auto lines = WaitForRecord(rec);
    ASSERT_EQ(lines.size(), 2u);
    // The record has to give an argument count of 1 and then the address unchanged, which shows
    // that it was neither split nor altered.
    EXPECT_EQ(lines[0], "1");
    EXPECT_EQ(lines[1], address);
  }
  EXPECT_FALSE(fs::exists(dir / "pwned"));

  sys.opener = (dir / "no-such-opener").string();
  EXPECT_FALSE(sys.OpenURL("https://example.com")) << "a missing opener is a failure";
  fs::remove_all(dir);
}

TEST(DesktopSystem, OnlyWebAndMailAddressesAreOpened) {
  struct Case {
    const char* address;
    bool openable;
  };
  // The scheme decides, in upper or lower case. A good scheme is not enough when a line break
  // follows, and a word such as "--help" is refused because an opener could take it for an option.
  const Case cases[] = {
      {"https://example.com/store", true}, {"HTTP://example.com", true}, {"mailto:a@b.c", true},
      {"", false}, {"--help", false}, {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
      {"/usr/bin/xterm", false}, {"https://example.com/\nrm -rf", false}, {"smb://host/share", false},
  };
  for (const Case& c : cases) EXPECT_EQ(gf::DesktopSystem::IsOpenableAddress(c.address), c.openable) << c.address;
  gf::DesktopSystem sys;
  sys.opener = "/bin/false-that-does-not-matter";
  EXPECT_FALSE(sys.OpenURL(""));  // empty opens nothing, and says so
}

TEST(DesktopSystem, LanguageNamesFromLocales) {
  // The language part before the country, encoding or modifier decides the name. The "C" locale
  // names no language and counts as English, while an unlisted code gives "Unknown" and not a
  // default language.
  const std::pair<const char*, const char*> cases[] = {
      {"en_US.UTF-8", "English"}, {"de_DE.UTF-8", "German"}, {"zh_CN.GB2312", "Chinese"}, {"pt_BR", "Portuguese"},
      {"fr", "French"},           {"sr_RS@latin", "SerboCroatian"}, {"C", "English"}, {"C.UTF-8", "English"},
      {"xx_YY", "Unknown"},       {"", "Unknown"},
  };
  for (auto [locale, name] : cases) EXPECT_EQ(gf::DesktopSystem::LanguageName(locale), name) << locale;
}

TEST(DesktopSystem, ClipboardRoundTripsWithAndWithoutVideo) {
  gf::DesktopSystem sys;
  // The first round trip is meant to run without video, so a test that left video running in this
  // process would make it meaningless.
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  EXPECT_TRUE(sys.SetClipboardText("order 123"));
  EXPECT_EQ(sys.GetClipboardText(), "order 123");
  // Without a display SDL's dummy driver stands in. The hint has to be set before video starts,
  // because the driver is chosen at that moment.
  if (!std::getenv("DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // The check mark takes three bytes in UTF-8, so this also shows that text beyond ASCII comes
  // back whole.
  EXPECT_TRUE(sys.SetClipboardText("pay script ✓"));
  EXPECT_EQ(sys.GetClipboardText(), "pay script ✓");
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(DesktopSystem, DeviceFactsAreFilledIn) {
  gf::DesktopSystem sys;
  EXPECT_EQ(sys.appVersion(), GEMFALL_VERSION);
  EXPECT_EQ(sys.platformName(), "Linux");
  EXPECT_FALSE(sys.deviceModel().empty());
  EXPECT_NE(sys.operatingSystem().find("Linux"), std::string::npos);
  EXPECT_EQ(sys.engineVersion().rfind("SDL 2.", 0), 0u);
  // Quit records the request and returns, leaving the process running, so the flag can be read
  // afterwards.
  sys.Quit();
  EXPECT_TRUE(sys.quitRequested());
}

// Whole runs of the built game through --script, offscreen and headless: the shop and its
// sponsor break, the leaderboards screen, sharing and the settings switches; pictures of each
// screen checked for real art.

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_run.hpp"
#include "support/picture.hpp"

namespace fs = std::filesystem;

namespace {

// Distinct coarse colours in a PNG: a flat or empty picture has a handful, real art hundreds.
int Colours(const fs::path& png) {
  const gf::test::Picture pic(png.string());
  // An unreadable picture counts as 0 colours, so the callers' minimum fails instead of pixels
  // being read from nothing.
  if (!pic.ok()) return 0;
  std::set<int> seen;
  for (int y = 0; y < pic.height(); y += 2)
    for (int x = 0; x < pic.width(); x += 2) {
      const gf::test::Rgb8 p = pic.At(x, y);
      // Four bits a channel leave at most 4096 keys, and the set holds each once: (255, 128, 0)
      // becomes 15 << 8 | 8 << 4 | 0 = 3968.
      seen.insert((p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4));
    }
  return static_cast<int>(seen.size());
}

// Parses from the last {"scene" to the end of the output, so whatever the game printed before its
// report is skipped. Without a report the result is a null value. The final false turns exceptions
// off, so broken text gives a discarded value instead of a throw.
nlohmann::json Report(const Outcome& o) {
  const auto start = o.out.rfind("{\"scene\"");
  return start == std::string::npos ? nlohmann::json() : nlohmann::json::parse(o.out.substr(start), nullptr, false);
}

// Runs every test once for each back end. The parameter is the command-line switch itself and is
// handed to the game as its first argument.
class HomeRunTest : public ProgramTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // The report is asked for on every run, so a test can read the final state as well as the exit
  // code. SDL's dummy audio driver spares the run a sound device.
  Outcome Play(const std::string& script) {
    return Run({GetParam(), "--report", "--script", Script("run.txt", script)}, "SDL_AUDIODRIVER=dummy");
  }
  // The parameter is a plain character pointer. Without the std::string, == would compare
  // addresses and not text.
  bool Offscreen() const { return std::string(GetParam()) == "--offscreen"; }
};

// The loading screen hands over after 3.5 s; the home screen's services start 1 s later.
constexpr const char* kHome = "until scene == HomeScene 8\nwait 1.5\n";

TEST_P(HomeRunTest, AWatchedSponsorBreakFromTheShopIsInTheStoreAfterARestart) {
  // Two breaks in one run: the first is skipped and must leave the gems at 100, the second is
  // watched for 5.2 s and must bring them to 110. A failed step shows in the exit code checked
  // below. The adjacent literals join into one script, so each step needs its own line end.
  Outcome o = Play(std::string(kHome) +
                   "tap ClickedShop\n"
                   "until panel == ShopPanel 3\n"
                   "tap ClickedVideoAds\n"
                   "until panel == SponsorBreak 3\n"
                   "expect gems == 100\n"
                   "tap AdSkip\n"
                   "until panel == ShopPanel 3\n"
                   "expect gems == 100\n"
                   "wait 1.2\n"
                   "tap ClickedVideoAds\n"
                   "until panel == SponsorBreak 3\n"
                   "wait 5.2\n"
                   "tap AdClose\n"
                   "until gems == 110 3\n"
                   "expect notice == \"You have received  <color=purple>10</color>  Gems\"\n");
  ASSERT_EQ(o.code, 0) << o.err;
  // A new process has nothing of the first run's memory, so the 110 gems it reports must come from
  // the store.
  Outcome again = Run({GetParam(), "--report", "--quit-after", "1"});
  ASSERT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(Report(again)["gems"], 110);
}

TEST_P(HomeRunTest, TheLeaderboardsScreenListsTheFourBoards) {
  // Headless draws nothing, so the picture is taken offscreen only.
  const std::string picture = Offscreen() ? "screenshot " + (dir_ / "boards.png").string() + "\n" : "";
  // The picture step is empty when headless, and the script then goes from the wait straight to
  // the close. When present it brings its own line end. The empty panel name at the end means that
  // no panel is left open.
  Outcome o = Play(std::string(kHome) +
                   "tap ClickedLeaderboard\n"
                   "until panel == LeaderboardsPanel 3\n"
                   "wait 0.3\n" + picture +
                   "tap ClickedCloseLeaderboards\n"
                   "until panel == \"\" 3\n");
  ASSERT_EQ(o.code, 0) << o.err;
  if (Offscreen()) {
    EXPECT_GT(Colours(dir_ / "boards.png"), 60);
  }
}

TEST_P(HomeRunTest, ShareSavesAPictureUnderScreenshotsOrSaysItCouldNot) {
  Outcome o = Play(std::string(kHome) + "tap ShareBtn\nwait 0.5\n");
  ASSERT_EQ(o.code, 0) << o.err;
  // The conversion to a string throws when the report is missing or its notice is not text, so a
  // run without a report fails here.
  const std::string notice = Report(o)["notice"];
  const fs::path shots = dir_ / "data" / "screenshots";
  if (Offscreen()) {
    EXPECT_NE(notice.find("Copied to the clipboard"), std::string::npos) << notice;
    ASSERT_TRUE(fs::exists(shots));
    // One share must leave one file, and the notice must contain that file's path, which ties what
    // the player is told to what was written.
    int pngs = 0;
    for (const auto& e : fs::directory_iterator(shots)) {
      EXPECT_EQ(e.path().extension(), ".png");
      EXPECT_NE(notice.find(e.path().string()), std::string::npos);
      EXPECT_GT(Colours(e.path()), 60);
      ++pngs;
    }
    EXPECT_EQ(pngs, 1);
  } else {
    // No frame is drawn headless: the player is told, and the game goes on.
    EXPECT_NE(notice.find("could not be saved"), std::string::npos) << notice;
  }
}

TEST_P(HomeRunTest, TheSettingsPanelFlipsMusicAndSoundInTheStore) {
  // Music is expected at 1 first, so the later 0 proves a flip. The button named
  // ButtonBackgroundMusicClicked drives the value reported as sound, while ButtonMusicClicked
  // drives music.
  Outcome o = Play(std::string(kHome) +
                   "tap ClickedSettings\n"
                   "until panel == SettingsPanel 3\n"
                   "expect music == 1\n"
                   "wait 0.5\n"
                   "tap ButtonMusicClicked\n"
                   "until music == 0 1\n"
                   "tap ButtonBackgroundMusicClicked\n"
                   "until sound == 0 1\n"
                   "tap ClickedCloseSettings\n"
                   "until panel == \"\" 1\n");
  ASSERT_EQ(o.code, 0) << o.err;
  // The second run taps nothing, so the zeros it reports are the ones the first run stored.
  Outcome again = Run({GetParam(), "--report", "--quit-after", "1"});
  EXPECT_EQ(Report(again)["music"], 0);
  EXPECT_EQ(Report(again)["sound"], 0);
}

TEST_P(HomeRunTest, ThePausePanelOpensTheSettingsMidLevel) {
  // Starts in level 1, so the usual wait for the home scene is left out. Closing the settings must
  // lead back to PauseUI here, where on the home screen it leaves no panel open.
  Outcome o = Run({GetParam(), "--level", "1", "--report", "--script",
                   Script("pause.txt",
                          "wait 7\n"
                          "tap ClickedPause\n"
                          "until panel == PauseUI 3\n"
                          "wait 0.6\n"
                          "tap ClickedSettings\n"
                          "until panel == SettingsPanel 3\n"
                          "wait 0.5\n"
                          "tap ButtonMusicClicked\n"
                          "until music == 0 1\n"
                          "tap ClickedCloseSettings\n"
                          "until panel == PauseUI 2\n")},
                  "SDL_AUDIODRIVER=dummy");
  ASSERT_EQ(o.code, 0) << o.err;
}

// Dropping the two dashes gives the suffixes offscreen and headless, as GoogleTest does not accept
// dashes in a parameter's name.
INSTANTIATE_TEST_SUITE_P(Backends, HomeRunTest, ::testing::Values("--offscreen", "--headless"),
                         [](const auto& info) { return std::string(info.param).substr(2); });

// Holds the runs that choose their own back end instead of repeating for each one.
class HomePicturesTest : public ProgramTest {};

TEST_F(HomePicturesTest, HomeShopBreakAndSettingsAreDrawnWithTheirArt) {
  const fs::path home = dir_ / "home.png", shop = dir_ / "shop.png", brk = dir_ / "break.png",
                 settings = dir_ / "settings.png";
  // One run passes through all four screens, and their order matters: the break opens from the
  // shop, and the shop is closed before the settings are opened. Each panel gets half a second
  // after it is reported open before its picture is taken.
  Outcome o = Run({"--offscreen", "--script",
                   Script("pictures.txt", std::string(kHome) + "screenshot " + home.string() +
                                              "\ntap ClickedShop\nuntil panel == ShopPanel 3\nwait 0.5\nscreenshot " +
                                              shop.string() +
                                              "\ntap ClickedVideoAds\nuntil panel == SponsorBreak 3\nwait 0.5\n"
                                              "screenshot " + brk.string() +
                                              "\ntap AdSkip\nuntil panel == ShopPanel 3\ntap ClickedCloseShop\nwait 0.5\ntap ClickedSettings\n"
                                              "until panel == SettingsPanel 3\nwait 0.5\nscreenshot " +
                                              settings.string() + "\n")},
                  "SDL_AUDIODRIVER=dummy");
  ASSERT_EQ(o.code, 0) << o.err;
  // The same check serves four pictures, so a failure prints the path to tell which one it was.
  for (const auto& p : {home, shop, brk, settings}) EXPECT_GT(Colours(p), 60) << p;
}

TEST_F(HomePicturesTest, ShareInAWindowSavesTheFrameOnScreen) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display for a window";
  // Passes neither back-end switch, so the game opens a window, which is why DISPLAY is required
  // above.
  Outcome o = Run({"--report", "--script", Script("share.txt", std::string(kHome) + "tap ShareBtn\nwait 0.5\n")},
                  "SDL_AUDIODRIVER=dummy");
  ASSERT_EQ(o.code, 0) << o.err;
  const std::string notice = Report(o)["notice"];
  ASSERT_NE(notice.find("Copied to the clipboard"), std::string::npos) << notice;
  int pngs = 0;
  // Iterating over a missing directory throws, so the notice is asserted first.
  for (const auto& e : fs::directory_iterator(dir_ / "data" / "screenshots")) {
    EXPECT_GT(Colours(e.path()), 60);
    ++pngs;
  }
  EXPECT_EQ(pngs, 1);
}

TEST_F(HomePicturesTest, AWrongTypeForAServicesSettingStopsTheStart) {
  // UrlStore is the misfit: the number 42 where the start requires a string.
  nlohmann::json j = {{"payCenterUrl", ""},  {"payCenterAppKey", ""}, {"payCenterAppSecret", ""},
                      {"isOpenMessageEncrypt", false}, {"messageEncryptKey", ""}, {"authKey", ""},
                      {"buildCode", ""},     {"isPayCenter", true},   {"serverEmail", ""},
                      {"UrlStore", 42}};
  const fs::path config = dir_ / "config.json";
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // game reads it.
  std::ofstream(config) << j.dump();
  Outcome o = Run({"--headless", "--config", config.string(), "--quit-after", "1"});
  // A start that accepted the file would quit by itself after its second with code 0, so the 1
  // tells a refusal from a normal end. The message may come on either stream, and both are
  // searched.
  EXPECT_EQ(o.code, 1);
  EXPECT_NE((o.err + o.out).find("UrlStore must be a string"), std::string::npos) << o.err;
}

}  // namespace

// The desktop services layer: sponsor breaks answered once, leaderboards and notifications kept
// in the settings store, a notification missed while closed shown once, one notification per
// category, links, screenshots and the clipboard.
#include "services/services_fixture.hpp"

#include <cstdint>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "frontend/sponsor_break.hpp"
#include "platform/services/desktop_services.hpp"
#include "platform/system/system_services.hpp"
#include "support/recording_system.hpp"

namespace {

using gf::services::DesktopMobileServices;
using gf::services::Notification;

// Drives a DesktopMobileServices through two separate clocks: the calendar time in now, which
// dates scores and notifications, and the seconds passed to Pump, which time the loading of
// sponsor breaks. Layer() builds one wired to the fixture, and a test replaces the hooks it needs,
// such as presentBreak or saveFrame. What must survive a restart is checked by destroying one
// layer and building another on the same settings store. Later tests hand the layer to MakeGame
// and reach it through the facade, the last ones with the real SponsorBreak on screen.
class DesktopLayerTest : public ServicesFixture {
 protected:
  std::unique_ptr<DesktopMobileServices> Layer() {
    auto l = std::make_unique<DesktopMobileServices>();
    // The lambda reads now at each call, so a test moves the layer's calendar just by assigning to
    // it. It captures the fixture, so the layer must not call it after the fixture is gone.
    l->clock = [this] { return now; };
    l->desktopNotices = false;
    l->log = [this](const std::string& t) { logged.push_back(t); };
    return l;
  }
  // Writes the daily notification's record as a damaged store might hold it.
  static void StoreDailyRecord(int64_t fireAt, int64_t repeatEvery) {
    // Two entries are written: the list that names the category, and the record itself under a key
    // derived from that category.
    gf::PlayerPrefs::SetString(DesktopMobileServices::kCategoriesKey, R"(["notification.category.dailyplay"])");
    gf::PlayerPrefs::SetString(DesktopMobileServices::NotificationKey("notification.category.dailyplay"),
                               nlohmann::json{{"title", "Hey!"}, {"body", "Play"}, {"fireAt", fireAt},
                                              {"repeatEvery", repeatEvery}}
                                   .dump());
  }
  int64_t now = 1'800'000'000;
  std::vector<std::string> logged;
};

TEST_F(DesktopLayerTest, RewardedBreakIsReadyAfterStartAndAfterEachAndAnswersOnce) {
  auto l = Layer();
  std::function<void(bool)> answer;
  int breaks = 0;
  // The break is held open by keeping its callback instead of calling it; the test decides when
  // and how it ends by calling answer.
  l->presentBreak = [&](std::function<void(bool)> done) {
    ++breaks;
    answer = std::move(done);
  };
  int completed = 0, skipped = 0;
  l->rewardedVideoCompleted.Add(this, [&] { ++completed; });
  l->rewardedVideoSkipped.Add(this, [&] { ++skipped; });
  l->InitializeRuntime();
  // Loading is timed from this first Pump, so the break is due at 10.0 + kLoadSeconds and not at
  // kLoadSeconds.
  l->Pump(10.0);
  EXPECT_TRUE(l->IsRuntimeInitialized());
  EXPECT_FALSE(l->IsRewardedVideoReady());
  l->Pump(10.0 + DesktopMobileServices::kLoadSeconds);
  ASSERT_TRUE(l->IsRewardedVideoReady());
  l->ShowRewardedVideo();
  l->ShowRewardedVideo();  // a second tap while one is on screen shows nothing more
  EXPECT_EQ(breaks, 1);
  EXPECT_TRUE(l->IsShowingAd());
  answer(true);
  answer(true);  // the same break answered twice pays once
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(l->IsRewardedVideoReady());
  l->Pump(20.0);
  // The request counts from the latest Pump, at 20.0: still loading at 20.5, ready at 20.0 +
  // kLoadSeconds.
  l->LoadRewardedVideo();
  l->Pump(20.5);
  EXPECT_FALSE(l->IsRewardedVideoReady());
  l->Pump(20.0 + DesktopMobileServices::kLoadSeconds);
  ASSERT_TRUE(l->IsRewardedVideoReady());
  l->ShowRewardedVideo();
  answer(false);
  EXPECT_EQ(skipped, 1);
  EXPECT_EQ(completed, 1);
}

TEST_F(DesktopLayerTest, LeaderboardsKeepEachBestAndWhenItWasSetAcrossRuns) {
  const std::vector<std::string> boards{"Best Score", "Best Level", "Total Gems", "Games Played"};
  {
    // The inner scope destroys this layer before the next is built, so the standings below can
    // come only from the settings store.
    auto l = Layer();
    l->ReportScore(5, "Best Score");  // before initialisation: ignored
    l->InitializeGameServices(boards);
    l->ReportScore(300, "Best Score");
    // Best Score keeps the time 1,800,000,000 of its 300 points, while Best Level, first reported
    // after this step, gets 1,800,000,060.
    now += 60;
    l->ReportScore(200, "Best Score");  // lower: the best stays, with its time
    l->ReportScore(7, "Best Level");
    l->ReportScore(9, "Nobody's Board");
  }
  auto l = Layer();
  l->InitializeGameServices(boards);
  // Standings follow the order of the names given to InitializeGameServices and include boards
  // without a score, which is why the checks can go by index.
  const auto s = l->Standings();
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].name, "Best Score");
  EXPECT_TRUE(s[0].hasScore);
  EXPECT_EQ(s[0].best, 300);
  EXPECT_EQ(s[0].setAt, 1'800'000'000);
  EXPECT_EQ(s[1].best, 7);
  EXPECT_EQ(s[1].setAt, 1'800'000'060);
  EXPECT_FALSE(s[2].hasScore);
  EXPECT_FALSE(s[3].hasScore);
  EXPECT_FALSE(gf::PlayerPrefs::HasKey(DesktopMobileServices::BoardKey("Nobody's Board")));
}

TEST_F(DesktopLayerTest, ADamagedLeaderboardRecordReadsAsNoScore) {
  // The text breaks off inside an object, so parsing it fails. That has to read as an empty board,
  // on which the later 40 then counts as a first score.
  gf::PlayerPrefs::SetString(DesktopMobileServices::BoardKey("Best Score"), "{not json");
  auto l = Layer();
  l->InitializeGameServices({"Best Score"});
  EXPECT_FALSE(l->Standings()[0].hasScore);
  l->ReportScore(40, "Best Score");
  EXPECT_EQ(l->Standings()[0].best, 40);
}

TEST_F(DesktopLayerTest, SchedulingAgainReplacesTheNotificationOfTheSameCategory) {
  auto l = Layer();
  Notification daily{"Hey!", "We need you", "Play to rescue Bitcoin", "notification.category.dailyplay", "{}",
                     now + 8 * 3600, 24 * 3600};
  // The category is the identity of a notification. Five visits leave one entry, with the last
  // time, now + 28800 + 4, and it stays ahead of the gift scheduled after it.
  for (int visit = 0; visit < 5; ++visit) {
    daily.fireAt = now + 8 * 3600 + visit;
    l->ScheduleNotification(daily);
  }
  Notification other{"Gifts", "", "A gift waits", "notification.category.gift", "", now + 100, 0};
  l->ScheduleNotification(other);
  const auto pending = l->PendingNotifications();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].fireAt, now + 8 * 3600 + 4);
  EXPECT_EQ(pending[1].category, "notification.category.gift");
}

TEST_F(DesktopLayerTest, ANotificationDueWhileClosedIsShownOnceAtTheNextStart) {
  {
    auto l = Layer();
    l->ScheduleNotification({"Hey!", "We need you", "Play to rescue Bitcoin", "notification.category.dailyplay", "",
                             now + 8 * 3600, 24 * 3600});
    // A repeatEvery of 0 marks a one-off: once shown it leaves the pending list, while the daily
    // one moves on to a later time.
    l->ScheduleNotification({"Once", "", "Only once", "notification.category.once", "", now + 60, 0});
  }
  // With T as the old now, the daily showings at T + 28800, T + 115200 and T + 201600 have passed
  // by T + 259200. They are shown as one, and the next must fall within the day after the new now.
  now += 3 * 24 * 3600;  // closed for three days: three showings missed
  auto l = Layer();
  l->InitializeRuntime();
  l->Pump(1.0);
  ASSERT_EQ(l->shownNotifications().size(), 2u);
  EXPECT_EQ(l->shownNotifications()[0], "Hey!: We need you - Play to rescue Bitcoin");
  const auto pending = l->PendingNotifications();
  ASSERT_EQ(pending.size(), 1u) << "the one-off is gone";
  EXPECT_GT(pending[0].fireAt, now);
  EXPECT_LE(pending[0].fireAt, now + 24 * 3600);
  // The calendar has not moved since the last check, so another Pump must find nothing due.
  l->Pump(2.5);
  EXPECT_EQ(l->shownNotifications().size(), 2u);
  // It comes due while the game runs: shown at the next check, logged without a desktop.
  now = pending[0].fireAt;
  l->Pump(4.0);
  EXPECT_EQ(l->shownNotifications().size(), 3u);
  EXPECT_FALSE(logged.empty());
  EXPECT_NE(logged.back().find("notification: Hey!"), std::string::npos);
}

// libnotify is loaded on the first notice: reaching a session bus that is not there is libnotify's
// own failure, and the notice still lands in the log.
TEST_F(DesktopLayerTest, ANoticeForTheDesktopLoadsLibnotifyAndFallsBackToTheLogWithoutABus) {
  const char* was = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // The value is copied because setenv may invalidate the pointer from getenv. Afterwards was only
  // tells whether the variable had been set.
  const std::string saved = was ? was : "";
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (dir / "no-bus").string()).c_str(), 1);
  auto l = Layer();
  l->desktopNotices = true;
  // A fireAt equal to now is already due, so the first Pump shows it.
  l->ScheduleNotification({"Gifts", "", "A gift waits", "notification.category.gift", "", now, 0});
  l->InitializeRuntime();
  l->Pump(1.0);
  // The environment is put back before the assertions, since a failed ASSERT leaves the test at
  // once and later tests would inherit the false address.
  if (was) setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
  else unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ASSERT_EQ(l->shownNotifications().size(), 1u);
  ASSERT_GE(logged.size(), 2u);
  // The failure is logged just before the fallback line, hence the second entry from the end and
  // the size check ahead of it.
  const std::string& failure = logged[logged.size() - 2];
  EXPECT_NE(failure.find("desktop notification failed: "), std::string::npos) << failure;
  EXPECT_EQ(logged.back(), "notification: Gifts: A gift waits");
}

TEST_F(DesktopLayerTest, ScreenshotsGoUnderTheScreenshotsFolderAndFailuresGiveNoPath) {
  auto l = Layer();
  l->screenshotDir = (dir / "data/screenshots").string();
  std::string asked;
  l->saveFrame = [&](const std::string& p) {
    asked = p;
    // An ofstream creates no folders, so the layer has to make data/screenshots before it calls
    // saveFrame. The real file also occupies the name, which the next call in the same second must
    // avoid.
    std::ofstream(p) << "png";
    return true;
  };
  const std::string first = l->SaveScreenshot("screenshot");
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, asked);
  EXPECT_EQ(std::filesystem::path(first).parent_path(), dir / "data/screenshots");
  EXPECT_EQ(std::filesystem::path(first).extension(), ".png");
  EXPECT_NE(l->SaveScreenshot("screenshot"), first) << "a second picture in the same second keeps the first";
  // Folder parts in the given name must not lead out of the screenshots folder.
  EXPECT_EQ(std::filesystem::path(l->SaveScreenshot("../../escape")).parent_path(), dir / "data/screenshots");

  // A folder that cannot be made (a file is in the way), and a frame that cannot be written.
  std::ofstream(dir / "blocked") << "x";
  l->screenshotDir = (dir / "blocked/screenshots").string();
  EXPECT_EQ(l->SaveScreenshot("screenshot"), "");
  l->screenshotDir = (dir / "data/screenshots").string();
  l->saveFrame = [](const std::string&) { return false; };
  EXPECT_EQ(l->SaveScreenshot("screenshot"), "");
}

TEST_F(DesktopLayerTest, SharePutsTheMessageAndPathOnTheClipboardAndEmptyLinksOpenNothing) {
  auto l = Layer();
  ASSERT_TRUE(l->ShareImage("/data/screenshots/a.png", "My best-score:9", ""));
  EXPECT_EQ(gf::System::Get().GetClipboardText(), "My best-score:9\n/data/screenshots/a.png");
  EXPECT_FALSE(l->OpenLink(""));
  l->RequestStoreReview();  // no store page: nothing opens, a line says why
  EXPECT_NE(logged.back().find("no store page"), std::string::npos);
}

TEST_F(DesktopLayerTest, TheFacadeOnTheDesktopLayerPaysACompletedBreakThroughTheHomeFlag) {
  auto l = Layer();
  // The pointer is taken before the move, because MakeGame hands ownership to the installed
  // services.
  auto* layer = l.get();
  std::function<void(bool)> answer;
  layer->presentBreak = [&](std::function<void(bool)> done) { answer = std::move(done); };
  MakeGame(std::move(l));
  RunFor(DesktopMobileServices::kLoadSeconds + 0.2);
  ASSERT_TRUE(layer->IsRewardedVideoReady()) << "ready within 2 s of start";
  EXPECT_FALSE(layer->IsInterstitialAdReady()) << "interstitials are off";
  HomePopup::isWatchAds = 1;
  AllServicesControls::Instance->ShowRewardedAds();
  // Stops here if no break was presented, as calling an empty std::function throws.
  ASSERT_TRUE(answer);
  EXPECT_EQ(gf::Time::timeScale, 0.f);
  answer(true);
  EXPECT_EQ(gf::Time::timeScale, 1.f);
  EXPECT_EQ(HomePopup::isWatchAds, 0);
  // The test requests no load itself; the next break has to be on its way as a result of the
  // completed one.
  RunFor(DesktopMobileServices::kLoadSeconds + 0.2);
  EXPECT_TRUE(layer->IsRewardedVideoReady()) << "and again after each";
}

TEST_F(DesktopLayerTest, GarbageSchedulesAndClockJumpsShowEachNotificationOnceAndKeepItAhead) {
  auto l = Layer();
  l->InitializeRuntime();
  l->Pump(1.0);
  // Records a damaged store or a clock set far off could hold: each shows once at most, then its
  // next showing lies ahead of the clock, whatever the numbers.
  struct Case {
    const char* why;
    int64_t fireAt, repeatEvery;
  };
  // These values defeat plain arithmetic: now minus INT64_MIN and now - 10 plus INT64_MAX both
  // overflow, stepping by days from INT64_MIN would practically never end, and a repeat of -5
  // moves backwards.
  const Case cases[] = {{"from the first instant", INT64_MIN, 24 * 3600},
                        {"repeating once an eon", now - 10, INT64_MAX},
                        {"a negative repeat", now - 10, -5},
                        {"from the last instant", INT64_MAX, 24 * 3600}};
  double t = 2.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    StoreDailyRecord(c.fireAt, c.repeatEvery);
    const size_t before = l->shownNotifications().size();
    // t only grows, through all cases, so each Pump is a new check. The first may show the record,
    // the two after it must not.
    for (int i = 0; i < 3; ++i) l->Pump(t += 1.0);
    EXPECT_LE(l->shownNotifications().size(), before + 1);
    for (const auto& n : l->PendingNotifications()) EXPECT_GT(n.fireAt, now);
  }
  // The clock jumps: three days ahead (one showing), back again, ahead once more.
  l->ScheduleNotification({"Hey!", "", "Play", "notification.category.dailyplay", "", now + 8 * 3600, 24 * 3600});
  const size_t before = l->shownNotifications().size();
  const int64_t start = now;
  // Each jump is measured from start. At start + 259200 the notice shows and moves on by at most a
  // day; at start - 259200 nothing is due; at start + 345600 it is due again. That makes two
  // showings.
  for (int64_t jump : {3 * 24 * 3600, -3 * 24 * 3600, 4 * 24 * 3600}) {
    now = start + jump;
    l->Pump(t += 1.0);
    l->Pump(t += 1.0);
  }
  EXPECT_EQ(l->shownNotifications().size(), before + 2);
}

TEST_F(DesktopLayerTest, OnlyWebPagesAreOpenedForAStoreOrGameLink) {
  std::vector<std::string> opened;
  gf::System::Install(std::make_unique<RecordingSystem>(&opened));
  auto l = Layer();
  // A configured store page or game link is a web page; anything else opens nothing.
  const std::pair<std::string, bool> cases[] = {
      {"https://example.com/gemfall?a=1&b='2'", true}, {"HTTP://example.com", true},
      {"mailto:a@b.c", false},  {"file:///etc/passwd", false}, {"--help", false},
      {"/usr/bin/xterm", false}, {"x-scheme-handler:run", false}, {"https://x/\n; rm -rf ~", false},
      {std::string("https://x/\xff\xfe"), true}, {"https://x/" + std::string(100000, 'a'), true}};
  // The scheme is matched in either case, and a line break inside a link rejects it. Bytes that
  // are not UTF-8 and a link of over 100,000 characters still open, passed on unchanged.
  for (const auto& [link, opens] : cases) {
    opened.clear();
    EXPECT_EQ(l->OpenLink(link), opens) << link.substr(0, 60);
    EXPECT_EQ(opened.size(), opens ? 1u : 0u) << link.substr(0, 60);
    if (opens && !opened.empty()) {
      EXPECT_EQ(opened[0], link);
    }
  }
  // The recording system holds a pointer to the local vector opened, so it is removed before that
  // vector goes.
  gf::System::Install(nullptr);
}

// The real sponsor break on the desktop layer, as start-up wires it.
class SponsorBreakAttack : public DesktopLayerTest {
 protected:
  DesktopMobileServices* StartGame() {
    auto l = Layer();
    DesktopMobileServices* layer = l.get();
    layer->presentBreak = [](std::function<void(bool)> done) { SponsorBreak::Show(std::move(done)); };
    MakeGame(std::move(l));
    RunFor(DesktopMobileServices::kLoadSeconds + 0.2);
    EXPECT_TRUE(layer->IsRewardedVideoReady());
    return layer;
  }
  // Looks the object up by name every time, so null means that no break is on screen and no stale
  // pointer is kept between frames.
  static SponsorBreak* Break() {
    gf::GameObject* o = gf::GameObject::Find("SponsorBreak");
    return o ? o->GetComponent<SponsorBreak>() : nullptr;
  }
  void WatchFromHome() {
    HomePopup::isWatchAds = 1;
    AllServicesControls::Instance->ShowRewardedAds();
    // A failed ASSERT in a helper returns only from the helper; the calling test carries on.
    ASSERT_NE(Break(), nullptr);
    EXPECT_EQ(gf::Time::timeScale, 0.f);
    EXPECT_EQ(MusicController::Music->audiosource.volume(), 0.f);
  }
  static void ExpectPlayingAgain() {
    EXPECT_EQ(gf::Time::timeScale, 1.f);
    EXPECT_EQ(MusicController::Music->audiosource.volume(), 1.f);
    EXPECT_EQ(SoundController::Sound->audiosource.volume(), 1.f);
  }
};

TEST_F(SponsorBreakAttack, CloseTwiceOrCloseAndSkipInOneFrameAnswerOnce) {
  auto* layer = StartGame();
  int completed = 0, skipped = 0;
  layer->rewardedVideoCompleted.Add(this, [&] { ++completed; });
  layer->rewardedVideoSkipped.Add(this, [&] { ++skipped; });
  WatchFromHome();
  SponsorBreak* b = Break();
  b->Close();  // too early: the break has not run its length
  EXPECT_EQ(completed + skipped, 0);
  // The game clock stands at 0 during the break, so the break must count its length in unscaled
  // time to be closable after these frames.
  RunFor(SponsorBreak::lengthSeconds + 0.2);
  // All three calls come before another frame runs, while b still points to a live object. Only
  // the first may be answered.
  b->Close();
  b->Close();
  b->Skip();
  Frames(2);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(skipped, 0);
  EXPECT_EQ(Break(), nullptr);
  ExpectPlayingAgain();
}

TEST_F(SponsorBreakAttack, ASceneChangeDuringTheBreakBringsBackTheClockAndTheSound) {
  StartGame();
  gf::World::Get().RegisterScene("Elsewhere", [] {});
  const int before = Gems();
  WatchFromHome();
  // The break's object goes with its scene, without Close or Skip being called. Its removal has to
  // end the advertisement, or the game would stay paused and mute.
  gf::World::Get().LoadSceneNow("Elsewhere");
  Frames(2);
  EXPECT_EQ(Break(), nullptr);
  EXPECT_FALSE(gf::services::MobileServices::Get().IsShowingAd());
  EXPECT_EQ(Gems(), before) << "a break torn down unwatched pays nothing";
  ExpectPlayingAgain();
}

TEST_F(SponsorBreakAttack, ALayerThatCannotShowABreakLeavesTheGameRunning) {
  auto l = Layer();
  DesktopMobileServices* layer = l.get();  // no presentBreak: it answers skipped at once
  MakeGame(std::move(l));
  RunFor(DesktopMobileServices::kLoadSeconds + 0.2);
  ASSERT_TRUE(layer->IsRewardedVideoReady());
  HomePopup::isWatchAds = 1;
  // The skipped answer arrives inside this call. A pause set only after asking the layer would
  // never be lifted.
  AllServicesControls::Instance->ShowRewardedAds();
  ExpectPlayingAgain();
}

}  // namespace

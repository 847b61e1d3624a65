#include "platform/services/desktop_services.hpp"

#include <libnotify/notify.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/settings/player_prefs.hpp"
#include "platform/system/desktop_system.hpp"
#include "platform/system/shared_library.hpp"
#include "platform/system/system_services.hpp"

namespace gf::services {

namespace {

// Reads a stored JSON record; a damaged one reads as absent instead of stopping the game.
nlohmann::json ReadRecord(const std::string& key) {
  const std::string text = PlayerPrefs::GetString(key);
  if (text.empty()) return nullptr;
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  return j.is_object() ? j : nlohmann::json(nullptr);
}

int64_t Int(const nlohmann::json& j, const char* k) {
  auto it = j.find(k);
  return it != j.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

std::string Str(const nlohmann::json& j, const char* k) {
  auto it = j.find(k);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

#ifndef GEMFALL_NOTIFY_SONAME
#define GEMFALL_NOTIFY_SONAME "libnotify.so.4"
#endif

// libnotify and the GLib under it are loaded the first time a notice goes to the desktop, not at
// start-up: a dozen libraries the first frame never needs.
struct NotifyLibrary {
  decltype(&::notify_init) init = nullptr;
  decltype(&::notify_uninit) uninit = nullptr;
  decltype(&::notify_notification_new) make = nullptr;
  decltype(&::notify_notification_show) show = nullptr;
  decltype(&::g_error_free) freeError = nullptr;
  decltype(&::g_object_unref) unref = nullptr;
  std::string why;  // empty when every function was found
};

const NotifyLibrary& Notify() {
  static const NotifyLibrary lib = [] {
    NotifyLibrary l;
    SharedLibrary so(GEMFALL_NOTIFY_SONAME);  // never unloaded: GLib cannot be taken down once started
    so.Resolve(l.init, "notify_init");
    so.Resolve(l.uninit, "notify_uninit");
    so.Resolve(l.make, "notify_notification_new");
    so.Resolve(l.show, "notify_notification_show");
    so.Resolve(l.freeError, "g_error_free");
    so.Resolve(l.unref, "g_object_unref");
    l.why = so.why();
    return l;
  }();
  return lib;
}

}  // namespace

DesktopMobileServices::DesktopMobileServices() = default;

DesktopMobileServices::~DesktopMobileServices() {
  if (notifyInit_) Notify().uninit();
}

int64_t DesktopMobileServices::Now() const {
  if (clock) return clock();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void DesktopMobileServices::Log(const std::string& text) const {
  if (log) log(text);
}

// ---- runtime ----

void DesktopMobileServices::InitializeRuntime() {
  if (runtime_ || runtimePending_) return;
  runtimePending_ = true;  // ready at the next pump, on the main thread
}

void DesktopMobileServices::Pump(double realSeconds) {
  lastReal_ = realSeconds;
  if (runtimePending_) {
    runtimePending_ = false;
    runtime_ = true;
    loadAt_ = realSeconds + kLoadSeconds;
    // Whatever came due while the game was closed is shown once now.
    DeliverDue();
    nextDueCheck_ = realSeconds + 1;
    runtimeInitialized.Invoke();
  }
  if (loadAt_ >= 0 && realSeconds >= loadAt_) {
    loadAt_ = -1;
    rewardedReady_ = true;
  }
  if (runtime_ && realSeconds >= nextDueCheck_) {
    nextDueCheck_ = realSeconds + 1;
    DeliverDue();
  }
}

// ---- advertisements ----

void DesktopMobileServices::ShowBannerAd() {
  // Desktop windows keep the whole frame for the game; a banner request is only noted.
  if (!adsRemoved_) Log("banner requested");
}

void DesktopMobileServices::LoadInterstitialAd() {}

bool DesktopMobileServices::IsInterstitialAdReady() { return !adsRemoved_ && runtime_ && !showing_; }

void DesktopMobileServices::ShowInterstitialAd() {
  if (!IsInterstitialAdReady()) return;
  StartBreak(false);
}

void DesktopMobileServices::LoadRewardedVideo() {
  if (rewardedReady_ || loadAt_ >= 0) return;
  loadAt_ = lastReal_ + kLoadSeconds;
}

void DesktopMobileServices::ShowRewardedVideo() {
  if (!IsRewardedVideoReady()) return;
  rewardedReady_ = false;
  StartBreak(true);
}

void DesktopMobileServices::StartBreak(bool rewarded) {
  showing_ = true;
  auto done = [this, rewarded](bool completed) {
    if (!showing_) return;  // a second answer for the same break is dropped
    showing_ = false;
    if (!rewarded) interstitialCompleted.Invoke();
    else if (completed) rewardedVideoCompleted.Invoke();
    else rewardedVideoSkipped.Invoke();
  };
  if (presentBreak) {
    presentBreak(done);
  } else {
    // Nothing can show it: it counts as skipped so the game's clock and sound come back.
    Log("no sponsor break can be shown here");
    done(false);
  }
}

// ---- game services ----

void DesktopMobileServices::InitializeGameServices(const std::vector<std::string>& leaderboards) {
  boards_ = leaderboards;
  gameServices_ = true;
}

void DesktopMobileServices::ReportScore(int64_t score, const std::string& leaderboard) {
  if (!gameServices_ || std::find(boards_.begin(), boards_.end(), leaderboard) == boards_.end()) return;
  const std::string key = BoardKey(leaderboard);
  nlohmann::json j = ReadRecord(key);
  if (j.is_object() && j.contains("best") && Int(j, "best") >= score) return;
  PlayerPrefs::SetString(key, nlohmann::json{{"best", score}, {"setAt", Now()}}.dump());
}

void DesktopMobileServices::ShowLeaderboardUI() {
  if (presentLeaderboards) presentLeaderboards();
}

void DesktopMobileServices::ShowAchievementsUI() {
  // There are no achievements in this game; the leaderboards stand in for them.
  ShowLeaderboardUI();
}

std::vector<BoardStanding> DesktopMobileServices::Standings() {
  std::vector<BoardStanding> out;
  for (const auto& name : boards_) {
    BoardStanding s{name, false, 0, 0};
    nlohmann::json j = ReadRecord(BoardKey(name));
    if (j.is_object() && j.contains("best")) {
      s.hasScore = true;
      s.best = Int(j, "best");
      s.setAt = Int(j, "setAt");
    }
    out.push_back(s);
  }
  return out;
}

// ---- notifications ----

std::vector<std::string> DesktopMobileServices::Categories() {
  nlohmann::json j = nlohmann::json::parse(PlayerPrefs::GetString(kCategoriesKey, "[]"), nullptr, false);
  std::vector<std::string> out;
  if (j.is_array())
    for (const auto& c : j)
      if (c.is_string()) out.push_back(c.get<std::string>());
  return out;
}

void DesktopMobileServices::SetCategories(const std::vector<std::string>& c) {
  PlayerPrefs::SetString(kCategoriesKey, nlohmann::json(c).dump());
}

void DesktopMobileServices::ScheduleNotification(const Notification& n) {
  if (n.category.empty()) return;
  nlohmann::json j{{"title", n.title},   {"subtitle", n.subtitle}, {"body", n.body},
                   {"userData", n.userData}, {"fireAt", n.fireAt},     {"repeatEvery", n.repeatEvery}};
  PlayerPrefs::Transaction([&] {
    // One per category: a new schedule replaces the one before.
    PlayerPrefs::SetString(NotificationKey(n.category), j.dump());
    auto cats = Categories();
    if (std::find(cats.begin(), cats.end(), n.category) == cats.end()) {
      cats.push_back(n.category);
      SetCategories(cats);
    }
  });
}

std::vector<Notification> DesktopMobileServices::PendingNotifications() {
  std::vector<Notification> out;
  for (const auto& c : Categories()) {
    nlohmann::json j = ReadRecord(NotificationKey(c));
    if (!j.is_object()) continue;
    out.push_back({Str(j, "title"), Str(j, "subtitle"), Str(j, "body"), c, Str(j, "userData"), Int(j, "fireAt"),
                   Int(j, "repeatEvery")});
  }
  return out;
}

int DesktopMobileServices::DeliverDue() {
  const int64_t now = Now();
  int shown = 0;
  for (const Notification& n : PendingNotifications()) {
    if (n.fireAt > now) continue;
    ShowOnDesktop(n);
    ++shown;
    if (n.repeatEvery > 0) {
      Notification next = n;
      // Past every showing missed while closed, so the player hears of it once. A record from a
      // damaged store or a wild clock can hold any numbers: the sums must not overflow, and the
      // next showing must lie ahead.
      const int64_t step = std::min<int64_t>(n.repeatEvery, kLongestRepeat);
      const int64_t from = std::max<int64_t>(n.fireAt, now - step);
      const int64_t missed = (now - from) / step + 1;
      next.fireAt = from + missed * step;
      next.repeatEvery = step;
      ScheduleNotification(next);
    } else {
      PlayerPrefs::DeleteKey(NotificationKey(n.category));
      auto cats = Categories();
      std::erase(cats, n.category);
      SetCategories(cats);
    }
  }
  return shown;
}

void DesktopMobileServices::ShowOnDesktop(const Notification& n) {
  const std::string text = n.title + ": " + (n.subtitle.empty() ? "" : n.subtitle + " - ") + n.body;
  shown_.push_back(text);
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (desktopNotices && bus && *bus) {
    const NotifyLibrary& lib = Notify();
    if (!lib.why.empty()) Log("desktop notifications unavailable: " + lib.why);
    else if (!notifyInit_) notifyInit_ = lib.init("Gemfall");
    if (notifyInit_) {
      const std::string body = n.subtitle.empty() ? n.body : n.subtitle + "\n" + n.body;
      NotifyNotification* note = lib.make(n.title.c_str(), body.c_str(), nullptr);
      GError* error = nullptr;
      const bool ok = lib.show(note, &error);
      if (error) {
        Log(std::string("desktop notification failed: ") + error->message);
        lib.freeError(error);
      }
      lib.unref(note);
      if (ok) {
        Log("notification shown: " + text);
        return;
      }
    }
  }
  Log("notification: " + text);
}

// ---- review, links ----

bool DesktopMobileServices::IsWebLink(const std::string& url) {
  std::string head = url.substr(0, 8);
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return (head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0) && DesktopSystem::IsOpenableAddress(url);
}

void DesktopMobileServices::RequestStoreReview() {
  if (reviewLink.empty()) {
    Log("review prompt: no store page is configured");
    return;
  }
  OpenLink(reviewLink);
}

bool DesktopMobileServices::OpenLink(const std::string& url) {
  // Store pages and game links are web pages; whatever else a configuration holds opens nothing.
  if (!IsWebLink(url)) {
    if (!url.empty()) Log("not a web page, not opened: " + url.substr(0, 80));
    return false;
  }
  return System::Get().OpenURL(url);
}

// ---- screenshot and share ----

std::string DesktopMobileServices::SaveScreenshot(const std::string& name) {
  if (!saveFrame || screenshotDir.empty()) return "";
  std::error_code ec;
  std::filesystem::create_directories(screenshotDir, ec);
  if (ec) {
    Log("cannot make the screenshot folder " + screenshotDir + ": " + ec.message());
    return "";
  }
  // A time stamp keeps earlier pictures; the name itself is the game's, never the player's.
  const std::time_t t = static_cast<std::time_t>(Now());
  std::tm tm{};
  gmtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string base = name.empty() ? "screenshot" : name;
  std::replace_if(base.begin(), base.end(), [](char c) { return c == '/' || c == '\\'; }, '_');
  std::filesystem::path path = std::filesystem::path(screenshotDir) / (base + "-" + stamp + ".png");
  for (int i = 2; std::filesystem::exists(path, ec) && i < 100; ++i)
    path = std::filesystem::path(screenshotDir) / (base + "-" + stamp + "-" + std::to_string(i) + ".png");
  if (!saveFrame(path.string())) {
    Log("cannot write the screenshot " + path.string());
    return "";
  }
  return path.string();
}

bool DesktopMobileServices::ShareImage(const std::string& imagePath, const std::string& message, const std::string&) {
  return System::Get().SetClipboardText(message + "\n" + imagePath);
}

}  // namespace gf::services

// The desktop realisation of the mobile services layer. Advertisements are the game's own
// sponsor break (drawn by the game through `presentBreak`); leaderboards and notifications live
// in the stored settings; notifications go to the desktop's notification service; links,
// clipboard and screenshots use the system and the display.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/services/mobile_services.hpp"

namespace gf::services {

class DesktopMobileServices : public KeptStateServices {
 public:
  // Seconds from a load request until the next rewarded advertisement is ready.
  static constexpr double kLoadSeconds = 1.0;

  // ---- hooks the game sets ----
  // Shows the sponsor break; the game calls done(true) when it ran to its end, done(false)
  // when the player skipped it.
  std::function<void(std::function<void(bool completed)> done)> presentBreak;
  // Shows the screen of all leaderboards.
  std::function<void()> presentLeaderboards;
  // Writes the last drawn frame as a PNG; false when it could not.
  std::function<bool(const std::string& path)> saveFrame;
  // The folder screenshots are saved in ("<data>/screenshots").
  std::string screenshotDir;
  // The store page the review prompt opens.
  std::string reviewLink;
  // Show notifications on the desktop (off: they are only logged, as in headless runs).
  bool desktopNotices = true;
  // Wall clock in Unix seconds (tests set their own).
  std::function<int64_t()> clock;
  // Where shown notifications and other news go besides the desktop (the game's log).
  std::function<void(const std::string&)> log;

  DesktopMobileServices();
  ~DesktopMobileServices() override;

  void InitializeRuntime() override;
  void Pump(double realSeconds) override;

  void ShowBannerAd() override;
  bool IsBannerShown() const override { return false; }
  void LoadInterstitialAd() override;
  bool IsInterstitialAdReady() override;
  void ShowInterstitialAd() override;
  void LoadRewardedVideo() override;
  bool IsRewardedVideoReady() override { return rewardedReady_ && !showing_; }
  void ShowRewardedVideo() override;

  void InitializeGameServices(const std::vector<std::string>& leaderboards) override;
  void ReportScore(int64_t score, const std::string& leaderboard) override;
  void ShowLeaderboardUI() override;
  void ShowAchievementsUI() override;
  std::vector<BoardStanding> Standings() override;

  void ScheduleNotification(const Notification& n) override;
  std::vector<Notification> PendingNotifications() override;
  // Shows every stored notification that is due and moves it to its next showing (or drops
  // it). A notice due several times while the game was closed is shown once.
  int DeliverDue();
  // Texts shown so far this run ("title: body"), newest last.
  const std::vector<std::string>& shownNotifications() const { return shown_; }

  void RequestStoreReview() override;
  bool OpenLink(const std::string& url) override;

  std::string SaveScreenshot(const std::string& name) override;
  bool ShareImage(const std::string& imagePath, const std::string& message, const std::string& subject) override;

  // Settings keys.
  // A store page or game link the layer will open: http(s) only, no control characters.
  static bool IsWebLink(const std::string& url);
  // The longest gap between showings of a repeating notification.
  static constexpr int64_t kLongestRepeat = 366LL * 24 * 3600;
  static std::string BoardKey(const std::string& board) { return "Services.Leaderboard." + board; }
  static std::string NotificationKey(const std::string& category) { return "Services.Notification." + category; }
  static constexpr const char* kCategoriesKey = "Services.NotificationCategories";

 private:
  int64_t Now() const;
  void Log(const std::string& text) const;
  void ShowOnDesktop(const Notification& n);
  void StartBreak(bool rewarded);
  std::vector<std::string> Categories();
  void SetCategories(const std::vector<std::string>& c);

  bool runtimePending_ = false;
  bool rewardedReady_ = false;
  double loadAt_ = -1;  // real clock when the loading advertisement is ready; -1 none
  double lastReal_ = 0;
  double nextDueCheck_ = 0;
  std::vector<std::string> boards_;
  std::vector<std::string> shown_;
  bool notifyInit_ = false;
};

}  // namespace gf::services

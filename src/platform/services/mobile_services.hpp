// The mobile services layer: advertisements, store events, leaderboards, local notifications,
// the review prompt, links, screenshots and sharing. The game reaches it only through the
// services facade; events are delivered on the main thread from Pump().
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gf::services {

// Handlers keyed by their owner, so subscribing again replaces instead of doubling.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  void Add(const void* owner, Handler fn) {
    Remove(owner);
    handlers_.emplace_back(owner, std::move(fn));
  }
  void Remove(const void* owner) {
    std::erase_if(handlers_, [owner](const auto& h) { return h.first == owner; });
  }
  bool Contains(const void* owner) const {
    for (const auto& h : handlers_)
      if (h.first == owner) return true;
    return false;
  }
  size_t size() const { return handlers_.size(); }
  // Calls a snapshot, so a handler may subscribe or unsubscribe while being called.
  void Invoke(Args... args) const {
    auto copy = handlers_;
    for (const auto& h : copy) h.second(args...);
  }

 private:
  std::vector<std::pair<const void*, Handler>> handlers_;
};

// A local notification; category names its kind ("notification.category.dailyplay").
struct Notification {
  std::string title, subtitle, body, category;
  std::string userData;   // JSON text handed back when the player opens it
  int64_t fireAt = 0;     // Unix seconds of the first showing
  int64_t repeatEvery = 0;  // seconds between showings; 0 shows it once
};

// One leaderboard as the leaderboards screen lists it.
struct BoardStanding {
  std::string name;
  bool hasScore = false;
  int64_t best = 0;
  int64_t setAt = 0;  // Unix seconds when the best was reported
};

// A store product as the layer was configured with it.
struct StoreProduct {
  std::string productId;
  std::string priceText;  // the localised price, "$5"
};

class MobileServices {
 public:
  virtual ~MobileServices() = default;

  // The layer in use: the null layer until another is installed.
  static MobileServices& Get();
  // Installs a layer for the rest of the run; null puts the null layer back.
  static void Install(std::unique_ptr<MobileServices> services);

  // ---- events (main thread) ----
  Event<> runtimeInitialized;
  Event<> rewardedVideoCompleted;
  Event<> rewardedVideoSkipped;
  Event<> interstitialCompleted;
  Event<const std::string&> purchaseCompleted;  // store product id
  Event<const std::string&> purchaseFailed;

  // ---- runtime ----
  virtual bool IsRuntimeInitialized() const = 0;
  // Initialises the runtime; runtimeInitialized fires once it is ready.
  virtual void InitializeRuntime() = 0;
  // Delivers what came due: loaded advertisements, notifications. Called once a frame with the
  // real clock in seconds.
  virtual void Pump(double realSeconds) = 0;

  // ---- advertisements ----
  // Turns banners and interstitials off for the rest of the run, consent untouched.
  virtual void RemoveBannerAndInterstitialAds() = 0;
  virtual bool IsAdRemoved() const = 0;
  // A banner at the bottom in the full-width adaptive size; nothing while ads are removed.
  virtual void ShowBannerAd() = 0;
  virtual bool IsBannerShown() const = 0;
  virtual void LoadInterstitialAd() = 0;
  virtual bool IsInterstitialAdReady() = 0;
  virtual void ShowInterstitialAd() = 0;
  virtual void LoadRewardedVideo() = 0;
  virtual bool IsRewardedVideoReady() = 0;
  // Shows the ready rewarded advertisement; it ends with rewardedVideoCompleted or
  // rewardedVideoSkipped.
  virtual void ShowRewardedVideo() = 0;
  virtual bool IsShowingAd() const = 0;

  // ---- store ----
  // May throw; the facade swallows what it throws.
  virtual void InitializePurchasing(const std::vector<StoreProduct>& products) = 0;
  virtual bool IsPurchasingInitialized() const = 0;
  // The product's price text, or "" for a product the store does not know.
  virtual std::string GetLocalizedPrice(const std::string& productId) = 0;

  // ---- game services ----
  virtual bool IsGameServicesInitialized() const = 0;
  // Sets up the named leaderboards; IsGameServicesInitialized turns true.
  virtual void InitializeGameServices(const std::vector<std::string>& leaderboards) = 0;
  // Keeps the score when it beats the board's best. Ignored before initialisation.
  virtual void ReportScore(int64_t score, const std::string& leaderboard) = 0;
  virtual void ShowLeaderboardUI() = 0;
  virtual void ShowAchievementsUI() = 0;
  virtual std::vector<BoardStanding> Standings() = 0;

  // ---- local notifications ----
  virtual void InitializeNotifications() = 0;
  // Replaces any notification of the same category.
  virtual void ScheduleNotification(const Notification& n) = 0;
  virtual std::vector<Notification> PendingNotifications() = 0;

  // ---- review, links ----
  virtual void RequestStoreReview() = 0;
  // Opens a link with the system; an empty link opens nothing. True when it was handed on.
  virtual bool OpenLink(const std::string& url) = 0;

  // ---- screenshot and share ----
  // Saves the last frame as a PNG named after `name`; gives its path, or "" when it failed.
  virtual std::string SaveScreenshot(const std::string& name) = 0;
  // Shares the picture with the message; true when it was handed on.
  virtual bool ShareImage(const std::string& imagePath, const std::string& message, const std::string& subject) = 0;

 protected:
  // The price text of a product in a configured list, or "".
  static std::string PriceIn(const std::vector<StoreProduct>& products, const std::string& productId);
};

// What the layers of this program keep alike: whether the runtime is up, advertisements are
// off or one is on screen, the game services and notifications are set up, and the store's
// configured products.
class KeptStateServices : public MobileServices {
 public:
  bool IsRuntimeInitialized() const override { return runtime_; }
  void RemoveBannerAndInterstitialAds() override { adsRemoved_ = true; }
  bool IsAdRemoved() const override { return adsRemoved_; }
  bool IsShowingAd() const override { return showing_; }

  void InitializePurchasing(const std::vector<StoreProduct>& products) override { products_ = products; }
  bool IsPurchasingInitialized() const override { return !products_.empty(); }
  std::string GetLocalizedPrice(const std::string& productId) override { return PriceIn(products_, productId); }

  bool IsGameServicesInitialized() const override { return gameServices_; }
  void InitializeNotifications() override { notifications_ = true; }

 protected:
  bool runtime_ = false, adsRemoved_ = false, showing_ = false;
  bool gameServices_ = false, notifications_ = false;
  std::vector<StoreProduct> products_;
};

// A layer that keeps everything in memory and does what it is told at once: unit tests, and
// the layer a run has before another is installed. Tests drive its advertisements by hand.
class NullMobileServices : public KeptStateServices {
 public:
  bool rewardedReady = true;
  bool interstitialReady = true;
  std::string screenshotPath;  // what SaveScreenshot gives ("" = it fails)
  bool failPurchasingInit = false;
  // What was asked of it.
  int bannerRequests = 0, rewardedShown = 0, interstitialShown = 0, reviewRequests = 0;
  int leaderboardUIShown = 0, achievementsUIShown = 0;
  std::vector<std::string> openedLinks;
  std::vector<std::pair<std::string, int64_t>> reports;
  std::string sharedPath, sharedMessage;

  // Ends the advertisement on screen.
  void FinishRewarded(bool completed);
  void FinishInterstitial();

  void InitializeRuntime() override;
  void Pump(double) override {}

  void ShowBannerAd() override;
  bool IsBannerShown() const override { return banner_; }
  void LoadInterstitialAd() override {}
  bool IsInterstitialAdReady() override { return !adsRemoved_ && interstitialReady; }
  void ShowInterstitialAd() override;
  void LoadRewardedVideo() override { rewardedReady = true; }
  bool IsRewardedVideoReady() override { return rewardedReady && !showing_; }
  void ShowRewardedVideo() override;

  // Throws while failPurchasingInit is set.
  void InitializePurchasing(const std::vector<StoreProduct>& products) override;

  void InitializeGameServices(const std::vector<std::string>& leaderboards) override;
  void ReportScore(int64_t score, const std::string& leaderboard) override;
  void ShowLeaderboardUI() override { ++leaderboardUIShown; }
  void ShowAchievementsUI() override { ++achievementsUIShown; }
  std::vector<BoardStanding> Standings() override { return boards_; }

  void ScheduleNotification(const Notification& n) override;
  std::vector<Notification> PendingNotifications() override { return pending_; }

  void RequestStoreReview() override { ++reviewRequests; }
  bool OpenLink(const std::string& url) override;

  std::string SaveScreenshot(const std::string&) override { return screenshotPath; }
  bool ShareImage(const std::string& imagePath, const std::string& message, const std::string& subject) override;

 private:
  bool banner_ = false;
  int showingKind_ = 0;  // 1 rewarded, 2 interstitial
  std::vector<BoardStanding> boards_;
  std::vector<Notification> pending_;
};

}  // namespace gf::services

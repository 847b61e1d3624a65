/*
 * Keeps one process-wide services layer and the in-memory layer used when none is installed.
 * Showing an advertisement only marks it as on screen; the matching Finish call clears that mark
 * and then raises the event the game waits for. Scores and notifications stay in vectors that last
 * as long as the layer.
 */
#include "platform/services/mobile_services.hpp"

#include <algorithm>
#include <stdexcept>

namespace gf::services {

namespace {

std::unique_ptr<MobileServices>& Slot() {
  static std::unique_ptr<MobileServices> slot;
  return slot;
}

}  // namespace

MobileServices& MobileServices::Get() {
  auto& s = Slot();
  if (!s) s = std::make_unique<NullMobileServices>();
  return *s;
}

// Assigning destroys the previous layer along with its event handlers, so references from Get()
// dangle and subscribers must add themselves again.
void MobileServices::Install(std::unique_ptr<MobileServices> services) { Slot() = std::move(services); }

void NullMobileServices::InitializeRuntime() {
  if (runtime_) return;
  // Set before the event, so a handler that calls back in returns at once instead of recursing.
  runtime_ = true;
  runtimeInitialized.Invoke();
}

void NullMobileServices::ShowBannerAd() {
  ++bannerRequests;
  if (!adsRemoved_) banner_ = true;
}

void NullMobileServices::ShowInterstitialAd() {
  if (!IsInterstitialAdReady() || showing_) return;
  ++interstitialShown;
  showing_ = true;
  showingKind_ = 2;
}

void NullMobileServices::ShowRewardedVideo() {
  if (!IsRewardedVideoReady()) return;
  ++rewardedShown;
  rewardedReady = false;
  showing_ = true;
  showingKind_ = 1;
}

void NullMobileServices::FinishRewarded(bool completed) {
  if (!showing_ || showingKind_ != 1) return;
  // Cleared before the event, so a handler can already show the next advertisement.
  showing_ = false;
  showingKind_ = 0;
  if (completed) rewardedVideoCompleted.Invoke();
  else rewardedVideoSkipped.Invoke();
}

void NullMobileServices::FinishInterstitial() {
  if (!showing_ || showingKind_ != 2) return;
  showing_ = false;
  showingKind_ = 0;
  interstitialCompleted.Invoke();
}

void NullMobileServices::InitializePurchasing(const std::vector<StoreProduct>& products) {
  if (failPurchasingInit) throw std::runtime_error("store purchasing is not available");
  KeptStateServices::InitializePurchasing(products);
}

std::string MobileServices::PriceIn(const std::vector<StoreProduct>& products, const std::string& productId) {
  for (const auto& p : products)
    if (p.productId == productId) return p.priceText;
  return "";
}

void NullMobileServices::InitializeGameServices(const std::vector<std::string>& leaderboards) {
  gameServices_ = true;
  for (const auto& name : leaderboards) {
    // Checked against the growing list, so repeated names add one board and a second call keeps
    // earlier scores.
    bool known = std::any_of(boards_.begin(), boards_.end(), [&](const BoardStanding& b) { return b.name == name; });
    if (!known) boards_.push_back({name, false, 0, 0});
  }
}

void NullMobileServices::ReportScore(int64_t score, const std::string& leaderboard) {
  if (!gameServices_) return;
  // Recorded even when the board is unknown or the score is no best.
  reports.emplace_back(leaderboard, score);
  // hasScore lets a first score of -5 replace the initial best of 0; a later -7 then changes
  // nothing.
  for (auto& b : boards_)
    if (b.name == leaderboard && (!b.hasScore || score > b.best)) {
      b.hasScore = true;
      b.best = score;
    }
}

void NullMobileServices::ScheduleNotification(const Notification& n) {
  std::erase_if(pending_, [&](const Notification& p) { return p.category == n.category; });
  pending_.push_back(n);
}

bool NullMobileServices::OpenLink(const std::string& url) {
  if (url.empty()) return false;
  openedLinks.push_back(url);
  return true;
}

bool NullMobileServices::ShareImage(const std::string& imagePath, const std::string& message, const std::string&) {
  sharedPath = imagePath;
  sharedMessage = message;
  return true;
}

}  // namespace gf::services

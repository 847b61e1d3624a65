// HomePopup: the home screen's panel with the gem shop and the side buttons. Its two
// process-wide flags tell the services facade whether the home shop started a purchase or an
// advertisement, so only then the shop's gem count and the notice are refreshed.
#pragma once
#include <string>
#include <vector>

#include "engine/game_object.hpp"

namespace gf {
class Animator;
}  // namespace gf
namespace gf::ui {
class Button;
class Text;
}  // namespace gf::ui

class HomePopup : public gf::Component {
 public:
  // The panel of the current home scene; after the scene is left it refers to a destroyed
  // panel (use Live()) until the home scene loads again.
  static inline HomePopup* Instance = nullptr;
  static inline gf::Weak<gf::GameObject> instanceObject;
  static inline int buyIAP = 0;
  static inline int isWatchAds = 0;

  gf::Animator* _decoAni = nullptr;
  gf::Animator* _blurAni = nullptr;
  gf::ui::Text* _coinTxtShop = nullptr;
  gf::Animator* _shopAnimator = nullptr;
  gf::ui::Button* AdsBtn = nullptr;
  bool click = false;
  gf::GameObject* _popupShop = nullptr;
  gf::GameObject* _popupLogin1 = nullptr;
  gf::GameObject* _popupLogin2 = nullptr;
  gf::Animator* blurbg = nullptr;
  std::vector<gf::ui::Text*> prices;
  bool isClickedShop = false;
  // The store links of the side buttons; empty in this build.
  static inline std::string moreGamesLink;
  static inline std::string chatLink;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() {
    Instance = nullptr;
    instanceObject = nullptr;
    buyIAP = isWatchAds = 0;
    moreGamesLink.clear();
    chatLink.clear();
  }

  // The live panel of the current home scene, or nullptr.
  static HomePopup* Live();

  void Start() override;

  void ClickedShop();
  void ClickedCloseShop();
  void ClickedVideoAds();
  void IAP_Buy1_99Coins();
  void IAP_Buy2_219Coins();
  void IAP_Buy3_699Coins();
  void IAP_Buy4_1499Coins();
  void IAP_Buy5_4999Coins();
  void IAP_Buy5_20000Coins();
  void IAP_Buy5_50000Coins();
  void ClickedLeaderboard();
  void ClickedRate();
  void ClickedMoreGame();
  void ClickedChat();
  void ShareBtn();
  void ClickedQuit();
  void ClickedSettings();
  void PlaySoundAndClose();
  void PlaySound();
  void ShowDeco();
  void HideDeco();
  void ShowBlur();
  void BlurbgOn();
  void BlurbgOff();
  void UpdateTxtCoinInShop();
  void RewardAdsCallBack();

  // Uniform panel scales for a screen: login2, login1, login1's z, shop.
  struct Fit {
    float login2, login1, login1Z, shop;
  };
  // Height / width in whole hundredths, ties to even (200 x 433 gives 216).
  static long AspectOf(int width, int height);
  static Fit FitFor(long hundredths);
  void FixHomeScreensize();
  // The shop's inside is built after the screen's first frame: it gets what Start gave it, if
  // Start has run.
  void ShopBuilt();

 private:
  float shopFit_ = 1;  // the shop's scale, as the last fit found it
  gf::Routine OpenShopLater();
  gf::Routine AfterReal(std::string link);
  gf::Routine DecoLater();
};

// Animation-event handlers of the home and play panels.
class LoadingEven : public gf::Component {
 public:
  void AAASoundButton();
  void BBBSoundButton();
  void AMoveui();
  void AAds();
  void ShowADS();
  // Dispatches an animation event by its handler name.
  void OnAnimationEvent(const std::string& name);

 private:
  gf::Routine InterstitialLater();
};

// The booster panel of the top panel: purchases, announcements with their captions, the freeze,
// the money pop-up and the keys.
#include <charconv>
#include <limits>

#include "engine/engine.hpp"
#include "engine/ui/event_system.hpp"
#include "level/brio_effect_money.hpp"
#include "level/freeze_particles.hpp"
#include "level/late_parts.hpp"
#include "level/level_links.hpp"
#include "level/menu.hpp"
#include "level/tween_sprite.hpp"
#include "progress/data_manager.hpp"

namespace {
// Seconds an announcement holds the clocks: the longer one for the four armed boosters, the
// shorter one for Time bonus and Swap.
constexpr float kArmedAnnouncement = 2.3f;
constexpr float kShortAnnouncement = 1.9f;
constexpr float kFreezeSeconds = 10.f;
// Seconds for the background's two colour runs. The tint falls inside the 10 s freeze, the return
// to white after it, so the picture is white again about 12 s after the start.
constexpr float kToTint = 0.6f, kToWhite = 2.f;
// These index _txts, btnUsable, circleShown and effectShown, so their order has to match the
// panel's.
[[maybe_unused]] constexpr int kSwap = 0, kZeus = 1, kBomb = 2, kRow = 3, kColumn = 4, kTime = 5, kFreeze = 6;

// Without a DataManager the balance counts as 0, so any price above 0 leads to the shop.
int Balance() { return DataManager::Instance ? DataManager::Instance->Coins() : 0; }
void Charge(int price) {
  if (DataManager::Instance) DataManager::Instance->RemoveCoins(price);
}
void Click() { LevelLinks::PlaySfx(LevelLinks::Sfx::Click); }
}  // namespace

// " 120 " gives 120. An empty label, "1,200", "-5" and a number too large for int all give -1.
int Menu::ParsePrice(const std::string& label) {
  size_t b = label.find_first_not_of(" \t\r\n");
  size_t e = label.find_last_not_of(" \t\r\n");
  if (b == std::string::npos) return -1;
  int v = -1;
  const char* first = label.data() + b;
  const char* last = label.data() + e + 1;
  auto [ptr, ec] = std::from_chars(first, last, v);
  // from_chars stops at the first character that is no digit, so the end test is what rejects
  // trailing text such as the ",200" of "1,200".
  if (ec != std::errc() || ptr != last || v < 0) return -1;
  return v;
}

int Menu::PriceOf(int j) const {
  if (j < 0 || j >= kBoosters) return -1;
  if (boosterButtons) boosterButtons->Build();  // asked for before the quiet frames made them
  const gf::TextCaption* label = _txts[j].get();
  // A label that does not exist yields -1 too, which MayBuy refuses like a broken one.
  return label ? ParsePrice(label->text) : -1;
}

bool Menu::MayBuy(int price) {
  // Once the level is won or lost nothing is sold: the booster could no longer be used.
  if (IsWin || IsLose) return false;
  // Has to come before the balance test: -1 is below any balance of 0 or more and would pass as
  // affordable.
  if (price < 0) {
    // A label that is not a price sells nothing: charging a guess would be worse.
    gf::Log::Error("booster price label holds no whole number of gems");
    return false;
  }
  // A price equal to the balance is allowed: 100 gems buy a booster for 100. Nothing is charged
  // here; that is left to the caller.
  if (Balance() < price || LevelLinks::TouchPaused()) {
    ClickedShop();
    return false;
  }
  return true;
}

TweenSprite* Menu::Caption(const std::string& name) const {
  if (captions) captions->Build();  // asked for before the quiet frames made them
  for (TweenSprite* t : tweens)
    if (t && t->gameObject()->name == name) return t;
  return nullptr;
}

void Menu::PlayCaption(const char* name) {
  if (TweenSprite* t = Caption(name)) t->Play();
}

void Menu::ShowReduceCoinsTxt(float price) {
  // Without a template the purchase goes on, just with no pop-up.
  if (!effectMoney) return;
  gf::GameObject* o = effectMoney->Instantiate(gameObject());
  o->SetActive(true);
  BrioEffectMoney* pop = o->GetComponent<BrioEffectMoney>();
  // The template need not carry the component; a copy without one gets it here.
  if (!pop) pop = o->AddComponent<BrioEffectMoney>();
  pop->Show(price);
}

void Menu::ActivateAllLater(float seconds) { StartCoroutine(ActivateAfter(seconds)); }

gf::Routine Menu::ActivateAfter(float seconds) {
  co_await gf::Seconds(seconds);
  CheckForActiveAllItem();
}

// ---- announcements ----

gf::Routine Menu::Announce(const char* caption, const char* second, float seconds) {
  LevelLinks::PlaySfx(LevelLinks::Sfx::Bling);
  // Stops both modes' countdowns in Update while the captions play; isRun stays as it was.
  isFreezeTime = true;
  PlayCaption(caption);
  PlayCaption(second);
  co_await gf::Seconds(seconds);
  // A running freeze keeps the clocks still past the end of any announcement.
  if (isUsedFreeze != 1) isFreezeTime = false;
}

void Menu::StartAnimateZeusBolt() { StartCoroutine(Announce("ZeusBoltTxt", "alreadyUseTxt", kArmedAnnouncement)); }
void Menu::StartAnimateAresBomb() { StartCoroutine(Announce("AresBombTxt", "alreadyUseTxt", kArmedAnnouncement)); }
void Menu::StartAnimateThunderRow() { StartCoroutine(Announce("ThunderRowTxt", "alreadyUseTxt", kArmedAnnouncement)); }
void Menu::StartAnimateThunderColumn() {
  StartCoroutine(Announce("ThunderColumnTxt", "alreadyUseTxt", kArmedAnnouncement));
}
void Menu::StartAnimateTimeBonus() { StartCoroutine(Announce("TimeBonus", "isUsedtxt", kShortAnnouncement)); }

// Takes the same steps as Announce, but the hold ends through BackNormal, which can also be called
// from outside the class.
void Menu::StartAnimateSwap() {
  LevelLinks::PlaySfx(LevelLinks::Sfx::Bling);
  isFreezeTime = true;
  PlayCaption("SwapTxt");
  PlayCaption("isUsedtxt");
  StartCoroutine(BackNormalLater());
}

gf::Routine Menu::BackNormalLater() {
  co_await gf::Seconds(kShortAnnouncement);
  BackNormal();
}

void Menu::BackNormal() {
  // A Swap announcement that ends 1.9 s into a freeze leaves the clocks still; FreezeRun releases
  // them at 10 s.
  if (isUsedFreeze != 1) isFreezeTime = false;
}

void Menu::StartAnimateFreezeTime() { StartCoroutine(FreezeRun()); }

gf::Routine Menu::FreezeRun() {
  LevelLinks::PlaySfx(LevelLinks::Sfx::Bling);
  FreezeParticles* fx = particleFreeSpin ? particleFreeSpin->GetComponent<FreezeParticles>() : nullptr;
  if (fx) fx->Play();
  // A return to white from an earlier freeze may still be running, and two tweens would both write
  // backgroundColor.
  if (bgTween_) bgTween_->Kill();
  if (!colorsBG.keys.empty())
    bgTween_ = gf::Tween::Along(life(), gameObject(), colorsBG, [this](gf::Color c) { backgroundColor = c; }, kToTint)
                   ->SetEase(gf::Ease::Linear);
  // Tells Announce and BackNormal to leave isFreezeTime set when they end during the freeze.
  isUsedFreeze = 1;
  isFreezeTime = true;
  PlayCaption("FreezeTime");
  PlayCaption("isUsedtxt");
  co_await gf::Seconds(kFreezeSeconds);
  if (fx) fx->Stop();
  // Read after the wait, so the fade starts from the colour reached by then, whatever the gradient
  // ended on.
  const gf::Color from = backgroundColor;
  if (bgTween_) bgTween_->Kill();
  // This tween is not tied to life() as the first one is, so it may still run after the Menu is
  // gone; the weak reference lets it notice that.
  gf::Weak<Menu> self(this);
  bgTween_ = gf::Tween::Value(0, 1, kToWhite, [self, from](float k) {
               if (!self) return;
               // Each channel covers the share k of its distance to 1: from 0.2, k = 0.5 gives 0.6
               // and k = 1 gives 1.
               self->backgroundColor = {from.r + (1 - from.r) * k, from.g + (1 - from.g) * k,
                                        from.b + (1 - from.b) * k, from.a + (1 - from.a) * k};
             })->SetEase(gf::Ease::Linear);
  // The clocks move again as the fade begins, not when it ends.
  isFreezeTime = false;
  isUsedFreeze = 0;
}

// ---- purchases ----

void Menu::BuyArmed(int j, int* flag, void (Menu::*announce)()) {
  // Read once, so the amount tested, shown and charged is the same.
  const int price = PriceOf(j);
  if (!MayBuy(price)) return;
  ShowReduceCoinsTxt(static_cast<float>(price));
  (this->*announce)();
  Click();
  Charge(price);
  // Follows Charge so that the texts show the reduced balance.
  UpdateCoinsTextInMain();
  *flag = 1;
  // No ActivateAllLater here, unlike the two instant boosters below: this one stays armed, and the
  // other buttons stay unusable until CheckForActiveAllItem is called.
  CheckForChoosenBtns(j);
}

// In these four calls the index picks both the price label and the button left usable, so it has
// to belong to the same booster as the flag and the announcement.
void Menu::ClickedIsGodLightingItem() { BuyArmed(kZeus, &isGodLighting, &Menu::StartAnimateZeusBolt); }
void Menu::ClickedIsBoomItem() { BuyArmed(kBomb, &isBoom, &Menu::StartAnimateAresBomb); }
void Menu::ClickedIsRowlightingItem() { BuyArmed(kRow, &isRowLighting, &Menu::StartAnimateThunderRow); }
void Menu::ClickedIsColumnlightingItem() { BuyArmed(kColumn, &isColumnLighting, &Menu::StartAnimateThunderColumn); }

void Menu::ClickedIsTimeBonuslightingItem() {
  const int price = PriceOf(kTime);
  if (!MayBuy(price)) return;
  ShowReduceCoinsTxt(static_cast<float>(price));
  StartAnimateTimeBonus();
  Click();
  Charge(price);
  UpdateCoinsTextInMain();
  isTimeBonus = 1;
  // AddTime does not look at isFreezeTime, so the seconds are added even while the announcement
  // holds the countdown.
  timeinc(20);
  CheckForChoosenBtns(kTime);
  // Slightly longer than the 1.9 s announcement, so the buttons return once the clocks run again.
  ActivateAllLater(2);
}

void Menu::ClickedIsFreezeTimeItem() {
  const int price = PriceOf(kFreeze);
  if (!MayBuy(price)) return;
  ShowReduceCoinsTxt(static_cast<float>(price));
  Click();
  Charge(price);
  UpdateCoinsTextInMain();
  StartAnimateFreezeTime();
  CheckForChoosenBtns(kFreeze);
  // The buttons return after 2 s of the 10 s freeze, so another booster can be bought and
  // announced while it lasts.
  ActivateAllLater(2);
}

void Menu::Keys() {
  // Letters typed into a field (the card form over the level) are text, not purchases.
  if (gf::ui::EventSystem::focused()) return;
  // A key runs the same purchase as its booster's click method, price and balance tests included,
  // so without enough gems it opens the shop.
  if (gf::Input::GetKeyDown(gf::Key::Space)) ClickedIsColumnlightingItem();
  if (gf::Input::GetKeyDown(gf::Key::A)) ClickedIsRowlightingItem();
  if (gf::Input::GetKeyDown(gf::Key::S)) ClickedIsBoomItem();
  if (gf::Input::GetKeyDown(gf::Key::D)) ClickedIsGodLightingItem();
}

// The deposit panel: the package's price and the two payment channels. PayPal is charged here
// (game-server or pay-centre path by the configuration); the card channel opens the card form.
#pragma once
#include <memory>
#include <string>

#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "gameserver/charge_messages.hpp"
#include "gameserver/charge_records.hpp"
#include "paycentre/pay_center_response.hpp"

class DepositInfoUI : public gf::PersistentSingleton<DepositInfoUI> {
 public:
  static constexpr const char* channel_key_paypal = "paypal";
  static constexpr const char* channel_key_credit_card = "credit_card";

  gf::Weak<gf::ui::Text> text_amount;
  gf::Weak<gf::ui::Button> OnPaypal, OnCredit, closeBtn, contactUsBtn;
  // The package being bought, kept from Show until the next Show.
  NetWork::Commodity commodity;
  // The last game-server charge answer.
  static inline std::shared_ptr<NetWork::ChargeCreateResponse> chargeCreateResponse;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() { chargeCreateResponse = nullptr; }

  // Creates the panel object (hidden, kept across scene loads).
  static gf::GameObject* Create();

  // Keeps the commodity and shows the panel over the current scene.
  void Show(const NetWork::Commodity& commodity);
  void ClosePanel(bool isRealClose);
  void CloseUI() { ClosePanel(false); }
  void Hide() { ClosePanel(false); }
  bool IsShown() const;
  void OnCharge(const std::string& channel_key);

  // The charge data of a PayPal click: a new app order id each time.
  NetWork::DepositChargeData PaypalChargeData() const;

  void OnEnable() override;

 protected:
  void OnSingletonAwake() override;

 private:
  void OnPaypalCharge_BS(const NetWork::DepositChargeData& data);
  void LaunchPaypalCharge_PayC(const NetWork::DepositChargeData& data);
  void OnPaypalLaunched_PayC(const std::string& key, const NetWork::DepositChargeData& data,
                             const NetWork::Commodity& c, const NetWorkPayC::LaunchPaypalResponse& r);
  void ConfirmCommitPaypalCharge_PayC(const std::string& key, const std::string& order_no, const NetWork::Commodity& c);
  // The order of a click whose journal entry is still on its way to the disk: a second click
  // meanwhile is ignored.
  std::string opening_;
};

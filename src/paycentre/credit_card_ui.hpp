// The card form: six checked fields, the CVC hint, and the card charge on the pay centre with
// the step it answers (a page in the checkout, a page in the browser, or an order query).
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/scroll_view.hpp"
#include "gameserver/charge_records.hpp"
#include "paycentre/base_cell.hpp"
#include "paycentre/pay_center_response.hpp"

class CreditCardUI : public gf::PersistentSingleton<CreditCardUI> {
 public:
  // Not a page of this game: the pay centre is told where to call back, and nothing answers.
  static constexpr const char* CallbackUrl = "https://callback.invalid/gemfall";

  std::unique_ptr<NoticeInputField> if_cardnumber, if_carddate, if_cardcvc, if_firstname, if_lastname, if_email;
  gf::Weak<gf::ui::ScrollView> scrollRect;
  gf::Weak<gf::ui::Button> btn_confirm, closeBtn;
  gf::Weak<gf::GameObject> gob_ClickCVC, tf_floatCVC;
  int checkCount = 0;
  std::string backShowUI;
  std::optional<NetWorkPayC::LaunchCreditCardResponse> launchCreditCardPayResponse;
  static inline bool IsBrowserMode = false;
  static inline NetWork::Commodity commodity;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() {
    IsBrowserMode = false;
    commodity = {};
  }

  static gf::GameObject* Create();

  void Show(const NetWork::Commodity& c);
  void OnConfirm();
  void OnCloseBtn() { ClosePanel(); }
  void ClosePanel();
  void CloseUI() {
    backShowUI.clear();
    ClosePanel();
  }
  bool IsShown() const { return gameObject()->activeSelf(); }
  void ShowFloatCVC();
  void HideFloatCVC();

  bool CheckCardNumber(bool showR);
  bool CheckDateLen7(bool showR);
  bool CheckCVC(bool showR);
  bool CheckFirstName(bool showR);
  bool CheckLastName(bool showR);
  bool CheckEmail(bool showR);

  // The rules themselves: "" when valid, else the message shown under the field.
  static std::string CardNumberError(const std::string& text);
  static std::string DateError(const std::string& text, int currentYear);
  static bool Luhn(const std::string& digits);
  static int CurrentYear();

  // The charge data of a confirm: a new app order id each time.
  NetWork::DepositChargeData ChargeData() const;
  // The launch parameters in the order they are sent.
  NetWork::ParamList LaunchParams(const NetWork::DepositChargeData& data) const;

  void OnEnable() override;
  void Update() override;

 protected:
  void OnSingletonAwake() override;

 private:
  void OnLaunchAnswer(const std::string& key, const NetWork::DepositChargeData& data, const std::string& text);
  void OnLaunchStep(const std::string& key, const NetWork::DepositChargeData& data,
                    const NetWorkPayC::LaunchCreditCardResponse& r);
  void ConfirmCommit_PayC(const std::string& key, const std::string& order_no);
  std::string opening_;     // the order of a confirm whose journal entry is on its way to the disk
  std::string browserKey_;  // the order whose page is open in the browser
  int focusSeen_ = 0;
};

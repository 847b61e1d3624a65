/*
 * Runs the card payment form from typing to the charge's confirmation. Create builds the panel and
 * OnSingletonAwake connects its fields; Show opens it empty for one commodity, and Update checks
 * the fields each frame and enables the confirm button when all pass. OnConfirm has the order
 * journaled before the launch request goes out, OnLaunchAnswer stores the order number,
 * OnLaunchStep follows the step the answer names, and ConfirmCommit_PayC asks for the result. The
 * app's order id serves as the journal key through the whole chain.
 */
#include "paycentre/credit_card_ui.hpp"

#include <ctime>
#include <fmt/format.h>
#include <regex>

#include "engine/input.hpp"
#include "engine/tween.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui_state.hpp"
#include "paycentre/deposit_flow.hpp"
#include "paycentre/deposit_info_ui.hpp"
#include "paycentre/deposit_journal.hpp"
#include "paycentre/deposit_look.hpp"
#include "paycentre/pay_center_manager.hpp"
#include "paycentre/pay_center_request.hpp"
#include "paycentre/web_view_canvas.hpp"
#include "platform/system/system_services.hpp"
#include "util/debug_log.hpp"
#include "util/helper_funcs.hpp"

using namespace DepositLook;
using gf::ui::Anchor;

namespace {

constexpr float kFieldHeight = 205;  // all six fit the scroll view without scrolling

// One field: its title, the input, and the notice under it with its right and wrong marks.
gf::GameObject* Field(gf::GameObject* content, const char* name, int index, const char* placeholder, int limit) {
  auto* go = gf::GameObject::Create(name, content);
  // Fields stack downwards from the top: index 2 sits at -20 - 2 * 205 = -430, and the height of
  // 195 leaves a gap of 10.
  go->AddComponent<gf::ui::Widget>()->Place(Anchor::Top, {0, -20 - index * kFieldHeight}, {820, kFieldHeight - 10});
  // NoticeInputField looks these children up by name: Title, InputField and Notice, with W, R and
  // Text inside the notice. Renaming one here silently disconnects it.
  auto* title = Label(go, "Title", "", 40, Anchor::TopLeft, {0, 0}, {600, 56});
  title->align = gf::TextAlign::Left;
  title->color = gf::Color{0.85f, 0.85f, 0.95f, 1};
  auto* in = Input(go, "InputField", placeholder, Anchor::TopLeft, {0, -52}, {820, 96});
  in->characterLimit = limit;
  auto* notice = gf::GameObject::Create("Notice", go);
  notice->AddComponent<gf::ui::Widget>()->Place(Anchor::TopLeft, {0, -150}, {820, 46});
  auto* w = Label(notice, "W", "x", 40, Anchor::Left, {20, 0}, {40, 50});
  w->color = gf::Color{1, 0.35f, 0.35f, 1};
  auto* r = Label(notice, "R", "ok", 36, Anchor::Left, {20, 0}, {60, 50});
  r->color = gf::Color{0.4f, 1, 0.5f, 1};
  auto* text = Label(notice, "Text", "", 34, Anchor::Left, {400, 0}, {720, 50});
  text->align = gf::TextAlign::Left;
  text->color = gf::Color{1, 0.75f, 0.75f, 1};
  return go;
}

}  // namespace

gf::GameObject* CreditCardUI::Create() {
  auto* go = gf::GameObject::Create("CreditCardUI");
  Dimmer(go);
  auto* main = Card(go, "No_Main", {0, 0}, {960, 1700});
  Label(main, "Title", "Pay by card", 64, Anchor::Top, {0, -70}, {800, 90})->color = kAccent;
  auto* sv = gf::GameObject::Create("ScrollView", main);
  auto* scroll = sv->AddComponent<gf::ui::ScrollView>();
  scroll->Place(Anchor::Top, {0, -150}, {880, 1280});
  auto* content = gf::GameObject::Create("Content", sv);
  auto* cw = content->AddComponent<gf::ui::Widget>();
  cw->Place(Anchor::Top, {0, 0}, {880, 6 * kFieldHeight + 40});
  scroll->content = cw;
  // 23 characters hold 19 digits in groups of four: four full groups with their spaces take 20,
  // and three digits remain.
  Field(content, "InputField_Number", 0, "4242 4242 4242 4242", 23);
  Field(content, "InputField_Date", 1, "MM/YY", 7);
  auto* cvc = Field(content, "InputField_CVC", 2, "123", 4);
  Field(content, "InputField_First", 3, "First name", 40);
  Field(content, "InputField_Last", 4, "Last name", 40);
  Field(content, "InputField_Email", 5, "name@example.com", 80);
  MakeButton(cvc->FindChild("Title"), "HelpBtn", "?", "ShowFloatCVC", Anchor::Right, {-250, 0}, {56, 56}, kGrey);
  auto* hint = Card(cvc, "FloatCVC", {200, -40}, {520, 300}, gf::Color{0.95f, 0.95f, 1, 1});
  Label(hint, "Text", "<color=#222244FF>The three digits on the back of your card, next to the signature</color>", 36,
        Anchor::Stretch, {0, 0}, {-40, -40});
  MakeButton(main, "OnConfirm", "Confirm", "", Anchor::Bottom, {0, 90}, {700, 150}, kCardBlue);
  MakeButton(main, "_OnClose_", "X", "", Anchor::TopRight, {-20, -20}, {110, 110}, kGrey);
  // The catcher that closes the hint: over the whole form, under the hint itself.
  auto* click = MakeButton(go, "ClickCVC", "", "", Anchor::Stretch, {0, 0}, {0, 0}, gf::Color{0, 0, 0, 0.01f});
  (void)click;
  // Sorting goes panel +10, catcher +11, hint +12. The two special cases come after the panel's
  // own order, so that it can't overwrite them.
  Order(go, kPanelOrder + 10);
  for (auto* w : hint->GetComponentsInChildren<gf::ui::Widget>(true)) w->sortingOrder = kPanelOrder + 12;
  go->FindChild("ClickCVC")->GetComponent<gf::ui::Widget>()->sortingOrder = kPanelOrder + 11;
  // Comes last because the form's awake step finds the finished children by path.
  go->AddComponent<CreditCardUI>();
  return go;
}

void CreditCardUI::OnSingletonAwake() {
  gf::GameObject* go = gameObject();
  gf::GameObject* sv = go->FindChild("No_Main/ScrollView");
  if (sv) scrollRect = sv->GetComponent<gf::ui::ScrollView>();
  // Gives null when the scroll view or the child is absent, which NoticeInputField accepts,
  // leaving that field without an input.
  auto field = [sv](const char* name) { return sv ? sv->FindChild(std::string("Content/") + name) : nullptr; };
  if_cardnumber = std::make_unique<NoticeInputField>(field("InputField_Number"), "Card Number", NIFType::CardNumber);
  if_carddate = std::make_unique<NoticeInputField>(field("InputField_Date"), "Vaild Thru", NIFType::CreditDate);
  if_cardcvc = std::make_unique<NoticeInputField>(field("InputField_CVC"), "CVC", NIFType::CVC);
  if_firstname = std::make_unique<NoticeInputField>(field("InputField_First"), "First Name", NIFType::EnName);
  if_lastname = std::make_unique<NoticeInputField>(field("InputField_Last"), "Last Name", NIFType::EnName);
  if_email = std::make_unique<NoticeInputField>(field("InputField_Email"), "Email", NIFType::Email);
  // Update sets or clears the notices each frame, so typing doesn't need to clear them.
  for (auto* f : {if_cardnumber.get(), if_carddate.get(), if_cardcvc.get(), if_firstname.get(), if_lastname.get(),
                  if_email.get()})
    f->InputClearNotice = false;
  auto button = [go](const std::string& path) -> gf::ui::Button* {
    gf::GameObject* o = go->FindChild(path);
    return o ? o->GetComponent<gf::ui::Button>() : nullptr;
  };
  btn_confirm = button("No_Main/OnConfirm");
  closeBtn = button("No_Main/_OnClose_");
  if (auto* b = btn_confirm.get()) b->Bind("OnConfirm", [this] { OnConfirm(); });
  if (gf::GameObject* cvc = field("InputField_CVC")) {
    if (gf::GameObject* help = cvc->FindChild("Title/HelpBtn"))
      if (auto* b = help->GetComponent<gf::ui::Button>()) b->Bind("ShowFloatCVC", [this] { ShowFloatCVC(); });
    tf_floatCVC = cvc->FindChild("FloatCVC");
  }
  gob_ClickCVC = go->FindChild("ClickCVC");
  if (gob_ClickCVC)
    if (auto* b = gob_ClickCVC->GetComponent<gf::ui::Button>()) b->Bind("HideFloatCVC", [this] { HideFloatCVC(); });
  if (auto* b = closeBtn.get()) b->Bind("CloseCreditCard", [this] { OnCloseBtn(); });
  if (gob_ClickCVC) gob_ClickCVC->SetActive(false);
  if (tf_floatCVC) tf_floatCVC->SetActive(false);
  go->SetActive(false);
}

void CreditCardUI::Show(const NetWork::Commodity& c) {
  IsBrowserMode = false;
  commodity = c;
  backShowUI = "DepositInfoUI";
  gameObject()->SetActive(true);
  OnEnable();  // empty fields on every visit, also when the form was open already
  gf::UiState::OpenPanel(gameObject());
}

void CreditCardUI::OnEnable() {
  // A card number never outlives a visit to the form.
  for (auto* f : {if_cardnumber.get(), if_carddate.get(), if_cardcvc.get(), if_firstname.get(), if_lastname.get(),
                  if_email.get()})
    if (f) f->SetValueNoNotify("");
  if (auto* b = btn_confirm.get()) b->gameObject()->SetActive(true);
}

void CreditCardUI::ClosePanel() {
  gf::UiState::ClosePanel(gameObject());
  gameObject()->SetActive(false);
  // backShowUI works only as a flag here: any text in it leads back to the deposit panel with the
  // same commodity, and an empty one just closes.
  if (!backShowUI.empty() && DepositInfoUI::Instance) DepositInfoUI::Instance->Show(commodity);
}

void CreditCardUI::Update() {
  checkCount = 0;
  struct Check {
    NoticeInputField* field;
    bool (CreditCardUI::*check)(bool);
  };
  // Pairs each field with its check so that one loop treats them alike. The 6 compared below is
  // this table's length and must change with it.
  const Check checks[] = {{if_cardnumber.get(), &CreditCardUI::CheckCardNumber},
                          {if_carddate.get(), &CreditCardUI::CheckDateLen7},
                          {if_cardcvc.get(), &CreditCardUI::CheckCVC},
                          {if_firstname.get(), &CreditCardUI::CheckFirstName},
                          {if_lastname.get(), &CreditCardUI::CheckLastName},
                          {if_email.get(), &CreditCardUI::CheckEmail}};
  for (const Check& c : checks) {
    if (!c.field) continue;
    // An empty field shows no error yet, but it isn't counted either, so the button stays off.
    if (c.field->Value().empty()) c.field->ClearNotice();
    else if ((this->*c.check)(true)) ++checkCount;
  }
  if (auto* b = btn_confirm.get()) b->interactable = checkCount == 6;

  // Back from the browser: the order is asked once.
  const int gains = gf::Input::focusGains();
  // The new count is taken over even when no browser is awaited, so an old focus gain isn't
  // mistaken for a later return.
  if (gains != focusSeen_) {
    focusSeen_ = gains;
    if (IsBrowserMode && launchCreditCardPayResponse) {
      IsBrowserMode = false;
      ConfirmCommit_PayC(browserKey_, launchCreditCardPayResponse->data.order_no);
    }
  }
}

// ---- checks ----

bool CreditCardUI::Luhn(const std::string& digits) {
  // Luhn's checksum runs from the right and doubles every second digit. For 59, the 9 stays, the 5
  // becomes 10 and then 1, and the sum of 10 passes. Empty input sums to 0 and passes too, so
  // CardNumberError asks for at least 14 digits as well.
  int sum = 0;
  bool doubled = false;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it < '0' || *it > '9') return false;
    int d = *it - '0';
    if (doubled) {
      d *= 2;
      if (d >= 10) d -= 9;
    }
    sum += d;
    doubled = !doubled;
  }
  return sum % 10 == 0;
}

std::string CreditCardUI::CardNumberError(const std::string& text) {
  std::string d;
  for (char c : text)
    if (c != ' ') d += c;
  if (d.size() < 14 || !Luhn(d)) return "Please enter the correct credit card number";
  return {};
}

// An empty result means the date passes. 05/27 and 05/2027 fit by length; 5/27 has a slash but
// only four characters, so it gets the message about the year's digits.
std::string CreditCardUI::DateError(const std::string& text, int currentYear) {
  const size_t slash = text.find('/');
  if (text.size() < 4 || slash == std::string::npos) return "Please enter the correct credit card date";
  if (text.size() != 5 && text.size() != 7) return "Please enter 2 or 4 digit year";
  const std::string yearText = text.substr(slash + 1);
  // stoi throws on empty or non-numeric text, and 1234/ would reach it with an empty year, so the
  // digits are checked first.
  bool number = !yearText.empty() && yearText.size() <= 4;
  for (char c : yearText) number = number && c >= '0' && c <= '9';
  if (!number) return "Please enter the correct year";
  int year = std::stoi(yearText);
  // Two-digit years count from 2000, so 27 becomes 2027. The range test has to follow, since 27
  // itself would lie before currentYear.
  if (year <= 99) year += 2000;
  if (year > 2099 || year < currentYear) return "Please enter the correct year";
  return {};
}

int CreditCardUI::CurrentYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

namespace {
// Turns a check's result into the field's notice. showR only decides whether a pass shows the
// right mark; a failure shows its message either way. A missing field fails, which keeps the
// confirm button off.
bool Report(NoticeInputField* f, const std::string& error, bool showR) {
  if (!f) return false;
  if (!error.empty()) {
    f->SetW(error);
    return false;
  }
  if (showR) f->SetR("");
  return true;
}
}  // namespace

bool CreditCardUI::CheckCardNumber(bool showR) {
  return Report(if_cardnumber.get(), CardNumberError(if_cardnumber ? if_cardnumber->Value() : ""), showR);
}
bool CreditCardUI::CheckDateLen7(bool showR) {
  return Report(if_carddate.get(), DateError(if_carddate ? if_carddate->Value() : "", CurrentYear()), showR);
}
bool CreditCardUI::CheckCVC(bool showR) {
  const bool ok = if_cardcvc && if_cardcvc->Value().size() >= 3;
  return Report(if_cardcvc.get(), ok ? "" : "Please enter the correct credit card CVC", showR);
}
bool CreditCardUI::CheckFirstName(bool showR) {
  const bool ok = if_firstname && !if_firstname->Value().empty();
  return Report(if_firstname.get(), ok ? "" : "Please enter the correct First Name", showR);
}
bool CreditCardUI::CheckLastName(bool showR) {
  const bool ok = if_lastname && !if_lastname->Value().empty();
  return Report(if_lastname.get(), ok ? "" : "Please enter the correct Last Name", showR);
}
bool CreditCardUI::CheckEmail(bool showR) {
  const bool ok = if_email && HelperFuncs::IsEmailString(if_email->Value());
  return Report(if_email.get(), ok ? "" : "Email format is not correct", showR);
}

// ---- CVC hint ----

void CreditCardUI::ShowFloatCVC() {
  // The hint grows in 0.3 s, waits 2 s and shrinks in 0.2 s, so it leaves on its own after 2.5 s.
  // The catcher is switched on and off with it, as it would otherwise keep taking the form's taps.
  gf::GameObject* hint = tf_floatCVC.get();
  if (!hint) return;
  if (gob_ClickCVC) gob_ClickCVC->SetActive(true);
  hint->SetActive(true);
  // Stops tweens of an earlier show or hide, which would otherwise work on the same scale and
  // could close the reopened hint.
  gf::Tween::KillTweensOf(hint);
  hint->localScale = {1, 0, 1};
  gf::Weak<gf::GameObject> h(hint), click = gob_ClickCVC;
  gf::Tween::ScaleYTo(hint, 1, 0.3f)->SetEase(gf::Ease::OutBack)->OnComplete([h, click] {
    if (!h) return;
    gf::Tween::ScaleYTo(h.get(), 0, 0.2f)->SetDelay(2)->SetEase(gf::Ease::InBack)->OnComplete([h, click] {
      if (h) h->SetActive(false);
      if (click) click->SetActive(false);
    });
  });
}

void CreditCardUI::HideFloatCVC() {
  gf::GameObject* hint = tf_floatCVC.get();
  if (!hint) return;
  // Also stops the delayed shrink that ShowFloatCVC may have pending, so only this one closes the
  // hint.
  gf::Tween::KillTweensOf(hint);
  gf::Weak<gf::GameObject> h(hint), click = gob_ClickCVC;
  gf::Tween::ScaleYTo(hint, 0, 0.2f)->SetEase(gf::Ease::InBack)->OnComplete([h, click] {
    if (h) h->SetActive(false);
    if (click) click->SetActive(false);
  });
}

// ---- the charge ----

NetWork::DepositChargeData CreditCardUI::ChargeData() const {
  NetWork::DepositChargeData d;
  d.name = "credit_card";
  // An order id is requested on each call, so OnConfirm calls this once and passes the same data
  // on to the request, the journal and the answer.
  d.app_order_id = HelperFuncs::GenerateOrderId(HelperFuncs::GetUserId());
  d.amount = commodity.amount;
  d.call_back_url = CallbackUrl;
  d.currency = "USD";
  d.charge_id = commodity.id;
  return d;
}

NetWork::ParamList CreditCardUI::LaunchParams(const NetWork::DepositChargeData& data) const {
  // Splits the date at the slash: 05/27 gives month 05 and year 27, and the length of 5 marks the
  // short form, which becomes 2027. 05/2027 passes through unchanged.
  const std::string date = if_carddate ? if_carddate->Value() : "";
  const size_t slash = date.find('/');
  const std::string month = slash == std::string::npos ? date : date.substr(0, slash);
  std::string year = slash == std::string::npos ? "" : date.substr(slash + 1);
  if (date.size() == 5) year = "20" + year;
  NetWork::ParamList p;
  p.emplace_back("app_order_id", data.app_order_id);
  p.emplace_back("amount", data.amount);
  p.emplace_back("callback_url", data.call_back_url);
  p.emplace_back("currency", data.currency);
  p.emplace_back("country", std::string("US"));
  p.emplace_back("card_number", if_cardnumber ? if_cardnumber->ToCardNumber() : std::string());
  p.emplace_back("cvc", if_cardcvc ? if_cardcvc->Value() : std::string());
  p.emplace_back("year", year);
  p.emplace_back("month", month);
  p.emplace_back("first_name", if_firstname ? if_firstname->Value() : std::string());
  p.emplace_back("last_name", if_lastname ? if_lastname->Value() : std::string());
  p.emplace_back("email", if_email ? if_email->Value() : std::string());
  p.emplace_back("white_list", std::string());
  return p;
}

void CreditCardUI::OnConfirm() {
  const NetWork::DepositChargeData data = ChargeData();
  // The order id doubles as the journal key, so the later callbacks can name the entry without
  // holding the form.
  const std::string key = data.app_order_id;
  const gf::Weak<CreditCardUI> self(this);
  auto req = std::make_shared<NetWorkPayC::LaunchCreditCardRequest>([self, key, data](const std::string& text) {
    // The answer may arrive after the form is gone; then only the journal entry is released.
    if (CreditCardUI* form = self.get()) form->OnLaunchAnswer(key, data, text);
    else DepositJournal::Release(key);
  });
  for (auto& [k, v] : LaunchParams(data)) req->AddParam(k, v);
  req->SetWaitName("CreditCardUI");
  req->OnNoAnswer = [key] {
    DepositJournal::Release(key);
    DepositFlow::ShowNoAnswer();
  };
  // A confirm while the order is being written down or its launch is in flight is ignored.
  if (!opening_.empty() || NetWorkPayC::PayCenterManager::uniqueAPIs.count(req->api)) return;
  // On disk before the charge is sent; the card data stays out of it.
  DepositOrder o;
  o.key = key;
  o.app_order_id = key;
  o.path = DepositJournal::PathPayCentre;
  o.channel = "credit_card";
  o.commodity = commodity;
  o.currency = data.currency;
  o.callback_url = data.call_back_url;
  // Set before the call below, because its callback clears it: set afterwards, it could stay
  // filled and block every later confirm.
  opening_ = key;
  // The callback frees the form for another confirm and reports whether it is still there and
  // shown.
  DepositFlow::OpenThenLaunch(o, req, [self] {
    CreditCardUI* form = self.get();
    if (!form) return false;
    form->opening_.clear();
    return form->IsShown();
  });
}

void CreditCardUI::OnLaunchAnswer(const std::string& key, const NetWork::DepositChargeData& data,
                                  const std::string& text) {
  auto r = NetWorkPayC::PayCenterResponse::ToObject<NetWorkPayC::LaunchCreditCardResponse>(text);
  // Stored before any step runs, since Update takes the order number from it after a browser
  // visit.
  launchCreditCardPayResponse = r;
  const gf::Weak<CreditCardUI> self(this);
  // A failure may still carry an order number. Without one there is nothing to ask, so the entry
  // is closed and the empty number leads to the failure message; with one, the order is still
  // asked after saving.
  if (r.IsFailed()) {
    DebugLog::LogWarning(fmt::format("{}OnConfirm_PayC: status={} {}</color>", DebugLog::DepositError, r.Status(),
                                     r.ErrorString()));
    if (r.data.order_no.empty()) {
      DepositJournal::Close(key, "launch failed");
      ConfirmCommit_PayC(key, "");
      return;
    }
    // The order is asked once its number is on disk.
    DepositJournal::SetOrderNo(key, r.data.order_no, [self, key, no = r.data.order_no](bool saved) {
      // Asking needs both the saved number and the form. If either is missing the key is released,
      // and only a failed save shows a message.
      CreditCardUI* form = self.get();
      if (saved && form) {
        form->ConfirmCommit_PayC(key, no);
        return;
      }
      DepositJournal::Release(key);
      if (!saved) DepositFlow::ShowCheckedLater();
    });
    return;
  }
  DebugLog::Log(std::string(DebugLog::Deposit) + "OnConfirm_PayC.order_no => " + r.data.order_no + DebugLog::End);
  // The page opens, the browser is given it or the order is asked once its number is on disk.
  DepositJournal::SetOrderNo(key, r.data.order_no, [self, key, data, r](bool saved) {
    CreditCardUI* form = self.get();
    if (saved && form) {
      form->OnLaunchStep(key, data, r);
      return;
    }
    DepositJournal::Release(key);
    if (!saved) DepositFlow::ShowCheckedLater();
  });
}

void CreditCardUI::OnLaunchStep(const std::string& key, const NetWork::DepositChargeData& data,
                                const NetWorkPayC::LaunchCreditCardResponse& r) {
  // The answer's step picks the path: a page inside the app, the result at once, the system
  // browser, or a failure. An unknown step releases the key and shows nothing.
  const std::string& step = r.data.step;
  if (step == "webview") {
    WebViewParams p;
    p.deposite_type = "credit_card";
    p.order_no = r.data.order_no;
    p.order_id = data.app_order_id;
    p.url = r.data.url;
    p.charge_id = data.charge_id;
    p.sub_string = r.data.monitor.sub_string;
    p.javascripts = r.data.HelperToJavaScript();
    p.currency = data.currency;
    if (WebViewCanvas::Instance) WebViewCanvas::Instance->Show(commodity, p);
  } else if (step == "complete") {
    ConfirmCommit_PayC(key, r.data.order_no);
  } else if (step == "browser") {
    IsBrowserMode = true;
    browserKey_ = key;
    // The current count is noted before the browser opens, so only a focus gain after this point
    // counts as the return.
    focusSeen_ = gf::Input::focusGains();
    if (!gf::System::Get().OpenURL(r.data.url))
      DebugLog::LogWarning(std::string(DebugLog::DepositWarning) + "the payment page could not be handed to the browser" +
                           DebugLog::End);
  } else if (step == "wait_form") {
    DepositJournal::Close(key, "wait_form");
    DepositJournal::Release(key);
    DepositFlow::ShowFailed();
    DepositFlow::ChargeFailed(commodity, -1, "OnSelectChargeStep_PayC wait_form", false);
  } else {
    DepositJournal::Release(key);
  }
}

void CreditCardUI::ConfirmCommit_PayC(const std::string& key, const std::string& order_no) {
  // An empty number can't be asked; the launch failure path relies on this by passing one to end
  // here.
  if (order_no.empty()) {
    DebugLog::Log("ConfirmCommit_PayC order_no = null");
    DepositJournal::Release(key);
    DepositFlow::ShowFailed();
    return;
  }
  const gf::Weak<CreditCardUI> self(this);
  DepositFlow::ConfirmPayCentreOrder(key, order_no, commodity, "CreditCardUI", [self] {
    CreditCardUI* form = self.get();
    if (!form) return;
    // ClosePanel reads backShowUI, so it has to be emptied first.
    form->backShowUI.clear();  // a paid order does not go back to the deposit panel
    form->ClosePanel();
  });
}

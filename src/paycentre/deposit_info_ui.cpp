/*
 * Builds the deposit panel and turns a click on a channel into a charge for the package that Show
 * stored. The card channel passes the package to the card form. PayPal goes either to the game
 * server, which answers with a page to open, or to the pay centre, whose answer names the next
 * step. On both PayPal paths the order is in the journal before the web page opens. Answers come
 * back later, so the callbacks work on copies of the package, and the pay-centre ones reach the
 * panel through a weak reference.
 */
#include "paycentre/deposit_info_ui.hpp"

#include <fmt/format.h>

#include "engine/ui/image.hpp"
#include "engine/ui_state.hpp"
#include "gameserver/http_manager.hpp"
#include "paycentre/contact_us_ui.hpp"
#include "paycentre/credit_card_ui.hpp"
#include "paycentre/deposit_flow.hpp"
#include "paycentre/deposit_journal.hpp"
#include "paycentre/deposit_look.hpp"
#include "paycentre/function_define.hpp"
#include "paycentre/pay_center_manager.hpp"
#include "paycentre/pay_center_request.hpp"
#include "paycentre/web_view_canvas.hpp"
#include "util/debug_log.hpp"
#include "util/helper_funcs.hpp"

using namespace DepositLook;
using gf::ui::Anchor;

gf::GameObject* DepositInfoUI::Create() {
  auto* go = gf::GameObject::Create("DepositInfoUI");
  Dimmer(go);
  auto* main = Card(go, "No_Main", {0, 0}, {900, 1000});
  Label(main, "Title", "Buy gems", 72, Anchor::Top, {0, -90}, {800, 110})->color = kAccent;
  auto* info = gf::GameObject::Create("Info", main);
  info->AddComponent<gf::ui::Widget>()->Place(Anchor::Stretch, {0, 0}, {0, 0});
  auto* amount = gf::GameObject::Create("Amount", info);
  amount->AddComponent<gf::ui::Widget>()->Place(Anchor::Top, {0, -250}, {800, 160});
  Label(amount, "Gems", "", 52, Anchor::Top, {0, 0}, {800, 70});
  Label(amount, "Value", "", 80, Anchor::Bottom, {0, 0}, {800, 100})->color = gf::Color::White();
  auto* channels = gf::GameObject::Create("Channels", info);
  channels->AddComponent<gf::ui::Widget>()->Place(Anchor::Center, {0, -60}, {800, 360});
  MakeButton(channels, "OnPaypal", "PayPal", "", Anchor::Top, {0, 0}, {700, 150}, kPaypal);
  MakeButton(channels, "OnCredit", "Credit card", "", Anchor::Bottom, {0, 0}, {700, 150}, kCardBlue);
  MakeButton(main, "OnClose", "X", "", Anchor::TopRight, {-20, -20}, {110, 110}, kGrey);
  auto* contact = gf::GameObject::Create("Contact", main);
  contact->AddComponent<gf::ui::Widget>()->Place(Anchor::Bottom, {0, 70}, {700, 100});
  auto* cb = MakeButton(contact, "Button", "Contact us", "ContactUs", Anchor::Stretch, {0, 0}, {0, 0},
                        gf::Color{0, 0, 0, 0});
  cb->labelSize = 40;
  cb->labelColor = kAccent;
  cb->gameObject()->AddComponent<ContactUsUI>();
  Order(go, kPanelOrder);
  // Added after the whole tree is built, because OnSingletonAwake finds the controls by their
  // paths in it.
  go->AddComponent<DepositInfoUI>();
  return go;
}

// Finds the controls by the object names given in Create, so a rename there needs the same change
// here. A control that is not found leaves its weak pointer empty, and the binding and text code
// skips it.
void DepositInfoUI::OnSingletonAwake() {
  gf::GameObject* go = gameObject();
  auto button = [go](const char* path) -> gf::ui::Button* {
    gf::GameObject* o = go->FindChild(path);
    return o ? o->GetComponent<gf::ui::Button>() : nullptr;
  };
  if (gf::GameObject* t = go->FindChild("No_Main/Info/Amount/Value")) text_amount = t->GetComponent<gf::ui::Text>();
  OnPaypal = button("No_Main/Info/Channels/OnPaypal");
  OnCredit = button("No_Main/Info/Channels/OnCredit");
  closeBtn = button("No_Main/OnClose");
  contactUsBtn = button("No_Main/Contact/Button");
  if (auto* b = OnPaypal.get()) b->Bind(channel_key_paypal, [this] { OnCharge(channel_key_paypal); });
  if (auto* b = OnCredit.get()) b->Bind(channel_key_credit_card, [this] { OnCharge(channel_key_credit_card); });
  if (auto* b = closeBtn.get()) {
    b->RemoveAllListeners();
    b->Bind("CloseDeposit", [this] { CloseUI(); });
  }
  if (auto* b = contactUsBtn.get()) {
    b->RemoveAllListeners();
    b->Bind("ContactUs", [] { ContactUsUI::SendServiceEmail(); });
  }
  go->SetActive(false);
}

void DepositInfoUI::OnEnable() {
  if (auto* t = text_amount.get()) t->text = "$" + HelperFuncs::AutoDoubleCash(commodity.amount);
  // The line is emptied when the package gives no gems, so the text of an earlier package does not
  // remain: a reward of 500 shows "500 gems", a reward of 0 shows nothing.
  if (gf::GameObject* g = gameObject()->FindChild("No_Main/Info/Amount/Gems"))
    if (auto* t = g->GetComponent<gf::ui::Text>())
      t->text = commodity.RewardDiamond() > 0 ? fmt::format("{} gems", static_cast<long long>(commodity.RewardDiamond()))
                                               : std::string();
}

void DepositInfoUI::Show(const NetWork::Commodity& c) {
  // Stored before the panel is activated, because OnEnable reads the price and the gems from it.
  commodity = c;
  gameObject()->SetActive(true);
  OnEnable();  // the price of this package, also when the panel was open already
  gf::UiState::OpenPanel(gameObject());
}

// Only hides the panel. The object and its commodity stay, and an order under way keeps its
// journal entry.
void DepositInfoUI::ClosePanel(bool /*isRealClose*/) {
  gf::UiState::ClosePanel(gameObject());
  gameObject()->SetActive(false);
}

bool DepositInfoUI::IsShown() const { return gameObject()->activeSelf(); }

// The card form receives the package before this panel hides, and the charge then belongs to that
// form. A key that is neither of the two channels is ignored.
void DepositInfoUI::OnCharge(const std::string& channel_key) {
  if (channel_key == channel_key_credit_card) {
    if (CreditCardUI::Instance) CreditCardUI::Instance->Show(commodity);
    ClosePanel(false);
    return;
  }
  if (channel_key != channel_key_paypal) return;
  const NetWork::DepositChargeData data = PaypalChargeData();
  // Without a FunctionDefine instance the pay-centre path is taken.
  const bool payCenter = FunctionDefine::Instance ? FunctionDefine::Instance->isPayCenter : true;
  if (payCenter) LaunchPaypalCharge_PayC(data);
  else OnPaypalCharge_BS(data);
}

NetWork::DepositChargeData DepositInfoUI::PaypalChargeData() const {
  NetWork::DepositChargeData d;
  d.name = channel_key_paypal;
  // On the pay-centre path this id is also the journal key, so it has to differ for each order.
  d.app_order_id = HelperFuncs::GenerateOrderId(HelperFuncs::GetUserId());
  d.amount = commodity.amount;
  d.call_back_url = "http://";
  d.currency = "USD";
  d.charge_id = commodity.id;
  return d;
}

// The game server assigns the order id on this path, so the journal entry can only be written
// after its answer. The app order id in data is not used here.
void DepositInfoUI::OnPaypalCharge_BS(const NetWork::DepositChargeData& data) {
  // A copy, because Show may replace the panel's commodity before the answer arrives.
  const NetWork::Commodity c = commodity;
  auto req = std::make_shared<NetWork::ChargeCreateRequest>(
      data.method, data.name, c.id, [c](const NetWork::Response& r) {
        const auto* answer = r.As<NetWork::ChargeCreateResponse>();
        if (r.code != NetWork::HttpRespCode::Succ || !answer) {
          DepositFlow::ShowFailed();
          return;
        }
        // Kept before the risk test, so an answer refused as risky also replaces the previous one.
        chargeCreateResponse = std::make_shared<NetWork::ChargeCreateResponse>(*answer);
        if (answer->data.IsInRisk()) {
          DepositFlow::ShowFailed();
          return;
        }
        WebViewParams p;
        p.deposite_type = channel_key_paypal;
        // This path has no pay-centre order number; the order is known by order_id alone.
        p.order_no = "";
        p.order_id = answer->data.order_id;
        p.url = answer->data.url;
        p.charge_id = answer->data.charge_id;
        p.sub_string = answer->data.monitor.sub_string;
        // On disk before the page opens: a page paid but never committed is found again.
        DepositOrder o;
        o.key = p.order_id;
        o.order_id = p.order_id;
        o.path = DepositJournal::PathGameServer;
        o.channel = channel_key_paypal;
        o.commodity = c;
        DepositJournal::Open(o, [c, p](bool saved) {
          if (!saved) DepositFlow::ShowNotSaved();
          else if (WebViewCanvas::Instance) WebViewCanvas::Instance->Show(c, p);
        });
      });
  req->waitName = "DepositInfoUI";
  NetWork::HttpManager::Post(req);
}

// Builds the request with its callbacks first, then leaves if another PayPal order is being opened
// or launched, and only then writes the order down and lets OpenThenLaunch post it. An ignored
// click therefore leaves no journal entry. A good answer goes through SetOrderNo to
// OnPaypalLaunched_PayC, which takes the next step.
void DepositInfoUI::LaunchPaypalCharge_PayC(const NetWork::DepositChargeData& data) {
  const NetWork::Commodity c = commodity;
  const std::string key = data.app_order_id;
  // The panel may be gone when an answer arrives, so the callbacks test this reference instead of
  // holding a raw pointer.
  const gf::Weak<DepositInfoUI> self(this);
  auto req = std::make_shared<NetWorkPayC::LaunchPaypalRequest>([self, c, key, data](const std::string& text) {
    const auto r = NetWorkPayC::PayCenterResponse::ToObject<NetWorkPayC::LaunchPaypalResponse>(text);
    if (r.IsFailed()) {
      DepositFlow::ShowFailed();
      DebugLog::LogWarning(fmt::format("{}LaunchPaypalCharge_PayC: status={} {}</color>", DebugLog::DepositError,
                                       r.status ? std::to_string(*r.status) : std::string(), r.ErrorString()));
      // The pay centre refused the launch, so there is no payment to wait for and the entry is
      // closed as well as released. When no answer comes at all, the entry is only released.
      DepositJournal::Close(key, "launch failed");
      DepositJournal::Release(key);
      return;
    }
    DebugLog::Log(std::string(DebugLog::Deposit) + "LaunchPaypalCharge_PayC.order_no => " + r.data.order_no + DebugLog::End);
    // The page opens, or the order is asked, once its number is on disk: a paid order is never
    // left without the number that finds it again.
    DepositJournal::SetOrderNo(key, r.data.order_no, [self, key, data, c, r](bool saved) {
      DepositInfoUI* panel = self.get();
      // If the panel is gone but the number was saved, no notice is shown; the entry stays open
      // with the number needed to ask for its state.
      if (!saved || !panel) {
        DepositJournal::Release(key);
        if (!saved) DepositFlow::ShowCheckedLater();
        return;
      }
      panel->OnPaypalLaunched_PayC(key, data, c, r);
    });
  });
  req->AddParam("app_order_id", data.app_order_id);
  req->AddParam("amount", data.amount);
  req->AddParam("callback_url", data.call_back_url);
  req->AddParam("currency", data.currency);
  req->SetWaitName("DepositInfoUI");
  // Silence does not show whether the pay centre accepted the order, so it is not closed here and
  // can still be asked about later.
  req->OnNoAnswer = [key] {
    DepositJournal::Release(key);
    DepositFlow::ShowNoAnswer();
  };
  // A second click while the order is being written down or its launch is in flight is
  // ignored: no second order.
  if (!opening_.empty() || NetWorkPayC::PayCenterManager::uniqueAPIs.count(req->api)) return;
  DepositOrder o;
  o.key = key;
  // The entry starts with the app order id only; the pay centre's own number is added by
  // SetOrderNo once the launch is answered.
  o.app_order_id = key;
  o.path = DepositJournal::PathPayCentre;
  o.channel = channel_key_paypal;
  o.commodity = c;
  o.currency = data.currency;
  o.callback_url = data.call_back_url;
  // Set before OpenThenLaunch, whose completion clears it. Setting it afterwards could leave the
  // mark standing if the completion had already run, and each later click on this path would be
  // ignored.
  opening_ = key;
  DepositFlow::OpenThenLaunch(o, req, [self] {
    DepositInfoUI* panel = self.get();
    if (!panel) return false;
    // Cleared even when the panel has been hidden meanwhile, so that it accepts a new click when
    // shown again.
    panel->opening_.clear();
    return panel->IsShown();
  });
}

// Runs once the order number is on disk. The step "webview" opens the payment page, "complete"
// needs no page and asks for the order's state at once, and any other step ends the attempt here.
void DepositInfoUI::OnPaypalLaunched_PayC(const std::string& key, const NetWork::DepositChargeData& data,
                                          const NetWork::Commodity& c, const NetWorkPayC::LaunchPaypalResponse& r) {
  if (r.data.step == "webview") {
    WebViewParams p;
    p.deposite_type = channel_key_paypal;
    p.order_no = r.data.order_no;
    // The same value as the journal key, as on the game-server path, where the key is the id the
    // server answered with.
    p.order_id = data.app_order_id;
    p.url = r.data.url;
    p.charge_id = data.charge_id;
    p.sub_string = r.data.monitor.sub_string;
    p.currency = data.currency;
    if (WebViewCanvas::Instance) WebViewCanvas::Instance->Show(c, p);
  } else if (r.data.step == "complete") {
    ConfirmCommitPaypalCharge_PayC(key, r.data.order_no, c);
  } else {
    DebugLog::LogError("paypal 充值不应该出现的步骤 payc_response.data.step = " + r.data.step);
    // Released but not closed: the launch did succeed, so the order may still turn out to be paid.
    DepositJournal::Release(key);
  }
}

void DepositInfoUI::ConfirmCommitPaypalCharge_PayC(const std::string& key, const std::string& order_no,
                                                   const NetWork::Commodity& c) {
  const gf::Weak<DepositInfoUI> self(this);
  // The panel closes only after the credit is saved; after a failure or a missing answer it stays
  // as it is, so the player can choose a channel again.
  DepositFlow::ConfirmPayCentreOrder(key, order_no, c, "DepositInfoUI", [self] {
    if (DepositInfoUI* panel = self.get()) panel->ClosePanel(false);
  });
}

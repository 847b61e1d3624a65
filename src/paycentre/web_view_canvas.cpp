/*
 * Builds the web checkout panel, runs a payment page and asks a server for the outcome once the
 * page reaches an end address, the panel is closed or the tester commits. Show stores the payment,
 * then either loads the page in an in-app view or hands it to the system browser beside a manual
 * panel. Update, OnClose and DeveloperCommit all go through ConfirmCommit, where buyStatus lets
 * one commit through per Show. The answer credits, closes or leaves the journal entry and calls
 * OnClose, which parks the view in retired until FlushRetired destroys it.
 */
#include "paycentre/web_view_canvas.hpp"

#include <fmt/format.h>

#include "engine/render/canvas_space.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui_state.hpp"
#include "gameserver/http_manager.hpp"
#include "paycentre/credit_card_ui.hpp"
#include "paycentre/deposit_flow.hpp"
#include "paycentre/deposit_info_ui.hpp"
#include "paycentre/deposit_journal.hpp"
#include "paycentre/deposit_look.hpp"
#include "paycentre/function_define.hpp"
#include "paycentre/pay_center_request.hpp"
#include "platform/system/system_services.hpp"
#include "util/debug_log.hpp"

using namespace DepositLook;
using gf::ui::Anchor;
namespace wv = gf::webview;

gf::GameObject* WebViewCanvas::Create() {
  auto* go = gf::GameObject::Create("WebViewCanvas");
  Dimmer(go)->color = gf::Color{0, 0, 0, 0.8f};

  // The phone layout: a toolbar above the page's frame.
  auto* mobile = gf::GameObject::Create("MobilePlatform", go);
  mobile->AddComponent<gf::ui::Widget>()->Place(Anchor::Stretch, {0, 0}, {0, 0});
  auto* toolbar = Card(mobile, "Toolbar", {0, 0}, {1080, 150}, kCard);
  toolbar->GetComponent<gf::ui::Widget>()->Place(Anchor::Top, {0, -75}, {1080, 150});
  Input(toolbar, "InputField", "address", Anchor::Left, {20 + 320, 0}, {640, 100})->fontSize = 34;
  MakeButton(toolbar, "Go", "Go", "", Anchor::Right, {-250, 0}, {110, 100}, kCardBlue);
  MakeButton(toolbar, "Back", "<", "", Anchor::Right, {-135, 0}, {100, 100}, kGrey);
  MakeButton(toolbar, "Close", "X", "", Anchor::Right, {-20, 0}, {100, 100}, kGrey);
  auto* descView = gf::GameObject::Create("DescScrollView", toolbar);
  descView->AddComponent<gf::ui::Widget>()->Place(Anchor::Bottom, {0, -40}, {1080, 80});
  auto* viewport = gf::GameObject::Create("Viewport", descView);
  viewport->AddComponent<gf::ui::Widget>()->Place(Anchor::Stretch, {0, 0}, {0, 0});
  auto* log = Label(viewport, "Content", "", 26, Anchor::Stretch, {0, 0}, {-20, 0});
  log->align = gf::TextAlign::Left;
  log->color = gf::Color{0.8f, 0.8f, 0.9f, 1};
  auto* web = gf::GameObject::Create("WebRect", mobile);
  web->AddComponent<gf::ui::Widget>()->Place(Anchor::Stretch, {0, -115}, {-40, -270});
  auto* dev = gf::GameObject::Create("DevpWebRect", mobile);
  dev->AddComponent<gf::ui::Widget>()->Place(Anchor::Stretch, {0, -115}, {-40, -270});

  // The developer panel: the page is in the system browser; the tester commits by hand.
  auto* editor = Card(go, "Editor", {0, 0}, {1000, 1600});
  Label(editor, "Title", "Developer checkout", 56, Anchor::Top, {0, -60}, {900, 80})->color = kAccent;
  Label(editor, "Note", "The payment page is open in the system browser. Pay there, then Commit.", 34, Anchor::Top,
        {0, -150}, {900, 90});
  // These strings are both the captions and the object names, so OnSingletonAwake's
  // "Editor/order_id" style paths depend on them. Rows step down by 170: titles at -230, -400 and
  // -570, each input 60 below its title.
  const char* fields[] = {"order_id", "end_url", "url_params"};
  for (int i = 0; i < 3; ++i) {
    Label(editor, std::string(fields[i]) + "_Title", fields[i], 34, Anchor::Top, {-300, -230.f - i * 170}, {300, 50});
    Input(editor, fields[i], fields[i], Anchor::Top, {0, -290.f - i * 170}, {900, 100})->fontSize = 34;
  }
  auto* js = Input(editor, "js", "page scripts", Anchor::Top, {0, -880}, {900, 360});
  js->fontSize = 28;
  MakeButton(js->gameObject(), "Copy", "Copy", "", Anchor::BottomRight, {-10, 10}, {160, 80}, kGrey);
  MakeButton(editor, "Commit", "Commit", "", Anchor::Bottom, {-230, 80}, {400, 140}, kCardBlue);
  MakeButton(editor, "Close", "Close", "", Anchor::Bottom, {230, 80}, {400, 140}, kGrey);
  Order(go, kPanelOrder + 20);
  // Added after the whole tree is built, because OnSingletonAwake finds the children by path.
  go->AddComponent<WebViewCanvas>();
  return go;
}

// Resolves the tree made by Create into fields and binds the buttons. A path that finds nothing
// leaves its field null or its button unbound, so later code tests these fields before use.
void WebViewCanvas::OnSingletonAwake() {
  gf::GameObject* go = gameObject();
  auto input = [go](const std::string& path) -> gf::ui::TextInput* {
    gf::GameObject* o = go->FindChild(path);
    return o ? o->GetComponent<gf::ui::TextInput>() : nullptr;
  };
  auto bind = [go](const std::string& path, const std::string& action, std::function<void()> fn) {
    if (gf::GameObject* o = go->FindChild(path))
      if (auto* b = o->GetComponent<gf::ui::Button>()) b->Bind(action, std::move(fn));
  };
  gob_MobilePlatform = go->FindChild("MobilePlatform");
  gob_Editor = go->FindChild("Editor");
  inputField = input("MobilePlatform/Toolbar/InputField");
  if (gf::GameObject* o = go->FindChild("MobilePlatform/Toolbar/DescScrollView/Viewport/Content"))
    desc = o->GetComponent<gf::ui::Text>();
  if_order_id = input("Editor/order_id");
  if_end_url = input("Editor/end_url");
  if_url_params = input("Editor/url_params");
  if_js = input("Editor/js");
  // The handlers read webView when pressed instead of capturing the view, since it is replaced
  // between checkouts and is null on the developer path.
  bind("MobilePlatform/Toolbar/Go", "WebGo", [this] {
    if (webView && inputField) webView->Load(inputField->text());
  });
  bind("MobilePlatform/Toolbar/Back", "WebBack", [this] {
    if (webView) webView->GoBack();
  });
  bind("MobilePlatform/Toolbar/Close", "CloseWebView", [this] { OnClose(true); });
  bind("Editor/Close", "CloseDevCommit", [this] { OnClose(true); });
  bind("Editor/Commit", "DevCommit", [this] { DeveloperCommit(); });
  // Copies the first script only; it is already plain text because Show decodes the list before
  // the panel opens.
  bind("Editor/js/Copy", "CopyScript", [this] {
    if (!webViewParams.javascripts.empty()) gf::System::Get().SetClipboardText(webViewParams.javascripts[0].script);
  });
  go->SetActive(false);
  intervalTime = IntervalTime(1);
}

// Destroys the parked views, so it must not run from inside a callback of one of them.
void WebViewCanvas::FlushRetired() { retired.clear(); }

// retired is static and would outlive this component, so it is emptied here along with the views
// the component owns.
void WebViewCanvas::OnDestroy() {
  retired.clear();
  webView.reset();
  webViewTemp.reset();
  PersistentSingleton::OnDestroy();
}

// The journal goes by order_id rather than order_no, which is empty for payments handled by the
// game server.
std::string WebViewCanvas::JournalKey() const { return webViewParams.order_id; }

void WebViewCanvas::Show(const NetWork::Commodity& c, const WebViewParams& params) {
  // buyStatus runs 0 while the checkout is open, 1 once a commit is sent, 2 when an answer arrives
  // and 3 when that answer is usable. Resetting it here re-arms ConfirmCommit.
  buyStatus = 0;
  commodity = c;
  currPageStartedUrl.clear();
  currPageFinishedUrl.clear();
  webViewParams = params;
  // Decodes this object's own copy, so the caller's params stay encoded. It has to happen once per
  // Show and before a script is displayed or injected; params that were already decoded would be
  // decoded twice.
  webViewParams.DeBase64JS();
  DepositJournal::Activate(JournalKey());
  gameObject()->SetActive(true);
  gf::UiState::OpenPanel(gameObject());
  if (if_url_params) if_url_params->SetTextWithoutNotify("");
  if (desc) desc->text.clear();

  developerPath_ = !wv::WebViews::InAppAvailable();
  if (developerPath_) {
    // A failed hand-over is only logged: the panel still opens, so the tester can commit by hand.
    if (!gf::System::Get().OpenURL(webViewParams.url))
      DebugLog::LogWarning(std::string(DebugLog::DepositWarning) + "the payment page could not be handed to the browser: " +
                           webViewParams.url + DebugLog::End);
    if (gob_Editor) gob_Editor->SetActive(true);
    if (gob_MobilePlatform) gob_MobilePlatform->SetActive(false);
    if (if_order_id) if_order_id->SetTextWithoutNotify(webViewParams.order_id);
    if (if_end_url) if_end_url->SetTextWithoutNotify("");
    if (if_js) if_js->SetTextWithoutNotify(webViewParams.JavaScriptsToString());
    return;
  }
  if (gob_Editor) gob_Editor->SetActive(false);
  if (gob_MobilePlatform) gob_MobilePlatform->SetActive(true);
  // The template is made once and kept between checkouts; the page itself is loaded in a copy of
  // it.
  if (!webViewTemp) webViewTemp = wv::WebViews::CreateTemplate();
  if (!webView && webViewTemp) {
    webView = webViewTemp->Copy();
    if (webView) webView->Show();
  }
  if (!webView) return;
  webView->onPageStarted = [this](const std::string& url) { OnPageStarted(url); };
  webView->onPageFinished = [this](int status, const std::string& url) { OnPageFinished(status, url); };
  // Page errors do not end the checkout; the address watch in Update and the close buttons stay in
  // charge of that.
  webView->onPageErrorReceived = [](int, const std::string&) {};
  webView->onShouldClose = [this] {
    OnClose(false);
    return true;
  };
  webView->SetShowSpinnerWhileLoading(true);
  webView->SetBackgroundColor({1, 1, 1, 1});
  // Placed before Load, so the page is first laid out at its real size.
  PlaceView();
  webView->Load(webViewParams.url);
}

// The page sits in the phone layout's "WebRect", in output pixels from the top-left.
void WebViewCanvas::PlaceView() {
  if (!webView) return;
  gf::GameObject* rectObj = gameObject()->FindChild("MobilePlatform/WebRect");
  auto* w = rectObj ? rectObj->GetComponent<gf::ui::Widget>() : nullptr;
  if (!w) return;
  const gf::Rect r = w->rect();
  const float s = gf::CanvasSpace::scale();
  // Widget rects measure y upwards from the bottom, while the view wants its top edge measured
  // downwards. With s = 0.5, a screen height of 960, r.y = 20 and r.h = 1650, the top is 960 -
  // 1670 * 0.5 = 125 and the height 825, which leaves 10 pixels below.
  const gf::video::PxRect frame{r.x * s, gf::Screen::height - (r.y + r.h) * s, r.w * s, r.h * s};
  const auto old = webView->frame();
  // Update calls this every time it runs, so the view is touched only when the frame has really
  // changed.
  if (old.x != frame.x || old.y != frame.y || old.w != frame.w || old.h != frame.h) webView->SetFrame(frame);
}

void WebViewCanvas::AppendLog(const std::string& line) {
  if (!desc) return;
  desc->text = line;  // the toolbar shows the latest address
}

void WebViewCanvas::OnPageStarted(const std::string& url) {
  currPageStartedUrl = url;
  AppendLog("started " + url);
}

// Injects the script configured for this address, if there is one. The load status is logged but
// does not decide whether the script runs.
void WebViewCanvas::OnPageFinished(int status, const std::string& url) {
  currPageFinishedUrl = url;
  AppendLog(fmt::format("finished {} {}", status, url));
  const std::string script = webViewParams.CheckEvaluateJavaScript(url);
  if (script.empty() || !webView) return;
  webView->AddJavaScript(script, [this](const wv::ScriptPayload& added) {
    if (!added.ok()) {
      DebugLog::LogError(std::string(DebugLog::DepositError) + "page script not added: " + added.resultCode + " " +
                         added.data + DebugLog::End);
      return;
    }
    // The answers may come after OnClose has moved the view away, so each step tests webView again
    // before using it.
    if (!webView) return;
    // The added script is expected to define a function called all. It is scheduled a second
    // later; if that evaluation reports failure, all is called directly instead.
    webView->EvaluateJavaScript("setTimeout(all,1000);", [this](const wv::ScriptPayload& r) {
      DebugLog::Log("setTimeout(all,1000) => " + r.resultCode + " " + r.data);
      if (r.ok() || !webView) return;
      webView->EvaluateJavaScript("all();", [](const wv::ScriptPayload& r2) {
        DebugLog::Log("all() => " + r2.resultCode + " " + r2.data);
      });
    });
  });
}

void WebViewCanvas::Update() {
  PlaceView();
  if (!intervalTime.IsNextTime() || !webView) return;
  const std::string address = webView->url();
  // Polls the current address instead of relying on the page callbacks. Reaching an end fragment
  // commits with pay_status 1, whereas OnClose reports 0; after the first commit buyStatus stops
  // further checks.
  if (buyStatus <= 0 && webViewParams.CheckChargeEnd(address)) ConfirmCommit(webViewParams.order_no, 1, address, "");
}

// Undoes Show's two steps in reverse. It can run more than once per checkout, on sending the
// commit and again from OnClose, so both calls have to tolerate a repeat.
void WebViewCanvas::HidePanel() {
  gf::UiState::ClosePanel(gameObject());
  gameObject()->SetActive(false);
}

// The first commit after Show wins and later ones are dropped. If Update has sent pay_status 1 and
// the player then presses Close, OnClose's call with 0 returns here because buyStatus is already
// 1.
void WebViewCanvas::ConfirmCommit(const std::string& order_no, int pay_status, const std::string& end_url,
                                  const std::string& url_params) {
  if (buyStatus > 0) return;
  // Without a FunctionDefine instance the pay centre is assumed.
  const bool payCenter = FunctionDefine::Instance ? FunctionDefine::Instance->isPayCenter : true;
  // Card payments always go through the pay centre, whatever the flag says.
  if (payCenter || webViewParams.deposite_type == DepositInfoUI::channel_key_credit_card)
    CommitPayCentre(order_no, pay_status);
  else
    CommitGameServer(end_url, url_params);
}

void WebViewCanvas::CommitPayCentre(const std::string& order_no, int pay_status) {
  buyStatus = 1;
  // The payment, key and type are copied for the callbacks because another Show may replace the
  // members before the answer arrives.
  const NetWork::Commodity c = commodity;
  const std::string key = JournalKey();
  const std::string type = webViewParams.deposite_type;
  auto req = std::make_shared<NetWorkPayC::QueryOrderRequest>(order_no, [this, c, key, type](const std::string& text) {
    const auto r = NetWorkPayC::PayCenterResponse::ToObject<NetWorkPayC::QueryOrderResponse>(text);
    buyStatus = 2;
    DepositJournal::Release(key);
    // The query itself failed, which says nothing about the payment, so the journal entry is
    // neither credited nor closed.
    if (r.IsFailed()) {
      DepositFlow::ShowFailed();
      OnClose(true);
      DepositFlow::ChargeFailed(c, DepositFlow::ErrorCode(r), DepositFlow::ErrorMsg(r), false);
      return;
    }
    webViewParams.channel.clear();
    // 3 means a usable answer, not a successful payment; the status below decides between the two.
    buyStatus = 3;
    if (r.data.status == NetWorkPayC::PaySuccess) {
      // The panel that opened the checkout closes once the gems are on disk.
      DepositJournal::Credit(key, c, [type](bool saved) {
        if (!saved) {
          DepositFlow::ShowCheckedLater();
          return;
        }
        if (type == DepositInfoUI::channel_key_paypal && DepositInfoUI::Instance) DepositInfoUI::Instance->CloseUI();
        if (type == DepositInfoUI::channel_key_credit_card && CreditCardUI::Instance) CreditCardUI::Instance->CloseUI();
      });
    } else {
      // Only a final status closes the entry. Any other status still shows a failure but leaves
      // the entry open in the journal.
      if (DepositFlow::IsFinalState(r.data.status)) DepositJournal::Close(key, "status " + std::to_string(r.data.status));
      DepositFlow::ShowFailed();
      DepositFlow::ChargeFailed(c, DepositFlow::ErrorCode(r), DepositFlow::ErrorMsg(r), true);
    }
    OnClose(true);
  });
  req->AddParam("pay_status", pay_status);
  req->SetWaitName("WebViewCanvas");
  // With no answer the outcome is unknown, so the entry is released but neither credited nor
  // closed.
  req->OnNoAnswer = [key] {
    DepositJournal::Release(key);
    DepositFlow::ShowNoAnswer();
  };
  req->Get();
  // The page and panel disappear as soon as the request is sent; when an answer comes, its OnClose
  // retires a view that is still held.
  if (webView) webView->Hide();
  HidePanel();
}

// Same course as CommitPayCentre, but the game server gets the end address and url_params instead
// of a pay_status, and no deposit panel is closed after crediting.
void WebViewCanvas::CommitGameServer(const std::string& end_url, const std::string& url_params) {
  buyStatus = 1;
  const NetWork::Commodity c = commodity;
  const std::string key = JournalKey();
  // The game server knows the payment by its own order id; the pay centre's number is empty here.
  auto req = std::make_shared<NetWork::ChargeWebviewCommitRequest>(
      webViewParams.order_id, end_url, url_params, [this, c, key](const NetWork::Response& r) {
        buyStatus = 2;
        DepositJournal::Release(key);
        const auto* answer = r.As<NetWork::ChargeWebviewCommitResponse>();
        // A success code is not enough: the body must also be of the expected type, otherwise
        // answer is null and the request counts as failed.
        if (r.code != NetWork::HttpRespCode::Succ || !answer) {
          DepositFlow::ShowFailed();
          OnClose(true);
          DepositFlow::ChargeFailed(c, r.code, r.Error(), false);
          return;
        }
        buyStatus = 3;
        if (answer->data.status == NetWorkPayC::PaySuccess) {
          DepositJournal::Credit(key, c, [](bool saved) {
            if (!saved) DepositFlow::ShowCheckedLater();
          });
        } else {
          if (DepositFlow::IsFinalState(answer->data.status))
            DepositJournal::Close(key, "status " + std::to_string(answer->data.status));
          DepositFlow::ShowFailed();
          // r.code is Succ on this branch, so -1 is passed as the error code and the text comes
          // from the answer.
          DepositFlow::ChargeFailed(c, -1, answer->data.error, true);
        }
        OnClose(true);
      });
  req->waitName = "WebViewCanvas";
  NetWork::HttpManager::Post(req);
  if (webView) webView->Hide();
  HidePanel();
}

void WebViewCanvas::OnClose(bool dis) {
  // Must come before the view is moved away, since it reads the view's address. Closing before any
  // commit therefore still asks the server, with pay_status 0; after a commit this does nothing.
  ConfirmCommit(webViewParams.order_no, 0, webView ? webView->url() : std::string(), "");
  if (webView) {
    webView->Stop();
    webView->CleanCache();
    if (dis) webView->Hide();
    // Forgotten either way (the next checkout makes a fresh copy); it is destroyed after this
    // frame, since a close request arrives from inside the view itself.
    retired.push_back(std::move(webView));
  }
  HidePanel();
}

// Sends the typed end_url and url_params, which only the game-server route uses. The order_id box
// is for display: the request takes its ids from webViewParams. The commit attempted by the
// following OnClose is dropped, as buyStatus is already set.
void WebViewCanvas::DeveloperCommit() {
  ConfirmCommit(webViewParams.order_no, 1, if_end_url ? if_end_url->text() : std::string(),
                if_url_params ? if_url_params->text() : std::string());
  OnClose(true);
}

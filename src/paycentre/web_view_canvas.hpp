// The web checkout: the payment page in the in-app web view (phone path) or in the system
// browser with the developer commit panel (desktop development path), the end-of-payment watch
// and the commit that asks the server for the result.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_input.hpp"
#include "gameserver/charge_records.hpp"
#include "paycentre/web_view_params.hpp"
#include "platform/webview/web_view.hpp"
#include "util/interval_time.hpp"

class WebViewCanvas : public gf::PersistentSingleton<WebViewCanvas> {
 public:
  gf::Weak<gf::GameObject> gob_MobilePlatform, gob_Editor;
  std::unique_ptr<gf::webview::WebView> webViewTemp;
  std::unique_ptr<gf::webview::WebView> webView;
  gf::Weak<gf::ui::TextInput> inputField;
  gf::Weak<gf::ui::Text> desc;
  gf::Weak<gf::ui::TextInput> if_order_id, if_end_url, if_url_params, if_js;
  IntervalTime intervalTime{1};
  std::string currPageStartedUrl, currPageFinishedUrl;
  int buyStatus = 0;
  NetWork::Commodity commodity;
  WebViewParams webViewParams;

  static gf::GameObject* Create();

  void Show(const NetWork::Commodity& commodity, const WebViewParams& params);
  void OnClose(bool dis);
  void ConfirmCommit(const std::string& order_no, int pay_status, const std::string& end_url,
                     const std::string& url_params);
  bool IsShown() const { return gameObject()->activeSelf(); }
  // Which path the open checkout takes: true for the developer panel and the system browser.
  bool developerPath() const { return developerPath_; }
  // The order the journal knows this payment by.
  std::string JournalKey() const;

  // Views closed this frame, destroyed at the start of the next one.
  static inline std::vector<std::unique_ptr<gf::webview::WebView>> retired;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() { retired.clear(); }
  static void FlushRetired();

  void Update() override;
  void OnDestroy() override;

 protected:
  void OnSingletonAwake() override;

 private:
  void OnPageStarted(const std::string& url);
  void OnPageFinished(int status, const std::string& url);
  void AppendLog(const std::string& line);
  void DeveloperCommit();
  void HidePanel();
  void CommitPayCentre(const std::string& order_no, int pay_status);
  void CommitGameServer(const std::string& end_url, const std::string& url_params);
  void PlaceView();
  bool developerPath_ = false;
};

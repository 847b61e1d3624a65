/*
 * Creates the deposit objects that are not there yet and connects them to notices, scripts and
 * reports. The hooks look the objects up through their Instance when they run, so they hold no
 * pointer that could go stale.
 */
#include "paycentre/deposit_start.hpp"

#include "engine/input.hpp"
#include "engine/report.hpp"
#include "engine/script_steps.hpp"
#include "paycentre/credit_card_ui.hpp"
#include "paycentre/deposit_info_ui.hpp"
#include "paycentre/deposit_journal.hpp"
#include "paycentre/deposit_recovery.hpp"
#include "paycentre/notice_toast.hpp"
#include "paycentre/web_view_canvas.hpp"
#include "util/helper_funcs.hpp"

namespace DepositStart {

void CreateObjects() {
  if (!NoticeToast::Instance) NoticeToast::Create();
  if (!DepositInfoUI::Instance) DepositInfoUI::Create();
  if (!CreditCardUI::Instance) CreditCardUI::Create();
  if (!WebViewCanvas::Instance) WebViewCanvas::Create();
  // Recovery comes last because its start begins a round over the open orders.
  if (!DepositRecovery::Instance) DepositRecovery::Create();
  // Text sent while no toast exists is dropped.
  HelperFuncs::notificationSink = [](const std::string& text) {
    if (NoticeToast::Instance) NoticeToast::Instance->Show(text);
  };
  // Registering again replaces: safe on every call, and after the registries were cleared.
  // Scripts stand in for the player coming back from the browser.
  gf::ScriptSteps::Register("focus", [](const std::string&, int) {
    gf::Input::FocusGained();
    return gf::ScriptStepResult::Done();
  });
  // A function is registered rather than a number, and each call reads the journal again.
  gf::Report::Set("depositOpenOrders", [] { return static_cast<int>(DepositJournal::OpenOrders().size()); });
  gf::Report::Set("depositPanelOpen", [] { return DepositInfoUI::Instance && DepositInfoUI::Instance->IsShown(); });
  gf::Report::Set("cardBrowserMode", [] { return CreditCardUI::IsBrowserMode; });
  // Gives an empty string while no checkout is shown, otherwise the path it uses.
  gf::Report::Set("webCheckout", [] {
    auto* w = WebViewCanvas::Instance;
    if (!w || !w->IsShown()) return std::string();
    return std::string(w->developerPath() ? "developer" : "inapp");
  });
}

// Opening the scene repeatedly is harmless, since a call during a running round does nothing.
void OnHomeScene() {
  if (DepositRecovery::Instance) DepositRecovery::Instance->Recover();
}

}  // namespace DepositStart

#include "paycentre/deposit_recovery.hpp"

#include <vector>

#include "gameserver/charge_messages.hpp"
#include "gameserver/http_manager.hpp"
#include "paycentre/deposit_flow.hpp"
#include "paycentre/deposit_info_ui.hpp"
#include "paycentre/deposit_journal.hpp"
#include "paycentre/pay_center_manager.hpp"
#include "paycentre/pay_center_request.hpp"
#include "paycentre/web_view_canvas.hpp"
#include "util/debug_log.hpp"

gf::GameObject* DepositRecovery::Create() {
  auto* go = gf::GameObject::Create("DepositRecovery");
  go->AddComponent<DepositRecovery>();
  return go;
}

void DepositRecovery::Update() { WebViewCanvas::FlushRetired(); }

void DepositRecovery::Recover() {
  if (running_ || !gameObject()->activeInHierarchy()) return;
  running_ = true;
  StartCoroutine(Round());
}

namespace {
void Log(const std::string& text) { DebugLog::Log(std::string(DebugLog::Deposit) + text + DebugLog::End); }

// An order nobody could answer for a day is given up.
void Expire(const DepositOrder& o) {
  if (DepositJournal::Now() - o.created > DepositJournal::OpenForSeconds) DepositJournal::Close(o.key, "expired");
}
}  // namespace

gf::Routine DepositRecovery::Round() {
  ++rounds_;
  const std::vector<DepositOrder> orders = DepositJournal::OpenOrders();
  for (DepositOrder o : orders) {
    if (DepositJournal::active.count(o.key)) continue;  // a checkout of this run has it
    auto done = std::make_shared<bool>(false);
    if (o.path == DepositJournal::PathPayCentre) {
      if (o.order_no.empty()) {
        // The game went before the launch's answer (with its order number) was on disk; the
        // pay centre may have the order, even paid. It knows orders by number only, and a
        // card launch cannot be sent again (the card is never kept).
        if (o.channel != DepositInfoUI::channel_key_paypal) {
          DepositJournal::Close(o.key, "no order number");
          Log("order " + o.key + " closed: its launch was never answered");
          continue;
        }
        if (DepositJournal::Now() - o.created > DepositJournal::OpenForSeconds) {
          DepositJournal::Close(o.key, "expired");
          continue;
        }
        // The very same launch again (same app order id, amount, currency and callback): the
        // pay centre answers a launch for an order id it has seen with that order, so this
        // learns its number and never makes a second one.
        auto learned = std::make_shared<std::string>();
        auto relaunch = std::make_shared<NetWorkPayC::LaunchPaypalRequest>([o, done, learned](const std::string& text) {
          const auto r = NetWorkPayC::PayCenterResponse::ToObject<NetWorkPayC::LaunchPaypalResponse>(text);
          if (r.IsFailed() || r.data.order_no.empty() ||
              (!r.data.app_order_id.empty() && r.data.app_order_id != o.app_order_id)) {
            Expire(o);
            *done = true;
            return;
          }
          // Asked about once its number is on disk, like every order.
          DepositJournal::SetOrderNo(o.key, r.data.order_no, [done, learned, no = r.data.order_no](bool saved) {
            if (saved) *learned = no;
            *done = true;
          });
        });
        relaunch->AddParam("app_order_id", o.app_order_id);
        relaunch->AddParam("amount", o.commodity.amount);
        relaunch->AddParam("callback_url", o.callback_url.empty() ? std::string("http://") : o.callback_url);
        relaunch->AddParam("currency", o.currency.empty() ? std::string("USD") : o.currency);
        relaunch->OnNoAnswer = [done] { *done = true; };
        co_await gf::Until([&] { return !NetWorkPayC::PayCenterManager::uniqueAPIs.count(relaunch->api); });
        if (DepositJournal::active.count(o.key)) continue;
        relaunch->Post();
        if (!NetWorkPayC::PayCenterManager::Instance) *done = true;
        {
          const double deadline = gf::Time::realtimeSinceStartup + 900;
          const bool* answered = done.get();
          co_await gf::Until([answered, deadline] { return *answered || gf::Time::realtimeSinceStartup > deadline; });
        }
        if (learned->empty()) continue;
        Log("order " + o.key + " has its number again: " + *learned);
        o.order_no = *learned;
        *done = false;
      }
      auto req = std::make_shared<NetWorkPayC::QueryOrderRequest>(o.order_no, [o, done](const std::string& text) {
        *done = true;
        const auto r = NetWorkPayC::PayCenterResponse::ToObject<NetWorkPayC::QueryOrderResponse>(text);
        if (!r.IsFailed() && r.data.status == NetWorkPayC::PaySuccess) {
          DepositJournal::Credit(o.key, o.commodity, [key = o.key](bool saved) {
            if (saved) Log("order " + key + " was paid: credited now");
          });
        } else if (!r.IsFailed() && DepositFlow::IsFinalState(r.data.status)) {
          DepositJournal::Close(o.key, "status " + std::to_string(r.data.status));
        } else {
          Expire(o);
        }
      });
      req->OnNoAnswer = [done] { *done = true; };
      // One query at a time per path: wait for a checkout's own query to finish first.
      co_await gf::Until([&] { return !NetWorkPayC::PayCenterManager::uniqueAPIs.count(req->api); });
      if (DepositJournal::active.count(o.key)) continue;
      req->Get();
    } else if (o.path == DepositJournal::PathGameServer) {
      auto req = std::make_shared<NetWork::ChargeWebviewCommitRequest>(
          o.order_id, "", "", [o, done](const NetWork::Response& r) {
            *done = true;
            const auto* answer = r.As<NetWork::ChargeWebviewCommitResponse>();
            if (r.code == NetWork::HttpRespCode::Succ && answer && answer->data.status == NetWorkPayC::PaySuccess) {
              DepositJournal::Credit(o.key, o.commodity, [key = o.key](bool saved) {
                if (saved) Log("order " + key + " was paid: credited now");
              });
            } else if (r.code == NetWork::HttpRespCode::Succ && answer && DepositFlow::IsFinalState(answer->data.status)) {
              DepositJournal::Close(o.key, "status " + std::to_string(answer->data.status));
            } else {
              Expire(o);
            }
          });
      co_await gf::Until([&] { return !NetWork::HttpManager::uniqueAPIs.count(req->api); });
      if (DepositJournal::active.count(o.key)) continue;
      NetWork::HttpManager::Post(req);
      // The game-server client always answers its handler once its attempts are over.
      if (!NetWork::HttpManager::Instance) *done = true;
    } else {
      continue;
    }
    if (!NetWorkPayC::PayCenterManager::Instance && o.path == DepositJournal::PathPayCentre) *done = true;
    // A path whose answer is swallowed (some game-server codes) must not hold the round forever.
    const double deadline = gf::Time::realtimeSinceStartup + 900;
    // The wait holds a plain pointer: done lives in this frame across it, and g++ 12 destroys a
    // co_await operand's by-value captures twice.
    const bool* answered = done.get();
    co_await gf::Until([answered, deadline] { return *answered || gf::Time::realtimeSinceStartup > deadline; });
  }
  running_ = false;
}

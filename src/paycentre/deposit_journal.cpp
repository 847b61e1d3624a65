/*
 * Keeps payment orders as one JSON list in the player's settings and moves each from open to
 * credited or closed. A change loads the whole list, edits that copy and stores it again inside a
 * settings transaction, so a body that throws or a commit that fails undoes it. Crediting runs the
 * charge subscribers inside the same transaction, which ties the gems to the mark. The outcome of
 * a commit reaches the caller through done, while lookups read the settings directly.
 */
#include "paycentre/deposit_journal.hpp"

#include <algorithm>
#include <ctime>
#include <memory>

#include "paycentre/function_define.hpp"
#include "platform/settings/player_prefs.hpp"
#include "util/debug_log.hpp"

int64_t DepositJournal::Now() { return static_cast<int64_t>(std::time(nullptr)); }

std::vector<DepositOrder> DepositJournal::Load() {
  const std::string text = gf::PlayerPrefs::GetString(StoreKey, "");
  if (text.empty()) return {};
  try {
    return JsonHelper::ToObject<std::vector<DepositOrder>>(text);
  } catch (const std::exception& e) {
    // Kept aside rather than lost, and a fresh journal goes on, so payments are still credited.
    const std::string aside = std::string(StoreKey) + ".damaged." + std::to_string(Now());
    gf::PlayerPrefs::SetString(aside, text);
    // An empty list replaces the unreadable text, so the next load parses instead of setting the
    // same text aside again.
    gf::PlayerPrefs::SetString(StoreKey, "[]");
    DebugLog::LogError(std::string(DebugLog::DepositError) + "the order journal could not be read (" + e.what() +
                       "); kept as " + aside + " and started afresh" + DebugLog::End);
    return {};
  }
}

void DepositJournal::Store(std::vector<DepositOrder> orders) {
  // Finished orders beyond the newest KeepFinished are dropped; open ones always stay.
  size_t finished = 0;
  for (auto it = orders.rbegin(); it != orders.rend(); ++it)
    if (it->state != "open") ++finished;
  if (finished > KeepFinished) {
    size_t drop = finished - KeepFinished;
    // Orders are appended, so the front holds the oldest and those go first. With 102 finished and
    // 5 open, drop starts at 2: the first two finished orders are removed and 105 remain. The
    // counter is captured by reference, so it keeps counting down even if the algorithm copies the
    // predicate.
    orders.erase(std::remove_if(orders.begin(), orders.end(),
                                [&](const DepositOrder& o) { return o.state != "open" && drop > 0 && drop--; }),
                 orders.end());
  }
  gf::PlayerPrefs::SetString(StoreKey, JsonHelper::ToJson(orders));
}

namespace {
// One commit per edit, never waited for: done(saved) comes from the settings writer. A journal
// that cannot even be edited in memory (a throwing body, rolled back) is a failed commit at once.
template <class Fn>
void Edit(Fn fn, DepositJournal::Saved done) {
  // Both the commit callback and the catch below need the handler, and the callback can outlive
  // this call, so the two share one copy.
  auto d = std::make_shared<DepositJournal::Saved>(std::move(done));
  try {
    gf::PlayerPrefs::Transaction([&] { fn(); }, [d](bool saved) {
      if (*d) (*d)(saved);
    });
  } catch (const std::exception& e) {
    DebugLog::LogError(std::string(DebugLog::DepositError) + "the order journal could not be written: " + e.what() +
                       DebugLog::End);
    // Here done runs before the edit returns to its caller, so callers must be ready for an
    // immediate false.
    if (*d) (*d)(false);
  }
}
}  // namespace

void DepositJournal::Open(DepositOrder order, Saved done) {
  // Every lookup goes by key, so an order without one could not be told apart from another and is
  // refused.
  if (order.key.empty()) {
    if (done) done(false);
    return;
  }
  // A creation time set by the caller is kept; 0 counts as unset. Recovery measures an order's age
  // from this value.
  if (!order.created) order.created = Now();
  order.state = "open";
  Edit(
      [&] {
        auto orders = Load();
        for (const auto& o : orders)
          if (o.key == order.key) return;
        orders.push_back(order);
        Store(std::move(orders));
      },
      std::move(done));
}

void DepositJournal::SetOrderNo(const std::string& key, const std::string& order_no, Saved done) {
  Edit(
      [&] {
        auto orders = Load();
        for (auto& o : orders)
          if (o.key == key) {
            // The same number again leaves the journal unwritten, yet done still follows from the
            // transaction. An unknown key ends the same way.
            if (o.order_no == order_no) return;
            o.order_no = order_no;
            Store(std::move(orders));
            // The list has just been moved from, so the loop must not go on.
            return;
          }
      },
      std::move(done));
}

// Returns a copy, so changing it does not change the journal. A read that throws also gives
// nullopt, so an empty result does not prove that the order was never written.
std::optional<DepositOrder> DepositJournal::Find(const std::string& key) {
  try {
    for (auto& o : Load())
      if (o.key == key) return o;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

std::vector<DepositOrder> DepositJournal::All() {
  try {
    return Load();
  } catch (const std::exception&) {
    return {};
  }
}

std::vector<DepositOrder> DepositJournal::OpenOrders() {
  std::vector<DepositOrder> out;
  for (auto& o : All())
    if (o.state == "open") out.push_back(std::move(o));
  return out;
}

// The mark and the gems are made in one transaction body, and the return value reports what that
// body did, not whether it reached the disk. A caller that must tell the player something waits
// for done.
bool DepositJournal::Credit(const std::string& key, const NetWork::Commodity& commodity, Saved done) {
  // Nobody to hand the gems to (the wallet's facade not up yet): the order stays open for later
  // rather than being marked credited with nothing credited.
  if (!FunctionDefine::Instance || FunctionDefine::Instance->chargeSuccessCallBackParams1.size() == 0) {
    DebugLog::LogWarning(std::string(DebugLog::DepositWarning) + "order " + key +
                         " is paid but nothing can credit it yet; it stays open" + DebugLog::End);
    if (done) done(false);
    return false;
  }
  // Shared because the commit callback may run after this function has returned.
  auto creditedNow = std::make_shared<bool>(false);
  auto d = std::make_shared<Saved>(std::move(done));
  try {
    gf::PlayerPrefs::Transaction(
        [&] {
          auto orders = Load();
          auto it = std::find_if(orders.begin(), orders.end(), [&](const DepositOrder& o) { return o.key == key; });
          // A repeated call changes nothing: it returns false, while done(true) still tells the
          // caller that the order is credited once the commit lands.
          if (it != orders.end() && it->state == "credited") return;
          if (it == orders.end()) {
            // The record is built from the arguments alone, so its ids, path and channel stay
            // empty. It exists so that a later call with this key finds it credited.
            DepositOrder o;
            o.key = key;
            o.commodity = commodity;
            o.created = Now();
            orders.push_back(o);
            // The iterator was the old end and the append may have moved the storage, so it is
            // taken afresh.
            it = orders.end() - 1;
          }
          // A closed order is credited too, and loses its closing reason.
          it->state = "credited";
          it->reason.clear();
          Store(std::move(orders));
          // Subscribers run before the body ends, so one that throws undoes the mark as well, and
          // the catch below answers false.
          FunctionDefine::Instance->OnChargeSucc(commodity);
          *creditedNow = true;
        },
        [key, creditedNow, d](bool saved) {
          // A failed commit took the mark and the gems back together.
          if (!saved && *creditedNow)
            DebugLog::LogError(std::string(DebugLog::DepositError) + "crediting order " + key +
                               " was not stored; it stays open and is asked again" + DebugLog::End);
          if (*d) (*d)(saved);
        });
  } catch (const std::exception& e) {
    DebugLog::LogError(std::string(DebugLog::DepositError) + "crediting order " + key + " failed: " + e.what() +
                       DebugLog::End);
    if (*d) (*d)(false);
    return false;
  }
  if (!*creditedNow)
    DebugLog::LogWarning(std::string(DebugLog::DepositWarning) + "order " + key + " was credited before" + DebugLog::End);
  return *creditedNow;
}

void DepositJournal::Close(const std::string& key, const std::string& reason, Saved done) {
  Edit(
      [&] {
        auto orders = Load();
        for (auto& o : orders)
          if (o.key == key && o.state == "open") {
            // Only an open order gets here, so a late failure cannot overwrite a credited one, and
            // a second close keeps the first reason.
            o.state = "closed";
            o.reason = reason;
            Store(std::move(orders));
            return;
          }
      },
      std::move(done));
}

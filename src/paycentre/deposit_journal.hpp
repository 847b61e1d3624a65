// The order journal: every payment is written down before its page opens or its card charge is
// sent, so that a purchase paid but not yet credited (a crash, a closed window, a lost answer)
// is found again and credited, and no order is ever credited twice.
//
// Design. The journal is one string in the player's settings store ("DepositJournal", JSON:
// order key -> record of ids, package, path, channel, state; never card data). Crediting is
// the only way gems come from a payment: Credit() marks the order "credited" and calls
// FunctionDefine::OnChargeSucc inside one settings transaction, and the wallet's own write
// joins that commit, so after a kill either both the gems and the mark are on disk or neither.
// Orders still "open" are asked once more by their own path at start-up and whenever the home
// scene opens (DepositRecovery); those answered paid are credited through Credit(), those
// answered with a final failure are closed, those left unanswered stay open for the next time
// (for at most a day). An order that a checkout of this run is still handling is left to it.
//
// No edit waits for the disk: each returns at once and its done(saved) runs on the frame thread
// once the settings writer has it on disk (true) or its commit failed (false: the edit is gone
// from memory too). Whatever depends on an edit (the page, the charge, the gems told, the panel
// closed) runs from done, so a kill at any moment never leaves something sent or told that the
// disk does not know of.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gameserver/charge_records.hpp"
#include "util/json_helper.hpp"
#include "util/stored_keys.hpp"

struct DepositOrder {
  std::string key;           // app_order_id (pay centre) or the game server's order_id
  std::string app_order_id;  // the app's order id (pay centre)
  std::string order_no;      // the pay centre's order number, once the launch answered
  std::string order_id;      // the game server's order id
  std::string path;          // "paycentre" or "gameserver"
  std::string channel;       // "paypal" or "credit_card"
  NetWork::Commodity commodity;
  std::string state = "open";  // "open", "credited", "closed"
  std::string reason;          // why it was closed
  int64_t created = 0;         // Unix seconds
  // What the PayPal launch sent besides the ids, so that recovery can send the very same launch
  // again to learn an order number it never heard (empty in journals of older builds).
  std::string currency;
  std::string callback_url;
};
GF_JSON_RECORD(DepositOrder, key, app_order_id, order_no, order_id, path, channel, commodity, state, reason, created,
               currency, callback_url)

class DepositJournal {
 public:
  static constexpr const char* StoreKey = StoredKeys::DepositJournal.name;
  static constexpr const char* PathPayCentre = "paycentre";
  static constexpr const char* PathGameServer = "gameserver";
  static constexpr int64_t OpenForSeconds = 24 * 3600;  // then an unanswered order is given up
  static constexpr size_t KeepFinished = 100;           // credited and closed orders kept

  // done(saved): see above. An edit that changes nothing still waits for every earlier write.
  using Saved = std::function<void(bool saved)>;

  // Writes a new open order. An order already known keeps its state.
  static void Open(DepositOrder order, Saved done = {});
  static void SetOrderNo(const std::string& key, const std::string& order_no, Saved done = {});
  static std::optional<DepositOrder> Find(const std::string& key);
  static std::vector<DepositOrder> All();
  static std::vector<DepositOrder> OpenOrders();

  // Marks the order credited and credits the package in one commit; an order not in the
  // journal is written as credited. True when it credited now (in memory; done tells whether
  // the commit landed), false when it was credited before or nothing can credit it yet.
  // done(true) once the order is on disk as credited, now or before; done(false) when the
  // commit failed (the mark and the gems were taken back together) or nothing could credit it.
  static bool Credit(const std::string& key, const NetWork::Commodity& commodity, Saved done = {});
  // An order that can no longer be paid: never asked again. A credited order stays credited.
  static void Close(const std::string& key, const std::string& reason, Saved done = {});

  // Orders a checkout of this run is handling; recovery leaves them alone.
  static inline std::set<std::string> active;
  // Back to the values a fresh process starts with (tests run many games in one process).
  static void ResetStatics() { active.clear(); }
  static void Activate(const std::string& key) { active.insert(key); }
  static void Release(const std::string& key) { active.erase(key); }

  static int64_t Now();

 private:
  static std::vector<DepositOrder> Load();
  static void Store(std::vector<DepositOrder> orders);
};

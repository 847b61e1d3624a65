// Handler types of the charge-result contract and the subscriber list that holds them.
#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "gameserver/charge_records.hpp"

namespace CallbackDef {
using OnCallBackParams1_Commodity = std::function<void(const NetWork::Commodity&)>;
}

// Subscribers keyed by their owner, so adding again replaces instead of doubling.
class CommodityCallbackList {
 public:
  void Add(const void* owner, CallbackDef::OnCallBackParams1_Commodity fn);
  void Remove(const void* owner);
  bool Contains(const void* owner) const;
  size_t size() const { return entries_.size(); }
  // Calls a snapshot, so a handler may subscribe or unsubscribe while being called.
  void Invoke(const NetWork::Commodity& c) const;

 private:
  std::vector<std::pair<const void*, CallbackDef::OnCallBackParams1_Commodity>> entries_;
};

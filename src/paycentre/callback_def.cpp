/*
 * Keeps one handler per owner and calls them in the order they were last added.
 */
#include "paycentre/callback_def.hpp"

#include <algorithm>

void CommodityCallbackList::Add(const void* owner, CallbackDef::OnCallBackParams1_Commodity fn) {
  Remove(owner);
  entries_.emplace_back(owner, std::move(fn));
}

void CommodityCallbackList::Remove(const void* owner) {
  std::erase_if(entries_, [&](const auto& e) { return e.first == owner; });
}

bool CommodityCallbackList::Contains(const void* owner) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == owner; });
}

void CommodityCallbackList::Invoke(const NetWork::Commodity& c) const {
  // A handler removed during the round still gets this call, and one added then waits for the
  // next.
  const auto snapshot = entries_;
  for (const auto& [owner, fn] : snapshot)
    if (fn) fn(c);
}

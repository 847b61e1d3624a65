// Records shared by the server messages, the pay-centre client and the deposit screens.
#pragma once
#include <map>
#include <optional>
#include <string>

#include "util/json_helper.hpp"

namespace NetWork {

struct Balance {
  double money = 0;
  int chips = 0;
  double bonus = 0;
  double Cash() const { return money + bonus; }
  int Diamond() const { return chips; }
};
GF_JSON_RECORD(Balance, money, chips, bonus)

struct AdjustData {
  double amount = 0;
  int is_push = 0;
};
GF_JSON_RECORD(AdjustData, amount, is_push)

// A page script for the payment page whose address holds sub_string.
struct JavaScript {
  std::string sub_string;
  std::string script;
};
GF_JSON_RECORD(JavaScript, sub_string, script)

// One payment as the deposit panel, the card form and the launches pass it along.
struct DepositChargeData {
  std::string name;  // channel: "paypal", "credit_card"
  std::string method;
  std::string merchant_id;
  std::string app_order_id;
  double amount = 0;
  std::string call_back_url;
  std::string currency;
  int charge_id = 0;
};
GF_JSON_RECORD(DepositChargeData, name, method, merchant_id, app_order_id, amount, call_back_url, currency,
               charge_id)

// One gem package on sale (ChargeMallResponse::Commodity).
struct Commodity {
  int id = 0;  // the gem shop's package index 0..6
  std::string type;
  double amount = 0;  // price
  std::optional<std::map<std::string, double>> extra_items;
  int posision = 0;
  std::optional<int> first_buy;
  std::string productId;  // "Package99Gems"
  std::string productType;
  int extra_recommend = 0;

  bool IsFirstBuy() const { return first_buy && *first_buy > 0; }
  bool UseChannelRecommend() const { return extra_recommend > 0; }
  double RewardCash() const { return Extra("1"); }
  double RewardDiamond() const { return Extra("2"); }  // the package's gems
  double StartTime() const { return Extra("start_time"); }
  int PackId() const { return static_cast<int>(Extra("pack_id")); }
  int CardNum() const { return static_cast<int>(Extra("card_number")); }

 private:
  double Extra(const std::string& key) const {
    if (!extra_items) return 0;
    auto it = extra_items->find(key);
    return it == extra_items->end() ? 0 : it->second;
  }
};
GF_JSON_RECORD(Commodity, id, type, amount, extra_items, posision, first_buy, productId, productType,
               extra_recommend)

}  // namespace NetWork

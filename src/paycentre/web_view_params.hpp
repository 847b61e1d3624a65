// One web payment as the deposit panel or the card form hands it to the web checkout.
#pragma once
#include <string>
#include <vector>

#include "gameserver/charge_records.hpp"

struct WebViewParams {
  std::string deposite_type;  // "paypal" or "credit_card": the panel that opened the checkout
  int charge_id = 0;
  std::string order_id;  // the app's order id (pay centre) or the game server's order id
  std::string order_no;  // the pay centre's order number; empty on the game-server path
  std::string channel;
  std::string url;
  std::string currency;
  std::vector<std::string> sub_string;  // address fragments that mark the end of the payment
  std::vector<NetWork::JavaScript> javascripts;

  // Every script text replaced by its Base64 decoding read as UTF-8.
  void DeBase64JS();
  bool CheckChargeEnd(const std::string& target) const;
  // The script of the first entry whose fragment the address holds, or "".
  std::string CheckEvaluateJavaScript(const std::string& target) const;
  std::string JavaScriptsToString() const;
};

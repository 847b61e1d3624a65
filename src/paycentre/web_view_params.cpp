/*
 * Decodes the page scripts of one payment and matches page addresses against its fragments by
 * plain, case-sensitive substring search.
 */
#include "paycentre/web_view_params.hpp"

#include "util/helper_funcs.hpp"

void WebViewParams::DeBase64JS() {
  for (auto& js : javascripts) js.script = HelperFuncs::Base64StringToString(js.script);
}

// One matching fragment is enough: "done" matches "shop/done?id=5". An empty address never counts
// as the end.
bool WebViewParams::CheckChargeEnd(const std::string& target) const {
  if (target.empty()) return false;
  for (const auto& s : sub_string)
    if (target.find(s) != std::string::npos) return true;
  return false;
}

std::string WebViewParams::CheckEvaluateJavaScript(const std::string& target) const {
  for (const auto& js : javascripts)
    if (target.find(js.sub_string) != std::string::npos) return js.script;
  return {};
}

std::string WebViewParams::JavaScriptsToString() const {
  std::string out;
  for (const auto& js : javascripts)
    out += " <size=36><color=#ff0000ff>sub_string=" + js.sub_string + "</color></size>\nscript=" + js.script + "\n";
  return out;
}

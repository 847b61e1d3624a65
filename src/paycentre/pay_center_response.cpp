/*
 * Words pay-centre errors for the log and for the player, and decrypts the page scripts of a
 * credit-card answer. The scripts use the app secret as key and the text before "#" as the
 * initialisation vector.
 */
#include "paycentre/pay_center_response.hpp"

#include <fmt/format.h>

#include "gameserver/aes_utils.hpp"
#include "paycentre/function_define.hpp"
#include "util/debug_log.hpp"

namespace NetWorkPayC {

std::string PayCenterResponse::ErrorString() const {
  if (!error) return {};
  return fmt::format("error_code={},error_msg={}", error->error_code, error->error_msg.value_or(""));
}

std::string PayCenterResponse::ErrorStringToUser() const {
  // A missing message and the transport's own wording both give the fixed text; other messages
  // reach the player unchanged.
  if (!error || !error->error_msg || error->error_msg->find("Request Successfully") != std::string::npos)
    return "Charge Failed";
  return *error->error_msg;
}

std::vector<NetWork::JavaScript> LaunchCreditCardResponse::Data::HelperToJavaScript() const {
  const ServerSettings* s = FunctionDefine::Settings();
  return HelperToJavaScript(s ? s->payCenterAppSecret : std::string());
}

std::vector<NetWork::JavaScript> LaunchCreditCardResponse::Data::HelperToJavaScript(const std::string& appSecret) const {
  std::vector<NetWork::JavaScript> out;
  for (const Helper& h : helpers) {
    if (h.sub_string.empty() || h.content.empty()) continue;
    const size_t hash = h.content.find('#');
    // Exactly one "#" is required: "abc#def" splits into "abc" and "def", while "abc" and "a#b#c"
    // are skipped.
    if (hash == std::string::npos || h.content.find('#', hash + 1) != std::string::npos) continue;
    // Caught per helper, so one that fails does not lose the scripts already decrypted or those
    // still to come.
    try {
      NetWork::AESTool tool(appSecret, h.content.substr(0, hash));
      out.push_back({h.sub_string, tool.Decipher(h.content.substr(hash + 1))});
    } catch (const std::exception& e) {
      DebugLog::LogWarning(std::string(DebugLog::DepositWarning) + "page script for " + h.sub_string +
                           " not decrypted: " + e.what() + DebugLog::End);
    }
  }
  return out;
}

}  // namespace NetWorkPayC

/*
 * Turns a queued request into a GET, JSON or form call and sorts its outcome into answered or
 * unanswered. Post and Get enter the request, BuildCall signs it with the configured keys, and
 * DoResponse passes the answer to OnResult or reports that none came.
 */
#include "paycentre/pay_center_manager.hpp"

#include <nlohmann/json.hpp>

#include "gameserver/http_helper.hpp"
#include "paycentre/function_define.hpp"
#include "util/debug_log.hpp"
#include "util/json_helper.hpp"

namespace NetWorkPayC {

void PayCenterManager::Start() {
  const ServerSettings* s = FunctionDefine::Settings();
  // payCenterUrl comes from ServiceConfig::Parse without a trailing slash, so this join gives a
  // single one. With no settings the result is just "/api/v1", without a host.
  APIURL = (s ? s->payCenterUrl : std::string()) + "/api/" + APIVersion;
}

void PayCenterManager::Post(std::shared_ptr<PayCenterRequest> task) {
  if (task && Instance) Instance->Enter(std::move(task), false);
}

void PayCenterManager::Get(std::shared_ptr<PayCenterRequest> task) {
  if (task && Instance) Instance->Enter(std::move(task), true);
}

gf::HttpCall PayCenterManager::BuildCall(PayCenterRequest& task) {
  const PayCenterKeys keys = PayCenterKeys::FromConfig();
  const std::string url = APIURL + "/" + task.api;
  // isGet is tested first, so useRawData has no effect on a GET.
  if (task.isGet) return gf::HttpCall::Get(url + "?" + task.GenGetParams(keys));
  if (task.useRawData) return NetWork::PostJson(url, task.GenPostJsonData(keys));
  return gf::HttpCall::PostForm(url, task.GenPostForm(keys));
}

bool PayCenterManager::DoResponse(PayCenterRequest& task, const gf::HttpResult& result) {
  // Done before OnResult runs, so that a callback can send to the same path again.
  uniqueAPIs.erase(task.api);
  if (result.IsSuccessStatus()) {
    DebugLog::Log(std::string(DebugLog::Deposit) + "【PayCenter Response " + task.api + "】 " + DebugLog::End +
                  DebugLog::Cut(result.body));
    if (task.OnResult) task.OnResult(result.body);
    return true;
  }
  // An HTTP error such as 500 is still an answer. It becomes an envelope with status 0, which
  // IsFailed reports as failed, and returning true prevents a repeat.
  if (result.Finished()) {
    const std::string err = HTTPHelper::ToHTTPResponseErrorString(result);
    nlohmann::ordered_json j;
    j["info"] = "";
    j["status"] = 0;
    j["error"] = {{"error_code", 0}, {"error_msg", err}};
    if (task.OnResult) task.OnResult(JsonHelper::Dump(j));
    DebugLog::LogWarning(std::string(DebugLog::DepositWarning) + "【PayCenter Response " + task.api + "】 " + err +
                         DebugLog::End);
    return true;
  }
  DebugLog::LogWarning(std::string(DebugLog::DepositWarning) + "【PayCenter Request " + task.api + "】 " +
                       HTTPHelper::ToRequestErrorString(result) + DebugLog::End);
  if (!HTTPHelper::IsRetryable(result)) task.repeat = 0;
  return false;
}

}  // namespace NetWorkPayC

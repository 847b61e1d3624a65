#include "paycentre/pay_center_manager.hpp"

#include <nlohmann/json.hpp>

#include "gameserver/http_helper.hpp"
#include "paycentre/function_define.hpp"
#include "paycentre/waitting_ui.hpp"
#include "util/debug_log.hpp"
#include "util/json_helper.hpp"

namespace NetWorkPayC {

void PayCenterManager::Start() {
  std::string base;
  if (FunctionDefine::Instance) base = FunctionDefine::Instance->payCenterUrl;
  else if (const ServiceConfig* c = FunctionDefine::Config()) base = c->payCenterUrl;
  APIURL = base + "/api/" + APIVersion;
}

void PayCenterManager::Update() {
  // The shared client is polled only once something has used it: curl and TLS start on first use.
  if (client) client->Poll();
  else gf::HttpClient::PollShared();
}

void PayCenterManager::OnDestroy() {
  for (gf::HttpRequestId id : inFlight_) Client().Cancel(id);
  inFlight_.clear();
  PersistentSingleton::OnDestroy();
}

void PayCenterManager::Post(std::shared_ptr<PayCenterRequest> task) {
  if (task && Instance) Instance->Enter(std::move(task));
}

void PayCenterManager::Get(std::shared_ptr<PayCenterRequest> task) {
  if (!task || !Instance) return;
  task->isGet = true;
  Instance->Enter(std::move(task));
}

void PayCenterManager::Enter(std::shared_ptr<PayCenterRequest> task) {
  if (!uniqueAPIs.insert(task->api).second) return;
  StartCoroutine(Send(std::move(task)));
}

gf::Routine PayCenterManager::Send(std::shared_ptr<PayCenterRequest> task) {
  if (task->delayRe > 0) co_await gf::Seconds(task->delayRe);
  task->repeat -= 1;
  const PayCenterKeys keys = PayCenterKeys::FromConfig();
  const std::string url = APIURL + "/" + task->api;
  gf::HttpCall call;
  if (task->isGet) {
    call = gf::HttpCall::Get(url + "?" + task->GenGetParams(keys));
  } else if (task->useRawData) {
    call = gf::HttpCall::PostRaw(url, task->GenPostJsonData(keys), "application/json");
    call.Header("Content-Type", "application/json");
  } else {
    call = gf::HttpCall::PostForm(url, task->GenPostForm(keys));
  }
  call.Timeout(task->timeout);
  ++attemptsSent;
  auto life = this->life();
  const gf::HttpRequestId id = Client().Send(std::move(call), [this, life, task](const gf::HttpResult& r) {
    if (!life->alive) return;
    inFlight_.erase(r.id);
    OnFinished(task, r);
  });
  inFlight_.insert(id);
  WaittingUI::ShowFor(*task);
}

gf::Routine PayCenterManager::Retry(std::shared_ptr<PayCenterRequest> task) {
  WaittingUI::ShowFor(*task);
  uniqueAPIs.insert(task->api);
  if (task->repeatSpace > 0) co_await gf::Seconds(task->repeatSpace);
  co_await Send(task);
}

void PayCenterManager::OnFinished(std::shared_ptr<PayCenterRequest> task, const gf::HttpResult& result) {
  WaittingUI::HideFor(*task);
  if (DoResponse(*task, result)) return;
  if (task->repeat >= 1) StartCoroutine(Retry(std::move(task)));
  else if (task->OnNoAnswer) task->OnNoAnswer();
}

bool PayCenterManager::DoResponse(PayCenterRequest& task, const gf::HttpResult& result) {
  uniqueAPIs.erase(task.api);
  if (result.IsSuccessStatus()) {
    DebugLog::Log(std::string(DebugLog::Deposit) + "【PayCenter Response " + task.api + "】 " + DebugLog::End +
                  DebugLog::Cut(result.body));
    if (task.OnResult) task.OnResult(result.body);
    return true;
  }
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

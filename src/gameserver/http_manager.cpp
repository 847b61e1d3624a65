/*
 * Turns request objects into HTTP calls and their results into Response envelopes for the handler.
 * Post and Get filter tasks and pass them to the shared manager, BuildCall picks the body format,
 * and DoResponse reads the outcome. Its return value tells the base class whether the attempt
 * failed, which is separate from whether the handler was called. GSAPIURL and headers are static
 * and must be filled by Start and OnSingletonAwake before a call is built.
 */
#include "gameserver/http_manager.hpp"

#include <fmt/format.h>

#include "gameserver/http_helper.hpp"
#include "gameserver/response_parser.hpp"
#include "paycentre/function_define.hpp"
#include "paycentre/waitting_ui.hpp"
#include "platform/system/system_services.hpp"
#include "util/debug_log.hpp"
#include "util/helper_funcs.hpp"

namespace NetWork {

namespace {
const std::string kRule(64, '-');

// Wraps a local failure in the same type as a server answer, so handlers need only one path.
std::shared_ptr<Response> Failure(int code, std::string error) {
  auto r = std::make_shared<Response>();
  r->code = code;
  r->error = std::move(error);
  return r;
}
}  // namespace

void HttpManager::OnSingletonAwake() {
  auto& sys = gf::System::Get();
  headers = {{"KestoVer", sys.engineVersion()}, {"AppVer", sys.appVersion()}, {"AppPlatform", sys.platformName()}};
}

void HttpManager::Start() {
  // Without settings the address keeps its earlier value, which is empty in a fresh process.
  if (const ServerSettings* s = FunctionDefine::Settings()) GSAPIURL = s->payCenterUrl + "/api";
}

void HttpManager::Post(std::shared_ptr<HttpRequest> task) {
  // A task dropped here gets no answer: its OnResult is not called.
  if (!task || !task->doWithNoToken || !Instance) return;
  Instance->_Post(std::move(task));
}

void HttpManager::Get(std::shared_ptr<HttpRequest> task) {
  if (!task || !task->doWithNoToken || !Instance) return;
  Instance->_Get(std::move(task));
}

void HttpManager::_Post(std::shared_ptr<HttpRequest> task) { Enter(std::move(task), false); }
void HttpManager::_Get(std::shared_ptr<HttpRequest> task) { Enter(std::move(task), true); }

gf::HttpCall HttpManager::BuildCall(HttpRequest& task) {
  const RequestKeys keys = RequestKeys::FromConfig();
  const std::string url = GSAPIURL + "/" + task.api;
  gf::HttpCall call;
  if (task.isGet) {
    call = gf::HttpCall::Get(url + "?" + task.GenGetParams(keys));
  } else if (task.useRawData) {
    call = PostJson(url, task.GenPostBody(keys));
  } else {
    std::vector<gf::HttpFormField> fields;
    bool withFile = false;
    for (auto& f : task.GenPostForm(keys)) {
      withFile |= f.isFile;
      fields.push_back({f.name, f.value, f.isFile ? "file" : "", ""});
    }
    // A single file field turns the whole form into multipart; otherwise the fields are reduced to
    // name and value pairs.
    if (withFile) {
      call = gf::HttpCall::PostMultipart(url, std::move(fields));
    } else {
      std::vector<std::pair<std::string, std::string>> plain;
      for (auto& f : fields) plain.emplace_back(std::move(f.name), std::move(f.value));
      call = gf::HttpCall::PostForm(url, std::move(plain));
    }
  }
  // Added last, because each branch above assigns a whole new call and would discard headers set
  // earlier.
  for (const auto& [name, value] : headers) call.Header(name, value);
  return call;
}

bool HttpManager::DoResponse(HttpRequest& task, const gf::HttpResult& result) {
  const std::string& api = task.api;
  // Frees the path before any handler runs, so a handler can send to the same path again.
  uniqueAPIs.erase(api);
  // Reported as not failed whatever the result was, so these paths get neither a retry nor a
  // handler call.
  if (noHandleResponseAPIs.count(api)) return false;

  auto deliver = [&](const Response& r) {
    if (task.OnResult) task.OnResult(r);
  };

  if (!result.Finished()) {
    const std::string err = HTTPHelper::ToRequestErrorString(result);
    DebugLog::LogWarning(fmt::format("{}【Request {}】{}{}", DebugLog::HttpWarning, api, err, DebugLog::End));
    // Clearing repeat also makes the next test false, so the handler is told even with
    // CallOnceWhenError set.
    if (!HTTPHelper::IsRetryable(result)) task.repeat = 0;  // the last attempt: the handler hears it
    if (task.CallOnceWhenError && task.repeat >= 1) return true;
    const int state = static_cast<int>(result.state);
    // Transfer failures get the negated state as code: state 3 becomes -3. State 0 would give 0,
    // so it has a code of its own.
    deliver(*Failure(state == 0 ? HttpRespCode::Initial : -state, err));
    return true;
  }

  std::string text;
  std::shared_ptr<Response> envelope;
  if (result.IsSuccessStatus() || result.status == 304) {
    text = result.body;
    // A brace means the text is taken as plain JSON already, and decompression is skipped.
    if (task.zip && text.find('{') == std::string::npos) text = HelperFuncs::ZipDecompress(text);
    if (task.needLog >= 1)
      DebugLog::Log(fmt::format("{}【Response {}】{} \njson text start {}\n{}\njson text end {}", DebugLog::HttpResponse,
                                api, DebugLog::End, kRule, DebugLog::Cut(text), kRule));
    // Catches an empty body as well as a decompression that yields nothing.
    if (text.empty()) {
      envelope = Failure(HttpRespCode::UnZipFail, "[" + api + "]: error=解压 http text 失败");
    } else {
      envelope = ResponseParser::ToObjectEx(api, text);
      if (!envelope) envelope = Failure(HttpRespCode::SerializeFailEx, "[" + api + "]");
    }
  } else {
    envelope = Failure(HttpRespCode::HttpClientError, "[" + api + "]: error=" + HTTPHelper::ToHTTPResponseErrorString(result));
  }

  const int code = envelope->code;
  // From here false means the server has answered and true means the attempt failed, so an error
  // code from the server can be delivered and still return false.
  switch (code) {
    case HttpRespCode::Succ:
    case HttpRespCode::ReLogin:
    case HttpRespCode::Black:
    case HttpRespCode::Frozen:
    case HttpRespCode::CommonErrorCode:
      deliver(*envelope);
      return false;
    case HttpRespCode::ServerError:
      DebugLog::LogWarning(fmt::format("服务器错误：code={} api={} json={}", code, api, DebugLog::Cut(text)));
      deliver(*envelope);
      return false;
    case HttpRespCode::SignError:
      DebugLog::LogError(fmt::format("签名错误：code={} api={} json={}", code, api, DebugLog::Cut(text)));
      deliver(*envelope);
      return false;
    // These four end the request without calling the handler or counting as failed.
    case HttpRespCode::WithdrawCannotBeCancelled:
    case HttpRespCode::ServerStopped:
    case HttpRespCode::LimitLogin:
    case HttpRespCode::NoAccount:
      return false;
    case HttpRespCode::WillStopServer:
      // Only game/start hears about the coming stop; for other paths the request ends silently.
      if (callbackPopupNoticeAPIs.count(api)) deliver(*envelope);
      return false;
    case HttpRespCode::SerializeFail:
    case HttpRespCode::UnZipFail:
    case HttpRespCode::HttpClientError:
      DebugLog::LogWarning(envelope->error);
      // SerializeFailEx joins below the log line, so it shares the failure handling without the
      // warning.
      [[fallthrough]];
    case HttpRespCode::SerializeFailEx:
      // Held back while repeats remain if the task wants one call; otherwise each failed attempt
      // is delivered.
      if (!(task.CallOnceWhenError && task.repeat >= 1)) deliver(*envelope);
      return true;
    // Codes not listed above still reach the handler and count as answered.
    default:
      DebugLog::Log(fmt::format("{}api={} code={} message={} error={} json={}{}", DebugLog::HttpError, api, code,
                                envelope->message, envelope->error, DebugLog::Cut(text), DebugLog::End));
      deliver(*envelope);
      return false;
  }
}

}  // namespace NetWork

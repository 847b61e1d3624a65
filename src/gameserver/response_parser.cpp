/*
 * Chooses a reader by request path and lets it turn the answer text into a message object. The
 * readers sit in one process-wide map, built on first use and extended through Register. An
 * unknown path or a throwing reader yields a plain Response with a failure code, on which As gives
 * null for a derived message type.
 */
#include "gameserver/response_parser.hpp"

#include "gameserver/charge_messages.hpp"
#include "util/debug_log.hpp"

namespace NetWork {

namespace {
std::map<std::string, ResponseParser::Reader> BuiltInReaders() {
  std::map<std::string, ResponseParser::Reader> m;
  // The pointer argument only carries the type T for deduction; it is null and never read.
  auto add = [&m]<class T>(const std::string& api, T*) {
    m[api] = [](const std::string&, const std::string& text) -> std::shared_ptr<Response> {
      return Response::ToObject<T>(text);
    };
  };
  // The deposit panel creates charges with an empty method, so its path is the bare prefix.
  add(ChargeCreateRequest::ApiPrefix, static_cast<ChargeCreateResponse*>(nullptr));
  add(ChargeWebviewCommitRequest::Api, static_cast<ChargeWebviewCommitResponse*>(nullptr));
  return m;
}
}  // namespace

std::map<std::string, ResponseParser::Reader>& ResponseParser::responseParsers() {
  static std::map<std::string, Reader> parsers = BuiltInReaders();
  return parsers;
}

void ResponseParser::ResetStatics() { responseParsers() = BuiltInReaders(); }

std::shared_ptr<Response> ResponseParser::ToObjectEx(const std::string& api, const std::string& text) {
  auto& parsers = responseParsers();
  // The whole path must match: one that merely begins with a registered prefix is not found.
  auto it = parsers.find(api);
  if (it == parsers.end()) {
    auto r = std::make_shared<Response>();
    r->code = HttpRespCode::SerializeFail;
    r->error = "[" + api + "]: error=未注册解析器";
    return r;
  }
  try {
    // Readers built on ToObject already turn their exceptions into failure answers, so the catch
    // serves readers that throw themselves.
    return it->second(api, text);
  } catch (const std::exception& e) {
    auto r = std::make_shared<Response>();
    r->code = HttpRespCode::SerializeFail;
    r->error = "[" + api + "]: error=" + e.what() + ", json=" + DebugLog::Cut(text);
    return r;
  }
}

}  // namespace NetWork

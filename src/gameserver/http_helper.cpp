/*
 * Words transfer failures and HTTP error answers for logs and error envelopes, and tells which
 * transfer failures are worth another attempt.
 */
#include "gameserver/http_helper.hpp"

#include <fmt/format.h>

#include "util/debug_log.hpp"

std::string HTTPHelper::ToRequestErrorString(const gf::HttpResult& request) {
  return fmt::format("result={}, error={}", gf::HttpStateName(request.state),
                     request.error.empty() ? std::string("No Exception") : request.error);
}

std::string HTTPHelper::ToHTTPResponseErrorString(const gf::HttpResult& response) {
  // The body passes through DebugLog::Cut, so the text may not hold the whole answer.
  return fmt::format("Request Successfully, but server error. Status Code: {}-{}, Text: {}", response.status,
                     response.statusText, DebugLog::Cut(response.body));
}

// Any failure kind other than these two counts as retryable.
bool HTTPHelper::IsRetryable(const gf::HttpResult& request) {
  return request.failure != gf::HttpFailure::Tls && request.failure != gf::HttpFailure::Refused;
}

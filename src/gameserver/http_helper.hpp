// Error texts of failed transfers and of HTTP error answers, shared by both server clients.
#pragma once
#include <string>

#include "platform/http/http_client.hpp"

class HTTPHelper {
 public:
  // "result=<final state>, error=<transport error or No Exception>"
  static std::string ToRequestErrorString(const gf::HttpResult& request);
  // "Request Successfully, but server error. Status Code: <code>-<reason>, Text: <body>"
  static std::string ToHTTPResponseErrorString(const gf::HttpResult& response);
  // False for failures a retry cannot mend: the peer's certificate failed verification, or the
  // client refused the address by its own rules.
  static bool IsRetryable(const gf::HttpResult& request);
};

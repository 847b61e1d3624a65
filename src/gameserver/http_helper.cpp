#include "gameserver/http_helper.hpp"

#include <fmt/format.h>

std::string HTTPHelper::ToRequestErrorString(const gf::HttpResult& request) {
  return fmt::format("result={}, error={}", gf::HttpStateName(request.state),
                     request.error.empty() ? std::string("No Exception") : request.error);
}

std::string HTTPHelper::ToHTTPResponseErrorString(const gf::HttpResult& response) {
  return fmt::format("Request Successfully, but server error. Status Code: {}-{}, Text: {}", response.status,
                     response.statusText, response.body);
}

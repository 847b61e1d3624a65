// Per-path readers that turn a game-server answer into its message type.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "gameserver/response.hpp"

namespace NetWork {

class ResponseParser {
 public:
  using Reader = std::function<std::shared_ptr<Response>(const std::string& api, const std::string& text)>;

  // Filled on first use with the readers of the paths the game sends.
  static std::map<std::string, Reader>& responseParsers();
  template <class T>
  static void Register(const std::string& api) {
    responseParsers()[api] = [](const std::string&, const std::string& text) -> std::shared_ptr<Response> {
      auto r = Response::ToObject<T>(text);
      return r;
    };
  }
  // Back to the readers of the paths the game sends, forgetting registered ones (tests run many
  // games in one process).
  static void ResetStatics();
  // The reader's result; 100000 envelopes for an unknown path or a reader that throws; null when
  // the reader gives nothing.
  static std::shared_ptr<Response> ToObjectEx(const std::string& api, const std::string& text);
};

}  // namespace NetWork

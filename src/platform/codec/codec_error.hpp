// The one error type of the codecs: says what failed, never echoes keys or plaintext.
#pragma once
#include <stdexcept>
#include <string>

namespace gf::codec {

class CodecError : public std::runtime_error {
 public:
  explicit CodecError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace gf::codec

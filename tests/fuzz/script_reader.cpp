// Game scripts (--script): any text is a list of steps or the first bad line, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/script_driver.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietLogs();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const ScriptParse parse = ParseScript(text);
  if (parse.ok()) {
    for (const auto& line : parse.lines) FUZZ_CHECK(line.number >= 1 && !line.verb.empty());
  }
  // The checks of "until" and "expect", against a field of each kind.
  const size_t cut = size ? data[0] % (size + 1) : 0;
  const std::string op = text.substr(0, cut % 10), value = text.substr(cut);
  std::string why;
  for (const nlohmann::ordered_json& field :
       {nlohmann::ordered_json(42), nlohmann::ordered_json(true), nlohmann::ordered_json("PlayScene"),
        nlohmann::ordered_json(nullptr), nlohmann::ordered_json(1.5)})
    (void)CompareReportValue(field, op, value, &why);
  return 0;
}

// The card form's checks and the cash and e-mail texts: any text gives an answer, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.hpp"
#include "paycentre/credit_card_ui.hpp"
#include "util/helper_funcs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietLogs();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string number = CreditCardUI::CardNumberError(text);
  (void)CreditCardUI::DateError(text, 2026);
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  // A number the form takes passes the check digit.
  if (number.empty()) FUZZ_CHECK(CreditCardUI::Luhn(digits));
  (void)CreditCardUI::Luhn(text);
  (void)HelperFuncs::IsEmailString(text);
  // Every filter of the form's fields takes any character. The cash filters read the whole text
  // for each character, so the first 64 characters are enough: checking all of a long input
  // squared the cost of each run without reaching anything new.
  for (size_t i = 0; i + 1 < size && i < 128; i += 2) {
    const char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    (void)HelperFuncs::IsNumberChar(c), (void)HelperFuncs::IsLetterNumberChar(c), (void)HelperFuncs::IsEnNameChar(c);
    (void)HelperFuncs::IsCountryCodeChar(c), (void)HelperFuncs::IsStateChar(c), (void)HelperFuncs::IsCityChar(c);
    (void)HelperFuncs::IsPhoneNumberChar(c), (void)HelperFuncs::IsCardNumberChar(c), (void)HelperFuncs::IsCardDateChar(c);
    (void)HelperFuncs::IsCreditDateChar(c), (void)HelperFuncs::IsEmailChar(c);
    (void)HelperFuncs::IsCashChar(text, c), (void)HelperFuncs::IsCashCharNoMark(text, c);
  }
  if (size >= sizeof(double)) {
    double cash;
    std::memcpy(&cash, data, sizeof cash);
    (void)HelperFuncs::AutoDoubleCash(cash);
  }
  return 0;
}

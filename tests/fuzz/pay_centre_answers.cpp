// Pay-centre answers: every answer type, and the card launch's encrypted page scripts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.hpp"
#include "paycentre/pay_center_response.hpp"

using namespace NetWorkPayC;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietLogs();
  if (size < 1) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 6) {
    case 0: (void)PayCenterResponse::ToObject<PayCenterResponse>(text).ErrorStringToUser(); break;
    case 1: (void)PayCenterResponse::ToObject<LaunchPaypalResponse>(text).ErrorString(); break;
    case 2: {
      auto r = PayCenterResponse::ToObject<LaunchCreditCardResponse>(text);
      // The helpers are AES-CBC under the app secret; a bad one is skipped, never thrown.
      for (const auto& js : r.data.HelperToJavaScript("sandbox-pay-centre-secret-000001")) (void)js;
      break;
    }
    case 3: (void)PayCenterResponse::ToObject<QueryOrderResponse>(text).IsFailed(); break;
    case 4: (void)PayCenterResponse::ToObject<LaunchApplePayResponse>(text).Status(); break;
    case 5: (void)PayCenterResponse::ToObject<GetMerchantResponse>(text).ErrorString(); break;
  }
  return 0;
}

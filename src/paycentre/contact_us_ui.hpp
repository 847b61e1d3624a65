// The support mail: a prepared message to the support address, opened in the mail program.
#pragma once
#include <string>

#include "engine/engine.hpp"
#include "engine/ui/button.hpp"

class ContactUsUI : public gf::Component {
 public:
  static constexpr const char* SupportEmailBody =
      "{0}\n------------------------------\nPlease tell us how can we help you:\n";

  gf::Weak<gf::ui::Button> contactUsBtn;

  // "ID:..\nVersion:..\nModel:..\n<os>" put into SupportEmailBody.
  static std::string ServiceEmailBody();
  // mailto: address to the configured support address with subject and body, percent-encoded
  // so that no device text can add header fields.
  static std::string ServiceEmailUri();
  // Hands the address to the system; nothing comes back about the mail itself.
  static void SendServiceEmail();

  void Awake() override;
  void OnContactUsBtn();
};

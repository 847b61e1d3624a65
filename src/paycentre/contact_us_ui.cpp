/*
 * Builds a prefilled support mail as a mailto link and hands it to the system when the contact
 * button is pressed. ServiceEmailUri joins the configured address, a fixed subject and the body
 * that ServiceEmailBody fills with user and device facts, escaping each part separately so that
 * only the link's own separators stay bare. Without settings the link has no recipient.
 */
#include "paycentre/contact_us_ui.hpp"

#include <fmt/format.h>

#include "paycentre/function_define.hpp"
#include "platform/system/system_services.hpp"
#include "util/debug_log.hpp"
#include "util/helper_funcs.hpp"

namespace {

// RFC 6068: everything but unreserved characters escaped in header values.
std::string EncodeValue(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because a negative char would give c >> 4 a negative index. A space becomes %20, and
  // a character of several UTF-8 bytes becomes one escape per byte.
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0f];
    }
  }
  return out;
}

// The address keeps "@" and the characters of ordinary addresses; anything else is escaped.
std::string EncodeAddress(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '@' || c == '+') out.push_back(c);
    else out += EncodeValue(std::string(1, c));
  }
  return out;
}

}  // namespace

std::string ContactUsUI::ServiceEmailBody() {
  auto& sys = gf::System::Get();
  const std::string facts = fmt::format("ID:{}\nVersion:{}\nModel:{}\n{}", HelperFuncs::GetUserId(), sys.appVersion(),
                                        sys.deviceModel(), sys.operatingSystem());
  std::string body = SupportEmailBody;
  // The 3 is the length of the {0} marker; the template must keep it, since replace throws when
  // find returns npos.
  body.replace(body.find("{0}"), 3, facts);
  return body;
}

std::string ContactUsUI::ServiceEmailUri() {
  const ServerSettings* s = FunctionDefine::Settings();
  const std::string email = s ? s->serverEmail : std::string();
  return "mailto:" + EncodeAddress(email) + "?subject=" + EncodeValue("Contact us") +
         "&body=" + EncodeValue(ServiceEmailBody());
}

void ContactUsUI::SendServiceEmail() {
  if (!gf::System::Get().OpenURL(ServiceEmailUri())) DebugLog::LogWarning("the support mail could not be handed to the system");
}

void ContactUsUI::Awake() {
  contactUsBtn = gameObject()->GetComponent<gf::ui::Button>();
  if (gf::ui::Button* b = contactUsBtn.get()) {
    b->RemoveAllListeners();
    b->AddListener([this] { OnContactUsBtn(); });
  }
}

void ContactUsUI::OnContactUsBtn() {
  SendServiceEmail();
  if (gf::GameObject* p = gameObject()->parent()) p->SetActive(false);
}

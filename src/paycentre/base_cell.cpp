/*
 * Wraps scene objects so that deposit forms can read, fill and mark their text fields.
 * NoticeInputField finds its parts by child name; after that, typing passes through Filter in the
 * modes that install it, which accepts, changes or drops a character, and then through
 * OnValueChanged, which may clear the notice and reformats card numbers and dates. Formatting
 * writes back without notifying, so it doesn't call itself. lastLength carries the previous length
 * between edits, which lets the formatters tell typing from deleting.
 */
#include "paycentre/base_cell.hpp"

#include "util/helper_funcs.hpp"

BaseCell::BaseCell(gf::GameObject* t) : gameObject(t) {
  if (t) rectTransform = t->GetComponent<gf::ui::Widget>();
}

NoticePanel::NoticePanel(gf::GameObject* t) : BaseCell(t) {
  if (!t) return;
  w = t->FindChild("W");
  r = t->FindChild("R");
  if (gf::GameObject* x = t->FindChild("Text")) text_desc = x->GetComponent<gf::ui::Text>();
}

void NoticePanel::Set(bool right, const std::string& desc) {
  SetActive(true);
  if (r) r->SetActive(right);
  if (w) w->SetActive(!right);
  if (text_desc) text_desc->text = desc;
}

NoticeInputField::NoticeInputField(gf::GameObject* t, const std::string& title, NIFType mode) : BaseCell(t) {
  if (!t) return;
  if (!title.empty())
    if (gf::GameObject* x = t->FindChild("Title"))
      if (auto* text = x->GetComponent<gf::ui::Text>()) text->text = title;
  // The object's own input wins; a child named InputField is used only when it has none.
  inputField = t->GetComponent<gf::ui::TextInput>();
  if (!inputField)
    if (gf::GameObject* x = t->FindChild("InputField")) inputField = x->GetComponent<gf::ui::TextInput>();
  if (gf::GameObject* n = t->FindChild("Notice")) {
    noticePanel = std::make_unique<NoticePanel>(n);
    noticePanel->Clear();
  }
  Mode = mode;
  if (gf::ui::TextInput* in = inputField.get()) {
    // The handler holds a plain this, so the field must stay at its address and outlive the
    // input's callbacks.
    in->onValueChanged = [this](const std::string& text) { OnValueChanged(text); };
    if (mode == NIFType::ZipCodeUS) {
      // The widget's own integer rule does the filtering here, so no validator is installed.
      in->contentType = gf::ui::ContentType::Integer;
      in->characterLimit = 5;
    } else if (mode != NIFType::Null && mode != NIFType::MMDDYYYY && mode != NIFType::Password) {
      in->onValidateInput = [mode](const std::string& text, int, char32_t c) { return Filter(mode, text, c); };
    }
    if (mode == NIFType::Password) in->contentType = gf::ui::ContentType::Password;
  }
}

char32_t NoticeInputField::Filter(NIFType mode, const std::string& text, char32_t c) {
  // Must come before the cast, which would cut 0x10041 down to 0x0041, the letter A.
  if (c > 0xFFFF) return 0;  // the filters take one 16-bit character
  const char16_t ch = static_cast<char16_t>(c);
  auto pass = [c](bool ok) { return ok ? c : char32_t(0); };
  switch (mode) {
    case NIFType::Email:
      if (!HelperFuncs::IsEmailChar(ch)) return 0;
      return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
    case NIFType::CardNumber: return pass(HelperFuncs::IsCardNumberChar(ch));
    case NIFType::CreditDate: return pass(HelperFuncs::IsCardDateChar(ch));
    case NIFType::EnName: return pass(HelperFuncs::IsEnNameChar(ch));
    case NIFType::CVC:
    case NIFType::Numbers: return pass(HelperFuncs::IsNumberChar(ch));
    case NIFType::Cash: return pass(HelperFuncs::IsCashChar(text, ch));
    case NIFType::CashNoMark: return pass(HelperFuncs::IsCashCharNoMark(text, ch));
    case NIFType::InviteCode:
      if (!HelperFuncs::IsLetterNumberChar(ch)) return 0;
      return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
    case NIFType::PhoneNumber: return pass(HelperFuncs::IsPhoneNumberChar(ch));
    case NIFType::ZipCode: return pass(HelperFuncs::IsLetterNumberChar(ch));
    case NIFType::ZipCodeUS: return pass(HelperFuncs::IsNumberChar(ch));  // the widget's own rule applies too
    case NIFType::CountryCode: return pass(HelperFuncs::IsCountryCodeChar(ch));
    case NIFType::State: return pass(HelperFuncs::IsStateChar(ch));
    case NIFType::City: return pass(HelperFuncs::IsCityChar(ch));
    case NIFType::Null:
    case NIFType::MMDDYYYY:
    case NIFType::Password: return c;
  }
  return c;
}

void NoticeInputField::SetValue(const std::string& v) {
  if (inputField) inputField->SetTextWithoutNotify(v);
}

void NoticeInputField::SetValueNoNotify(const std::string& v) {
  if (!inputField) return;
  inputField->SetTextWithoutNotify(v);
  OnValueChanged(inputField->text());
}

std::string NoticeInputField::ToCardNumber() const {
  std::string out;
  for (char c : Value())
    if (c != ' ') out += c;
  return out;
}

void NoticeInputField::OnValueChanged(const std::string& text) {
  if (InputClearNotice) ClearNotice();
  if (Mode == NIFType::CardNumber) FormatCardNumber(text);
  else if (Mode == NIFType::CreditDate) FormatCreditDate(text);
}

// The field's texts are ASCII by their filters, so byte lengths are character lengths.
void NoticeInputField::FormatCardNumber(const std::string& t) {
  gf::ui::TextInput* in = inputField.get();
  if (!in || t.empty()) return;
  const int L = static_cast<int>(t.size());
  // Shorter or equal text means a deletion or replacement and is left as it is; otherwise removing
  // the space after 4242 would put it straight back.
  if (L <= lastLength) {
    lastLength = L;
    return;
  }
  const int c = in->caretPosition();
  std::string d;
  for (char ch : t)
    if (ch != ' ') d += ch;
  temp_value.clear();
  // Rounds up, so 5 digits make 2 groups; only a full group gets a trailing space.
  const size_t groups = (d.size() + 3) / 4;
  for (size_t g = 0; g < groups; ++g) {
    const std::string part = d.substr(g * 4, 4);
    temp_value += part;
    if (part.size() == 4) temp_value += ' ';
  }
  in->SetTextWithoutNotify(temp_value);
  // Keeps the caret's distance from the end: 4242 with the caret at 4 becomes 5 characters long,
  // and 4 - 4 + 5 puts it after the new space.
  in->SetCaretPosition(c - L + static_cast<int>(in->text().size()));
  lastLength = static_cast<int>(in->text().size());
}

void NoticeInputField::FormatCreditDate(const std::string& t) {
  gf::ui::TextInput* in = inputField.get();
  if (!in || t.empty()) return;
  auto isDigit = [](char ch) { return ch >= '0' && ch <= '9'; };
  std::string out = t;
  if (t.size() == 1) {
    // A lone 0 or 1 may still become a two-digit month and waits; 2 to 9 can't, so 5 becomes 05/.
    if (t == "/") out.clear();
    else if (t[0] >= '2' && t[0] <= '9') out = "0" + t + "/";
  } else if (t.size() == 2) {
    if (t[1] == '/') {
      if (t[0] == '0') out = "0";
      else if (isDigit(t[0])) out = std::string("0") + t[0] + "/";
    } else if (lastLength == 1 && isDigit(t[0]) && isDigit(t[1])) {
      // Reached only when the second digit was just added, so deleting the slash of 12/ leaves 12.
      // Typing 12 gives 12/, while 13 falls back to 1.
      const int month = (t[0] - '0') * 10 + (t[1] - '0');
      out = month >= 13 ? t.substr(0, 1) : t + "/";
    }
  } else if (t.size() == 3) {
    // Puts back a slash that was deleted: 123 becomes 12/3.
    if (t[2] != '/') out = t.substr(0, 2) + "/" + t.substr(2);
  }
  if (out != t) in->SetTextWithoutNotify(out);
  in->SetCaretPosition(static_cast<int>(in->text().size()));
  lastLength = static_cast<int>(in->text().size());
}

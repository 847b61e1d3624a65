// Light wrappers around scene objects of the deposit screens: a cell, a right/wrong notice
// under a field, and a text field with a typing filter and card-number and date formatting.
#pragma once
#include <memory>
#include <string>

#include "engine/engine.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_input.hpp"

class BaseCell {
 public:
  explicit BaseCell(gf::GameObject* t);
  virtual ~BaseCell() = default;

  gf::Weak<gf::GameObject> gameObject;
  gf::Weak<gf::ui::Widget> rectTransform;  // the placement rectangle
  gf::GameObject* transform() const { return gameObject.get(); }
  bool activeSelf() const { return gameObject && gameObject->activeSelf(); }
  void SetActive(bool on) {
    if (gameObject) gameObject->SetActive(on);
  }
};

class NoticePanel : public BaseCell {
 public:
  explicit NoticePanel(gf::GameObject* t);

  gf::Weak<gf::GameObject> w, r;
  gf::Weak<gf::ui::Text> text_desc;

  void Clear() { SetActive(false); }
  void SetR(const std::string& desc) { Set(true, desc); }
  void SetW(const std::string& desc) { Set(false, desc); }
  bool IsRight() const { return activeSelf() && r && r->activeSelf(); }
  bool IsWrong() const { return activeSelf() && w && w->activeSelf(); }
  std::string Text() const { return text_desc ? text_desc->text : std::string(); }

 private:
  void Set(bool right, const std::string& desc);
};

enum class NIFType {
  Null = 0,
  Email = 1,
  CardNumber = 2,
  CreditDate = 3,
  EnName = 4,
  CVC = 5,
  Cash = 6,
  CashNoMark = 7,
  MMDDYYYY = 8,
  Numbers = 9,
  InviteCode = 10,
  PhoneNumber = 11,
  Password = 12,
  ZipCode = 13,
  ZipCodeUS = 14,
  CountryCode = 15,
  State = 16,
  City = 17,
};

class NoticeInputField : public BaseCell {
 public:
  // Builds on t: "Title" gets the title when given, the object's text input gets this field's
  // change handler and the mode's filter, "Notice" (when present) becomes the notice panel.
  NoticeInputField(gf::GameObject* t, const std::string& title, NIFType mode);

  gf::Weak<gf::ui::TextInput> inputField;
  std::unique_ptr<NoticePanel> noticePanel;
  NIFType Mode = NIFType::Null;
  int lastLength = 0;
  bool InputClearNotice = true;
  std::string temp_value;

  std::string Value() const { return inputField ? inputField->text() : std::string(); }
  // Replaces the text without the change handling.
  void SetValue(const std::string& v);
  // Replaces the text and runs the change handling.
  void SetValueNoNotify(const std::string& v);
  std::string ToCardNumber() const;

  void ClearNotice() {
    if (noticePanel) noticePanel->Clear();
  }
  void SetR(const std::string& d) {
    if (noticePanel) noticePanel->SetR(d);
  }
  void SetW(const std::string& d) {
    if (noticePanel) noticePanel->SetW(d);
  }

  // The typing filter of a mode: the character to insert (maybe changed) or 0 to drop it.
  static char32_t Filter(NIFType mode, const std::string& text, char32_t added);

  void OnValueChanged(const std::string& text);
  void FormatCardNumber(const std::string& text);
  void FormatCreditDate(const std::string& text);
};

// TextInput: a one-line field that takes typed text while focused, through a filter.
#pragma once
#include <functional>
#include <string>

#include "engine/ui/widget.hpp"

namespace gf::ui {

enum class ContentType {
  Standard,      // anything printable
  Integer,       // digits, a leading minus
  Decimal,       // digits, one point, a leading minus
  Alphanumeric,  // ASCII letters and digits
  Email,         // the characters of an address, one "@", no two points in a row
  Password,      // anything printable, shown masked
  Pin,           // digits, shown masked
};

class TextInput : public Widget {
 public:
  TextInput() { raycastTarget = true; clipChildren = true; }

  // Decides each typed character: the character to insert (maybe changed, say to lower case)
  // or 0 to drop it. It sees the text and the caret (in characters) before the insertion.
  // When set it replaces the content type's own character rule; masking still follows the type.
  using Filter = std::function<char32_t(const std::string& text, int caret, char32_t added)>;
  Filter onValidateInput;
  std::function<void(const std::string&)> onValueChanged;
  std::function<void(const std::string&)> onEndEdit;  // focus lost or Return pressed
  std::function<void(const std::string&)> onSubmit;   // Return pressed

  ContentType contentType = ContentType::Standard;
  int characterLimit = 0;  // characters; 0 = no limit
  char32_t maskChar = U'*';

  // Looks.
  std::string sprite;  // background picture; empty draws a flat rectangle of `color`
  std::string placeholder;
  float fontSize = 48;
  FontFace face = FontFace::Text;
  Color textColor = Color::Black();
  Color placeholderColor{0.5f, 0.5f, 0.5f, 1};
  Color caretColor = Color::Black();
  float padding = 24;

  const std::string& text() const { return text_; }
  // Replaces the text (cut to the limit), puts the caret at the end and tells onValueChanged.
  void SetText(const std::string& t);
  void SetTextWithoutNotify(const std::string& t);
  int length() const { return static_cast<int>(chars_.size()); }
  int caretPosition() const { return caret_; }
  void SetCaretPosition(int pos);

  bool isFocused() const;
  void ActivateInputField();
  void DeactivateInputField();
  // The text as drawn: masked for the password types.
  std::string displayText() const;

  // Offers one typed character as the keyboard would; true when it went in.
  bool Type(char32_t c);
  // Offers UTF-8 text character by character, as a frame's text input.
  void TypeText(const std::string& utf8);
  void Backspace();

  bool WantsPress() const override { return true; }
  bool WantsFocus() const override { return true; }
  void OnFocusChanged(bool focused) override;
  void OnDisable() override;

 protected:
  void WidgetUpdate() override;
  void DrawSelf(Painter& painter, Rect r, float alpha) override;

 private:
  char32_t Validate(char32_t c) const;
  void Store(std::u32string chars, bool notify);
  std::string text_;
  std::u32string chars_;
  int caret_ = 0;
  double focusTime_ = 0;
};

// UTF-8 to code points and back; broken bytes become U+FFFD.
std::u32string DecodeUtf8(const std::string& s);
std::string EncodeUtf8(const std::u32string& s);

}  // namespace gf::ui

/*
 * Edits one line of text held in two forms: chars_ as code points, which the caret counts in, and
 * text_ as the UTF-8 given to callers. Edits build a new string and hand it to Store, which
 * updates both forms, clamps the caret and reports a change. While focused, WidgetUpdate passes
 * the frame's typed text through Type, where Validate may replace or drop a character, and then
 * handles the editing keys. EventSystem holds the focus, so the field asks it instead of keeping a
 * flag.
 */
#include "engine/ui/text_input.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input.hpp"
#include "engine/time.hpp"
#include "engine/ui/event_system.hpp"

namespace gf::ui {
namespace {

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

}  // namespace

std::u32string DecodeUtf8(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the sequence length; 0 marks a byte that can't start a
    // character, such as a stray continuation byte.
    int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) { out += U'\uFFFD'; ++i; continue; }
    // The shift leaves the lead byte's payload bits. For C3 A9, n is 2 and the mask 0x1F, giving
    // 3; the loop then makes (3 << 6) | 0x29 = 0xE9.
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    bool ok = true;
    for (int k = 1; k < n; ++k) {
      auto x = static_cast<unsigned char>(s[i + k]);
      if ((x >> 6) != 2) { ok = false; break; }
      c = (c << 6) | (x & 0x3F);
    }
    // Only the lead byte is skipped, so a good character right after a broken sequence is still
    // decoded.
    if (!ok) { out += U'\uFFFD'; ++i; continue; }
    out += c;
    i += n;
  }
  return out;
}

std::string EncodeUtf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // For example, 0x20AC becomes E2 82 AC.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

void TextInput::Store(std::u32string chars, bool notify) {
  if (characterLimit > 0 && static_cast<int>(chars.size()) > characterLimit) chars.resize(characterLimit);
  bool changed = chars != chars_;
  chars_ = std::move(chars);
  text_ = EncodeUtf8(chars_);
  caret_ = std::clamp(caret_, 0, length());
  // Called last, so the handler finds the text, the characters and the caret already in step.
  if (changed && notify && onValueChanged) onValueChanged(text_);
}

void TextInput::SetText(const std::string& t) {
  caret_ = 1 << 30;  // to the end, once clamped
  Store(DecodeUtf8(t), true);
}

void TextInput::SetTextWithoutNotify(const std::string& t) {
  caret_ = 1 << 30;
  Store(DecodeUtf8(t), false);
}

void TextInput::SetCaretPosition(int pos) { caret_ = std::clamp(pos, 0, length()); }

bool TextInput::isFocused() const { return EventSystem::focused() == this; }
void TextInput::ActivateInputField() { EventSystem::SetFocus(this); }
void TextInput::DeactivateInputField() {
  // Without the test, this would take the focus from another field.
  if (isFocused()) EventSystem::SetFocus(nullptr);
}

void TextInput::OnFocusChanged(bool focused) {
  if (focused) {
    // Restarts the blink, so the caret shows as soon as the field gains focus.
    focusTime_ = Time::realtimeSinceStartup;
    caret_ = length();
  } else if (onEndEdit) {
    onEndEdit(text_);
  }
}

void TextInput::OnDisable() { DeactivateInputField(); }

char32_t TextInput::Validate(char32_t c) const {
  if (c < 0x20 || c == 0x7F) return 0;  // one line: no control characters, no line breaks
  // A custom filter replaces the content rules below, but control characters never reach it.
  if (onValidateInput) return onValidateInput(text_, caret_, c);
  switch (contentType) {
    case ContentType::Standard:
    case ContentType::Password: return c;
    case ContentType::Pin: return IsDigit(c) ? c : 0;
    case ContentType::Integer:
      // No digit may go in front of the minus: with "-5" and the caret at 0, a 3 would make "3-5".
      if (IsDigit(c)) return (caret_ == 0 && !chars_.empty() && chars_[0] == U'-') ? 0 : c;
      return (c == U'-' && caret_ == 0 && chars_.find(U'-') == std::u32string::npos) ? c : 0;
    case ContentType::Decimal:
      if (IsDigit(c)) return (caret_ == 0 && !chars_.empty() && chars_[0] == U'-') ? 0 : c;
      if (c == U'.') return chars_.find(U'.') == std::u32string::npos ? c : 0;
      return (c == U'-' && caret_ == 0 && chars_.find(U'-') == std::u32string::npos) ? c : 0;
    case ContentType::Alphanumeric: return (IsDigit(c) || IsAsciiLetter(c)) ? c : 0;
    case ContentType::Email: {
      if (IsDigit(c) || IsAsciiLetter(c)) return c;
      if (c == U'@') return chars_.find(U'@') == std::u32string::npos ? c : 0;
      if (c == U'.') {
        // A point can't come first or touch another point: in "a.b" it is refused with the caret
        // at 1 or at 2.
        bool afterPoint = caret_ > 0 && chars_[caret_ - 1] == U'.';
        bool beforePoint = caret_ < length() && chars_[caret_] == U'.';
        return (caret_ > 0 && !afterPoint && !beforePoint) ? c : 0;
      }
      static constexpr std::u32string_view kExtra = U"!#$%&'*+-/=?^_`{|}~";
      return kExtra.find(c) != std::u32string_view::npos ? c : 0;
    }
  }
  return 0;
}

bool TextInput::Type(char32_t c) {
  // Tested before the filter, so a full field doesn't call onValidateInput.
  if (characterLimit > 0 && length() >= characterLimit) return false;
  char32_t v = Validate(c);
  if (v == 0) return false;
  std::u32string next = chars_;
  next.insert(next.begin() + caret_, v);
  // Moved before Store, so a change handler sees the caret behind the new character and any
  // position it sets is kept.
  ++caret_;
  Store(std::move(next), true);
  return true;
}

void TextInput::TypeText(const std::string& utf8) {
  // One character at a time, so a change handler that reformats the text (and moves the
  // caret) sees every keystroke, as it would from a phone keyboard.
  for (char32_t c : DecodeUtf8(utf8)) Type(c);
}

void TextInput::Backspace() {
  if (caret_ <= 0) return;
  std::u32string next = chars_;
  next.erase(next.begin() + caret_ - 1);
  --caret_;
  Store(std::move(next), true);
}

void TextInput::WidgetUpdate() {
  if (!isFocused()) return;
  if (!Input::textInput().empty()) TypeText(Input::textInput());
  if (Input::GetKeyDown(Key::Backspace)) Backspace();
  if (Input::GetKeyDown(Key::Left)) SetCaretPosition(caret_ - 1);
  if (Input::GetKeyDown(Key::Right)) SetCaretPosition(caret_ + 1);
  if (Input::GetKeyDown(Key::Return)) {
    // A copy, so onSubmit's argument stays the same even if the handler changes the field's text.
    std::string t = text_;
    if (onSubmit) onSubmit(t);
    DeactivateInputField();
  }
}

std::string TextInput::displayText() const {
  // One mask character per code point, so caret_ is a valid index into the masked text too.
  if (contentType == ContentType::Password || contentType == ContentType::Pin)
    return EncodeUtf8(std::u32string(chars_.size(), maskChar));
  return text_;
}

void TextInput::DrawSelf(Painter& painter, Rect r, float alpha) {
  Color bg = Faded(color, alpha);
  if (sprite.empty()) painter.FillRect(r, bg);
  else painter.DrawImage(sprite, {r.x + r.w / 2, r.y + r.h / 2}, {r.w, r.h}, ImageStyle{.tint = bg});
  float scale = std::fabs(canvasScale().y);
  float size = fontSize * scale;
  float pad = padding * std::fabs(canvasScale().x);
  Vec2 left{r.x + pad, r.y + r.h / 2};
  // The clip leaves half the padding free on each side, so a caret at the edge of the text area
  // isn't cut off there.
  painter.PushClip({r.x + pad * 0.5f, r.y, std::max(0.f, r.w - pad), r.h});
  std::string shown = displayText();
  // Keep the caret in view: slide long text left.
  std::u32string shownChars = DecodeUtf8(shown);
  // Measured on the text as shown, because mask characters can differ in width from the real ones.
  float caretX = painter.MeasureText(EncodeUtf8(shownChars.substr(0, caret_)), size, face).x;
  float room = r.w - 2 * pad;
  // With room for 200 and the caret at 260, the text slides 60 left and the caret sits at the
  // right end.
  float shift = caretX > room ? caretX - room : 0;
  if (shown.empty() && !placeholder.empty())
    painter.DrawText(placeholder, left, size, Faded(placeholderColor, alpha), TextAlign::Left, face);
  else
    painter.DrawText(shown, {left.x - shift, left.y}, size, Faded(textColor, alpha), TextAlign::Left, face);
  // Half a second on, half a second off, counted from the moment of focus.
  bool blinkOn = std::fmod(Time::realtimeSinceStartup - focusTime_, 1.0) < 0.5;
  if (isFocused() && blinkOn)
    painter.FillRect({left.x - shift + caretX, left.y - size * 0.5f, std::max(2.f, 3 * scale), size},
                     Faded(caretColor, alpha));
  painter.PopClip();
}

}  // namespace gf::ui

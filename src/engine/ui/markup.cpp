/*
 * Turns text with color, size, b and i tags into runs of one colour and size. Walk finds each tag
 * and has ReadTag interpret it, then calls back into ParseMarkup, which keeps the open colours and
 * sizes on stacks and builds the runs from them. A tag that is malformed, unknown or closes
 * nothing is not an error: its characters stay in the text.
 */
#include "engine/ui/markup.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace gf::ui {
namespace {

struct Named {
  std::string_view name;
  // Red is in the top byte and alpha in the lowest, the order in which ParseColor shifts them out.
  // Names must be lower case, since the lookup lowers its input first.
  uint32_t rgba;
};
constexpr Named kNamed[] = {
    {"aqua", 0x00ffffff},    {"black", 0x000000ff},     {"blue", 0x0000ffff},   {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},    {"darkblue", 0x0000a0ff},  {"fuchsia", 0xff00ffff}, {"green", 0x008000ff},
    {"grey", 0x808080ff},    {"gray", 0x808080ff},      {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff}, {"maroon", 0x800000ff},    {"navy", 0x000080ff},   {"olive", 0x808000ff},
    {"orange", 0xffa500ff},  {"purple", 0x800080ff},    {"red", 0xff0000ff},    {"silver", 0xc0c0c0ff},
    {"teal", 0x008080ff},    {"white", 0xffffffff},     {"yellow", 0xffff00ff},
};

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Only a matching pair is removed; a lone quote stays in the value, which then fails to parse as a
// colour or size.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
  return v;
}

enum class Kind { Color, Size, Bold, Italic };

struct Tag {
  Kind kind;
  bool closing = false;
  Color color;
  float size = 0;
};

// Reads one tag body (between '<' and '>'); nothing when it is not one we understand.
std::optional<Tag> ReadTag(std::string_view body, float baseSize) {
  Tag t{};
  if (!body.empty() && body.front() == '/') {
    t.closing = true;
    body.remove_prefix(1);
  }
  std::string_view name = body, value;
  if (auto eq = body.find('='); eq != std::string_view::npos) {
    name = body.substr(0, eq);
    value = Unquote(body.substr(eq + 1));
  }
  std::string n = Lower(name);
  if (n == "b" || n == "i") {
    if (!value.empty()) return std::nullopt;
    t.kind = n == "b" ? Kind::Bold : Kind::Italic;
    return t;
  }
  if (n != "color" && n != "size") return std::nullopt;
  t.kind = n == "color" ? Kind::Color : Kind::Size;
  // A closing tag must be bare: "</color>" is accepted, "</color=red>" is not.
  if (t.closing) return value.empty() && body.find('=') == std::string_view::npos ? std::optional<Tag>(t) : std::nullopt;
  if (t.kind == Kind::Color) {
    auto c = ParseColor(value);
    if (!c) return std::nullopt;
    t.color = *c;
    return t;
  }
  bool percent = !value.empty() && value.back() == '%';
  if (percent) value.remove_suffix(1);
  float v = 0;
  auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
  // The number must use up the whole value, so "12px" is refused, as are zero and negative sizes.
  if (ec != std::errc() || p != value.data() + value.size() || v <= 0) return std::nullopt;
  if (percent) {
    if (baseSize <= 0) return std::nullopt;  // a share of nothing
    // With baseSize 40, "50%" becomes 20, so Tag::size is always in absolute units.
    v = baseSize * v / 100.f;
  }
  t.size = v;
  return t;
}

// Each tag is offered to onTag twice: first as a check that changes nothing, then to apply it. The
// text before it is emitted in between, while the old colour and size are still in force.
template <class Emit, class OnTag>
void Walk(std::string_view text, float baseSize, Emit emit, OnTag onTag) {
  size_t i = 0, plainFrom = 0;
  while (i < text.size()) {
    if (text[i] != '<') { ++i; continue; }
    size_t close = text.find('>', i + 1);
    // Without another '>' no later tag can end either, so the rest is plain text.
    if (close == std::string_view::npos) break;
    auto tag = ReadTag(text.substr(i + 1, close - i - 1), baseSize);
    // Moving on by one character lets a tag start inside a rejected one: "a<<b>c" emits "a<" and
    // then "c".
    if (!tag || !onTag(*tag, true)) { ++i; continue; }
    emit(text.substr(plainFrom, i - plainFrom));
    onTag(*tag, false);
    i = plainFrom = close + 1;
  }
  emit(text.substr(plainFrom));
}

}  // namespace

std::optional<Color> ParseColor(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (text.front() == '#') {
    std::string_view h = text.substr(1);
    if (h.size() != 3 && h.size() != 4 && h.size() != 6 && h.size() != 8) return std::nullopt;
    // Eight slots fit the longest length accepted above.
    int v[8] = {};
    for (size_t i = 0; i < h.size(); ++i)
      if ((v[i] = Hex(h[i])) < 0) return std::nullopt;
    auto channel = [&](int i) -> uint8_t {
      // A single digit is doubled, as 17 is 0x11: "#f80" gives 255, 136, 0.
      if (h.size() <= 4) return static_cast<uint8_t>(v[i] * 17);
      return static_cast<uint8_t>(v[2 * i] * 16 + v[2 * i + 1]);
    };
    bool alpha = h.size() == 4 || h.size() == 8;
    return Color::Rgba8(channel(0), channel(1), channel(2), alpha ? channel(3) : 255);
  }
  std::string n = Lower(text);
  for (const auto& c : kNamed)
    if (c.name == n)
      return Color::Rgba8(static_cast<uint8_t>(c.rgba >> 24), static_cast<uint8_t>(c.rgba >> 16),
                          static_cast<uint8_t>(c.rgba >> 8), static_cast<uint8_t>(c.rgba));
  return std::nullopt;
}

std::vector<TextRun> ParseMarkup(std::string_view text, Color base, float baseSize) {
  std::vector<TextRun> runs;
  std::vector<Color> colors;
  std::vector<float> sizes;
  // Bold and italic are only counted, so that their closing tags can be matched; the runs don't
  // carry them.
  int bold = 0, italic = 0;
  auto emit = [&](std::string_view s) {
    if (s.empty()) return;
    Color c = colors.empty() ? base : colors.back();
    // Size 0 in a run means that no size tag was open.
    float size = sizes.empty() ? 0.f : sizes.back();
    // Text whose look did not change joins the previous run, so "a<b>b</b>c" yields the single run
    // "abc".
    if (!runs.empty() && runs.back().color == c && runs.back().size == size) runs.back().text += s;
    else runs.push_back({std::string(s), c, size});
  };
  // check=true asks whether the tag can apply here (a closing tag needs an open one).
  auto onTag = [&](const Tag& t, bool check) {
    // Colours and sizes have separate stacks, so their tags may close in crossed order; each
    // closing tag restores the value that was in force before the latest open one of its kind.
    auto pop = [&](auto& stack) {
      if (stack.empty()) return false;
      if (!check) stack.pop_back();
      return true;
    };
    auto count = [&](int& n) {
      if (t.closing) {
        if (n == 0) return false;
        if (!check) --n;
      } else if (!check) {
        ++n;
      }
      return true;
    };
    switch (t.kind) {
      case Kind::Color:
        if (t.closing) return pop(colors);
        // The base alpha scales the tag's own, so faded text stays faded inside a tag: "red" on a
        // base alpha of 0.5 is drawn at 0.5.
        if (!check) colors.push_back({t.color.r, t.color.g, t.color.b, t.color.a * base.a});
        return true;
      case Kind::Size:
        if (t.closing) return pop(sizes);
        if (!check) sizes.push_back(t.size);
        return true;
      case Kind::Bold: return count(bold);
      case Kind::Italic: return count(italic);
    }
    return false;
  };
  Walk(text, baseSize, emit, onTag);
  return runs;
}

// Goes through the same parser, so a tag it refuses stays in the result: "a<x>b" comes back
// unchanged.
std::string StripMarkup(std::string_view text) {
  std::string out;
  for (const auto& r : ParseMarkup(text, Color::White(), 0)) out += r.text;
  return out;
}

}  // namespace gf::ui

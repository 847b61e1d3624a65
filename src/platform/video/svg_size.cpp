#include "platform/video/svg_size.hpp"

#include <cctype>
#include <charconv>
#include <string>

namespace gf::video {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The value of attribute name in a tag's text, or false when the tag has none.
bool Attribute(std::string_view tag, std::string_view name, std::string_view& value) {
  size_t pos = 0;
  while ((pos = tag.find(name, pos)) != std::string_view::npos) {
    // A whole attribute name: preceded by a space, followed by optional spaces and '='.
    bool whole = pos > 0 && IsSpace(tag[pos - 1]);
    size_t i = pos + name.size();
    pos = i;
    if (!whole) continue;
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return false;
    size_t end = tag.find(tag[i], i + 1);
    if (end == std::string_view::npos) return false;
    value = tag.substr(i + 1, end - i - 1);
    return true;
  }
  return false;
}

// One number, skipping leading separators; advances text past it.
bool Number(std::string_view& text, double& out) {
  size_t i = 0;
  while (i < text.size() && (IsSpace(text[i]) || text[i] == ',')) ++i;
  auto [p, ec] = std::from_chars(text.data() + i, text.data() + text.size(), out);
  if (ec != std::errc()) return false;
  text.remove_prefix(size_t(p - text.data()));
  return true;
}

// A length in pixels: a number alone or followed by "px".
bool Pixels(std::string_view text, double& out) {
  if (!Number(text, out)) return false;
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return (text.empty() || text == "px") && out > 0;
}

}  // namespace

bool SvgNaturalSize(std::string_view svg, double& width, double& height) {
  size_t start = 0;
  while ((start = svg.find("<svg", start)) != std::string_view::npos) {
    char next = start + 4 < svg.size() ? svg[start + 4] : '\0';
    if (IsSpace(next) || next == '>' || next == '/') break;
    start += 4;
  }
  if (start == std::string_view::npos) return false;
  size_t end = svg.find('>', start);
  if (end == std::string_view::npos) return false;
  std::string_view tag = svg.substr(start, end - start);

  std::string_view w, h, box;
  bool hasW = Attribute(tag, "width", w), hasH = Attribute(tag, "height", h);
  double bw = 0, bh = 0;
  bool hasBox = false;
  if (Attribute(tag, "viewBox", box)) {
    double x = 0, y = 0;
    hasBox = Number(box, x) && Number(box, y) && Number(box, bw) && Number(box, bh) && bw > 0 && bh > 0;
  }
  if (hasW) {
    if (!Pixels(w, width)) return false;
  } else if (hasBox) {
    width = bw;
  } else {
    return false;
  }
  if (hasH) {
    if (!Pixels(h, height)) return false;
  } else if (hasBox) {
    height = bh;
  } else {
    return false;
  }
  return true;
}

}  // namespace gf::video

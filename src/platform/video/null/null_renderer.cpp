/*
 * Gives pictures and text plausible sizes by arithmetic alone, so the same input measures the same
 * on any machine.
 */
#include "platform/video/null/null_renderer.hpp"

#include <algorithm>

namespace gf::video {
namespace {

int CodePoints(std::string_view utf8) {
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so counting the others counts code
  // points: "é" is two bytes but counts once.
  return int(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::shared_ptr<Texture> NullRenderer::Image(const std::string&, int pixelWidth, int pixelHeight) {
  return std::make_shared<NullTexture>(std::max(pixelWidth, 1), std::max(pixelHeight, 1));
}

std::shared_ptr<Texture> NullRenderer::Text(FontFace face, int pixelSize, std::string_view utf8) {
  if (utf8.empty()) return nullptr;
  PxPoint m = MeasureText(face, pixelSize, utf8);
  return std::make_shared<NullTexture>(int(m.x), int(m.y));
}

PxPoint NullRenderer::MeasureText(FontFace face, int pixelSize, std::string_view utf8) {
  pixelSize = std::clamp(pixelSize, 1, 1024);
  // At size 15, "abc" is 3 * 8 = 24 wide and 15 + 3 = 18 high.
  return {float(CodePoints(utf8) * ((pixelSize + 1) / 2)), float(LineHeight(face, pixelSize))};
}

int NullRenderer::LineHeight(FontFace, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, 1024);
  return pixelSize + pixelSize / 5;
}

}  // namespace gf::video

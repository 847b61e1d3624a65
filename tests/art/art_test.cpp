// The SVG art set: the README lists exactly the files there are, each rasterises to a real
// picture, only drawing features the rasteriser supports are used, and jewel kinds differ in shape.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int kSize = 128;

fs::path ArtRoot() { return fs::path(gf::Resources::AssetPath("art")); }

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every `folder/name.svg` the README names.
std::set<std::string> ReadmeNames() {
  const std::string text = ReadFile(ArtRoot() / "README.md");
  std::set<std::string> out;
  static const std::regex name("`([a-z0-9_]+/[a-z0-9_]+\\.svg)`");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator(); ++it)
    out.insert((*it)[1]);
  return out;
}

std::set<std::string> FilesOnDisk() {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(ArtRoot()))
    if (e.is_regular_file() && e.path().extension() == ".svg")
      out.insert(fs::relative(e.path(), ArtRoot()).generic_string());
  return out;
}

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The picture at kSize x kSize, as RGBA bytes; null when the file does not rasterise.
SurfacePtr Rasterise(const std::string& rel) {
  const std::string path = (ArtRoot() / rel).string();
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return SurfacePtr(nullptr, SDL_FreeSurface);
  SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, kSize, kSize);
  SDL_RWclose(rw);
  if (!raw) return SurfacePtr(nullptr, SDL_FreeSurface);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  return SurfacePtr(rgba, SDL_FreeSurface);
}

const uint8_t* Pixel(const SDL_Surface* s, int x, int y) {
  return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
}

std::vector<bool> AlphaMask(const SDL_Surface* s) {
  std::vector<bool> m;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) m.push_back(Pixel(s, x, y)[3] >= 128);
  return m;
}

}  // namespace

TEST(Art, ReadmeListsExactlyTheFilesThereAre) {
  const auto listed = ReadmeNames(), present = FilesOnDisk();
  ASSERT_FALSE(listed.empty());
  for (const auto& n : listed) EXPECT_TRUE(present.count(n)) << "listed but missing: " << n;
  for (const auto& n : present) EXPECT_TRUE(listed.count(n)) << "not in the README: " << n;
}

// The names other code draws by: the jewel kinds, the cell pictures and the overlay list.
TEST(Art, NamesTheBoardDrawsByArePresent) {
  const auto listed = ReadmeNames();
  std::vector<std::string> needed = {"jewels/jewel_9.svg", "jewels/star_jewel.svg", "overlays/lock.svg",
                                     "overlays/ice_1.svg", "overlays/ice_2.svg"};
  for (int k = 0; k <= 6; ++k) needed.push_back("jewels/jewel_" + std::to_string(k) + ".svg");
  for (int c = 0; c <= 9; ++c) needed.push_back("cells/cell_" + std::to_string(c) + ".svg");
  for (int d = 0; d <= 9; ++d) needed.push_back("numbers/digit_" + std::to_string(d) + ".svg");
  for (int k = 0; k <= 12; ++k) needed.push_back("numbers/score_" + std::to_string(k) + ".svg");
  for (int j = 0; j <= 6; ++j) needed.push_back("buttons/booster_" + std::to_string(j) + ".svg");
  for (const auto& n : needed) EXPECT_TRUE(listed.count(n)) << n;
}

TEST(Art, EveryPictureRasterisesToARealPicture) {
  for (const auto& rel : ReadmeNames()) {
    SCOPED_TRACE(rel);
    auto s = Rasterise(rel);
    ASSERT_TRUE(s) << IMG_GetError();
    // The rasteriser keeps the picture's proportions inside the asked size.
    ASSERT_EQ(std::max(s->w, s->h), kSize);
    int visible = 0;
    std::set<uint32_t> colours;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) {
        const uint8_t* p = Pixel(s.get(), x, y);
        if (p[3] == 0) continue;
        ++visible;
        colours.insert(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
      }
    EXPECT_GT(visible, kSize * kSize / 50) << "nearly transparent";
    EXPECT_GE(colours.size(), 8u) << "one flat colour";
  }
}

// nanosvg draws no text, filters, masks, references or styles, and reads gradient coordinates
// only as percentages (bare fractions give a flat end colour): all of these fail silently.
TEST(Art, OnlyFeaturesTheRasteriserDraws) {
  static const std::vector<std::string> unsupported = {"<text", "<filter", "filter=", "<mask", "mask=",
                                                       "<use", "class=", "<style", "<image", "<pattern"};
  static const std::regex gradient("<(linear|radial)Gradient([^>]*)>");
  static const std::regex coord("\\s(x1|y1|x2|y2|cx|cy|r|fx|fy)=\"([^\"]*)\"");
  for (const auto& rel : ReadmeNames()) {
    SCOPED_TRACE(rel);
    const std::string text = ReadFile(ArtRoot() / rel);
    for (const auto& u : unsupported) EXPECT_EQ(text.find(u), std::string::npos) << u;
    for (auto g = std::sregex_iterator(text.begin(), text.end(), gradient); g != std::sregex_iterator(); ++g) {
      const std::string attrs = (*g)[2];
      if (attrs.find("userSpaceOnUse") != std::string::npos) continue;
      for (auto c = std::sregex_iterator(attrs.begin(), attrs.end(), coord); c != std::sregex_iterator(); ++c) {
        const std::string v = (*c)[2];
        EXPECT_TRUE(!v.empty() && v.back() == '%') << (*c)[1] << "=\"" << v << "\"";
      }
    }
  }
}

// Colour-blind players tell the kinds apart by outline alone.
TEST(Art, JewelKindsDifferInShape) {
  std::vector<std::vector<bool>> masks;
  for (int k = 0; k <= 6; ++k) {
    auto s = Rasterise("jewels/jewel_" + std::to_string(k) + ".svg");
    ASSERT_TRUE(s) << k;
    masks.push_back(AlphaMask(s.get()));
  }
  const int minDiff = kSize * kSize * 4 / 100;
  for (int a = 0; a < 7; ++a)
    for (int b = a + 1; b < 7; ++b) {
      int diff = 0;
      for (size_t i = 0; i < masks[a].size(); ++i) diff += masks[a][i] != masks[b][i];
      EXPECT_GE(diff, minDiff) << "jewel_" << a << " and jewel_" << b << " have nearly the same outline";
    }
}

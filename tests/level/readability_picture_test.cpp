// Readability in pictures: every jewel kind and the rescue star differ by shape alone, thick ice
// lets its jewel show, the how-to-play pages and the goal card are drawn with their pictures.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "board/cell_script.hpp"
#include "board/map_loader.hpp"
#include "engine/ui/ui.hpp"
#include "level/goal_card.hpp"
#include "level/how_to_play.hpp"
#include "level/menu.hpp"
#include "level/result_panels.hpp"
#include "level/waiting_cells.hpp"
#include "engine/render/canvas_space.hpp"
#include "offscreen_fixture.hpp"
#include "support/picture.hpp"
#include "util/global_consts.hpp"

namespace {

constexpr int kPx = 96;

// An art picture rasterised as the game does, as straight RGBA.
struct Raster {
  std::vector<uint8_t> rgba;
  explicit Raster(const std::string& art) {
    SDL_RWops* rw = SDL_RWFromFile((std::string(GEMFALL_ASSETS_DIR) + "/" + art + ".svg").c_str(), "rb");
    EXPECT_NE(rw, nullptr) << art;
    if (!rw) return;
    SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, kPx, kPx);
    SDL_RWclose(rw);
    EXPECT_NE(raw, nullptr) << art;
    if (!raw) return;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    for (int y = 0; y < kPx; ++y) {
      const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
      rgba.insert(rgba.end(), row, row + kPx * 4);
    }
    SDL_FreeSurface(s);
  }
  bool solid(int i) const { return rgba[i * 4 + 3] > 160; }
};

// Overlap of two silhouettes (solid pixels): 1 for the same shape.
double Overlap(const Raster& a, const Raster& b) {
  int both = 0, either = 0;
  for (int i = 0; i < kPx * kPx; ++i) {
    both += a.solid(i) && b.solid(i);
    either += a.solid(i) || b.solid(i);
  }
  return either ? static_cast<double>(both) / either : 1;
}

TEST(Readability, EveryJewelKindHasItsOwnShape) {
  std::vector<std::string> kinds;
  for (int k = 0; k <= 6; ++k) kinds.push_back("art/jewels/jewel_" + std::to_string(k));
  kinds.push_back("art/jewels/jewel_9");
  kinds.push_back("art/jewels/star_jewel");
  std::vector<Raster> pics;
  for (const auto& k : kinds) pics.emplace_back(k);
  // Compared without colour: only where the picture is solid counts.
  for (size_t i = 0; i < pics.size(); ++i)
    for (size_t j = i + 1; j < pics.size(); ++j)
      EXPECT_LT(Overlap(pics[i], pics[j]), 0.85) << kinds[i] << " and " << kinds[j] << " look alike in outline";
}

TEST(Readability, TheRescueStarIsNotTheStarJewel) {
  const Raster rescue("art/jewels/star_jewel"), amber("art/jewels/jewel_5");
  EXPECT_LT(Overlap(rescue, amber), 0.6);
  // It glows: a wide soft halo of see-through light round it, which no jewel has.
  auto halo = [](const Raster& r) {
    int n = 0;
    for (int i = 0; i < kPx * kPx; ++i) n += r.rgba[i * 4 + 3] > 20 && r.rgba[i * 4 + 3] < 160;
    return n;
  };
  EXPECT_GT(halo(rescue), kPx * kPx / 5);
  EXPECT_LT(halo(amber), kPx * kPx / 20);
}

// Share of the middle of a picture that reads as ruby red.
double RubyShare(const std::vector<float>& rgb) {
  int red = 0, all = 0;
  for (int y = kPx / 4; y < 3 * kPx / 4; ++y)
    for (int x = kPx / 4; x < 3 * kPx / 4; ++x) {
      const float* p = &rgb[(y * kPx + x) * 3];
      red += p[0] > p[1] + 0.25f && p[0] > p[2] + 0.2f;
      ++all;
    }
  return static_cast<double>(red) / all;
}

// Layers drawn over a night backdrop, each with its alpha.
std::vector<float> Compose(const std::vector<const Raster*>& layers) {
  std::vector<float> rgb(kPx * kPx * 3, 0.1f);
  for (const Raster* l : layers)
    for (int i = 0; i < kPx * kPx; ++i) {
      const float a = l->rgba[i * 4 + 3] / 255.f;
      for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = rgb[i * 3 + c] * (1 - a) + l->rgba[i * 4 + c] / 255.f * a;
    }
  return rgb;
}

TEST(Readability, IceLetsItsJewelShow) {
  const Raster ruby("art/jewels/jewel_0"), thin("art/overlays/ice_1"), thick("art/overlays/ice_2");
  const double bare = RubyShare(Compose({&ruby}));
  ASSERT_GT(bare, 0.5);
  EXPECT_GT(RubyShare(Compose({&ruby, &thick})), 0.8 * bare) << "thick ice hides its jewel";
  EXPECT_GT(RubyShare(Compose({&ruby, &thin})), 0.7 * bare) << "thin ice hides its jewel";
  // Thick and thin ice still look different from each other.
  EXPECT_LT(Overlap(thin, thick), 0.85);
}

TEST(Readability, GoalCountsAndWaitingCellsFollowTheMap) {
  BoardGrid map = FilledGrid(1);
  map[0][0] = 0;   // a hole
  map[1][5] = 14;  // a lock in column 1
  map[2][3] = 25;  // thin ice
  map[3][3] = 36;  // thick ice
  map[4][2] = 4;   // code 4 blocks falls like a lock but shows none
  const GoalCounts c = CountGoal(map);
  EXPECT_EQ(c.blocks, 62);
  EXPECT_EQ(c.locks, 1);
  EXPECT_EQ(c.ice, 2);

  CellFlags has{};
  for (auto& col : has) col.fill(true);
  has[1][2] = has[1][7] = has[4][0] = has[5][0] = false;
  map[1][1] = 0;
  has[1][1] = false;
  const CellFlags w = WaitingCellsOf(map, has);
  EXPECT_TRUE(w[1][2]);   // empty, under the lock
  EXPECT_FALSE(w[1][7]);  // empty above the lock: refills reach it
  EXPECT_FALSE(w[1][1]);  // a hole never waits
  EXPECT_TRUE(w[4][0]);   // under a code-4 cell
  EXPECT_FALSE(w[5][0]);  // no lock in column 5
}

class ReadabilityScenes : public GameScenes {
 protected:
  void SetUp() override {
    GameScenes::SetUp();
    out /= "readability";
    CopyAssets();
    OpenDisplay(gf::video::VideoKind::Offscreen, 540, 960);
  }
};

// Pixels in a canvas rectangle that differ from the card's ink: something is drawn there.
int Drawn(const std::string& png, gf::Rect canvas) {
  const gf::test::Picture pic(png);
  EXPECT_TRUE(pic.ok()) << png;
  if (!pic.ok()) return 0;
  const float k = gf::CanvasSpace::scale();
  const int h = pic.height();
  int n = 0;
  for (int y = static_cast<int>(h - (canvas.y + canvas.h) * k); y < static_cast<int>(h - canvas.y * k); ++y)
    for (int x = static_cast<int>(canvas.x * k); x < static_cast<int>((canvas.x + canvas.w) * k); ++x) {
      if (x < 0 || y < 0 || x >= pic.width() || y >= h) continue;
      const gf::test::Rgb8 p = pic.At(x, y);
      n += std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 60 || p.r + p.g + p.b > 450;
    }
  return n;
}

TEST_F(ReadabilityScenes, HowToPlayShowsEveryPageWithItsPicture) {
  gf::World::Get().LoadSceneNow("HomeScene");
  Step(1);
  bool closed = false;
  HowToPlay* help = HowToPlay::Open([&] { closed = true; });
  const auto& pages = HowToPlayPages();
  ASSERT_GE(pages.size(), 18u);
  auto* pictures = gf::GameObject::Find("HowToPlay")->FindChild("Card/Pictures")->GetComponent<gf::ui::Widget>();
  for (size_t i = 0; i < pages.size(); ++i) {
    ASSERT_EQ(help->page(), static_cast<int>(i));
    for (const auto& pic : pages[i].pictures)
      EXPECT_TRUE(std::filesystem::exists(std::string(GEMFALL_ASSETS_DIR) + "/" + pic.sprite + ".svg")) << pic.sprite;
    const std::string png = Shot("help_" + std::to_string(i + 1));
    EXPECT_GT(Drawn(png, pictures->rect()), 2000) << pages[i].title << ": no picture";
    // Next, as a player would press it.
    gf::GameObject::Find("HowToPlay")->FindChild("Card/Next")->GetComponent<gf::ui::Button>()->Click();
  }
  EXPECT_EQ(help->page(), static_cast<int>(pages.size()) - 1);  // the last page stays
  gf::GameObject::Find("HowToPlay")->FindChild("Card/Close")->GetComponent<gf::ui::Button>()->Click();
  Step(0.1);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(HowToPlay::Seen());
  EXPECT_EQ(HowToPlay::Instance, nullptr);
}

TEST_F(ReadabilityScenes, GoalCardShowsDuringTheOpeningWithoutMovingIt) {
  MapLoader::MapPlayer = PlayerDataSerializer::EnsureRecord()[40];  // level 41: locks and ice
  MapLoader::Mode = 1;
  Menu::IsWin = Menu::IsLose = false;
  gf::World::Get().LoadSceneNow(GlobalConsts::SCENE_PLAY);
  Step(2.5);
  auto* card = gf::GameObject::Find("GoalCard")->GetComponent<GoalCard>();
  ASSERT_TRUE(card->shown());
  const GoalCounts expected = CountGoal(CellScript::map);
  EXPECT_GT(expected.locks, 0);
  EXPECT_GT(expected.ice, 0);
  EXPECT_EQ(card->locks->text, std::to_string(expected.locks));
  EXPECT_EQ(card->ice->text, std::to_string(expected.ice));
  EXPECT_EQ(card->blocks->text, std::to_string(expected.blocks));
  const std::string png = Shot("goal_card");
  // The gold title is drawn where the card is.
  const gf::Vec3 title = card->gameObject()->FindChild("Title")->position();
  const gf::Vec2 at = gf::Camera::main->WorldToScreenPoint(title);
  const gf::test::Picture pic(png);
  ASSERT_TRUE(pic.ok());
  const int h = pic.height();
  int gold = 0;
  for (int y = h - static_cast<int>(at.y) - 20; y < h - static_cast<int>(at.y) + 20; ++y)
    for (int x = static_cast<int>(at.x) - 60; x < static_cast<int>(at.x) + 60; ++x) {
      const gf::test::Rgb8 p = pic.At(x, y);
      gold += p.r > 200 && p.g > 150 && p.b < 140;
    }
  EXPECT_GT(gold, 150);
  // The clock starts when the opening says (5 s), and the card is gone then.
  Step(2.3);
  EXPECT_FALSE(Menu::isRun);
  EXPECT_TRUE(card->gameObject()->activeSelf());
  Step(0.4);
  EXPECT_TRUE(Menu::isRun);
  Step(0.1);
  EXPECT_FALSE(card->gameObject()->activeSelf());
}

}  // namespace

namespace {
// A press and release at an object, as the mouse gives them.
void TapAt(gf::GameObject* o) {
  const gf::Vec2 p = gf::Camera::main->WorldToScreenPoint(o->position());
  // The offscreen backend's own polling would start each frame's input afresh.
  auto poll = std::exchange(gf::World::Get().pollInput, nullptr);
  gf::Input::BeginFrame();
  gf::Input::PointerPress(p);
  gf::World::Get().RunFrame(1.0 / 60);
  gf::Input::BeginFrame();
  gf::Input::PointerRelease(p);
  gf::World::Get().RunFrame(1.0 / 60);
  gf::Input::BeginFrame();
  gf::World::Get().pollInput = poll;
}

TEST_F(ReadabilityScenes, PausePanelOpensHowToPlayAndTheHomeScreenToo) {
  MapLoader::MapPlayer = PlayerDataSerializer::EnsureRecord()[0];
  MapLoader::Mode = 1;
  Menu::IsWin = Menu::IsLose = false;
  gf::World::Get().LoadSceneNow(GlobalConsts::SCENE_PLAY);
  Step(6);
  Menu::Find()->OpenPause();
  for (int i = 0; i < 40; ++i) gf::World::Get().RunFrame(1.0 / 60);
  TapAt(gf::GameObject::Find("PauseUI")->FindChild("Card/Help"));
  ASSERT_NE(HowToPlay::Instance, nullptr);
  // A tap on Resume under the pages reaches nothing.
  TapAt(gf::GameObject::Find("PauseUI")->FindChild("Card/Resume"));
  EXPECT_FALSE(Menu::isRun);
  HowToPlay::Instance->Close();
  Step(0.1);

  gf::World::Get().LoadSceneNow("HomeScene");
  Step(1);
  auto* help = gf::GameObject::Find("Help");
  ASSERT_NE(help, nullptr);
  help->GetComponent<gf::ui::Button>()->Click();
  EXPECT_NE(HowToPlay::Instance, nullptr);
}
}  // namespace

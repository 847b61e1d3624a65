// Offscreen pictures of the play scene over a real board: the top panel and the booster panel,
// the low-time warning, the win panel with its stars and the pause panel; a booster's
// announcement, the freeze's tint and the in-level shop.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>

#include "board/board_scenes.hpp"
#include "board/touch.hpp"
#include "engine/render/display.hpp"
#include "level/top_panel_view.hpp"
#include "level/tween_sprite.hpp"
#include "level_fixture.hpp"
#include "support/picture.hpp"
#include "util/global_consts.hpp"

namespace {

using Rgb = gf::test::Rgb8;
using Kind = std::function<bool(Rgb)>;

// Colour families of the art: gold stars and digits, green play/next, orange retry, blue pause,
// the warning's red.
const Kind kGold = [](Rgb c) { return c.r > 215 && c.g > 140 && c.g < 235 && c.b < 120; };
const Kind kGreen = [](Rgb c) { return c.g > c.r + 60 && c.g > c.b + 40; };
const Kind kOrange = [](Rgb c) { return c.r > 200 && c.g > 90 && c.g < 190 && c.b < 90; };
const Kind kBlue = [](Rgb c) { return c.b > 200 && c.r < 90 && c.g > 80 && c.g < 170; };
const Kind kRed = [](Rgb c) { return c.r > 200 && c.g < 110 && c.b < 110; };
const Kind kLit = [](Rgb c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 80; };

class Picture : public gf::test::Picture {
 public:
  using gf::test::Picture::Picture;
  bool loaded() const { return ok(); }
  // Pixels of a colour family within a square of half-side r (pixels) around a world point.
  int Count(gf::Vec3 world, int r, const Kind& kind) const {
    const gf::Vec2 p = gf::Camera::main->WorldToScreenPoint(world);
    return CountAt(static_cast<int>(p.x), height() - static_cast<int>(p.y), r, kind);
  }
  // Mean colour of a rectangle (pixels from the top-left).
  Rgb Mean(int x0, int y0, int w, int h) const {
    long sum[3] = {0, 0, 0}, n = 0;
    for (int y = y0; y < std::min(height(), y0 + h); ++y)
      for (int x = x0; x < std::min(width(), x0 + w); ++x, ++n) {
        const Rgb c = At(x, y);
        sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
      }
    if (n == 0) return {0, 0, 0};
    return {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n)};
  }
  // The same around a picture point (pixels from the top-left).
  int CountAt(int cx, int cy, int r, const Kind& kind) const {
    int n = 0;
    for (int y = std::max(0, cy - r); y < std::min(height(), cy + r); ++y)
      for (int x = std::max(0, cx - r); x < std::min(width(), cx + r); ++x) n += kind(At(x, y)) ? 1 : 0;
    return n;
  }
};

// World position of "Root/Child/...".
gf::Vec3 At(const std::string& path) {
  const auto slash = path.find('/');
  gf::GameObject* root = gf::GameObject::Find(path.substr(0, slash), true);
  gf::GameObject* o = slash == std::string::npos ? root : root->FindChild(path.substr(slash + 1));
  EXPECT_NE(o, nullptr) << path;
  return o ? o->position() : gf::Vec3{};
}

}  // namespace

class PanelPicture : public LevelScene {
 protected:
  gf::Display display;
  // Inside the test's own folder: copies of this program run side by side.
  std::filesystem::path out;

  void SetUp() override {
    LevelScene::SetUp();
    out = dir / "screenshots";
    gf::Resources::SetAssetsRoot(GEMFALL_ASSETS_DIR);
    RegisterBoardScenes();
    gf::video::VideoOptions o;
    o.width = 540;
    o.height = 960;
    std::string error;
    ASSERT_TRUE(display.Open(gf::video::VideoKind::Offscreen, o, &error)) << error;
    std::filesystem::create_directories(out);
    Touch::autoplay = true;
    gf::Random::InitState(12345);
  }
  void TearDown() override {
    display.Close();
    LevelScene::TearDown();
  }
  void StartLevel(int index) {
    MapLoader::MapPlayer = PlayerDataSerializer::EnsureRecord()[index];
    MapLoader::Mode = 1;
    gf::World::Get().LoadSceneNow(GlobalConsts::SCENE_PLAY);
  }
  std::string Shot(const char* name) {
    Frames(2);
    const std::string path = (out / name).string();
    EXPECT_TRUE(display.SaveScreenshot(path));
    return path;
  }
};

TEST_F(PanelPicture, TopAndBoosterPanelsAreDrawn) {
  StartLevel(4);
  Seconds(8);
  Touch::autoplay = false;
  Picture pic(Shot("top_panel.png"));
  ASSERT_TRUE(pic.loaded());
  EXPECT_GT(pic.Count(At("TopPanel/PauseBtn"), 20, kBlue), 150);
  EXPECT_GT(pic.Count(At("TopPanel/LevelNumber"), 16, kGold), 20);  // "5" in gold
  EXPECT_GT(pic.Count(At("TopPanel/TimeBar/Fill"), 8, kGold), 100);
  for (int j = 0; j < Menu::kBoosters; ++j) {
    const std::string icon = "BoosterPanel/Row/Booster" + std::to_string(j) + "/Icon";
    EXPECT_GT(pic.Count(At(icon), 16, kLit), 150) << "booster " << j;
  }
}

TEST_F(PanelPicture, LowTimeTurnsTheClockRed) {
  StartLevel(4);
  Seconds(6);
  Touch::autoplay = false;
  Picture before(Shot("clock_before.png"));
  MapLoader::time = 15.2f;
  Seconds(1);
  auto* view = gf::GameObject::Find("TopPanel")->GetComponent<TopPanelView>();
  ASSERT_TRUE(view->warning());
  Picture after(Shot("clock_warning.png"));
  const gf::Vec3 clock = At("TopPanel/TimeShowHolder");
  EXPECT_EQ(before.Count(clock, 30, kRed), 0);
  EXPECT_GT(after.Count(clock, 30, kRed), 30);
}

TEST_F(PanelPicture, WinPanelShowsItsStars) {
  StartLevel(0);
  // Play the level without drawing it (software drawing of every frame costs a minute); the
  // board's pictures are still built because a display is open.
  auto draw = std::exchange(gf::World::Get().render, nullptr);
  for (int i = 0; i < 400 * 60 && !Menu::IsWin && !Menu::IsLose; ++i) Frames(1);
  gf::World::Get().render = draw;
  ASSERT_TRUE(Menu::IsWin);
  Seconds(2.5);  // every star has popped in
  auto* win = PanelOf<WinUI>("WinUI");
  Picture pic(Shot("win_panel.png"));
  ASSERT_TRUE(pic.loaded());
  ASSERT_GE(win->stars, 1);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(pic.Count(win->starObjs[i]->position(), 18, kGold) > 200, i < win->stars) << "star " << i;
  EXPECT_GT(pic.Count(At("WinUI/Card/Next"), 22, kGreen), 200);
  EXPECT_GT(pic.Count(At("WinUI/Card/Restart"), 22, kOrange), 200);
  EXPECT_GT(pic.Count(At("WinUI/Card/GemIcon"), 10, kLit), 50);
}

TEST_F(PanelPicture, PausePanelCoversTheBoard) {
  StartLevel(0);
  Seconds(6);
  Touch::autoplay = false;
  Picture open(Shot("play_before_pause.png"));
  const gf::Vec3 resume = At("PauseUI/Card/Resume");
  EXPECT_LT(open.Count(resume, 22, kGreen), 50);
  menu = Menu::Find();
  menu->OpenPause();
  // The panel opens on the real clock, the game clock standing still.
  for (int i = 0; i < 40; ++i) gf::World::Get().RunFrame(1.0 / 60);
  Picture pic(Shot("pause_panel.png"));
  EXPECT_GT(pic.Count(resume, 22, kGreen), 200);
  EXPECT_GT(pic.Count(At("PauseUI/Card/Restart"), 22, kOrange), 200);
  EXPECT_FALSE(Menu::isRun);
}

// ---- boosters ----

const Kind kPink = [](Rgb c) { return c.r > 170 && c.b > 100 && c.g < c.r - 60; };

TEST_F(PanelPicture, BoosterAnnouncementIsDrawnOverTheBoard) {
  StartLevel(4);
  Seconds(6);
  Touch::autoplay = false;
  const gf::Vec3 where = At("Captions/AresBombTxt");
  Picture before(Shot("announcement_before.png"));
  Menu::Find()->ClickedIsBoomItem();
  Seconds(0.6);
  gf::GameObject* copy = nullptr;
  for (gf::GameObject* c : gf::GameObject::Find("Captions")->children())
    if (c->name == "AresBombTxt" && c->GetComponent<CaptionCopy>()) copy = c;
  ASSERT_NE(copy, nullptr);
  Picture during(Shot("announcement.png"));
  ASSERT_TRUE(during.loaded());
  // The blue ribbon with its gold lettering, where only jewels were before.
  const Kind ribbon = [](Rgb c) { return c.b > 150 && c.b > c.g + 60 && c.r < 110; };
  EXPECT_GT(during.Count(where, 60, ribbon), before.Count(where, 60, ribbon) + 2000);
  EXPECT_GT(during.Count(where, 40, kGold), 300);
}

TEST_F(PanelPicture, FreezeTintsTheBackground) {
  StartLevel(4);
  Seconds(6);
  Touch::autoplay = false;
  Picture before(Shot("freeze_before.png"));
  Menu::Find()->ClickedIsFreezeTimeItem();
  Seconds(1);
  Picture frozen(Shot("freeze.png"));
  ASSERT_TRUE(frozen.loaded());
  // The sky beside the board turns icy: red and green drop, blue stays.
  const Rgb a = before.Mean(2, 250, 10, 560), b = frozen.Mean(2, 250, 10, 560);
  EXPECT_LT(b.r, a.r * 0.85) << a.r << " -> " << b.r;  // the washes over the sky keep some red
  EXPECT_LT(b.g, a.g * 0.95) << a.g << " -> " << b.g;
  EXPECT_NEAR(b.b, a.b, a.b * 0.1 + 2);
  EXPECT_GT(b.b, 40);  // still a lit sky, not a black one
}

TEST_F(PanelPicture, InLevelShopShowsItsPanelAndPackages) {
  StartLevel(4);
  Seconds(6);
  Touch::autoplay = false;
  Picture before(Shot("shop_before.png"));
  Menu::Find()->ClickedShop();
  Seconds(0.6);
  Picture shop(Shot("in_level_shop.png"));
  ASSERT_TRUE(shop.loaded());
  // The card's pink header over the top of the card, and the gem packages' blues.
  EXPECT_GT(shop.CountAt(270, 190, 60, kPink), before.CountAt(270, 190, 60, kPink) + 1500);
  EXPECT_GT(shop.CountAt(270, 420, 200, kLit), 8000);
}

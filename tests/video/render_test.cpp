// Offscreen pictures of small scenes: what is drawn, where, in which order, and how much of it.
#include <set>

#include "engine/render/canvas_space.hpp"
#include "engine/render/text_caption.hpp"
#include "platform/video/sdl/sdl_renderer.hpp"
#include "video_fixture.hpp"

namespace {

// A flat canvas rectangle, as a widget would draw one.
class CanvasBox : public gf::Renderable {
 public:
  // In canvas units, not pixels or world units.
  gf::Rect box;
  gf::Color color = gf::Color::Rgba8(0, 255, 0);
  // Canvas space puts the box over the world's sprites, whatever their depth.
  gf::RenderSpace renderSpace() const override { return gf::RenderSpace::Canvas; }
  void Draw(gf::Painter& p) override { p.FillRect(box, color); }
};

}  // namespace

TEST_F(VideoTest, SpriteIsDrawnWhereTheCameraPutsIt) {
  Open(270, 480);
  // Covers x 0 to 2 and y -4 to -2. At 48 px per unit its centre lands at (183, 96), counted from
  // the bottom left.
  Sprite("red", {1, -3, 0}, {2, 2});
  auto pic = Shot();
  ASSERT_TRUE(pic->ok());
  EXPECT_EQ(pic->width(), 270);
  EXPECT_EQ(pic->height(), 480);

  std::set<std::tuple<int, int, int>> colours;
  // A sample every 7 pixels is enough to tell an empty or single-coloured picture from a drawn one
  // before the exact probes.
  for (int y = 0; y < pic->height(); y += 7)
    for (int x = 0; x < pic->width(); x += 7) {
      Rgb8 c = pic->At(x, y);
      colours.insert({c.r, c.g, c.b});
    }
  EXPECT_GT(colours.size(), 1u) << "the picture is one flat colour";

  gf::Vec2 centre = ScreenOf({1, -3, 0});
  float ppu = gf::Camera::main->pixelsPerUnit();  // 48 px per unit here
  EXPECT_EQ(pic->AtScreen(centre.x, centre.y), kRed);
  EXPECT_EQ(pic->AtScreen(centre.x + 0.9f * ppu, centre.y - 0.9f * ppu), kRed);  // inside the 2x2 square
  EXPECT_EQ(pic->AtScreen(centre.x + 1.2f * ppu, centre.y), kBackground);        // just right of it
  EXPECT_EQ(pic->AtScreen(centre.x, centre.y + 1.2f * ppu), kBackground);        // just above it
  EXPECT_EQ(pic->AtScreen(centre.x - 1.2f * ppu, centre.y), kBackground);
  // The world origin lies 2 units above the square, so a sprite drawn in mid-screen with its
  // position ignored would be caught here.
  gf::Vec2 origin = ScreenOf({0, 0, 0});
  EXPECT_EQ(pic->AtScreen(origin.x, origin.y), kBackground);
}

TEST_F(VideoTest, ObjectTransformsMoveScaleAndHideSprites) {
  Open(270, 480);
  auto* parent = gf::GameObject::Create("Board");
  parent->localPosition = {-2, 2, 0};
  parent->localScale = {2, 2, 1};
  auto* child = gf::GameObject::Create("red", parent);
  // The parent's scale applies before its position: x is -2 + 2 * 1 = 0, y is 2 + 2 * 0 = 2, and
  // the one-unit picture becomes 2 units wide.
  child->localPosition = {1, 0, 0};  // world (0, 2), 2 units wide
  child->AddComponent<gf::SpriteRenderer>("art/red");
  auto* hidden = Sprite("green", {0, -3, 0});
  // Two ways to hide: this one switches off the component, SetActive below the whole object.
  // Neither sprite may leave a pixel.
  hidden->visible = false;
  auto* off = Sprite("green", {2, -3, 0});
  off->gameObject()->SetActive(false);

  auto pic = Shot();
  float ppu = gf::Camera::main->pixelsPerUnit();
  gf::Vec2 c = ScreenOf({0, 2, 0});
  // The half width is 1 after scaling, so 0.9 is inside and 1.1 outside; without the parent's
  // scale the sprite would end at 0.5.
  EXPECT_EQ(pic->AtScreen(c.x + 0.9f * ppu, c.y), kRed);
  EXPECT_EQ(pic->AtScreen(c.x + 1.1f * ppu, c.y), kBackground);
  gf::Vec2 h = ScreenOf({0, -3, 0}), o = ScreenOf({2, -3, 0});
  EXPECT_EQ(pic->AtScreen(h.x, h.y), kBackground);
  EXPECT_EQ(pic->AtScreen(o.x, o.y), kBackground);
}

// Two overlapping sprites; which one ends up on top.
TEST_F(VideoTest, DrawOrderFollowsSortingOrderThenDepthThenHierarchy) {
  struct Case {
    const char* what;
    float redZ, greenZ;
    int redOrder, greenOrder;
    bool greenFirstBorn;
    Rgb8 top;
    // The defaults let the rows without a parent leave these two out.
    float redParentZ = 0, redParentScaleZ = 1;  // red hangs under a parent unless these are 0, 1
  };
  const Case cases[] = {
      {"nearer (more negative z) is drawn later", -1, 0, 0, 0, false, kRed},
      {"nearer green over red", 0, -1, 0, 0, true, kGreen},
      {"equal z: the later-made one is on top", 0, 0, 0, 0, false, kGreen},
      {"equal z: the later-made one is on top (other way)", 0, 0, 0, 0, true, kRed},
      {"a higher sorting order wins over depth", -5, 0, 0, 1, true, kGreen},
      {"depth is the world z: a parent's z counts", 0, 0, 0, 0, false, kRed, -1},
      {"a parent's z scale scales its child's depth", 1, 0, 0, 0, true, kGreen, -1.5f, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    display_.Close();
    Open(160, 160);
    gf::SpriteRenderer *red = nullptr, *green = nullptr;
    // Which sprite is made first settles the hierarchy order, and with it the rows where sorting
    // order and depth are equal.
    if (c.greenFirstBorn) { green = Sprite("green", {0, 0, c.greenZ}, {2, 2}); red = Sprite("red", {0, 0, c.redZ}, {2, 2}); }
    else { red = Sprite("red", {0, 0, c.redZ}, {2, 2}); green = Sprite("green", {0, 0, c.greenZ}, {2, 2}); }
    // With red's local z kept under the parent, the last row gives 1 * 2 - 1.5 = 0.5, behind green
    // at 0. Leaving out the scale would give -0.5 and wrongly put red on top.
    if (c.redParentZ != 0 || c.redParentScaleZ != 1) {
      auto* parent = gf::GameObject::Create("parent");
      parent->localPosition = {0, 0, c.redParentZ};
      parent->localScale = {1, 1, c.redParentScaleZ};
      red->gameObject()->SetParent(parent);
    }
    red->sortingOrder = c.redOrder;
    green->sortingOrder = c.greenOrder;
    auto pic = Shot();
    // Both sprites are 32 px wide around the middle of the 160 px window, so the centre pixel
    // belongs to whichever was drawn last.
    EXPECT_EQ(pic->AtScreen(80, 80), c.top);
  }
}

TEST_F(VideoTest, ChildrenAreDrawnOverTheirParentAndLaterSiblingsOverEarlierOnes) {
  Open(160, 160);
  auto* root = gf::GameObject::Create("root");
  // The three squares share a centre and reach 32, 16 and 8 px from it, so each stays visible in a
  // ring of its own: the probes at 0, 12 and 24 px hit b, a and root.
  root->AddComponent<gf::SpriteRenderer>("art/red", gf::Vec2{4, 4});
  auto* a = gf::GameObject::Create("a", root);
  a->AddComponent<gf::SpriteRenderer>("art/green", gf::Vec2{2, 2});
  auto* b = gf::GameObject::Create("b", root);
  b->AddComponent<gf::SpriteRenderer>("art/red", gf::Vec2{1, 1});
  auto pic = Shot();
  EXPECT_EQ(pic->AtScreen(80, 80), kRed);        // b over a
  EXPECT_EQ(pic->AtScreen(80 + 12, 80), kGreen);  // a over root (16 px per unit)
  EXPECT_EQ(pic->AtScreen(80 + 24, 80), kRed);   // root alone

  // The order is read again when drawing, so this takes effect in the next Shot; a is larger than
  // b and then hides it completely.
  b->SetSiblingIndex(0);  // now a is the later sibling
  pic = Shot();
  EXPECT_EQ(pic->AtScreen(80, 80), kGreen);
}

// A 4x4 unit sprite filled partly; probes in units from its centre.
TEST_F(VideoTest, FillAmountShowsOnlyThatPartOfThePicture) {
  struct Case {
    const char* what;
    gf::FillMethod method;
    // Its meaning depends on the method: 0 is left, bottom or clockwise, 1 is right, top or
    // counter-clockwise.
    int origin;
    float amount;
    // Both probes are fixed in the world and don't turn with the sprite, so a rotated row names
    // the place where the filled part ends up.
    gf::Vec2 painted, empty;
    float rotation;
  };
  using M = gf::FillMethod;
  // The sprite reaches from -2 to 2. A quarter from the right fills x 1 to 2, so 1.5 is painted
  // and 0.5 empty. A clockwise quarter from the top ends at the right, so (1, 1.5) is painted and
  // (1, -1.5) is not.
  const Case cases[] = {
      {"horizontal from the left", M::Horizontal, 0, 0.5f, {-1, 0}, {1, 0}, 0},
      {"horizontal from the right", M::Horizontal, 1, 0.25f, {1.5f, 0}, {0.5f, 0}, 0},
      {"vertical from the bottom", M::Vertical, 0, 0.5f, {0, -1}, {0, 1}, 0},
      {"vertical from the top", M::Vertical, 1, 0.5f, {0, 1}, {0, -1}, 0},
      {"radial clockwise from the top: the right half", M::Radial360, 0, 0.5f, {1, 0}, {-1, 0}, 0},
      {"radial a quarter: top right", M::Radial360, 0, 0.25f, {1, 1.5f}, {1, -1.5f}, 0},
      {"radial counter-clockwise: the left half", M::Radial360, 1, 0.5f, {-1, 0}, {1, 0}, 0},
      // Turning is counter-clockwise: the filled left half swings round to the bottom.
      {"a quarter turn moves the left half down", M::Horizontal, 0, 0.5f, {0, -1}, {0, 1}, 90},
      {"a quarter turn of a radial half", M::Radial360, 0, 0.5f, {0, 1}, {0, -1}, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    display_.Close();
    Open(160, 160);
    auto* s = Sprite("red", {0, 0, 0}, {4, 4});
    s->fillMethod = c.method;
    s->fillOrigin = c.origin;
    s->fillAmount = c.amount;
    // In degrees. A turn of 90 takes (x, y) to (-y, x): the filled point (-1, 0) moves to (0, -1).
    s->gameObject()->localRotationZ = c.rotation;
    auto pic = Shot();
    gf::Vec2 p = ScreenOf({c.painted.x, c.painted.y, 0}), e = ScreenOf({c.empty.x, c.empty.y, 0});
    EXPECT_EQ(pic->AtScreen(p.x, p.y), kRed);
    EXPECT_EQ(pic->AtScreen(e.x, e.y), kBackground);
  }
}

TEST_F(VideoTest, TintColourAndAlphaAreApplied) {
  Open(160, 160);
  auto* s = Sprite("red", {0, 0, 0}, {4, 4});
  // The tint multiplies the picture and alpha blends it: red is 255 * 0.5 = 127.5, and half of the
  // background's blue is 64 * 0.5 = 32. The tolerance of 3 allows for rounding.
  s->color = gf::Color{1, 1, 1, 0.5f};
  auto pic = Shot();
  Rgb8 c = pic->AtScreen(80, 80);
  EXPECT_NEAR(c.r, 128, 3);  // half red over the dark blue
  EXPECT_NEAR(c.b, 32, 3);
  // An opaque black tint turns the red to 0 and lets no background through, so this comparison can
  // be exact.
  s->color = gf::Color{0, 0, 0, 1};
  EXPECT_EQ(Shot()->AtScreen(80, 80), (Rgb8{0, 0, 0}));
}

TEST_F(VideoTest, CaptionTextIsDrawnAroundItsAnchor) {
  Open(320, 320);
  auto* go = gf::GameObject::Create("caption");
  go->localPosition = {0, 2, 0};
  auto* t = go->AddComponent<gf::TextCaption>("WWWW", 1.f);
  t->color = gf::Color::White();
  auto pic = Shot();
  gf::Vec2 a = ScreenOf({0, 2, 0});
  float ppu = gf::Camera::main->pixelsPerUnit();
  // Counts bright pixels in a rectangle given from the bottom left. The background has no red at
  // all, so a value above 200 can only come from the white text, without its faint edges.
  auto litIn = [&](float x0, float x1, float y0, float y1) {
    int lit = 0;
    for (float y = y0; y <= y1; y += 1)
      for (float x = x0; x <= x1; x += 1)
        if (pic->AtScreen(x, y).r > 200) ++lit;
    return lit;
  };
  // The caption is centred by default. A minimum of 20 pixels leaves room for different glyph
  // shapes, as the font depends on the machine.
  EXPECT_GT(litIn(a.x - ppu, a.x + ppu, a.y - 0.4f * ppu, a.y + 0.4f * ppu), 20);
  // Sweeps the full width from the bottom up to one unit below the anchor, which is y 192 here.
  EXPECT_EQ(litIn(0, 319, 0, a.y - ppu), 0) << "text leaked far below its line";

  t->alignment = gf::TextAlign::Left;  // now it starts at the anchor
  pic = Shot();
  // The gap of 2 px on either side of the anchor allows for soft glyph edges.
  EXPECT_EQ(litIn(a.x - ppu, a.x - 2, a.y - 0.4f * ppu, a.y + 0.4f * ppu), 0);
  EXPECT_GT(litIn(a.x + 2, a.x + 2 * ppu, a.y - 0.4f * ppu, a.y + 0.4f * ppu), 20);
}

TEST_F(VideoTest, CanvasIsDrawnOverTheWorldAndFitsTheReferenceCanvas) {
  // A canvas box over the reference canvas's lower-left quarter, on two window shapes.
  for (auto [w, h] : {std::pair{270, 480}, std::pair{480, 480}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Reset();
    display_.Close();
    Open(w, h);
    // A z of -9 would put the sprite over nearer-drawn world sprites, yet the canvas must still
    // cover it.
    Sprite("red", {0, 0, -9}, {40, 40});  // the whole screen, as near as it gets
    auto* box = gf::GameObject::Create("Canvas")->AddComponent<CanvasBox>();
    // Read after Open, because the place of the reference canvas depends on the window's shape.
    gf::Rect ref = gf::CanvasSpace::referenceRect();
    box->box = {ref.x, ref.y, ref.w / 2, ref.h / 2};
    auto pic = Shot();
    float s = gf::CanvasSpace::scale();
    // The smaller ratio wins, so the whole reference canvas fits. On the square window that is
    // min(0.444, 0.25) = 0.25: the canvas is 1920 units wide and leaves (1920 - 1080) / 2 = 420 on
    // each side.
    EXPECT_FLOAT_EQ(s, std::min(w / 1080.f, h / 1920.f));
    // The two probes are the middle of the covered quarter and the middle of the one diagonally
    // opposite.
    gf::Vec2 inside = gf::CanvasSpace::CanvasToScreen({ref.x + ref.w / 4, ref.y + ref.h / 4});
    gf::Vec2 outside = gf::CanvasSpace::CanvasToScreen({ref.x + ref.w * 0.75f, ref.y + ref.h * 0.75f});
    EXPECT_EQ(pic->AtScreen(inside.x, inside.y), kGreen);
    EXPECT_EQ(pic->AtScreen(outside.x, outside.y), kRed);
    // The reference canvas is centred: on the square window it leaves equal bands left and right.
    EXPECT_NEAR(ref.x * 2 + ref.w, gf::CanvasSpace::size().x, 0.01);
  }
}

TEST_F(VideoTest, CanvasTextRunsKeepTheirColours) {
  Open(540, 960);
  class Runs : public gf::Renderable {
   public:
    gf::RenderSpace renderSpace() const override { return gf::RenderSpace::Canvas; }
    void Draw(gf::Painter& p) override {
      gf::TextStyle st;
      st.size = 120;
      st.align = gf::TextAlign::Left;
      st.valign = gf::TextVAlign::Top;
      // The strip is the top 200 canvas units. At a scale of 0.5 that is 100 px, just the rows the
      // scan below looks at.
      p.DrawRuns({{"WW", gf::Color::Rgba8(255, 0, 0)}, {"WW", gf::Color::Rgba8(0, 255, 0)}}, {0, 1920 - 200, 1080, 200}, st);
    }
  };
  gf::GameObject::Create("Canvas")->AddComponent<Runs>();
  auto pic = Shot();
  // Going column by column, the first hit of each colour is its leftmost pixel; -1 means the
  // colour was never found.
  int redX = -1, greenX = -1;
  for (int x = 0; x < pic->width(); ++x)
    for (int y = 0; y < 100; ++y) {
      Rgb8 c = pic->At(x, y);
      // Demanding one strong and one weak channel skips soft edges and pixels where the two
      // colours might mix.
      if (c.r > 200 && c.g < 60 && redX < 0) redX = x;
      if (c.g > 200 && c.r < 60 && greenX < 0) greenX = x;
    }
  ASSERT_GE(redX, 0);
  ASSERT_GE(greenX, 0);
  EXPECT_LT(redX, greenX) << "the red run comes first on the line";
}

TEST_F(VideoTest, SvgIsRasterisedForThePixelsItCovers) {
  Open(400, 400);
  auto* r = static_cast<gf::video::SdlRenderer*>(display_.video()->renderer());
  std::string base = gf::Resources::AssetPath("art/wide");
  auto small = r->Image(base, 100, 25);
  auto big = r->Image(base, 400, 100);
  ASSERT_TRUE(small && big);
  EXPECT_GE(small->width(), 100);
  // A raster may be larger than asked, since sizes go in steps, but not by much.
  EXPECT_LT(small->width(), 130);
  EXPECT_GE(big->width(), 400);
  EXPECT_NEAR(float(big->width()) / big->height(), 4.f, 0.05f);  // aspect kept
  // Counted after both sizes are made, so a request served from the cache must leave the number as
  // it is.
  size_t n = r->rasterisations();
  auto again = r->Image(base, 101, 25);  // same step of the ladder: no new raster
  EXPECT_EQ(again.get(), small.get());
  EXPECT_EQ(r->rasterisations(), n);
  // Tall and thin on screen: the height decides.
  auto tall = r->Image(base, 50, 200);
  // The picture is four times as wide as high: fitted to the width of 50 it would be about 12 px
  // high and blurred when stretched to 200.
  EXPECT_GE(tall->height(), 200);
  // A missing picture gives null and doesn't throw.
  EXPECT_EQ(r->Image(gf::Resources::AssetPath("art/none"), 10, 10), nullptr);
}

TEST(RasterStep, ClimbsInSmallStepsAndNeverBelowTheWantedSize) {
  int prev = 0;
  // The range runs past 4096 to cover the cap: for 5000 a step of 4096 is enough.
  for (int px = 1; px <= 5000; ++px) {
    int s = gf::video::RasterStep(px);
    EXPECT_GE(s, std::min(px, 4096));
    EXPECT_GE(s, prev);
    // At most about a fifth too large: 100 may give up to 121. The floor of 4 leaves room for tiny
    // sizes, where a fifth is less than a pixel.
    EXPECT_LE(s, std::max(4, int(px * 1.2f) + 1));
    prev = s;
  }
}

TEST(Fonts, EveryFaceFindsAnInstalledFile) {
  for (auto face : {gf::FontFace::Text, gf::FontFace::Title, gf::FontFace::Fallback}) {
    std::string f = gf::video::FindFontFile(face);
    EXPECT_TRUE(std::filesystem::is_regular_file(f)) << int(face) << ": '" << f << "'";
  }
  // The fallback face isn't compared, so it may share a file with one of the others.
  EXPECT_NE(gf::video::FindFontFile(gf::FontFace::Text), gf::video::FindFontFile(gf::FontFace::Title));
}

// A clock or score redrawn with new text every frame must not pile up textures, while a picture
// drawn every frame is rasterised once.
TEST_F(VideoTest, CachesLetGoOfTextsNoLongerDrawnAndKeepPicturesInUse) {
  Open(160, 160);
  auto* r = static_cast<gf::video::SdlRenderer*>(display_.video()->renderer());
  Sprite("red", {0, 0, 0});
  auto* clock = gf::GameObject::Create("clock")->AddComponent<gf::TextCaption>("", 0.5f);
  size_t rasters = 0;
  // 600 different texts in ten seconds of game time. The limit of 200 below lets old ones linger
  // for a while but not pile up.
  for (int i = 0; i < 600; ++i) {
    clock->text = std::to_string(i);
    gf::World::Get().RunFrame(1.0 / 60);
    // The picture is rasterised when first drawn, so the baseline can't be taken before the first
    // frame.
    if (i == 0) rasters = r->rasterisations();
  }
  EXPECT_LT(r->cachedTexts(), 200u);
  EXPECT_EQ(r->rasterisations(), rasters);
  EXPECT_EQ(r->cachedPictures(), 1u);
}

// A title growing in asks for a new font size a frame; the sizes it passed through are let go
// at once (font and text), a label drawn every frame with the same words at another size is
// kept, and a size opened again draws exactly the glyphs it drew before.
TEST_F(VideoTest, FontSizesNoLongerDrawnAreClosedAndDrawTheSameWhenReopened) {
  Open(160, 160);
  auto* r = static_cast<gf::video::SdlRenderer*>(display_.video()->renderer());
  auto* title = gf::GameObject::Create("title")->AddComponent<gf::TextCaption>("Level 7", 0.9f);
  // Kept until the end, to be compared pixel by pixel with the same size opened again.
  auto first = Shot();
  ASSERT_TRUE(first->ok());
  for (int i = 0; i < 30; ++i) {
    // Runs from 0.4 to 0.98 in steps of 0.02, so each of the 30 frames asks for another size.
    title->fontSize = 0.4f + 0.02f * float(i);
    gf::World::Get().RunFrame(1.0 / 60);
    EXPECT_LE(r->openFonts(), 2u) << "frame " << i << ": a tween keeps a size or two open, not one per step";
    EXPECT_LE(r->cachedTexts(), 2u) << "frame " << i;
  }
  title->fontSize = 0.9f;
  auto* label = gf::GameObject::Create("label")->AddComponent<gf::TextCaption>("Level 7", 0.3f);
  // A few frames for both captions to be made before the count is taken; after that, ten more
  // frames must make none.
  for (int i = 0; i < 3; ++i) gf::World::Get().RunFrame(1.0 / 60);
  const size_t made = r->textsMade();
  for (int i = 0; i < 10; ++i) gf::World::Get().RunFrame(1.0 / 60);
  EXPECT_EQ(r->textsMade(), made) << "the same words drawn at two sizes every frame are made once each";
  EXPECT_EQ(r->cachedTexts(), 2u);
  // Both captions sit at the world origin, so a label still visible would also spoil the
  // comparison with the first picture. The 200 frames give its size time to be let go.
  label->visible = false;
  for (int i = 0; i < 200; ++i) gf::World::Get().RunFrame(1.0 / 60);
  EXPECT_LE(r->openFonts(), 2u) << "only the size still drawn stays open";
  title->fontSize = 0.9f;
  auto again = Shot();
  ASSERT_TRUE(again->ok());
  int differ = 0;
  for (int y = 0; y < first->height(); ++y)
    for (int x = 0; x < first->width(); ++x) differ += !(first->At(x, y) == again->At(x, y));
  EXPECT_EQ(differ, 0) << "the reopened size draws the same picture";
  // Finds the brightest pixel by its red channel. Without this check, two pictures with no text in
  // them would pass as equal.
  Rgb8 lit{0, 0, 0};
  for (int y = 0; y < first->height(); ++y)
    for (int x = 0; x < first->width(); ++x) lit = std::max(lit, first->At(x, y), [](Rgb8 a, Rgb8 b) { return a.r < b.r; });
  EXPECT_GT(lit.r, 200) << "the title was drawn at all";
}

/*
 * Places widgets on the canvas, feeds pointer, key and text events through frames, and checks what
 * the widgets report. Input queued with Next or Tap takes effect when a frame runs, so a press, a
 * drag and a release are spread over separate frames and checked in between. Canvas points have y
 * growing upwards from the bottom edge, and Px turns them into the screen points that the input
 * calls expect. Other tests call the widgets directly, for layout sizes, fill amounts and typing
 * rules.
 */
#include <string>
#include <vector>

#include "engine/ui/ui.hpp"
#include "ui_fixture.hpp"

using gf::Vec2;
using namespace gf::ui;

class WidgetTest : public UiTest {
 protected:
  // Creates an object with one widget of type W and places it. The returned pointer is not for the
  // caller to delete: a test that wants the widget gone destroys its game object.
  template <class W>
  W* Make(const char* name, Anchor a, Vec2 offset, Vec2 size, gf::GameObject* parent = nullptr) {
    auto* w = gf::GameObject::Create(name, parent)->AddComponent<W>();
    w->Place(a, offset, size);
    return w;
  }
};

TEST_F(WidgetTest, AnchorsFollowTheWindowEdges) {
  gf::Screen::width = 1080;  // wider than the reference shape: the canvas grows sideways
  gf::Screen::height = 1440;
  auto* corner = Make<Widget>("corner", Anchor::TopRight, {-10, -20}, {100, 50});
  // The offset runs from the anchored corner and rect() gives the lower left corner: 10 in from
  // the right edge plus the width of 100 makes 110.
  EXPECT_EQ(corner->rect().x, gf::CanvasSpace::size().x - 110);
  EXPECT_EQ(corner->rect().y, 1920 - 70);
  // With Stretch the size is added to the parent's size, so -100 leaves a margin of 50 on each
  // side. The child in the panel's lower left corner therefore starts at 50, 50.
  auto* panel = Make<Widget>("panel", Anchor::Stretch, {0, 0}, {-100, -100});
  auto* child = Make<Widget>("child", Anchor::BottomLeft, {0, 0}, {10, 10}, panel->gameObject());
  EXPECT_EQ(child->rect().x, 50);
  EXPECT_EQ(child->rect().y, 50);
  panel->gameObject()->localScale = {0.5f, 0.5f, 1};  // scales about the panel's centre
  Vec2 c = gf::CanvasSpace::size() * 0.5f;
  // The distance to the centre is halved. With a centre at x = 720, the child's 50 lies 670 away
  // and moves to 720 - 335 = 385.
  EXPECT_FLOAT_EQ(child->rect().x, c.x - (c.x - 50) * 0.5f);
  EXPECT_FLOAT_EQ(child->rect().w, 5);
}

TEST_F(WidgetTest, ButtonClicksWhenPressedAndReleasedOverIt) {
  auto* b = Make<Button>("Arcade", Anchor::Center, {0, 0}, {400, 150});
  int clicks = 0;
  b->AddListener([&] { ++clicks; });
  Frames(1);
  // The middle of the 1080 by 1920 canvas, where the centred button lies.
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  Tap({100, 100});  // elsewhere
  EXPECT_EQ(clicks, 1);

  // Pressed over it, released off it: no click, and the pressed look goes.
  Next([&] { gf::Input::PointerPress(Px({540, 960})); });
  Frames(1);
  EXPECT_TRUE(b->pressed());
  // This point is outside the button, which covers x 340 to 740 and y 885 to 1035.
  Next([&] { gf::Input::PointerRelease(Px({900, 1800})); });
  Frames(1);
  EXPECT_FALSE(b->pressed());
  EXPECT_EQ(clicks, 1);

  b->interactable = false;
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  b->interactable = true;
  // A panel drawn over the button takes the tap; a hidden panel does not.
  auto* cover = Make<Image>("cover", Anchor::Stretch, {0, 0}, {0, 0});
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  cover->gameObject()->SetActive(false);
  Tap({540, 960});
  EXPECT_EQ(clicks, 2);
  // A label over the button passes the tap on to it.
  Make<Text>("label", Anchor::Stretch, {0, 0}, {0, 0}, b->gameObject())->text = "Arcade";
  Tap({540, 960});
  EXPECT_EQ(clicks, 3);
}

TEST_F(WidgetTest, PointerOverUiKeepsTouchesFromTheBoard) {
  Make<Button>("Pause", Anchor::TopLeft, {0, 0}, {200, 200});
  Frames(1);
  // The button covers x 0 to 200 and y 1720 to 1920, so this is its centre. The pointer is moved
  // directly here, and the answer must follow without a frame being run.
  gf::Input::PointerMove(Px({100, 1820}));
  EXPECT_TRUE(EventSystem::IsPointerOverUI());
  gf::Input::PointerMove(Px({540, 900}));
  EXPECT_FALSE(EventSystem::IsPointerOverUI());
  // A press that began on the button stays the UI's while dragged over the board.
  Next([&] { gf::Input::PointerPress(Px({100, 1820})); });
  Frames(1);
  Next([&] { gf::Input::PointerMove(Px({540, 900})); });
  Frames(1);
  EXPECT_TRUE(EventSystem::IsPointerOverUI());
  Next([&] { gf::Input::PointerRelease(Px({540, 900})); });
  Frames(1);
  EXPECT_TRUE(EventSystem::IsPointerOverUI()) << "the release belongs to the UI too";
  // One frame after the release the hold ends, and the pointer's place over the board decides
  // again.
  Frames(1);
  EXPECT_FALSE(EventSystem::IsPointerOverUI());
}

TEST_F(WidgetTest, ImageFillStaysWithinRange) {
  auto* bar = Make<Image>("timeBar", Anchor::Top, {0, 0}, {800, 40});
  // NaN needs its own case because comparisons with it are false, so a plain clamp would let it
  // through.
  for (auto [in, want] : {std::pair{0.4f, 0.4f}, {-1.f, 0.f}, {7.f, 1.f}, {std::nanf(""), 0.f}}) {
    bar->SetFillAmount(in);
    EXPECT_EQ(bar->fillAmount(), want);
  }
}

// A portrait backdrop in a wide or a tall window keeps its shape: fitted inside, or covering all.
TEST_F(WidgetTest, ImageKeepsThePicturesShapeWhenAsked) {
  auto* img = Make<Image>("bg", Anchor::Stretch, {0, 0}, {0, 0});
  img->aspect = {540, 960};
  struct Case {
    const char* name;
    bool fit = false, cover = false;
    gf::Rect r;
    gf::Vec2 want;
  } cases[] = {
      {.name = "stretched", .r = {0, 0, 2000, 500}, .want = {2000, 500}},
      {.name = "fitted in a wide rect", .fit = true, .r = {0, 0, 2000, 960}, .want = {540, 960}},
      {.name = "covering a wide rect", .cover = true, .r = {0, 0, 2000, 960}, .want = {2000, 2000 * 960.f / 540}},
      {.name = "covering a tall rect", .cover = true, .r = {0, 0, 540, 3000}, .want = {3000 * 540.f / 960, 3000}},
      {.name = "covering its own shape", .cover = true, .r = {0, 0, 1080, 1920}, .want = {1080, 1920}},
  };
  // The picture is scaled by one factor in both directions. For 2000 by 960 the two ratios are
  // about 3.70 and 1: fitting takes the smaller and gives 540 by 960, covering takes the larger
  // and gives 2000 by about 3556. With neither flag set the rect's own size comes back.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    img->preserveAspect = c.fit;
    img->envelopeAspect = c.cover;
    const gf::Vec2 got = img->DrawnSize(c.r);
    EXPECT_NEAR(got.x, c.want.x, 0.01f);
    EXPECT_NEAR(got.y, c.want.y, 0.01f);
  }
}

TEST_F(WidgetTest, ContentTypesAndLimitsDecideWhatIsTyped) {
  struct Case {
    ContentType type;
    int limit;
    const char* typed;
    const char* want;
  };
  // Characters that break a rule are dropped and typing goes on. Integer takes a minus at the
  // front alone, so "-12-3a.4" becomes "-1234"; Decimal keeps the first point and drops the
  // second. Email drops a leading dot, a doubled dot and a second @. A dropped character does not
  // use up the limit: the Pin case still reaches four digits past the a.
  const Case cases[] = {
      {ContentType::Standard, 0, "Hi there 1!", "Hi there 1!"},
      {ContentType::Standard, 5, "abcdefgh", "abcde"},
      {ContentType::Integer, 0, "-12-3a.4", "-1234"},
      {ContentType::Integer, 5, "1234567", "12345"},
      {ContentType::Decimal, 0, "-1.5.2x", "-1.52"},
      {ContentType::Alphanumeric, 0, "ab_C 9!", "abC9"},
      {ContentType::Email, 0, ".ann..b@@x.io", "ann.b@x.io"},
      {ContentType::Password, 0, "s3cr et", "s3cr et"},
      {ContentType::Pin, 4, "12a345", "1234"},
      {ContentType::Standard, 0, "line\nbreak\t", "linebreak"},
      {ContentType::Standard, 3, "äöüß", "äöü"},  // the limit counts characters, not bytes
  };
  for (const auto& c : cases) {
    // A new field for each case, so no text or caret is carried over from the one before.
    auto* f = Make<TextInput>("field", Anchor::Center, {0, 0}, {600, 100});
    f->contentType = c.type;
    f->characterLimit = c.limit;
    f->TypeText(c.typed);
    EXPECT_EQ(f->text(), c.want) << c.typed;
    gf::GameObject::Destroy(f->gameObject());
  }
}

TEST_F(WidgetTest, FilterReplacesTheTypeRuleAndMaskingHidesPasswords) {
  auto* f = Make<TextInput>("InputField_Email", Anchor::Center, {0, 0}, {600, 100});
  f->contentType = ContentType::Integer;
  f->characterLimit = 8;
  std::vector<std::string> changes;
  f->onValueChanged = [&](const std::string& t) { changes.push_back(t); };
  // Letters in small type; nothing else gets in.
  f->onValidateInput = [](const std::string&, int, char32_t c) -> char32_t {
    // Moves a capital to the small letter at the same place in the alphabet: C is 2 past A, so it
    // becomes c.
    if (c >= U'A' && c <= U'Z') return c - U'A' + U'a';
    // Returning 0 refuses the character.
    return (c >= U'a' && c <= U'z') ? c : 0;
  };
  f->TypeText("Ab1cDefghij");
  EXPECT_EQ(f->text(), "abcdefgh");
  // Of the eleven characters typed, the 1 is refused and i and j come after the limit of 8. The
  // other eight each report one change.
  EXPECT_EQ(changes.size(), 8u);
  f->SetCaretPosition(2);
  // Removes the b before the caret and moves the caret back by one. This is the ninth change; the
  // silent set below must not add a tenth.
  f->Backspace();
  EXPECT_EQ(f->text(), "acdefgh");
  EXPECT_EQ(f->caretPosition(), 1);
  f->SetTextWithoutNotify("zz");
  EXPECT_EQ(changes.size(), 9u);
  EXPECT_EQ(f->caretPosition(), 2);

  f->onValidateInput = nullptr;
  f->contentType = ContentType::Password;
  f->SetText("pw");
  EXPECT_EQ(f->displayText(), "**");
  EXPECT_EQ(f->text(), "pw");
}

TEST_F(WidgetTest, FocusedFieldTakesTheFramesTextAndKeys) {
  auto* a = Make<TextInput>("a", Anchor::Center, {0, 200}, {600, 100});
  auto* b = Make<TextInput>("b", Anchor::Center, {0, -200}, {600, 100});
  std::string ended;
  a->onEndEdit = [&](const std::string& t) { ended = t; };
  // A formatter that rewrites the text on each change sees every keystroke.
  b->onValueChanged = [&](const std::string& t) {
    // The length test also ends the chain if SetText reports a change in turn, since the text is
    // then five long. The search for a space leaves a four-character text alone if it already has
    // one.
    if (t.size() == 4 && t.find(' ') == std::string::npos) b->SetText(t + " ");
  };
  Frames(1);
  // Field a is centred 200 above the canvas middle, at y = 960 + 200; field b lies at 760.
  Tap({540, 1160});
  EXPECT_TRUE(a->isFocused());
  Next([] { gf::Input::Text("hey"); });
  Frames(1);
  Next([] { gf::Input::KeyPress(gf::Key::Backspace); });
  Frames(1);
  EXPECT_EQ(a->text(), "he");
  EXPECT_TRUE(b->text().empty());
  Tap({540, 760});  // focus moves to b; a is done
  EXPECT_FALSE(a->isFocused());
  EXPECT_EQ(ended, "he");
  Next([] { gf::Input::Text("12345678"); });
  Frames(1);
  // All eight digits arrive in one frame. After 1234 the handler adds the space, and the 5 must go
  // in behind it, so the caret has to follow a text that is rewritten in the middle of typing.
  EXPECT_EQ(b->text(), "1234 5678");
  EXPECT_EQ(b->caretPosition(), 9);
  // Return ends the editing, so the text sent afterwards reaches no field.
  Next([] { gf::Input::KeyPress(gf::Key::Return); });
  Frames(1);
  EXPECT_FALSE(b->isFocused());
  Next([] { gf::Input::Text("x"); });
  Frames(1);
  EXPECT_EQ(b->text(), "1234 5678");
}

TEST_F(WidgetTest, ScrollViewFollowsDragAndWheelWithinItsContent) {
  auto* view = Make<ScrollView>("ScrollView", Anchor::Center, {0, 0}, {600, 800});
  // Without inertia the content stops where the drag leaves it, which lets the offset be checked
  // as exactly 300.
  view->inertia = false;
  auto* content = Make<Widget>("Content", Anchor::Top, {0, 0}, {600, 2000}, view->gameObject());
  view->content = content;
  auto* row = Make<Button>("row", Anchor::Top, {0, -50}, {600, 100}, content->gameObject());
  int clicks = 0;
  row->AddListener([&] { ++clicks; });
  Frames(1);
  // 1 is the top of the content and 0 the bottom.
  EXPECT_EQ(view->normalizedPosition().y, 1);
  // Drag up by 300 from the row: the content follows and the row is not clicked.
  Vec2 from{540, 1300};
  Next([&] { gf::Input::PointerPress(Px(from)); });
  Frames(1);
  // Moves 100 per frame, so the view sees a drag in steps rather than a single jump.
  for (int i = 1; i <= 3; ++i) {
    Next([&, i] { gf::Input::PointerMove(Px({from.x, from.y + 100.f * i})); });
    Frames(1);
  }
  Next([&] { gf::Input::PointerRelease(Px({from.x, from.y + 300})); });
  Frames(1);
  EXPECT_EQ(clicks, 0);
  EXPECT_NEAR(content->gameObject()->localPosition.y, 300, 0.01);
  // The row now sits above the viewport: cut off, it takes no hits there.
  EXPECT_GT(row->rect().y, view->rect().y + view->rect().h);
  EXPECT_EQ(EventSystem::HitTest({540, row->rect().y + 50}), nullptr);
  // The wheel, and no further than the end.
  Next([&] {
    gf::Input::PointerMove(Px({540, 1000}));
    gf::Input::Scroll(-100);
  });
  Frames(1);
  EXPECT_EQ(view->normalizedPosition().y, 0);
  // At the end of the scroll the content's bottom edge meets the viewport's bottom edge, with no
  // gap beneath it.
  EXPECT_NEAR(content->rect().y, view->rect().y, 0.01);
}

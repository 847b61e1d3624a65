// The play scene's hidden parts (the win, lose and pause panels, the in-level shop) get their
// insides in the quiet frames after the scene's first; one asked for sooner is built there and
// then, and either way it opens the same.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <typeinfo>

#include "engine/render/renderable.hpp"
#include "engine/render/text_caption.hpp"
#include "engine/ui/text.hpp"
#include "level/late_parts.hpp"
#include "level/top_panel_view.hpp"
#include "level_fixture.hpp"

namespace {

// Everything a player could see or press of an object and what is under it.
void Dump(const gf::GameObject* o, std::ostringstream& out, int depth = 0) {
  const gf::GameObject::Pose p = o->worldPose();
  out << std::string(size_t(depth) * 2, ' ') << o->name << (o->activeSelf() ? " on" : " off") << " at "
      << p.position.x << "," << p.position.y << "," << p.position.z << " scale " << p.scale.x << "," << p.scale.y
      << "\n";
  for (const auto& c : o->components()) {
    const gf::Component& component = *c;
    out << std::string(size_t(depth) * 2 + 2, ' ') << typeid(component).name() << (c->enabled() ? "" : " disabled");
    if (const auto* r = dynamic_cast<const gf::Renderable*>(c.get())) out << " order " << r->sortingOrder;
    if (const auto* t = dynamic_cast<const gf::TextCaption*>(c.get())) out << " \"" << t->text << "\"";
    if (const auto* t = dynamic_cast<const gf::ui::Text*>(c.get())) out << " \"" << t->text << "\"";
    out << "\n";
  }
  for (const gf::GameObject* ch : o->children()) Dump(ch, out, depth + 1);
}

std::string Dump(const char* name) {
  std::ostringstream out;
  if (const gf::GameObject* o = gf::GameObject::Find(name, true)) Dump(o, out);
  return out.str();
}

class LatePartsTest : public LevelScene {
 protected:
  static LateParts* PartOf(const char* name) {
    gf::GameObject* o = gf::GameObject::Find(name, true);
    return o ? o->GetComponent<LateParts>() : nullptr;
  }
};

struct Part {
  const char* name;
  std::function<void(Menu*)> open;
};
const Part kParts[] = {{"WinUI", [](Menu* m) { m->Win(); }},
                       {"LoseUI", [](Menu* m) { m->OpenLose(); }},
                       {"PauseUI", [](Menu* m) { m->OpenPause(); }},
                       {"InLevelShop", [](Menu* m) { m->ClickedShop(); }}};

TEST_F(LatePartsTest, APartAskedForAtOnceOpensAsTheOneBuiltInTheQuietFrames) {
  for (const Part& part : kParts) {
    SCOPED_TRACE(part.name);
    // Asked for in the scene's first frames, before the quiet frames got to it.
    Play(1, 4, 60);
    LateParts* late = PartOf(part.name);
    ASSERT_NE(late, nullptr);
    ASSERT_FALSE(late->built());
    EXPECT_EQ(gf::GameObject::Find(part.name, true)->childCount(), 0);
    part.open(menu);
    EXPECT_TRUE(late->built());
    Frames(20);  // well into its opening
    const std::string atOnce = Dump(part.name);

    // Built ahead, unasked and unseen, then asked for.
    Play(1, 4, 60);
    Frames(10);
    gf::GameObject* root = gf::GameObject::Find(part.name, true);
    ASSERT_TRUE(PartOf(part.name)->built());
    EXPECT_GT(root->childCount(), 0);
    EXPECT_FALSE(root->activeSelf());
    part.open(menu);
    Frames(20);
    EXPECT_TRUE(root->activeInHierarchy());
    EXPECT_EQ(Dump(part.name), atOnce);
  }
}

// The booster buttons and the captions are on show but out of sight in the first frames (the
// row below the screen's edge, the captions not yet played): built in the quiet frames after
// the first, or there and then when asked for sooner, and the same either way.
// The dump, the booster glows' breathing (on the real clock) left out.
std::string Steady(const char* name) {
  if (gf::GameObject* top = gf::GameObject::Find("TopPanel"))
    for (gf::GameObject* glow : top->GetComponent<TopPanelView>()->glows)
      if (glow) glow->localScale = {1, 1, 1};
  return Dump(name);
}

TEST_F(LatePartsTest, PartsOutOfSightAskedForAtOnceAreTheOnesBuiltInTheQuietFrames) {
  struct OutOfSight {
    const char* holder;  // the object the part's inside goes under
    const char* root;    // what a player sees of it
    std::function<void(Menu*)> ask;
  };
  const OutOfSight parts[] = {
      {"Row", "BoosterPanel", [](Menu* m) { EXPECT_EQ(m->PriceOf(2), 40); }},
      {"Captions", "Captions", [](Menu* m) { EXPECT_NE(m->Caption("AresBombTxt"), nullptr); }}};
  for (int mode : {1, 0}) {
    for (const OutOfSight& part : parts) {
      SCOPED_TRACE(std::string(part.holder) + (mode ? " Arcade" : " Classic"));
      Play(mode, 4, 60);
      LateParts* late = PartOf(part.holder);
      ASSERT_NE(late, nullptr);
      ASSERT_FALSE(late->built());
      part.ask(menu);
      EXPECT_TRUE(late->built());
      Seconds(4);  // the row has slid in
      const std::string atOnce = Steady(part.root);

      Play(mode, 4, 60);
      Frames(10);
      ASSERT_TRUE(PartOf(part.holder)->built());
      part.ask(menu);
      Seconds(4);
      EXPECT_EQ(Steady(part.root), atOnce);
    }
  }
}

// A part shown by a path that never asked for it (here: switched on by hand) is still built
// before the player could see it.
TEST_F(LatePartsTest, APartSwitchedOnWithoutAskingIsBuiltAsItShows) {
  Play(1, 4, 60);
  gf::GameObject* pause = gf::GameObject::Find("PauseUI", true);
  ASSERT_FALSE(PartOf("PauseUI")->built());
  pause->SetActive(true);
  EXPECT_TRUE(PartOf("PauseUI")->built());
  EXPECT_NE(pause->FindChild("Card/Resume"), nullptr);
  EXPECT_NE(pause->FindChild("Card/Settings"), nullptr);
  EXPECT_TRUE(pause->FindChild("Card")->activeInHierarchy());
}

}  // namespace

#include "engine/ui/event_system.hpp"

#include <vector>

#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/input.hpp"
#include "engine/render/canvas_space.hpp"
#include "engine/time.hpp"
#include "engine/ui/widget.hpp"

namespace gf::ui {
namespace {

struct State {
  int64_t lastFrame = -1;
  Weak<Widget> press, drag, focus;
  bool uiPress = false;  // the held press began on a widget
  bool dragging = false;
  bool eligible = false;  // the press may still become a click
  Vec2 pressPos, lastPos;
  int64_t hitFrame = -1;
  Vec2 hitPos;
  Weak<Widget> hit;
  bool hitAny = false;
};

State& S() {
  static State s;
  return s;
}

template <class Pred>
Widget* FindUp(Widget* w, Pred wants) {
  for (; w; w = w->parentWidget())
    if (wants(w)) return w;
  return nullptr;
}

Widget* PressTargetAt(Vec2 p) {
  return FindUp(EventSystem::HitTest(p), [](Widget* w) { return w->WantsPress(); });
}

// Kept across scene loads; only clearing the whole world (and restarting its clock, so frame
// numbers repeat) destroys it, and then the routing state must go too.
class ClearWatch : public Component {
 public:
  static inline ClearWatch* current = nullptr;
  void Awake() override { current = this; }
  void OnDestroy() override {
    if (current == this) current = nullptr;
    EventSystem::Reset();
  }
};

}  // namespace

void EventSystem::Reset() { S() = State{}; }

void EventSystem::Watch() {
  if (ClearWatch::current) return;
  GameObject* o = GameObject::Create("~UiEvents");
  o->DontDestroyOnLoad();
  o->AddComponent<ClearWatch>();
}

Widget* EventSystem::HitTest(Vec2 canvas) {
  static thread_local std::vector<Renderable*> world, ui;
  Renderable::Collect(world, ui);
  for (auto it = ui.rbegin(); it != ui.rend(); ++it) {
    auto* w = dynamic_cast<Widget*>(*it);
    if (w && w->raycastTarget && w->visibleOnCanvas() && w->ContainsCanvasPoint(canvas)) return w;
  }
  return nullptr;
}

bool EventSystem::IsPointerOverUI(Vec2 screen) {
  // Bring the press state up to this frame first, whoever asks before the widgets update.
  Process();
  State& s = S();
  if (s.uiPress && (Input::GetMouseButton() || Input::GetMouseButtonUp())) return true;
  // Boards ask many times a frame: remember the answer for this frame and point.
  if (s.hitFrame != Time::frameCount || !(s.hitPos == screen)) {
    s.hitFrame = Time::frameCount;
    s.hitPos = screen;
    Widget* w = HitTest(CanvasSpace::ScreenToCanvas(screen));
    s.hit = w;
    s.hitAny = w != nullptr;
  }
  return s.hitAny && s.hit;
}

bool EventSystem::IsPointerOverUI() { return IsPointerOverUI(Input::mousePosition()); }

Widget* EventSystem::focused() { return S().focus.get(); }

void EventSystem::SetFocus(Widget* w) {
  State& s = S();
  Widget* old = s.focus.get();
  if (old == w) return;
  s.focus = w;
  if (old) old->OnFocusChanged(false);
  if (w) w->OnFocusChanged(true);
}

void EventSystem::Process() {
  State& s = S();
  if (s.lastFrame == Time::frameCount) return;
  s.lastFrame = Time::frameCount;
  Vec2 p = CanvasSpace::ScreenToCanvas(Input::mousePosition());

  if (Input::GetMouseButtonDown()) {
    Widget* hit = HitTest(p);
    s.uiPress = hit != nullptr;
    s.press = FindUp(hit, [](Widget* w) { return w->WantsPress(); });
    s.drag = FindUp(hit, [](Widget* w) { return w->WantsDrag(); });
    // A press anywhere else takes the keys away from a text input.
    SetFocus(FindUp(hit, [](Widget* w) { return w->WantsFocus(); }));
    s.dragging = false;
    s.eligible = true;
    s.pressPos = s.lastPos = p;
    if (Widget* w = s.press.get()) w->OnPointerDown(p);
  }

  if (Input::GetMouseButton() || Input::GetMouseButtonUp()) {
    Widget* d = s.drag.get();
    if (d && !s.dragging && (p - s.pressPos).Length() >= dragThreshold) {
      s.dragging = true;
      s.eligible = false;  // a drag is never a click
      d->OnBeginDrag(s.pressPos);
      d->OnDrag(p - s.pressPos);
    } else if (d && s.dragging && !(p == s.lastPos)) {
      d->OnDrag(p - s.lastPos);
    }
    s.lastPos = p;
  }

  if (Input::GetMouseButtonUp()) {
    if (Widget* d = s.drag.get(); d && s.dragging) d->OnEndDrag();
    if (Widget* w = s.press.get()) {
      w->OnPointerUp(p);
      // Released over the same widget it was pressed on, which is still there.
      if (s.eligible && w->visibleOnCanvas() && PressTargetAt(p) == w) w->OnClick();
    }
    s.press = nullptr;
    s.drag = nullptr;
    s.dragging = false;
    s.eligible = false;
  }

  if (float notches = Input::scrollDelta(); notches != 0) {
    Widget* w = FindUp(HitTest(p), [](Widget* x) { return x->WantsScroll(); });
    if (w) w->OnScroll(notches);
  }
}

}  // namespace gf::ui

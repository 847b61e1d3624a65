/*
 * Keeps a tree of scene objects in which world transforms are composed from local ones along the
 * parent chain and activation flows down to the children. An activation change takes two passes in
 * fixed order: RefreshActiveInHierarchy rewrites the cached flags of the subtree, then
 * PropagateActive runs the component callbacks. Attach gives a component added to an active object
 * the same callbacks at once. World creates the objects, lists them for the searches and takes the
 * destroy requests.
 */
#include "engine/game_object.hpp"

#include <algorithm>
#include <cmath>

#include "engine/time.hpp"
#include "engine/world.hpp"

namespace gf {
namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.f;
[[gnu::noinline]] Vec3 Turn(Vec3 v, float deg) {
  float c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
// Most objects are not turned: that case stays a test, not a call.
inline Vec3 RotateZ(Vec3 v, float deg) { return deg == 0.f ? v : Turn(v, deg); }
}  // namespace

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  GameObject* o = World::Get().NewObject();
  o->name = std::move(name);
  if (parent) o->SetParent(parent);
  return o;
}

GameObject::~GameObject() {
  // The tokens of the object and its components are cleared before any member is destroyed, so
  // Weak references already read null while component destructors run.
  life_->alive = false;
  for (auto& c : components_) c->life_->alive = false;
}

// Scales multiply per axis and ignore rotation: {2, 2, 1} above {3, 1, 1} gives {6, 2, 1}.
Vec3 GameObject::lossyScale() const {
  if (!parent_) return localScale;
  Vec3 p = parent_->lossyScale();
  return {p.x * localScale.x, p.y * localScale.y, p.z * localScale.z};
}

float GameObject::rotationZ() const { return parent_ ? parent_->rotationZ() + localRotationZ : localRotationZ; }

Vec3 GameObject::position() const { return parent_ ? parent_->TransformPoint(localPosition) : localPosition; }

Vec3 GameObject::TransformPoint(Vec3 local) const {
  Vec3 s = lossyScale();
  return position() + RotateZ({local.x * s.x, local.y * s.y, local.z * s.z}, rotationZ());
}

GameObject::Pose GameObject::worldPose() const {
  // Down from the root, in the order position(), lossyScale() and rotationZ() compose.
  const GameObject* chain[32];
  int n = 0;
  for (const GameObject* o = this; o; o = o->parent_) {
    // A chain of more than 32 objects does not fit the array and takes the slower recursive route.
    if (n == 32) return {position(), lossyScale(), rotationZ()};  // deeper than any scene goes
    chain[n++] = o;
  }
  // The array runs from this object at 0 to the root at the end, so counting n down walks from the
  // root to this object.
  const GameObject* root = chain[--n];
  Pose p{root->localPosition, root->localScale, root->localRotationZ};
  while (n-- > 0) {
    const GameObject* o = chain[n];
    const Vec3& l = o->localPosition;
    // Position comes first because it needs the parent's scale and turn, which the next two lines
    // overwrite. With a parent at (10, 0), scale 2 and turn 90, a local (1, 0) becomes (2, 0),
    // then (0, 2), and lands at (10, 2).
    p.position = p.position + RotateZ({l.x * p.scale.x, l.y * p.scale.y, l.z * p.scale.z}, p.rotationZ);
    p.scale = {p.scale.x * o->localScale.x, p.scale.y * o->localScale.y, p.scale.z * o->localScale.z};
    p.rotationZ = p.rotationZ + o->localRotationZ;
  }
  return p;
}

Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
  // Undoes TransformPoint in reverse order: move, turn back, then divide by scale.
  Vec3 d = RotateZ(world - position(), -rotationZ());
  Vec3 s = lossyScale();
  // An axis scaled to zero has no inverse; it maps to 0 rather than to infinity or NaN.
  auto div = [](float a, float b) { return b == 0.f ? 0.f : a / b; };
  return {div(d.x, s.x), div(d.y, s.y), div(d.z, s.z)};
}

void GameObject::SetPosition(Vec3 world) {
  localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

void GameObject::SetParent(GameObject* p, bool keepWorld) {
  if (p == parent_ || p == this) return;
  // Finding this object among the new parent's ancestors means the parent lies in its own subtree.
  for (GameObject* a = p; a; a = a->parent_)
    if (a == this) return;  // would make a cycle
  // World position and activity must be read before the parent changes, as both depend on it.
  Vec3 world = position();
  bool wasActive = activeInHierarchy();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = p;
  if (p) {
    p->children_.push_back(this);
    kept_ = false;  // only roots are kept across loads; a child follows its root
  }
  RefreshActiveInHierarchy();
  // Done before the callbacks, so they see the final position. Scale and turn stay local and may
  // look different under the new parent.
  if (keepWorld) SetPosition(world);
  bool nowActive = activeInHierarchy();
  if (wasActive != nowActive && active_) PropagateActive(nowActive);
}

GameObject* GameObject::GetChild(int i) const {
  return (i >= 0 && i < childCount()) ? children_[static_cast<size_t>(i)] : nullptr;
}

// An empty path gives this object. "Title/Icon" first matches "Title", then searches its children
// for "Icon". The first live child of a name is taken, without trying a later sibling of the same
// name if the rest of the path fails.
GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto* ch : cur->children_)
      if (!ch->destroyed() && ch->name == part) { next = ch; break; }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

int GameObject::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void GameObject::SetSiblingIndex(int i) {
  if (!parent_) return;
  auto& v = parent_->children_;
  std::erase(v, this);
  // Clamped after the removal, so the index counts the other siblings: with three children, 9
  // becomes 2, the last place.
  i = std::clamp(i, 0, static_cast<int>(v.size()));
  v.insert(v.begin() + i, this);
}

void GameObject::RefreshActiveInHierarchy() {
  // Reads the parent's cached flag, so parents must be refreshed before their children.
  const bool now = active_ && (!parent_ || parent_->activeInHierarchy_);
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (now) {
    World& w = World::Get();
    w.NoteActivation();
    for (auto& c : components_) w.ListUpdater(c.get());
  }
  for (GameObject* ch : children_) ch->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool on) {
  if (on == active_) return;
  // Below an inactive parent only the object's own flag changes, and no callbacks run until the
  // parent is activated.
  bool parentActive = !parent_ || parent_->activeInHierarchy();
  active_ = on;
  RefreshActiveInHierarchy();
  if (parentActive) PropagateActive(on);
}

void GameObject::PropagateActive(bool nowActive) {
  // Indexed because a callback may add components and reallocate the vector.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyed_) continue;
    if (nowActive) {
      // Awake runs even on a disabled component. The next line checks the flags again because
      // Awake may disable or destroy its own component.
      if (!c->awoken_) { c->awoken_ = true; c->Awake(); }
      if (c->enabled_ && !c->enableCalled_ && !c->destroyed_) { c->enableCalled_ = true; c->OnEnable(); }
    } else {
      // Timed steps are handled even when OnEnable has not run, and before OnDisable.
      World::Get().DisableTasks(c);
      if (c->enableCalled_) { c->enableCalled_ = false; c->OnDisable(); }
    }
  }
  // A copy, since callbacks may reparent objects and change the list during the walk.
  auto kids = children_;
  for (auto* ch : kids)
    if (ch->active_) ch->PropagateActive(nowActive);
}

void GameObject::DontDestroyOnLoad() {
  GameObject* root = this;
  while (root->parent_) root = root->parent_;
  // The mark sits on the root, so it covers the whole tree.
  root->kept_ = true;
}

bool GameObject::keptAcrossLoads() const {
  const GameObject* root = this;
  while (root->parent_) root = root->parent_;
  return root->kept_;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->go_ = this;
  components_.push_back(std::move(c));
  World::Get().RegisterComponent(raw);
  if (activeInHierarchy()) {
    raw->awoken_ = true;
    raw->Awake();
    // If Awake toggled the component, SetEnabled may have called OnEnable already; the flag
    // prevents a second call.
    if (raw->enabled_ && !raw->destroyed_ && !raw->enableCalled_) { raw->enableCalled_ = true; raw->OnEnable(); }
  }
}

void GameObject::Destroy(GameObject* obj, float delay) {
  if (!obj) return;
  // A delay of zero or less passes -1, which marks a request without a due time.
  World::Get().RequestDestroy(obj, delay > 0 ? Time::time + delay : -1.0);
}

void GameObject::Destroy(Component* c) {
  if (c) World::Get().RequestDestroy(c);
}

GameObject* GameObject::Find(std::string_view name, bool includeInactive) {
  for (auto& o : World::Get().objects())
    if (!o->destroyed() && o->name == name && (includeInactive || o->activeInHierarchy())) return o.get();
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  for (auto& o : World::Get().objects())
    if (!o->destroyed() && o->tag == tag && o->activeInHierarchy()) return o.get();
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (auto& o : World::Get().objects())
    if (!o->destroyed() && o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
  return out;
}

}  // namespace gf

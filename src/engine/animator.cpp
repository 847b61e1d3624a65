/*
 * Plays keyframed clips on an object and its children and moves between them as states. A clip
 * holds tracks, one for each property and child path, and a list of timed events; sampling it at a
 * time writes the values straight onto the objects. The animator keeps one current state and its
 * time. Triggers, integers and direct Play calls all enter a state through Enter, and Update then
 * advances the time, samples, fires the events passed and follows the next state at a clip's end.
 * Event and end handlers may change the state or destroy the animator, so both are checked after
 * each call.
 */
#include "engine/animator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/log.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_caption.hpp"
#include "engine/time.hpp"
#include "engine/ui/widget.hpp"

namespace gf {
namespace {

using V4 = std::array<float, 4>;

// A widget takes the colour alone; without one, a sprite and a caption on the same object both get
// it. For alphaOnly the opacity is in v[0], not v[3].
void ApplyColor(GameObject* o, const V4& v, bool alphaOnly) {
  if (auto* w = o->GetComponent<ui::Widget>()) {
    if (alphaOnly) w->alpha = v[0];
    else w->color = {v[0], v[1], v[2], v[3]};
    return;
  }
  auto set = [&](Color& c) {
    if (alphaOnly) c.a = v[0];
    else c = {v[0], v[1], v[2], v[3]};
  };
  if (auto* s = o->GetComponent<SpriteRenderer>()) set(s->color);
  if (auto* t = o->GetComponent<TextCaption>()) set(t->color);
}

}  // namespace

// Needs keys sorted by time, and holds the first and last values outside their range. The later
// key's ease shapes the stretch: from 0 at 0 s to 10 at 1 s, linear easing gives 2.5 at 0.25 s.
// Two keys at one time make a jump, the first counting at that moment and the second just after
// it.
V4 AnimTrack::Sample(float t) const {
  if (keys.empty()) return {};
  if (t <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    const Key& b = keys[i];
    if (t > b.time) continue;
    const Key& a = keys[i - 1];
    if (property == AnimProperty::Active) return a.value;  // steps, no blending
    float span = b.time - a.time;
    float k = Evaluate(b.ease, span > 0 ? (t - a.time) / span : 1.f);
    V4 out;
    for (int c = 0; c < 4; ++c) out[c] = a.value[c] + (b.value[c] - a.value[c]) * k;
    return out;
  }
  return keys.back().value;
}

AnimationClip& AnimationClip::Key(AnimProperty p, const std::string& path, float t, V4 v, Ease e) {
  auto it = std::find_if(tracks_.begin(), tracks_.end(),
                         [&](const AnimTrack& tr) { return tr.property == p && tr.path == path; });
  if (it == tracks_.end()) {
    tracks_.push_back({path, p, {}});
    it = tracks_.end() - 1;
  }
  // Inserting behind keys of equal time keeps the track sorted as Sample needs, and keeps equal
  // keys in the order they were added.
  auto pos = std::upper_bound(it->keys.begin(), it->keys.end(), t,
                              [](float x, const AnimTrack::Key& k) { return x < k.time; });
  it->keys.insert(pos, {t, v, e});
  return *this;
}

AnimationClip& AnimationClip::Position(float t, Vec3 v, Ease e, const std::string& path) {
  return Key(AnimProperty::Position, path, t, {v.x, v.y, v.z, 0}, e);
}
AnimationClip& AnimationClip::Scale(float t, Vec3 v, Ease e, const std::string& path) {
  return Key(AnimProperty::Scale, path, t, {v.x, v.y, v.z, 0}, e);
}
AnimationClip& AnimationClip::RotationZ(float t, float degrees, Ease e, const std::string& path) {
  return Key(AnimProperty::RotationZ, path, t, {degrees, 0, 0, 0}, e);
}
AnimationClip& AnimationClip::Opacity(float t, float a, Ease e, const std::string& path) {
  return Key(AnimProperty::Opacity, path, t, {a, 0, 0, 0}, e);
}
AnimationClip& AnimationClip::Tint(float t, Color c, Ease e, const std::string& path) {
  return Key(AnimProperty::Color, path, t, {c.r, c.g, c.b, c.a}, e);
}
AnimationClip& AnimationClip::Active(float t, bool on, const std::string& path) {
  return Key(AnimProperty::Active, path, t, {on ? 1.f : 0.f, 0, 0, 0}, Ease::Linear);
}
AnimationClip& AnimationClip::Event(float t, std::string name) {
  auto pos = std::upper_bound(events_.begin(), events_.end(), t,
                              [](float x, const auto& ev) { return x < ev.first; });
  events_.insert(pos, {t, std::move(name)});
  return *this;
}

float AnimationClip::length() const {
  // A length_ of zero or more wins; otherwise the clip ends at its last key or event, whichever is
  // later.
  if (length_ >= 0) return length_;
  float len = 0;
  for (auto& tr : tracks_)
    if (!tr.keys.empty()) len = std::max(len, tr.keys.back().time);
  if (!events_.empty()) len = std::max(len, events_.back().first);
  return len;
}

void AnimationClip::Sample(GameObject* root, float t) const {
  for (const auto& tr : tracks_) {
    GameObject* o = tr.path.empty() ? root : root->FindChild(tr.path);
    // A path that finds no child is skipped, so one clip can serve objects that lack some parts.
    if (!o) continue;
    V4 v = tr.Sample(t);
    switch (tr.property) {
      case AnimProperty::Position: o->localPosition = {v[0], v[1], v[2]}; break;
      case AnimProperty::Scale: o->localScale = {v[0], v[1], v[2]}; break;
      case AnimProperty::RotationZ: o->localRotationZ = v[0]; break;
      case AnimProperty::Opacity: ApplyColor(o, v, true); break;
      case AnimProperty::Color: ApplyColor(o, v, false); break;
      case AnimProperty::Active:
        // Never hide the animated object itself from its own clip: it would stop the clip.
        if (o != root && o->activeSelf() != (v[0] > 0.5f)) o->SetActive(v[0] > 0.5f);
        break;
    }
  }
}

Animator& Animator::AddState(AnimationClip clip, std::string next) {
  return AddState(std::make_shared<const AnimationClip>(std::move(clip)), std::move(next));
}

Animator& Animator::AddState(std::shared_ptr<const AnimationClip> clip, std::string next) {
  // The name is read before the clip is moved away below. A second state of the same name takes
  // over the lookup, and the first state added is the one Rewind enters.
  index_[clip->name()] = static_cast<int>(states_.size());
  states_.push_back({std::move(clip), std::move(next)});
  return *this;
}

Animator& Animator::AddTrigger(std::string trigger, std::string to, std::string from) {
  triggers_.push_back({std::move(trigger), std::move(to), std::move(from)});
  return *this;
}

Animator& Animator::AddInteger(std::string param, int value, std::string to) {
  ints_.push_back({std::move(param), value, std::move(to)});
  return *this;
}

const std::string& Animator::currentState() const {
  static const std::string none;
  return current_ >= 0 ? states_[current_].clip->name() : none;
}

void Animator::SetTrigger(const std::string& trigger) {
  // An inactive animator keeps the trigger for OnEnable, which would otherwise rewind over its
  // effect.
  if (!gameObject() || !isActiveAndEnabled()) {
    waiting_.push_back(trigger);
    return;
  }
  const std::string& cur = currentState();
  const TriggerRule* pick = nullptr;
  for (auto& r : triggers_) {
    if (r.trigger != trigger) continue;
    if (r.from == cur) { pick = &r; break; }  // a rule for this state beats one from anywhere
    if (r.from.empty() && !pick) pick = &r;
  }
  if (pick) Play(pick->to);
}

void Animator::SetInteger(const std::string& param, int value) {
  auto it = params_.find(param);
  // A parameter never set before counts as changed, even for value 0, which GetInteger reports for
  // it anyway. Setting the same value again does not restart the state.
  bool changed = it == params_.end() || it->second != value;
  params_[param] = value;
  if (!changed) return;
  for (auto& r : ints_)
    if (r.param == param && r.value == value) {
      Play(r.to);
      return;
    }
}

int Animator::GetInteger(const std::string& param) const {
  auto it = params_.find(param);
  return it == params_.end() ? 0 : it->second;
}

bool Animator::Play(const std::string& state, float normalizedTime) {
  auto it = index_.find(state);
  if (it == index_.end()) {
    Log::Warning("animator on '" + (gameObject() ? gameObject()->name : std::string("?")) + "' has no state '" +
                 state + "'");
    return false;
  }
  // The start is a share of the clip's length: 0.5 enters a 2 s clip at 1 s.
  Enter(it->second, std::clamp(normalizedTime, 0.f, 1.f) * states_[it->second].clip->length());
  return true;
}

void Animator::Rewind() {
  waiting_.clear();
  if (!states_.empty()) Enter(0, 0);
}

void Animator::Enter(int state, float time) {
  current_ = state;
  time_ = time;
  done_ = false;
  // Sampled at once, so the new pose does not wait for the next Update. Events at time 0 are fired
  // here because the ranges in Update leave out their start; entering partway skips them.
  states_[state].clip->Sample(gameObject(), time_);
  if (time_ <= 0) FireEvents(0, 0, true);
}

void Animator::FireEvents(float from, float to, bool inclusiveStart) {
  if (current_ < 0 || !onEvent) return;
  auto life = this->life();
  int state = current_;
  for (const auto& [t, name] : states_[state].clip->events()) {
    // Leaving out the start keeps an event that falls on a frame's end from firing again in the
    // next frame.
    bool hit = inclusiveStart ? (t >= from && t <= to) : (t > from && t <= to);
    if (!hit) continue;
    onEvent(name);
    if (!life->alive || current_ != state) return;  // the handler moved on or destroyed us
  }
}

void Animator::OnEnable() {
  // Shown again: start over from the first state, then take what was asked meanwhile.
  auto waiting = std::move(waiting_);
  waiting_.clear();
  if (states_.empty()) return;
  Rewind();
  for (auto& t : waiting) SetTrigger(t);
}

void Animator::Update() {
  if (current_ < 0 || done_) return;
  float dt = (useRealTime ? Time::unscaledDeltaTime : Time::deltaTime) * speed;
  // A speed of zero or below holds the clip still; it does not play backwards.
  if (dt <= 0) return;
  const AnimationClip& clip = *states_[current_].clip;
  float len = clip.length();
  float prev = time_;
  time_ += dt;
  auto life = this->life();
  int state = current_;
  // A looping clip of length 0 must not get in here, since the loop below would never end.
  if (clip.loop() && len > 0) {
    // One long frame may pass the end several times. With length 1, going from 0.9 to 1.2 fires
    // the events up to 1, then those at 0, and after the loop those up to 0.2.
    while (time_ >= len) {
      FireEvents(prev, len, false);
      if (!life->alive || current_ != state) return;
      time_ -= len;
      prev = 0;
      FireEvents(0, 0, true);
      if (!life->alive || current_ != state) return;
    }
    clip.Sample(gameObject(), time_);
    FireEvents(prev, time_, false);
    return;
  }
  if (time_ < len) {
    clip.Sample(gameObject(), time_);
    FireEvents(prev, time_, false);
    return;
  }
  time_ = len;
  clip.Sample(gameObject(), len);
  FireEvents(prev, len, false);
  if (!life->alive || current_ != state) return;
  // Set before the handler runs, so that a Play from inside it can clear it again through Enter.
  done_ = true;
  if (onClipEnd) onClipEnd(clip.name());
  // A handler that has chosen another state takes precedence over next.
  if (!life->alive || current_ != state) return;
  if (!states_[state].next.empty()) Play(states_[state].next);
}

}  // namespace gf

// Animator: named states playing clips of tween tracks, entered by triggers, an int parameter
// or by name, with events along the clips and when they end.
//
//   auto* a = panel->AddComponent<gf::Animator>();
//   a->AddState(gf::AnimationClip("Hidden").Scale(0, {0, 0, 1}));
//   a->AddState(gf::AnimationClip("Open").Scale(0, {0, 0, 1}).Scale(0.3f, {1, 1, 1}, gf::Ease::OutBack));
//   a->AddTrigger("On", "Open");
//   a->Rewind(); a->SetTrigger("On");
#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/math.hpp"
#include "engine/tween_ease.hpp"

namespace gf {

enum class AnimProperty { Position, Scale, RotationZ, Opacity, Color, Active };

// Keys of one property of one object (the animated one, or a child by path).
struct AnimTrack {
  std::string path;
  AnimProperty property = AnimProperty::Scale;
  struct Key {
    float time = 0;
    std::array<float, 4> value{};
    Ease ease = Ease::Linear;  // the curve into this key from the one before
  };
  std::vector<Key> keys;  // sorted by time
  std::array<float, 4> Sample(float t) const;
};

class AnimationClip {
 public:
  explicit AnimationClip(std::string name = "", bool loop = false) : name_(std::move(name)), loop_(loop) {}

  // Keys; path names a child ("Title/Icon"), empty for the animated object itself.
  AnimationClip& Position(float t, Vec3 v, Ease e = Ease::Linear, const std::string& path = "");
  AnimationClip& Scale(float t, Vec3 v, Ease e = Ease::Linear, const std::string& path = "");
  AnimationClip& RotationZ(float t, float degrees, Ease e = Ease::Linear, const std::string& path = "");
  // Opacity of a widget (and everything under it) or of a sprite or caption.
  AnimationClip& Opacity(float t, float a, Ease e = Ease::Linear, const std::string& path = "");
  AnimationClip& Tint(float t, Color c, Ease e = Ease::Linear, const std::string& path = "");
  // Shows or hides at the key's time (no blending).
  AnimationClip& Active(float t, bool on, const std::string& path = "");
  // A named event sent to the animator's handlers when playback passes t.
  AnimationClip& Event(float t, std::string name);
  AnimationClip& SetLength(float seconds) { length_ = seconds; return *this; }

  const std::string& name() const { return name_; }
  bool loop() const { return loop_; }
  // The last key or event, or the length set.
  float length() const;
  const std::vector<AnimTrack>& tracks() const { return tracks_; }
  const std::vector<std::pair<float, std::string>>& events() const { return events_; }

  // Poses root (and its children named by the tracks) at time t.
  void Sample(GameObject* root, float t) const;

 private:
  AnimationClip& Key(AnimProperty p, const std::string& path, float t, std::array<float, 4> v, Ease e);
  std::string name_;
  bool loop_ = false;
  float length_ = -1;
  std::vector<AnimTrack> tracks_;
  std::vector<std::pair<float, std::string>> events_;
};

class Animator : public Component {
 public:
  float speed = 1;
  bool useRealTime = false;  // panels shown while the game is paused animate on the real clock
  // Called with the clip's name each time a clip that does not loop reaches its end.
  std::function<void(const std::string& clip)> onClipEnd;
  std::function<void(const std::string& event)> onEvent;

  // The first state added is the first state: where Rewind and enabling go. next names the
  // state entered when this one's clip ends (empty: hold the last pose).
  Animator& AddState(AnimationClip clip, std::string next = "");
  // A clip many animators play (every jewel's): shared, not copied.
  Animator& AddState(std::shared_ptr<const AnimationClip> clip, std::string next = "");
  // SetTrigger(trigger) enters `to`, from `from` only, or from any state when from is empty.
  Animator& AddTrigger(std::string trigger, std::string to, std::string from = "");
  // SetInteger(param, value) enters `to` when the value changes to `value`.
  Animator& AddInteger(std::string param, int value, std::string to);

  // A trigger with no way out of the current state is dropped, so a stale "Off" can never
  // close a panel later. On an inactive object it waits until the object is shown.
  void SetTrigger(const std::string& trigger);
  void SetInteger(const std::string& param, int value);
  int GetInteger(const std::string& param) const;
  // Enters a state by name, at a share 0..1 of its clip; false when there is none.
  bool Play(const std::string& state, float normalizedTime = 0);
  // Back to the first state at its start, pose applied, waiting triggers dropped.
  void Rewind();

  const std::string& currentState() const;
  float stateTime() const { return time_; }
  // The current clip ran to its end (never for a looping clip).
  bool clipDone() const { return done_; }
  bool HasState(const std::string& name) const { return index_.count(name) > 0; }

  void OnEnable() override;
  void Update() override;

 private:
  struct State {
    std::shared_ptr<const AnimationClip> clip;
    std::string next;
  };
  struct TriggerRule {
    std::string trigger, to, from;
  };
  struct IntRule {
    std::string param;
    int value;
    std::string to;
  };
  void Enter(int state, float time);
  void FireEvents(float from, float to, bool inclusiveStart);
  std::vector<State> states_;
  std::map<std::string, int> index_;
  std::vector<TriggerRule> triggers_;
  std::vector<IntRule> ints_;
  std::map<std::string, int> params_;
  std::vector<std::string> waiting_;
  int current_ = -1;
  float time_ = 0;
  bool done_ = false;
};

}  // namespace gf

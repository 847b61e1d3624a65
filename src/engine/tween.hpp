// Tweens: values, positions, scales, rotations and colours eased over time, and sequences of them.
//
//   gf::Tween::ScaleYTo(hint, 1, 0.3f)->SetEase(gf::Ease::OutBack)->OnComplete([=] { ... });
//   auto s = gf::Sequence::Create();
//   s->Append(gf::Tween::FadeTo(image, 0, 0.2f))->AppendInterval(1)->AppendCallback([] { ... });
//
// A tween plays from the frame after it is made, on the game clock unless SetRealTime(true)
// (so time scale 0 holds it). A "to" tween reads its start value when its delay is over. A tween
// whose target object or component is destroyed is dropped without calling any handler.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/game_object.hpp"
#include "engine/math.hpp"
#include "engine/tween_ease.hpp"

namespace gf {

class GameObject;
class Tween;
class Sequence;
using TweenPtr = std::shared_ptr<Tween>;
using SequencePtr = std::shared_ptr<Sequence>;

// Colours along 0..1; keys are kept sorted by time.
struct Gradient {
  struct Key {
    float time = 0;
    Color color;
  };
  std::vector<Key> keys;

  Gradient() = default;
  Gradient(std::initializer_list<Key> k);
  Color Evaluate(float t) const;
};

enum class LoopType { Restart, Yoyo };

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  using Values = std::array<float, 4>;
  using Getter = std::function<Values()>;
  using Setter = std::function<void(const Values&)>;

  virtual ~Tween() = default;

  // From `from` to `to`, handing each value to the setter.
  static TweenPtr Value(float from, float to, float duration, std::function<void(float)> setter);
  // An internal value from 0 to 1: a timer whose handlers do the work.
  static TweenPtr Timer(float duration);
  // Transform tweens, in the object's local space.
  static TweenPtr MoveTo(GameObject* obj, Vec3 to, float duration);
  static TweenPtr ScaleTo(GameObject* obj, Vec3 to, float duration);
  static TweenPtr ScaleTo(GameObject* obj, float uniform, float duration);
  static TweenPtr ScaleXTo(GameObject* obj, float to, float duration);
  static TweenPtr ScaleYTo(GameObject* obj, float to, float duration);
  static TweenPtr RotateTo(GameObject* obj, float degrees, float duration);
  // Colour tweens on anything with a `color` member (sprites, captions, widgets).
  template <class C>
  static TweenPtr ColorTo(C* c, Color to, float duration) {
    Weak<C> w(c);
    return Channels(c->life(), c->gameObject(), 4, [w] { return Pack(w ? w->color : Color{}); },
                    [w](const Values& v) { if (w) w->color = Unpack(v); }, Pack(to), duration);
  }
  template <class C>
  static TweenPtr FadeTo(C* c, float alpha, float duration) {
    Weak<C> w(c);
    return Channels(c->life(), c->gameObject(), 1, [w] { return Values{w ? w->color.a : 0.f, 0, 0, 0}; },
                    [w](const Values& v) { if (w) w->color.a = v[0]; }, Values{alpha, 0, 0, 0}, duration);
  }
  // Runs the colour through the gradient from its first key to its last.
  template <class C>
  static TweenPtr GradientTo(C* c, Gradient g, float duration) {
    Weak<C> w(c);
    return Along(c->life(), c->gameObject(), std::move(g), [w](Color col) { if (w) w->color = col; }, duration);
  }
  // Any float member of a component: Tween::FieldTo(panel, &gf::ui::Widget::alpha, 0, 0.3f).
  template <class C, class Base>
  static TweenPtr FieldTo(C* c, float Base::*field, float to, float duration) {
    Weak<C> w(c);
    return Channels(c->life(), c->gameObject(), 1, [w, field] { return Values{w ? (*w).*field : 0.f, 0, 0, 0}; },
                    [w, field](const Values& v) { if (w) (*w).*field = v[0]; }, Values{to, 0, 0, 0}, duration);
  }
  // The general form: up to four channels read and written through the two functions. life
  // is the token of what the setter touches (nullptr: nothing that can die).
  static TweenPtr Channels(std::shared_ptr<LifeToken> life, GameObject* target, int channels, Getter get,
                           Setter set, Values to, float duration);
  static TweenPtr Along(std::shared_ptr<LifeToken> life, GameObject* target, Gradient g,
                        std::function<void(Color)> set, float duration);

  // Settings; each returns the tween for chaining.
  TweenPtr SetEase(Ease e);
  TweenPtr SetDelay(float seconds);
  // loops < 0 repeats until killed; Yoyo plays every second pass backwards.
  TweenPtr SetLoops(int loops, LoopType type = LoopType::Restart);
  TweenPtr SetRealTime(bool real = true);
  // Starts from this value instead of the one read when the delay ends.
  TweenPtr From(Values from);
  TweenPtr OnStart(std::function<void()> fn);
  TweenPtr OnUpdate(std::function<void()> fn);
  TweenPtr OnComplete(std::function<void()> fn);
  // Runs whenever the tween ends: completed or killed (not when its target died).
  TweenPtr OnKill(std::function<void()> fn);

  // Stops the tween; with complete it first jumps to its end and calls its handlers.
  void Kill(bool complete = false);
  void Pause() { paused_ = true; }
  void Play() { paused_ = false; }

  bool isActive() const { return !killed_ && !complete_; }
  bool isPlaying() const { return isActive() && !paused_; }
  bool isComplete() const { return complete_; }
  bool started() const { return started_; }
  double elapsed() const { return elapsed_; }
  float duration() const { return duration_; }
  float delay() const { return delay_; }
  // Delay plus every loop; infinite loops count once.
  float fullDuration() const;
  GameObject* target() const { return target_; }
  bool targetAlive() const;

  // Every tween on obj (as target or inside a sequence) is killed; returns how many.
  static int KillTweensOf(GameObject* obj, bool complete = false);
  static bool IsTweening(GameObject* obj);
  static void KillAll();
  static int ActiveCount();
  // Advances every playing tween; the frame loop calls this through the tween driver.
  static void StepAll(float gameDelta, float realDelta);

 protected:
  Tween() = default;
  static void Launch(const TweenPtr& t);
  // Moves the tween to a point in its own time (delay included) and fires what it passed.
  virtual void Goto(double elapsed);
  virtual bool Involves(const GameObject* obj) const;
  virtual bool AllTargetsAlive() const { return targetAlive(); }
  void Finish();

  static Values Pack(Color c) { return {c.r, c.g, c.b, c.a}; }
  static Color Unpack(const Values& v) { return {v[0], v[1], v[2], v[3]}; }

  friend class Sequence;
  Getter get_;
  Setter set_;
  std::function<void(Color)> setColor_;
  std::shared_ptr<LifeToken> life_;
  GameObject* target_ = nullptr;
  int channels_ = 1;
  Values from_{}, to_{};
  bool hasFrom_ = false;
  bool gradientMode_ = false;
  Gradient gradient_;
  Ease ease_ = Ease::OutQuad;
  float duration_ = 0, delay_ = 0;
  double elapsed_ = 0;  // double: a long run of frame steps must not drift
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  bool realTime_ = false;
  bool started_ = false, complete_ = false, killed_ = false, paused_ = false;
  bool inSequence_ = false;
  int64_t launchFrame_ = -1;
  std::function<void()> onStart_, onUpdate_, onComplete_, onKill_;
};

// Tweens placed on one timeline: appended one after another, joined to run alongside the last
// one, or inserted at a time; with intervals and callbacks between them. A tween put in a
// sequence is played by it alone. A sequence plays once (loops are for single tweens) and stops
// whole when any of its targets dies.
class Sequence : public Tween {
 public:
  static SequencePtr Create();

  SequencePtr Append(TweenPtr t);
  SequencePtr Join(TweenPtr t);
  SequencePtr Insert(float at, TweenPtr t);
  SequencePtr AppendInterval(float seconds);
  SequencePtr AppendCallback(std::function<void()> fn);
  SequencePtr InsertCallback(float at, std::function<void()> fn);

 protected:
  void Goto(double elapsed) override;
  bool Involves(const GameObject* obj) const override;
  bool AllTargetsAlive() const override;

 private:
  Sequence() = default;
  SequencePtr Self() { return std::static_pointer_cast<Sequence>(shared_from_this()); }
  void Adopt(const TweenPtr& t);
  struct Entry {
    float at = 0;
    TweenPtr tween;               // or
    std::function<void()> call;   // a callback at `at`
    bool called = false;
  };
  std::vector<Entry> entries_;
  float lastStart_ = 0;  // where the last appended tween began (for Join)
};

}  // namespace gf

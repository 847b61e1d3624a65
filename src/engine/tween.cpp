/*
 * Animates values over time: a tween turns its elapsed time into a pass and an eased fraction,
 * then hands the result to a setter. Launch puts new tweens on one shared list, which a component
 * on a kept object steps each frame through StepAll. Goto does the work for a given elapsed time,
 * whether it is called by a step, by a completing Kill or by a sequence. A sequence is itself a
 * tween that plays its parts on its own timeline. Handlers can start or end tweens midway, hence
 * the copied lists and repeated state checks.
 */
#include "engine/tween.hpp"

#include <algorithm>
#include <cmath>

#include "engine/game_object.hpp"
#include "engine/time.hpp"

namespace gf {
namespace {

// Holds a reference to each launched tween, so it plays on even if the caller drops the returned
// pointer.
std::vector<TweenPtr>& Active() {
  static std::vector<TweenPtr> list;
  return list;
}

// Lives on a hidden kept object and steps the tweens once a frame. When the world is cleared
// it goes, and the tweens with it.
class TweenDriver : public Component {
 public:
  static inline TweenDriver* current = nullptr;
  void Awake() override { current = this; }
  void Update() override { Tween::StepAll(Time::deltaTime, Time::unscaledDeltaTime); }
  void OnDestroy() override {
    if (current == this) current = nullptr;
    Active().clear();
  }
};

// Called on each launch: after the world is cleared current is null again, and the next tween
// makes a new driver.
void EnsureDriver() {
  if (TweenDriver::current) return;
  GameObject* o = GameObject::Create("~Tweens");
  o->DontDestroyOnLoad();
  o->AddComponent<TweenDriver>();
  // Awake runs when the component attaches to an active object; be sure either way.
  if (!TweenDriver::current) TweenDriver::current = o->GetComponent<TweenDriver>();
}

}  // namespace

Gradient::Gradient(std::initializer_list<Key> k) : keys(k) {
  // Evaluate relies on ascending times. The sort is stable, so two keys at one time keep their
  // given order and make a hard colour step.
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

// Holds the end colours outside the keys and blends linearly between neighbours: with keys at 0
// and 0.5, t = 0.125 lies a quarter of the way.
Color Gradient::Evaluate(float t) const {
  if (keys.empty()) return Color::White();
  if (t <= keys.front().time) return keys.front().color;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const Key& a = keys[i - 1];
      const Key& b = keys[i];
      float span = b.time - a.time;
      return Lerp(a.color, b.color, span > 0 ? (t - a.time) / span : 1.f);
    }
  }
  return keys.back().color;
}

// --- factories ---

TweenPtr Tween::Channels(std::shared_ptr<LifeToken> life, GameObject* target, int channels, Getter get, Setter set,
                         Values to, float duration) {
  TweenPtr t(new Tween());
  t->life_ = std::move(life);
  t->target_ = target;
  // Keeps the channel loop in Goto within the four numbers a Values carries here.
  t->channels_ = std::clamp(channels, 1, 4);
  t->get_ = std::move(get);
  t->set_ = std::move(set);
  t->to_ = to;
  t->duration_ = std::max(0.f, duration);
  Launch(t);
  return t;
}

TweenPtr Tween::Along(std::shared_ptr<LifeToken> life, GameObject* target, Gradient g, std::function<void(Color)> set,
                      float duration) {
  // No getter or setter is needed: in gradient mode Goto samples the gradient with the eased
  // fraction instead of blending channels.
  TweenPtr t = Channels(std::move(life), target, 1, nullptr, nullptr, {1, 0, 0, 0}, duration);
  t->gradientMode_ = true;
  t->gradient_ = std::move(g);
  t->setColor_ = std::move(set);
  t->ease_ = Ease::Linear;
  return t;
}

TweenPtr Tween::Value(float from, float to, float duration, std::function<void(float)> setter) {
  TweenPtr t = Channels(nullptr, nullptr, 1, nullptr,
                        [s = std::move(setter)](const Values& v) { if (s) s(v[0]); }, {to, 0, 0, 0}, duration);
  // There is no getter to read a start from, so it has to be given.
  t->From({from, 0, 0, 0});
  return t;
}

TweenPtr Tween::Timer(float duration) {
  // The null setter is skipped by Value's own check, leaving a tween that only runs its handlers.
  TweenPtr t = Value(0, 1, duration, nullptr);
  t->ease_ = Ease::Linear;
  return t;
}

namespace {
// The closures hold objects weakly and test the handle before each use, so a tween does not keep
// its object alive.
Weak<GameObject> W(GameObject* o) { return Weak<GameObject>(o); }
}  // namespace

TweenPtr Tween::MoveTo(GameObject* obj, Vec3 to, float duration) {
  auto w = W(obj);
  return Channels(obj->life(), obj, 3,
                  [w] { Vec3 p = w ? w->localPosition : Vec3{}; return Values{p.x, p.y, p.z, 0}; },
                  [w](const Values& v) { if (w) w->localPosition = {v[0], v[1], v[2]}; }, {to.x, to.y, to.z, 0},
                  duration);
}

TweenPtr Tween::ScaleTo(GameObject* obj, Vec3 to, float duration) {
  auto w = W(obj);
  return Channels(obj->life(), obj, 3,
                  [w] { Vec3 s = w ? w->localScale : Vec3{}; return Values{s.x, s.y, s.z, 0}; },
                  [w](const Values& v) { if (w) w->localScale = {v[0], v[1], v[2]}; }, {to.x, to.y, to.z, 0},
                  duration);
}

TweenPtr Tween::ScaleTo(GameObject* obj, float uniform, float duration) {
  return ScaleTo(obj, Vec3{uniform, uniform, uniform}, duration);
}

TweenPtr Tween::ScaleXTo(GameObject* obj, float to, float duration) {
  auto w = W(obj);
  // Writes x alone, so a ScaleYTo can run on the same object at the same time.
  return Channels(obj->life(), obj, 1, [w] { return Values{w ? w->localScale.x : 0.f, 0, 0, 0}; },
                  [w](const Values& v) { if (w) w->localScale.x = v[0]; }, {to, 0, 0, 0}, duration);
}

TweenPtr Tween::ScaleYTo(GameObject* obj, float to, float duration) {
  auto w = W(obj);
  return Channels(obj->life(), obj, 1, [w] { return Values{w ? w->localScale.y : 0.f, 0, 0, 0}; },
                  [w](const Values& v) { if (w) w->localScale.y = v[0]; }, {to, 0, 0, 0}, duration);
}

// Blends the plain number and does not look for the shorter way round: from 350 to 10 it turns
// back through 340 degrees.
TweenPtr Tween::RotateTo(GameObject* obj, float degrees, float duration) {
  auto w = W(obj);
  return Channels(obj->life(), obj, 1, [w] { return Values{w ? w->localRotationZ : 0.f, 0, 0, 0}; },
                  [w](const Values& v) { if (w) w->localRotationZ = v[0]; }, {degrees, 0, 0, 0}, duration);
}

// --- settings ---

TweenPtr Tween::SetEase(Ease e) { ease_ = e; return shared_from_this(); }
TweenPtr Tween::SetDelay(float s) { delay_ = std::max(0.f, s); return shared_from_this(); }
TweenPtr Tween::SetLoops(int loops, LoopType type) {
  // Zero loops would leave no last pass to end on, so it becomes one; a negative count means
  // endless.
  loops_ = loops == 0 ? 1 : loops;
  loopType_ = type;
  return shared_from_this();
}
TweenPtr Tween::SetRealTime(bool real) { realTime_ = real; return shared_from_this(); }
TweenPtr Tween::From(Values from) { from_ = from; hasFrom_ = true; return shared_from_this(); }
TweenPtr Tween::OnStart(std::function<void()> fn) { onStart_ = std::move(fn); return shared_from_this(); }
TweenPtr Tween::OnUpdate(std::function<void()> fn) { onUpdate_ = std::move(fn); return shared_from_this(); }
TweenPtr Tween::OnComplete(std::function<void()> fn) { onComplete_ = std::move(fn); return shared_from_this(); }
TweenPtr Tween::OnKill(std::function<void()> fn) { onKill_ = std::move(fn); return shared_from_this(); }

// The delay counts once, not per pass: delay 0.5, duration 2 and 3 loops give 6.5. An endless
// tween counts as one pass.
float Tween::fullDuration() const { return delay_ + duration_ * static_cast<float>(loops_ < 0 ? 1 : loops_); }

// A tween without a life token has no target to lose and counts as alive.
bool Tween::targetAlive() const { return !life_ || life_->alive; }

// --- playing ---

void Tween::Launch(const TweenPtr& t) {
  EnsureDriver();
  // StepAll skips a tween in its launch frame, which lets the caller chain settings after the
  // factory has already launched it.
  t->launchFrame_ = Time::frameCount;
  Active().push_back(t);
}

// Takes the total elapsed time, delay included, not a step.
void Tween::Goto(double e) {
  if (killed_ || complete_) return;
  elapsed_ = e;
  if (e < delay_) return;
  if (!targetAlive()) { killed_ = true; return; }
  // Hold a reference: a handler may drop the last outside one.
  TweenPtr self = shared_from_this();
  if (!started_) {
    started_ = true;
    // The start is read when the delay is over, not at creation, so the tween leaves from wherever
    // the object is by then.
    if (!hasFrom_ && get_) from_ = get_();
    if (onStart_) onStart_();
    // The start handler may have ended this tween or destroyed its target.
    if (killed_ || complete_ || !targetAlive()) return;
  }
  float t = static_cast<float>(e - delay_);
  bool done;
  int pass;
  float local;
  // No duration means nothing to divide by: go straight to the end of the last pass, whose index
  // still matters to a yoyo.
  if (duration_ <= 0) {
    done = true;
    pass = loops_ < 0 ? 0 : loops_ - 1;
    local = 1;
  } else {
    float passes = t / duration_;
    done = loops_ >= 0 && passes >= static_cast<float>(loops_);
    if (done) {
      pass = loops_ - 1;
      local = 1;
    } else {
      // With duration 2 and t = 3, passes is 1.5: pass 1, halfway through.
      pass = static_cast<int>(std::floor(passes));
      local = passes - static_cast<float>(pass);
    }
  }
  // Odd passes run backwards, so a yoyo of 2 loops ends at its start value: pass 1, local 1
  // becomes 0.
  if (loopType_ == LoopType::Yoyo && pass % 2 == 1) local = 1 - local;
  float k = Evaluate(ease_, local);
  if (gradientMode_) {
    if (setColor_) setColor_(gradient_.Evaluate(std::clamp(k, 0.f, 1.f)));
  } else if (set_) {
    Values v{};
    // The fraction is not clamped here, so an ease that leaves 0 to 1 carries the value past its
    // ends.
    for (int i = 0; i < channels_; ++i) v[i] = from_[i] + (to_[i] - from_[i]) * k;
    set_(v);
  }
  if (onUpdate_) onUpdate_();
  if (done && !killed_) {
    // Set before the handlers run, so a Kill or Goto from inside them returns at once.
    complete_ = true;
    if (onComplete_) onComplete_();
    Finish();
  }
}

void Tween::Finish() {
  if (onKill_) {
    // Moved out before the call, so the handler runs at most once, whether the tween completed or
    // was killed.
    auto fn = std::move(onKill_);
    onKill_ = nullptr;
    fn();
  }
}

void Tween::Kill(bool complete) {
  if (killed_ || complete_) return;
  if (complete && AllTargetsAlive()) {
    // An endless tween completes at the end of the pass it is in.
    if (loops_ < 0)
      loops_ = duration_ > 0 ? static_cast<int>(std::floor(std::max(0.0, elapsed_ - delay_) / duration_)) + 1 : 1;
    // Jumping through Goto applies the final value and runs the update and completion handlers.
    // For an endless tween of duration 2 at 5 seconds with no delay, loops_ became 3, so it lands
    // on 6.
    Goto(std::max(elapsed_, static_cast<double>(fullDuration())));
    if (complete_) return;
  }
  killed_ = true;
  if (AllTargetsAlive()) Finish();
}

// A null object matches nothing, so tweens without a target are not caught by it.
bool Tween::Involves(const GameObject* obj) const { return obj && target_ == obj && targetAlive(); }

int Tween::KillTweensOf(GameObject* obj, bool complete) {
  int n = 0;
  // A copy, because kill handlers may launch tweens and grow the shared list. A sequence with one
  // part on the object is killed whole.
  auto list = Active();
  for (auto& t : list)
    if (t->isActive() && t->Involves(obj)) { t->Kill(complete); ++n; }
  return n;
}

bool Tween::IsTweening(GameObject* obj) {
  for (auto& t : Active())
    if (t->isActive() && t->Involves(obj)) return true;
  return false;
}

void Tween::KillAll() {
  auto list = Active();
  for (auto& t : list) t->Kill(false);
  Active().clear();
}

int Tween::ActiveCount() {
  return static_cast<int>(std::count_if(Active().begin(), Active().end(), [](auto& t) { return t->isActive(); }));
}

void Tween::StepAll(float gameDelta, float realDelta) {
  // A copy: handlers start and kill tweens while we walk.
  auto list = Active();
  for (auto& t : list) {
    if (!t->isActive() || t->inSequence_ || t->paused_) continue;
    if (t->launchFrame_ == Time::frameCount) continue;  // made this frame: plays from the next
    if (!t->AllTargetsAlive()) { t->killed_ = true; continue; }
    t->Goto(t->elapsed_ + static_cast<double>(t->realTime_ ? realDelta : gameDelta));
  }
  auto& a = Active();
  // Works on the live list, not the copy, so tweens launched by handlers stay. Parts of sequences
  // leave it here; their sequence holds them and steps them.
  a.erase(std::remove_if(a.begin(), a.end(), [](auto& t) { return !t->isActive() || t->inSequence_; }), a.end());
}

// --- sequences ---

SequencePtr Sequence::Create() {
  SequencePtr s(new Sequence());
  s->ease_ = Ease::Linear;
  Launch(s);
  return s;
}

void Sequence::Adopt(const TweenPtr& t) {
  t->inSequence_ = true;
  if (t->loops_ < 0) t->loops_ = 1;  // an endless part would never let the sequence end
}

SequencePtr Sequence::Append(TweenPtr t) {
  // Remembered for Join. Append 2 seconds, then 3: the second starts at 2 and the end is 5.
  // Joining 4 seconds also starts at 2 and moves the end to 6.
  lastStart_ = duration_;
  Adopt(t);
  entries_.push_back({duration_, t, nullptr, false});
  // The length is taken now, so a part's delay and loops must be set before it is added.
  duration_ += t->fullDuration();
  return Self();
}

SequencePtr Sequence::Join(TweenPtr t) {
  Adopt(t);
  entries_.push_back({lastStart_, t, nullptr, false});
  duration_ = std::max(duration_, lastStart_ + t->fullDuration());
  return Self();
}

SequencePtr Sequence::Insert(float at, TweenPtr t) {
  Adopt(t);
  entries_.push_back({at, t, nullptr, false});
  duration_ = std::max(duration_, at + t->fullDuration());
  return Self();
}

SequencePtr Sequence::AppendInterval(float seconds) {
  // lastStart_ stays put, so a Join after an interval still lines up with the last appended tween.
  duration_ += std::max(0.f, seconds);
  return Self();
}

SequencePtr Sequence::AppendCallback(std::function<void()> fn) {
  // Sits at the current end and adds no length; a tween appended next starts at the same moment.
  entries_.push_back({duration_, nullptr, std::move(fn), false});
  return Self();
}

SequencePtr Sequence::InsertCallback(float at, std::function<void()> fn) {
  entries_.push_back({at, nullptr, std::move(fn), false});
  duration_ = std::max(duration_, at);
  return Self();
}

void Sequence::Goto(double e) {
  if (killed_ || complete_) return;
  loops_ = 1;  // a sequence plays once
  elapsed_ = e;
  if (e < delay_) return;
  TweenPtr self = shared_from_this();
  if (!started_) {
    started_ = true;
    if (onStart_) onStart_();
  }
  double t = e - delay_;
  // Parts in timeline order, so a callback sees the tweens before it finished.
  std::vector<size_t> order(entries_.size());
  // Sorting indices leaves entries_ in the order added, which the stable sort keeps for parts with
  // equal starts.
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return entries_[a].at < entries_[b].at; });
  for (size_t i : order) {
    // Checked again for each part, since the handlers of the one before may have ended the
    // sequence.
    if (killed_ || complete_) return;
    // One lost target ends the whole sequence, without its completion or kill handlers.
    if (!AllTargetsAlive()) { killed_ = true; return; }
    Entry& en = entries_[i];
    if (t < en.at) continue;
    if (en.tween) {
      // Converts to the part's own time, capped at its length: at t = 3.5 a part placed at 2 gets
      // 1.5, or 1 if it is only 1 long.
      if (en.tween->isActive()) en.tween->Goto(std::min(t - en.at, static_cast<double>(en.tween->fullDuration())));
    } else if (!en.called) {
      // Marked first, so the callback runs once even if it leads back into this sequence.
      en.called = true;
      if (en.call) en.call();
    }
  }
  if (killed_ || complete_) return;
  if (onUpdate_) onUpdate_();
  if (t >= duration_) {
    complete_ = true;
    if (onComplete_) onComplete_();
    Finish();
  }
}

bool Sequence::Involves(const GameObject* obj) const {
  for (auto& en : entries_)
    if (en.tween && en.tween->Involves(obj)) return true;
  return false;
}

// Asks each part in turn, so nested sequences are searched too. Callbacks have no target, and a
// sequence without tweens counts as alive.
bool Sequence::AllTargetsAlive() const {
  for (auto& en : entries_)
    if (en.tween && !en.tween->AllTargetsAlive()) return false;
  return true;
}

}  // namespace gf

// Timed steps: C++20 coroutines owned by a component and resumed by the frame loop.
//
//   gf::Routine Blink(Menu* m) {
//     co_await gf::Seconds(0.45f);     // game clock
//     co_await gf::RealSeconds(1);     // real clock
//     co_await gf::NextFrame();
//     co_await gf::EndOfFrame();
//     co_await gf::Until([&] { return ready; });
//     co_await OtherStep();            // runs a nested step to its end
//   }
//
// A step dies with its owner: destroying or deactivating the owning object destroys the
// coroutine frame without resuming it.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace gf {

class Component;
struct RoutineTask;

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, EndOfFrame, Until, Child };

class Routine {
 public:
  struct promise_type {
    RoutineTask* task = nullptr;
    std::coroutine_handle<> continuation;  // parent step awaiting this one
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) { Reset(); h_ = std::exchange(o.h_, {}); }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  Handle Release() { return std::exchange(h_, {}); }
  bool Valid() const { return static_cast<bool>(h_); }

  // Awaiting a routine runs it as a nested step; the parent resumes when it finishes.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() noexcept {}

 private:
  void Reset() { if (h_) { h_.destroy(); h_ = {}; } }
  Handle h_;
};

// The scheduler's record of one running step (a root coroutine and its current wait).
struct RoutineTask {
  Component* owner = nullptr;
  Routine::Handle root;
  std::coroutine_handle<> current;  // the innermost coroutine to resume
  WaitKind wait = WaitKind::None;
  double until = 0;                 // clock value to resume at
  int64_t suspendFrame = 0;         // a wait never ends in the frame it began
  std::function<bool()> predicate;
  bool running = false;
  bool done = false;
  bool cancelled = false;
  ~RoutineTask() { if (root) root.destroy(); }
};

namespace detail {
struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
inline detail::WaitAwaiter Seconds(double s) { return {WaitKind::GameSeconds, s, {}}; }
inline detail::WaitAwaiter RealSeconds(double s) { return {WaitKind::RealSeconds, s, {}}; }
inline detail::WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
inline detail::WaitAwaiter Until(std::function<bool()> pred) { return {WaitKind::Until, 0, std::move(pred)}; }

}  // namespace gf

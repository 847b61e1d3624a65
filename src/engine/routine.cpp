/*
 * Links coroutines to the scheduler's task record: nested steps hand control down and back up, and
 * waits write down when to resume.
 */
#include "engine/routine.hpp"

#include "engine/log.hpp"
#include "engine/time.hpp"

namespace gf {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto& p = h.promise();
  // A finished nested step passes control straight to its parent; only a finished root marks the
  // task done.
  if (p.continuation) {
    if (p.task) p.task->current = p.continuation;
    return p.continuation;
  }
  if (p.task) p.task->done = true;
  return std::noop_coroutine();
}

// The exception ends here, so a parent step carries on as if the nested one had finished.
void Routine::promise_type::unhandled_exception() {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Log::Error(std::string("timed step threw: ") + e.what());
  } catch (...) {
    Log::Error("timed step threw an unknown exception");
  }
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  auto& child = h_.promise();
  child.task = parent.promise().task;
  child.continuation = parent;
  if (child.task) child.task->current = h_;
  return h_;  // run the nested step at once, as a call would
}

void detail::WaitAwaiter::await_suspend(Routine::Handle h) {
  RoutineTask* t = h.promise().task;
  if (!t) return;
  t->current = h;
  t->wait = kind;
  t->suspendFrame = Time::frameCount;
  // At game time 10, Seconds(0.45) resumes from 10.45.
  if (kind == WaitKind::GameSeconds) t->until = Time::time + seconds;
  if (kind == WaitKind::RealSeconds) t->until = Time::realtimeSinceStartup + seconds;
  t->predicate = std::move(predicate);
}

}  // namespace gf

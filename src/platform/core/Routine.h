#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   engine::Routine Door::TimeClose() {
//     co_await engine::wait::seconds(3);   // game time
//     Close();
//   }
//   startRoutine(TimeClose());             // runs synchronously up to the first wait
//
// Waits: wait::seconds(s) (resumes at the routine step of the first later frame whose game time
// has reached the deadline), wait::nextFrame() (routine step of the next frame),
// wait::physicsStep() (after the next physics step's reports), wait::endOfFrame() (after the
// interface pass of this frame). A routine may `co_await` another Routine, which runs nested to
// completion. A routine stops when its component is destroyed, when its object is deactivated,
// or when stopped through its handle; stopping destroys the coroutine frame (and nested ones).
#include <coroutine>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace engine {

class Component;
class World;

enum class WaitKind : uint8_t { None, Seconds, NextFrame, PhysicsStep, EndOfFrame };

namespace detail {
/// One running routine (the outermost coroutine plus whatever it awaits).
struct RoutineTask {
  std::coroutine_handle<> top;      // owned: destroyed when the task ends
  std::coroutine_handle<> resumeAt;  // innermost frame waiting
  Component* owner = nullptr;
  World* world = nullptr;
  WaitKind kind = WaitKind::None;
  double wakeTime = 0;
  int64_t suspendFrame = 0;
  bool running = false;
  bool finished = false;
  bool stopped = false;
  uint64_t id = 0;
  std::string name;  // set when started by name
  void suspend(WaitKind k, std::coroutine_handle<> h, double seconds);
};
}  // namespace detail

/// The return type of every routine.
class [[nodiscard]] Routine {
 public:
  struct promise_type {
    detail::RoutineTask* task = nullptr;
    std::coroutine_handle<> continuation;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto c = h.promise().continuation;
        return c ? c : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  bool valid() const { return static_cast<bool>(h_); }

  /// Awaiting a routine runs it nested; the awaiting routine continues when it finishes.
  struct NestedAwaiter {
    std::coroutine_handle<promise_type> inner;
    bool await_ready() const noexcept { return !inner || inner.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> outer) noexcept {
      inner.promise().task = outer.promise().task;
      inner.promise().continuation = outer;
      return inner;
    }
    void await_resume() noexcept {}
  };
  NestedAwaiter operator co_await() & noexcept { return {h_}; }
  NestedAwaiter operator co_await() && noexcept { return {h_}; }

  /// Takes the coroutine out of the Routine (the scheduler owns it from then on).
  std::coroutine_handle<promise_type> release() { return std::exchange(h_, {}); }

 private:
  std::coroutine_handle<promise_type> h_;
};

namespace wait {

struct Awaiter {
  WaitKind kind;
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    h.promise().task->suspend(kind, h, seconds);
  }
  void await_resume() const noexcept {}
};

/// Waits `s` seconds of game time (at least until the next frame).
inline Awaiter seconds(double s) { return {WaitKind::Seconds, s}; }
inline Awaiter nextFrame() { return {WaitKind::NextFrame, 0}; }
inline Awaiter physicsStep() { return {WaitKind::PhysicsStep, 0}; }
inline Awaiter endOfFrame() { return {WaitKind::EndOfFrame, 0}; }

}  // namespace wait

/// A handle to a started routine: reads as not running once it ends or is stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool running() const {
    auto t = task_.lock();
    return t && !t->finished && !t->stopped;
  }
  explicit operator bool() const { return running(); }

 private:
  friend class Component;
  friend class World;
  explicit RoutineHandle(std::weak_ptr<detail::RoutineTask> t) : task_(std::move(t)) {}
  std::weak_ptr<detail::RoutineTask> task_;
};

}  // namespace engine

#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/Time.h"

namespace engine {

// Waits a routine may co_await; nothing else can be awaited.
struct WaitForSeconds {
    float seconds = 0.0f;
};
struct NextFrame {};

// The return type of a timed routine:
//
//     engine::Routine Blink() {
//         co_await engine::WaitForSeconds{0.5f};
//         ...
//     }
//     StartCoroutine(Blink());
//
// Nothing runs until Behaviour::StartCoroutine takes it; a Routine dropped before that is
// simply discarded.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, NextFrame, Seconds };

    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        int waitFrame = 0;      // resumes only in a later frame
        double resumeAt = 0.0;  // scaled time, for Seconds
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        struct Awaiter {
            promise_type& promise;
            WaitKind kind;
            double seconds;

            bool await_ready() const noexcept { return false; }
            void await_suspend(Handle) const noexcept {
                promise.waitKind = kind;
                promise.waitFrame = Time::currentFrameForWaits();
                promise.resumeAt = Time::timeAsDouble() + seconds;
            }
            void await_resume() const noexcept {}
        };

        Awaiter await_transform(WaitForSeconds wait) {
            return {*this, WaitKind::Seconds, static_cast<double>(wait.seconds)};
        }
        Awaiter await_transform(NextFrame) { return {*this, WaitKind::NextFrame, 0.0}; }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    explicit operator bool() const { return static_cast<bool>(handle_); }

    // Hands the coroutine frame over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle handle) : handle_(handle) {}

    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }

    Handle handle_;
};

// Names one started routine for StopCoroutine; empty when the start was refused.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::uint64_t id) : id_(id) {}

    std::uint64_t id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;

private:
    std::uint64_t id_ = 0;
};

}  // namespace engine

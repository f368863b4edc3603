#pragma once

namespace engine {

class Engine;

// The frame clock. Values are fixed for the whole frame: time() is the time at the start of
// the frame. The headless clock steps by the engine's fixed frame delta (see Engine).
class Time {
public:
    // Scaled seconds since the engine started.
    static float time() { return static_cast<float>(time_); }
    static float deltaTime() { return static_cast<float>(delta_ * timeScale_); }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static float unscaledDeltaTime() { return static_cast<float>(delta_); }
    // Frames completed before this one: 0 during the first frame.
    static int frameCount() { return frameCount_; }

    static float timeScale() { return timeScale_; }
    // Negative scales are clamped to 0.
    static void timeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }

    // Full precision, for timers that must not drift.
    static double timeAsDouble() { return time_; }

    // The frame a wait begun now counts from: the running frame, or between frames the one
    // just completed, so that "next frame" is always the next one to run.
    static int currentFrameForWaits() { return inFrame_ ? frameCount_ : frameCount_ - 1; }

private:
    friend class Engine;

    static void Reset(double delta) {
        time_ = 0.0;
        unscaledTime_ = 0.0;
        delta_ = delta;
        timeScale_ = 1.0f;
        frameCount_ = 0;
        inFrame_ = false;
    }
    static void EnterFrame() { inFrame_ = true; }
    static void Advance() {
        inFrame_ = false;
        time_ += delta_ * timeScale_;
        unscaledTime_ += delta_;
        ++frameCount_;
    }

    static inline double time_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline double delta_ = 1.0 / 60.0;
    static inline float timeScale_ = 1.0f;
    static inline int frameCount_ = 0;
    static inline bool inFrame_ = false;
};

}  // namespace engine

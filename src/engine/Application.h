#pragma once

namespace engine {

class Engine;

class Application {
public:
    // -1: no target. The headless loop only records it.
    static int targetFrameRate() { return targetFrameRate_; }
    static void targetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }

    // Asks the running engine to stop; see Engine::quitRequested().
    static void Quit();

    // The focus state last delivered to the behaviours.
    static bool isFocused() { return focused_; }

private:
    friend class Engine;

    static inline int targetFrameRate_ = -1;
    static inline bool focused_ = true;
};

}  // namespace engine

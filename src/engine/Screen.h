#pragma once

namespace engine {

class Engine;

// The screen (the window's drawable area on the desktop) in pixels. The headless screen is
// portrait 1080 x 1920 unless EngineOptions or SetResolution say otherwise.
class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }

    // Throws EngineError unless both are positive. Screen-space canvases of the current
    // engine follow at once.
    static void SetResolution(int width, int height);

private:
    friend class Engine;

    static void Reset(int width, int height);

    static inline int width_ = 1080;
    static inline int height_ = 1920;
};

}  // namespace engine

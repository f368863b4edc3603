/*
 * Sets the static screen size; the check runs before either number is stored, so a refused size
 * leaves the old pair whole.
 */
#include "engine/Screen.h"

#include <string>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/EngineError.h"

namespace engine {

namespace {

void RequirePositiveSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        throw EngineError("Screen: the resolution must be positive, not " + std::to_string(width) +
                          " x " + std::to_string(height));
    }
}

}  // namespace

void Screen::Reset(int width, int height) {
    RequirePositiveSize(width, height);
    width_ = width;
    height_ = height;
}

void Screen::SetResolution(int width, int height) {
    RequirePositiveSize(width, height);
    width_ = width;
    height_ = height;
    // Without a current engine the new size is only stored; nothing else is told of it.
    if (Engine::hasCurrent()) {
        Canvas::ForceUpdateCanvases();
    }
}

}  // namespace engine

#pragma once

#include <cstdint>

#include "engine/KeyCode.h"
#include "engine/Math.h"

namespace app::desktop {

// The screen point (pixels, origin bottom left, y up) under a window pixel (origin top left,
// y down), for a window that shows the whole screen scaled. A pixel maps to its centre; points
// outside the window are held at the screen's edge, as a finger cannot leave a phone's screen.
engine::Vector2 WindowToScreen(float windowX, float windowY, int windowWidth, int windowHeight,
                               int screenWidth, int screenHeight);

// The engine key for a window-system key code (SDL_Keycode); KeyCode::None for keys the
// engine does not know.
engine::KeyCode KeyFromSdl(std::int32_t sdlKey);

}  // namespace app::desktop

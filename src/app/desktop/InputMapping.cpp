/*
 * Translates window input into the engine's terms: pointer positions into screen points and SDL
 * key codes into engine keys. Both functions are pure and keep no state.
 */
#include "app/desktop/InputMapping.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <utility>

namespace app::desktop {

engine::Vector2 WindowToScreen(float windowX, float windowY, int windowWidth, int windowHeight,
                               int screenWidth, int screenHeight) {
    // A window with no area has no scale, so the origin is returned instead of dividing by zero.
    if (windowWidth <= 0 || windowHeight <= 0)
        return {0.0f, 0.0f};
    const float sx = static_cast<float>(screenWidth) / static_cast<float>(windowWidth);
    const float sy = static_cast<float>(screenHeight) / static_cast<float>(windowHeight);
    const float x = (windowX + 0.5f) * sx;
    // Flips y about the window's height. For a window 600 high and a screen 300 high, row 0 gives
    // (600 - 0.5) * 0.5 = 299.75, just under the top edge.
    const float y = (static_cast<float>(windowHeight) - (windowY + 0.5f)) * sy;
    // std::clamp needs its lower bound not above the upper, so the screen size must not be
    // negative.
    return {std::clamp(x, 0.0f, static_cast<float>(screenWidth)),
            std::clamp(y, 0.0f, static_cast<float>(screenHeight))};
}

engine::KeyCode KeyFromSdl(std::int32_t sdlKey) {
    using engine::KeyCode;
    // Printable keys: both sides use the character's code.
    if ((sdlKey >= SDLK_a && sdlKey <= SDLK_z) || (sdlKey >= SDLK_0 && sdlKey <= SDLK_9))
        return static_cast<KeyCode>(sdlKey);
    // Relies on both sides numbering keypad 1 to 9 consecutively: SDLK_KP_3 becomes Keypad1 + 2.
    // SDL places keypad 0 after 9, so it is in the table instead.
    if (sdlKey >= SDLK_KP_1 && sdlKey <= SDLK_KP_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (sdlKey - SDLK_KP_1));
    // The rest by table: few enough to search.
    static constexpr std::pair<SDL_Keycode, KeyCode> kKeys[] = {
        {SDLK_BACKQUOTE, KeyCode::BackQuote},  {SDLK_SPACE, KeyCode::Space},
        {SDLK_RETURN, KeyCode::Return},        {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_BACKSPACE, KeyCode::Backspace},  {SDLK_TAB, KeyCode::Tab},
        {SDLK_DELETE, KeyCode::Delete},        {SDLK_UP, KeyCode::UpArrow},
        {SDLK_DOWN, KeyCode::DownArrow},       {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_RIGHT, KeyCode::RightArrow},     {SDLK_LSHIFT, KeyCode::LeftShift},
        {SDLK_RSHIFT, KeyCode::RightShift},    {SDLK_LCTRL, KeyCode::LeftControl},
        {SDLK_RCTRL, KeyCode::RightControl},   {SDLK_KP_0, KeyCode::Keypad0},
        {SDLK_KP_ENTER, KeyCode::KeypadEnter},
    };
    for (const auto& [sdl, key] : kKeys) {
        if (sdl == sdlKey)
            return key;
    }
    return KeyCode::None;
}

}  // namespace app::desktop

// The desktop program's window-to-screen mapping and its key table.
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "app/desktop/InputMapping.h"

namespace {

using app::desktop::KeyFromSdl;
using app::desktop::WindowToScreen;
using engine::KeyCode;

TEST(WindowToScreenTest, MapsWindowPixelCentresToScreenPixelsWithYUp) {
    struct Case {
        float wx, wy;
        int ww, wh;
        float sx, sy;
    };
    const Case cases[] = {
        {0, 0, 540, 960, 1, 1919},          // top left pixel: top of the screen
        {539, 959, 540, 960, 1079, 1},      // bottom right pixel: the screen's origin corner
        {270, 730, 540, 960, 541, 459},     // the main menu's start button
        {0, 0, 1080, 1920, 0.5f, 1919.5f},  // a full-size window maps one to one
        {-50, 2000, 540, 960, 0, 0},        // a drag out of the window stays on the screen
        {600, -10, 540, 960, 1080, 1920},
    };
    for (const Case& c : cases) {
        const engine::Vector2 p = WindowToScreen(c.wx, c.wy, c.ww, c.wh, 1080, 1920);
        EXPECT_FLOAT_EQ(p.x, c.sx) << c.wx << ',' << c.wy;
        EXPECT_FLOAT_EQ(p.y, c.sy) << c.wx << ',' << c.wy;
    }
}

TEST(WindowToScreenTest, AnEmptyWindowGivesTheOrigin) {
    const engine::Vector2 p = WindowToScreen(10, 10, 0, 0, 1080, 1920);
    EXPECT_EQ(p, (engine::Vector2{0, 0}));
}

TEST(KeyFromSdlTest, MapsTheKeysTheGameReads) {
    const std::pair<SDL_Keycode, KeyCode> cases[] = {
        {SDLK_a, KeyCode::A},
        {SDLK_m, KeyCode::M},
        {SDLK_z, KeyCode::Z},
        {SDLK_0, KeyCode::Alpha0},
        {SDLK_9, KeyCode::Alpha9},
        {SDLK_BACKQUOTE, KeyCode::BackQuote},
        {SDLK_RETURN, KeyCode::Return},
        {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_BACKSPACE, KeyCode::Backspace},
        {SDLK_SPACE, KeyCode::Space},
        {SDLK_TAB, KeyCode::Tab},
        {SDLK_DELETE, KeyCode::Delete},
        {SDLK_UP, KeyCode::UpArrow},
        {SDLK_DOWN, KeyCode::DownArrow},
        {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_RIGHT, KeyCode::RightArrow},
        {SDLK_LSHIFT, KeyCode::LeftShift},
        {SDLK_RSHIFT, KeyCode::RightShift},
        {SDLK_LCTRL, KeyCode::LeftControl},
        {SDLK_RCTRL, KeyCode::RightControl},
        {SDLK_KP_0, KeyCode::Keypad0},
        {SDLK_KP_1, KeyCode::Keypad1},
        {SDLK_KP_9, KeyCode::Keypad9},
        {SDLK_KP_ENTER, KeyCode::KeypadEnter},
        // Keys the engine has no code for are dropped, not confused with others.
        {SDLK_F1, KeyCode::None},
        {SDLK_CAPSLOCK, KeyCode::None},
        {SDLK_LALT, KeyCode::None},
        {SDLK_KP_PERIOD, KeyCode::None},
        {SDLK_EXCLAIM, KeyCode::None},
    };
    for (const auto& [sdl, key] : cases)
        EXPECT_EQ(KeyFromSdl(sdl), key) << "SDL key " << sdl;
}

}  // namespace

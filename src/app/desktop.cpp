// The desktop program: the game in a window. It runs the same engine frame by frame as the
// headless runner, at the same fixed 60 Hz step, with the mouse as finger 0, the keyboard, a
// sound device when there is one, and the scene drawn as boxes and flat rectangles.
//
//   desktop [--frames N] [--screenshot FILE.bmp] [--data-dir DIR] [--seed N] [--assets DIR]
//           [--scene PATH] [--tap X,Y,FRAME]...   (screen pixels, origin bottom left)
//
// --frames quits after N frames (else the window's close does), --screenshot saves the last
// frame drawn before quitting. However it ends, the exit code follows the runner's: 4 when the
// progress was not saved, 1 for a failure (a failed screenshot among them), which wins over 4.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

#include "Game/GameCamera/GameCameraView.h"
#include "app/desktop/DesktopAudio.h"
#include "app/desktop/DesktopRenderer.h"
#include "app/desktop/InputMapping.h"
#include "autoplay/Autoplay.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "shared/GameOptions.h"
#include "shared/GameStartUp.h"

#ifndef TA_DEFAULT_ASSETS
#define TA_DEFAULT_ASSETS "assets"
#endif

namespace {

constexpr const char* kProgram = "desktop";

// Half the 1080 x 1920 screen the user interface is laid out for.
constexpr int kWindowWidth = 540;
constexpr int kWindowHeight = 960;
constexpr int kFinger = 0;

struct Options : app::GameOptions {
    int frames = 0;  // 0: until the window closes
    std::string screenshot;
};

void Usage() {
    std::fprintf(stderr,
                 "usage: desktop [--frames N] [--screenshot FILE.bmp] [--data-dir DIR] [--seed N] "
                 "[--assets DIR] [--scene PATH] [--tap X,Y,FRAME]... "
                 "[--autoplay win|lose [--levels N]]\n");
}

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
    options.assets = TA_DEFAULT_ASSETS;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--frames" && hasValue) {
            if (!app::ParseInt(arg, argv[++i], 1, std::numeric_limits<int>::max(), options.frames,
                               error))
                return false;
        } else if (arg == "--screenshot" && hasValue) {
            options.screenshot = argv[++i];
        } else if (app::ParseGameOption(argc, argv, i, options, error) != app::OptionParse::Taken) {
            return false;
        }
    }
    return true;
}

// The window and its GL context, closed in reverse order whatever way main leaves.
struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

    ~Window() {
        if (context != nullptr)
            SDL_GL_DeleteContext(context);
        if (window != nullptr)
            SDL_DestroyWindow(window);
        SDL_Quit();
    }

    bool Open(std::string& error) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = SDL_GetError();
            return false;
        }
        // Immediate mode needs the compatibility profile.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("Touch Arena", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  kWindowWidth, kWindowHeight,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window == nullptr) {
            error = SDL_GetError();
            return false;
        }
        context = SDL_GL_CreateContext(window);
        if (context == nullptr) {
            error = std::string("no OpenGL context: ") + SDL_GetError();
            return false;
        }
        SDL_GL_SetSwapInterval(1);  // vsync where there is one; the loop paces itself anyway
        return true;
    }
};

// Window events to the engine's input driver. The driver refuses a finger going down twice,
// so every call checks where the finger stands.
void HandleEvent(const SDL_Event& event, SDL_Window* window, engine::Engine& engine,
                 bool& running) {
    engine::InputDriver& input = engine.input();
    const auto screenPoint = [window](int x, int y) {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window, &width, &height);
        return app::desktop::WindowToScreen(static_cast<float>(x), static_cast<float>(y), width,
                                            height, engine::Screen::width(),
                                            engine::Screen::height());
    };
    switch (event.type) {
        case SDL_QUIT:
            running = false;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && !input.IsFingerDown(kFinger))
                input.TouchDown(kFinger, screenPoint(event.button.x, event.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (input.IsFingerDown(kFinger))
                input.TouchMove(kFinger, screenPoint(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && input.IsFingerDown(kFinger)) {
                input.TouchMove(kFinger, screenPoint(event.button.x, event.button.y));
                input.TouchUp(kFinger);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const engine::KeyCode key = app::desktop::KeyFromSdl(event.key.keysym.sym);
            if (key == engine::KeyCode::None)
                break;
            if (event.type == SDL_KEYDOWN)
                input.KeyDown(key);
            else
                input.KeyUp(key);
            break;
        }
        case SDL_TEXTINPUT:
            input.TypeText(event.text.text);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // A finger cannot stay down on a window that lost the pointer.
                if (input.IsFingerDown(kFinger))
                    input.TouchCancel(kFinger);
                engine.SetFocus(false);
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                engine.SetFocus(true);
            }
            break;
        default:
            break;
    }
}

// Runs the game in the open window until --frames, the window's close or the game's quit;
// every way ends here, with the same exit code rule.
int Run(const Options& options, const Window& window) {
    const engine::EngineOptions engineOptions = app::EngineOptionsFor(options);
    engine::Engine engine(engineOptions);
    std::string error;
    if (!app::StartGame(engine, options.scene, error)) {
        app::Report(kProgram, error);
        return app::kExitFailed;
    }
    // Once it has reached its goal the driver lets go and the game is the player's.
    const std::unique_ptr<app::Autoplay> autoplay = app::StartAutoplay(engine, options);

    app::desktop::DesktopAudio audio;
    if (!audio.Open(error))
        app::Report(kProgram, "no sound: " + error);
    app::desktop::DesktopRenderer renderer;

    const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
    const auto ticksPerFrame =
        static_cast<Uint64>(static_cast<double>(ticksPerSecond) * engine.frameDelta());
    Uint64 nextFrame = SDL_GetPerformanceCounter();
    int drawableWidth = 0;
    int drawableHeight = 0;
    const auto Draw = [&] {
        const engine::Camera* camera = GameCamera::GameCameraView::MainCamera().get();
        if (camera == nullptr || !camera->isActiveAndEnabled())
            camera = engine::Camera::main();
        SDL_GL_GetDrawableSize(window.window, &drawableWidth, &drawableHeight);
        renderer.Draw(engine.scene(), camera, drawableWidth, drawableHeight);
    };
    // Reads the back buffer, so it runs after a Draw and before the swap.
    const auto SaveScreenshot = [&] {
        if (options.screenshot.empty())
            return true;
        if (app::desktop::DesktopRenderer::SaveScreenshot(options.screenshot, drawableWidth,
                                                          drawableHeight, error))
            return true;
        app::Report(kProgram, "screenshot: " + error);
        return false;
    };
    bool saved = false;
    bool running = true;
    // 64 bits: a window left open does not run out of frame numbers.
    for (std::int64_t frame = 1; running && !engine.quitRequested(); ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            HandleEvent(event, window.window, engine, running);
        if (!running)
            break;
        for (const auto& tap : options.taps) {
            if (tap.frame == frame && !engine.input().IsFingerDown(kFinger))
                engine.input().TouchDown(kFinger, {tap.x, tap.y});
            if (tap.frame == frame - 1 && engine.input().IsFingerDown(kFinger))
                engine.input().TouchUp(kFinger);
        }
        if (autoplay)
            autoplay->BeforeFrame();
        engine.RunFrame();
        // The root group's initialize step runs in the first frame.
        if (frame == 1 && !app::GameStarted(engine, error)) {
            app::Report(kProgram, error);
            return app::kExitFailed;
        }
        audio.Update(engine.scene(), engineOptions.resourceRoot);

        Draw();
        const bool last = options.frames > 0 && frame >= options.frames;
        if (last && !SaveScreenshot())
            return app::ExitCode(kProgram, engine.prefs(), app::kExitFailed);
        SDL_GL_SwapWindow(window.window);
        if (last) {
            saved = true;
            break;
        }

        // The engine steps by its fixed delta; the loop waits out the rest of the frame.
        nextFrame += ticksPerFrame;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now < nextFrame) {
            SDL_Delay(static_cast<Uint32>((nextFrame - now) * 1000 / ticksPerSecond));
        } else if (now - nextFrame > ticksPerSecond / 4) {
            nextFrame = now;  // fell far behind (a stall): do not rush to catch up
        }
    }
    // Closed by the window or the game: the state it ended in is the last frame.
    int code = 0;
    if (!saved && !options.screenshot.empty()) {
        Draw();
        if (!SaveScreenshot())
            code = app::kExitFailed;
    }
    return app::ExitCode(kProgram, engine.prefs(), code);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    return app::RunProgram(
        kProgram, [&](std::string& error) { return ParseOptions(argc, argv, options, error); },
        Usage,
        [&options] {
            Window window;
            if (std::string error; !window.Open(error)) {
                app::Report(kProgram, "cannot open a window: " + error);
                return app::kExitFailed;
            }
            return Run(options, window);
        });
}

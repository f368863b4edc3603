/*
 * Owns the subsystems of a running game and drives them through one frame at a time. The
 * constructor checks the options, builds the subsystems, resets the static facades and then makes
 * the engine current; the destructor takes the scene down first. RunFrame is the core: it drains
 * queued application events, then runs the passes in a fixed order, timing each one. SetFocus and
 * SetPause only queue, while the facades at the end reach the current engine through a static
 * pointer.
 */
#include "engine/Engine.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/EngineError.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Screen.h"
#include "engine/Time.h"

namespace engine {

namespace {

void RequirePositiveDelta(double seconds) {
    // The negated comparison also rejects NaN, for which every ordering test is false; infinity
    // passes it and is caught by isfinite.
    if (!(seconds > 0.0) || !std::isfinite(seconds)) {
        throw EngineError("Engine: the frame delta must be a positive number of seconds, not " +
                          std::to_string(seconds));
    }
}

}  // namespace

void Engine::ResetStatics(const EngineOptions& options) {
    Time::Reset(options.frameDelta);
    Application::targetFrameRate_ = -1;
    Application::focused_ = true;
    Random::SetSource({});
    Random::InitState(options.seed);
    Screen::Reset(options.screenWidth, options.screenHeight);
}

// The first non-empty choice wins, and a variable set to an empty string counts as unset. With
// nothing configured and only XDG_DATA_HOME=/data set, the result is /data/touch-arena;
// TOUCH_ARENA_DATA_DIR is used as it stands, with no folder added.
std::filesystem::path Engine::ResolveDataDirectory(const std::filesystem::path& configured) {
    if (!configured.empty()) {
        return configured;
    }
    if (const char* fromEnvironment = std::getenv("TOUCH_ARENA_DATA_DIR");
        fromEnvironment != nullptr && *fromEnvironment != '\0') {
        return fromEnvironment;
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::filesystem::path(xdg) / "touch-arena";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "touch-arena";
    }
    return std::filesystem::current_path() / "touch-arena-data";
}

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
    RequirePositiveDelta(options_.frameDelta);
    if (options_.screenWidth <= 0 || options_.screenHeight <= 0) {
        throw EngineError("Engine: the screen size must be positive, not " +
                          std::to_string(options_.screenWidth) + " x " +
                          std::to_string(options_.screenHeight));
    }
    // The registry comes before the asset store, which is handed a reference to it.
    types_ = std::make_unique<TypeRegistry>();
    assets_ = std::make_unique<AssetStore>(options_.resourceRoot, *types_);
    prefs_ = std::make_unique<PrefsStore>(ResolveDataDirectory(options_.dataDirectory));
    input_ = std::make_unique<InputDriver>();
    gui_ = std::make_unique<GuiSystem>();
    physics_ = std::make_unique<PhysicsWorld>();
    scene_ = std::make_unique<Scene>(*this);
    ResetStatics(options_);
    // Done last, so a constructor that throws above leaves the earlier engine current.
    previous_ = current_;
    current_ = this;
}

Engine::~Engine() {
    // Runs while scene_ is still set and current_ is untouched, so OnDestroy callbacks can still
    // reach this engine and its scene.
    scene_->DestroyAll();
    scene_.reset();
    ResetStatics(EngineOptions{});
    if (current_ == this) {
        current_ = previous_;
    }
}

Engine& Engine::current() {
    if (current_ == nullptr) {
        throw EngineError("no engine is running");
    }
    return *current_;
}

void Engine::RunFrame() {
    if (inFrame_) {
        throw EngineError("Engine::RunFrame called from inside a frame");
    }
    inFrame_ = true;
    // Clears the flag on every way out, so an exception leaving the frame does not block the next
    // RunFrame.
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{inFrame_};
    Time::EnterFrame();
    using Clock = std::chrono::steady_clock;
    auto mark = Clock::now();
    // Stores the time since the last mark and moves the mark, so the phases follow each other
    // without gaps.
    const auto lap = [&mark](std::chrono::nanoseconds& into) {
        const auto now = Clock::now();
        into = now - mark;
        mark = now;
    };

    // Each event is copied and popped before delivery, so a callback may queue another; that one
    // is delivered by this same loop.
    while (!appEvents_.empty()) {
        const AppEvent event = appEvents_.front();
        appEvents_.pop_front();
        if (event.isFocus) {
            Application::focused_ = event.value;
            scene_->DeliverFocus(event.value);
        } else {
            scene_->DeliverPause(event.value);
        }
    }
    try {
        frameStarted_.Emit();
    } catch (...) {
        LogCurrentException();
    }
    scene_->RunPendingStarts();
    lap(lastFrame_.start);
    physics_->Step(*scene_, Time::deltaTime());
    lap(lastFrame_.physics);
    input_->Step(*scene_);
    lap(lastFrame_.input);
    scene_->RunUpdates();
    lap(lastFrame_.updates);
    scene_->RunRoutines();
    lap(lastFrame_.routines);
    scene_->FreeDestroyed();
    lap(lastFrame_.free);
    gui_->RunFrame(input_->guiEvents(), [this] { scene_->RunGui(); });
    lap(lastFrame_.gui);
    // Comes after the passes, so the clock does not advance between them; an exception that leaves
    // the frame skips it.
    Time::Advance();
}

// A count of zero or less runs nothing, and a quit request does not end the loop early.
void Engine::RunFrames(int count) {
    for (int i = 0; i < count; ++i) {
        RunFrame();
    }
}

void Engine::SetFocus(bool hasFocus) {
    appEvents_.push_back({true, hasFocus});
}

void Engine::SetPause(bool paused) {
    appEvents_.push_back({false, paused});
}

void Engine::frameDelta(double seconds) {
    // Checked before either write, so a rejected delta leaves the options and Time as they were.
    RequirePositiveDelta(seconds);
    options_.frameDelta = seconds;
    Time::delta_ = seconds;
}

void Engine::SetClock(double seconds) {
    Time::time_ = seconds;
    Time::unscaledTime_ = seconds;
}

// ---- facades needing the current engine -----------------------------------------------------

void Application::Quit() {
    // Only raises a flag, so the frame in progress runs on; without an engine the call does
    // nothing.
    if (Engine::hasCurrent()) {
        Engine::current().RequestQuit();
    }
}

Scene& CurrentScene() {
    return Engine::current().scene();
}

}  // namespace engine

#pragma once

#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>

#include "engine/Gui.h"
#include "engine/InputDriver.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Signal.h"
#include "engine/TypeRegistry.h"

namespace engine {

class PhysicsWorld;

struct EngineOptions {
    // Resources are loaded from here.
    std::filesystem::path resourceRoot = "assets";
    // Where prefs.json lives. Empty: $TOUCH_ARENA_DATA_DIR, else
    // $XDG_DATA_HOME/touch-arena, else $HOME/.local/share/touch-arena.
    std::filesystem::path dataDirectory;
    // Seeds Random.
    int seed = 0;
    // The headless clock's fixed step in seconds; must be positive.
    double frameDelta = 1.0 / 60.0;
    // The headless screen in pixels (portrait phone); both must be positive.
    int screenWidth = 1080;
    int screenHeight = 1920;
    // The call records of the animators, the publisher's SDK, the store and the ad network,
    // for tests; off, they would grow with every call for as long as the game runs.
    bool recordCalls = false;
};

// The running engine: scene, types, resources, preferences and the frame loop. Constructing
// one makes it current (the static facades use it); destroying it destroys the scene's
// objects (OnDestroy runs) and resets Time, Application and Random.
//
// One frame, in order:
//   1. focus and pause callbacks queued since the last frame, in call order, then
//      frameStarted() (services that answer between passes: the ad network, the store)
//   2. pending Starts
//   3. one physics step of the frame's scaled delta (see PhysicsWorld)
//   4. input: canvases laid out, queued input applied (see InputDriver), pointer events sent
//   5. Updates in creation order
//   6. timed routines whose wait is over, in start order
//   7. destroyed objects are freed
//   8. GUI: OnGUI once per input event of the frame, then once for a Repaint (see Gui.h)
//   9. the clock advances by the frame delta
// An exception escaping a callback or routine is logged (LogType::Exception) and the frame
// goes on; a failing Update is called again next frame, a failing routine ends.
class Engine {
public:
    using Options = EngineOptions;

    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Throws EngineError when there is none.
    static Engine& current();
    static bool hasCurrent() { return current_ != nullptr; }

    const EngineOptions& options() const { return options_; }
    bool recordCalls() const { return options_.recordCalls; }
    void recordCalls(bool value) { options_.recordCalls = value; }
    // Whether the current engine, if there is one, keeps call records.
    static bool recordingCalls() { return current_ != nullptr && current_->options_.recordCalls; }
    Scene& scene() { return *scene_; }
    TypeRegistry& types() { return *types_; }
    AssetStore& assets() { return *assets_; }
    PrefsStore& prefs() { return *prefs_; }
    // Where input comes from (tests, the headless runner, the desktop backend).
    InputDriver& input() { return *input_; }
    PhysicsWorld& physics() { return *physics_; }
    // The immediate-mode GUI's state: focus, and what the last Repaint drew.
    GuiSystem& gui() { return *gui_; }
    // Wall-clock time of the last frame's physics step, for profiling.
    std::chrono::nanoseconds lastPhysicsStep() const { return lastFrame_.physics; }
    // Wall-clock time of each phase of the last frame, for profiling.
    struct FrameTimes {
        std::chrono::nanoseconds start{0};  // app events, frameStarted() and pending Starts
        std::chrono::nanoseconds physics{0};
        std::chrono::nanoseconds input{0};
        std::chrono::nanoseconds updates{0};
        std::chrono::nanoseconds routines{0};
        std::chrono::nanoseconds free{0};
        std::chrono::nanoseconds gui{0};
    };
    const FrameTimes& lastFrame() const { return lastFrame_; }

    void RunFrame();
    void RunFrames(int count);

    // Delivered to the behaviours at the start of the next frame.
    void SetFocus(bool hasFocus);
    void SetPause(bool paused);

    // Emitted once per frame after the focus and pause callbacks, before any Start or Update.
    // A handler's exception is logged; the frame goes on.
    Signal<void()>& frameStarted() { return frameStarted_; }

    // Set by Application::Quit(); the runner's loop stops on it.
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    double frameDelta() const { return options_.frameDelta; }
    // Throws EngineError for a delta that is not positive.
    void frameDelta(double seconds);
    // Moves the clock (scaled and unscaled time) to the given time, e.g. in a test.
    void SetClock(double seconds);

    // The directory resolved from the options and the environment.
    static std::filesystem::path ResolveDataDirectory(const std::filesystem::path& configured);

private:
    struct AppEvent {
        bool isFocus;
        bool value;
    };

    static void ResetStatics(const EngineOptions& options);

    static inline Engine* current_ = nullptr;

    EngineOptions options_;
    Signal<void()> frameStarted_;  // its handlers may own services: destroyed last
    std::unique_ptr<TypeRegistry> types_;
    std::unique_ptr<AssetStore> assets_;
    std::unique_ptr<PrefsStore> prefs_;
    std::unique_ptr<InputDriver> input_;
    std::unique_ptr<GuiSystem> gui_;
    std::unique_ptr<PhysicsWorld> physics_;  // outlives the scene's colliders
    FrameTimes lastFrame_;
    std::unique_ptr<Scene> scene_;
    std::deque<AppEvent> appEvents_;
    Engine* previous_ = nullptr;
    bool inFrame_ = false;
    bool quitRequested_ = false;
};

}  // namespace engine

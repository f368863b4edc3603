// The headless runner: loads the main scene from the content and runs frames,
// printing every engine log line to standard output.
//
//   headless [--frames N] [--data-dir DIR] [--seed N] [--assets DIR] [--scene PATH]
//            [--tap X,Y,FRAME]...   (screen pixels, origin bottom left)
//            [--autoplay win|lose [--levels N]]
//
// With --autoplay the game plays itself through its buttons and joystick until N levels
// are won (or one is lost), printing a line per level result; --frames then caps the run.
// Exit codes: 1 start-up failed, 2 an option refused, 3 the autoplay goal not reached, 4 the
// progress not saved (which wins over 3).
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Generated/Contexts.h"
#include "autoplay/Autoplay.h"
#include "autoplay/TransitionListener.h"
#include "engine/AudioOutput.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "shared/GameOptions.h"
#include "shared/GameStartUp.h"

#ifndef TA_DEFAULT_ASSETS
#define TA_DEFAULT_ASSETS "assets"
#endif

namespace {

constexpr const char* kProgram = "headless";

// An hour of play at 60 frames a second: an autoplay run that gets nowhere still ends.
constexpr int kAutoplayFrameCap = 216000;

struct Options : app::GameOptions {
    int frames = 600;
    bool framesGiven = false;
};

void Usage() {
    std::fprintf(stderr,
                 "usage: headless [--frames N] [--data-dir DIR] [--seed N] [--assets DIR] "
                 "[--scene PATH] [--tap X,Y,FRAME]... [--autoplay win|lose [--levels N]]\n");
}

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
    options.assets = TA_DEFAULT_ASSETS;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) {
            if (!app::ParseInt(arg, argv[++i], 0, std::numeric_limits<int>::max(), options.frames,
                               error))
                return false;
            options.framesGiven = true;
        } else if (app::ParseGameOption(argc, argv, i, options, error) != app::OptionParse::Taken) {
            return false;
        }
    }
    if (options.autoplay && !options.framesGiven)
        options.frames = kAutoplayFrameCap;
    return true;
}

int Run(const Options& options) {
    engine::Engine engine(app::EngineOptionsFor(options));
    if (std::string error; !app::StartGame(engine, options.scene, error)) {
        app::Report(kProgram, error);
        return app::kExitFailed;
    }
    // One line per application state transition, with the frame it was heard in.
    app::TransitionListener transitions(
        Contexts::sharedInstance()->state(), [](const std::string& state) {
            std::cout << "[frame " << engine::Time::frameCount() + 1 << "] state " << state << '\n'
                      << std::flush;
        });
    // One line per sound started, with the frame it started in.
    std::vector<engine::PlayedSound> started;
    auto printSounds = [&started] {
        const auto output = engine::AudioOutput::current();
        if (!output)
            return;
        output->Drain(started);
        for (const auto& sound : started) {
            std::cout << "[frame " << sound.frame + 1 << "] sound " << sound.clip
                      << (sound.loop ? " (looped)" : "") << '\n';
        }
        std::cout << std::flush;
    };
    const std::unique_ptr<app::Autoplay> autoplay = app::StartAutoplay(engine, options);
    const int tapFinger = 0;
    int settleFrames = 0;
    std::int64_t passes = 0;
    // 64 bits: --frames may be the largest int, and taps are compared with frame - 1.
    for (std::int64_t frame = 1; frame <= options.frames && !engine.quitRequested(); ++frame) {
        if (autoplay) {
            // Two passes after the last result: the level index moves, then is saved.
            if (autoplay->finished() && ++settleFrames > 2)
                break;
            autoplay->BeforeFrame();
        }
        for (const auto& tap : options.taps) {
            if (tap.frame == frame) {
                engine.input().TouchDown(tapFinger, {tap.x, tap.y});
                std::cout << "[frame " << frame << "] tap " << tap.x << ',' << tap.y << '\n';
            }
            if (tap.frame == frame - 1)
                engine.input().TouchUp(tapFinger);
        }
        engine.RunFrame();
        ++passes;
        printSounds();
        // The root group's initialize step runs in the first frame.
        if (std::string error; frame == 1 && !app::GameStarted(engine, error)) {
            app::Report(kProgram, error);
            return app::kExitFailed;
        }
    }
    int code = 0;
    if (autoplay) {
        int wins = 0;
        int defeats = 0;
        for (const auto& result : autoplay->results())
            (result.won ? wins : defeats)++;
        const bool reached =
            *options.autoplay == app::AutoplayGoal::Win ? wins >= options.levels : defeats > 0;
        // The user data is loaded by the first pass; before it there is no index to show.
        std::optional<int> levelIndex;
        if (passes > 0) {
            levelIndex = Contexts::sharedInstance()
                             ->game()
                             .userDataEntity()
                             ->userDataCurrentGameLevel()
                             .value;
        }
        std::cout << app::SummaryLine(*options.autoplay, wins, defeats, levelIndex) << '\n';
        if (!reached) {
            app::Report(kProgram, "autoplay did not reach its goal within " +
                                      std::to_string(options.frames) + " frames");
            code = app::kExitGoalMissed;
        }
    }
    return app::ExitCode(kProgram, engine.prefs(), code);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    return app::RunProgram(
        kProgram, [&](std::string& error) { return ParseOptions(argc, argv, options, error); },
        Usage, [&options] { return Run(options); });
}

/*
 * Takes a program from its options to its exit code. RunProgram is the outer frame: it sees to the
 * standard streams, parses, connects the log printing and then calls the caller's `run`. StartGame
 * and GameStarted hand a failure back as text in `error` and print nothing, so the caller decides
 * how to report it. ExitCode prints through Report itself, since its number cannot carry the
 * message.
 */
#include "shared/GameStartUp.h"

#include <exception>
#include <iostream>

#include "Core/GameCore.h"
#include "GameTypes.h"
#include "autoplay/Autoplay.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "engine/Prefab.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "shared/GameOptions.h"
#include "shared/StandardStreams.h"

namespace app {

void Report(std::string_view program, const std::string& message) {
    std::cerr << program << ": " << message << '\n';
}

void PrintLogLines() {
    engine::Debug::messageReceived().Connect([](const std::string& message, engine::LogType type) {
        // Flushed line by line, so that a reader on a pipe sees each line at once and a crash
        // loses none already logged.
        std::cout << engine::Debug::FormatLine(message, type) << '\n' << std::flush;
    });
}

engine::EngineOptions EngineOptionsFor(const GameOptions& options) {
    engine::EngineOptions engineOptions;
    engineOptions.resourceRoot = options.assets;
    engineOptions.dataDirectory = options.dataDirectory;
    engineOptions.seed = options.seed;
    return engineOptions;
}

bool StartGame(engine::Engine& engine, const std::string& scenePath, std::string& error) {
    RegisterGameTypes(engine.types());
    auto scene = engine::Resources::Load<engine::Prefab>(scenePath);
    if (!scene) {
        error = "no scene '" + scenePath + "' under " + engine.options().resourceRoot.string();
        return false;
    }
    engine.scene().Load(*scene);
    return GameStarted(engine, error);
}

bool GameStarted(engine::Engine& engine, std::string& error) {
    const Core::GameCore* core = engine.scene().FindObjectOfType<Core::GameCore>();
    if (core == nullptr) {
        error = "the scene has no Core.GameCore";
        return false;
    }
    // Empty text means no failure has been recorded yet, so the check straight after the load can
    // pass and a later one still fail.
    if (!core->startupError().empty()) {
        error = "start-up failed: " + core->startupError();
        return false;
    }
    return true;
}

std::unique_ptr<Autoplay> StartAutoplay(engine::Engine& engine, const GameOptions& options) {
    if (!options.autoplay)
        return nullptr;
    auto autoplay = std::make_unique<Autoplay>(engine, *options.autoplay, options.levels);
    autoplay->onResult = [](const LevelResult& result) {
        std::cout << ResultLine(result) << '\n' << std::flush;
    };
    return autoplay;
}

int ExitCode(std::string_view program, const engine::PrefsStore& prefs, int code) {
    if (!prefs.refusesWrites() && !prefs.hasUnsavedChanges())
        return code;
    Report(program, "the progress could not be saved to " + prefs.file().string());
    // With unsaved changes, 0 and 3 both become 4 while 1 stays 1; the message is printed in each
    // case.
    return code == kExitFailed ? kExitFailed : kExitNotSaved;
}

int RunProgram(std::string_view program, const std::function<bool(std::string& error)>& parse,
               void (*usage)(), const std::function<int()>& run) {
    // No message here, as standard error may be the very descriptor that is still closed.
    if (!OpenClosedStandardStreams())
        return kExitFailed;
    if (std::string error; !parse(error)) {
        // A `parse` that refuses with an empty `error` gets the usage alone, still with code 2.
        if (!error.empty())
            Report(program, error);
        usage();
        return kExitBadOptions;
    }
    PrintLogLines();
    try {
        return run();
    } catch (const std::exception& e) {
        Report(program, e.what());
        return kExitFailed;
    }
}

}  // namespace app

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Engine.h"

namespace engine {
class PrefsStore;
}

namespace app {

class Autoplay;
struct GameOptions;

// Exit codes both programs end with; a script reads them.
inline constexpr int kExitFailed = 1;      // start-up failed, or an error ended the run
inline constexpr int kExitBadOptions = 2;  // an option was refused
inline constexpr int kExitGoalMissed = 3;  // autoplay did not reach its goal
inline constexpr int kExitNotSaved = 4;    // the progress could not be saved

// "program: message" on standard error, as the programs report what ends or mars a run.
void Report(std::string_view program, const std::string& message);

// Every engine log line goes to standard output, as the programs print it, for the rest of
// the run.
void PrintLogLines();

// The engine options the shared command-line options set.
engine::EngineOptions EngineOptionsFor(const GameOptions& options);

// Registers the game's types, loads the main scene and checks that the root behaviour
// started. On failure `error` says why, as a program reports it.
bool StartGame(engine::Engine& engine, const std::string& scenePath, std::string& error);

// After the first frame, whose pass follows the root group's initialize step: false, with
// `error` saying why, when that step failed.
bool GameStarted(engine::Engine& engine, std::string& error);

// The driver of --autoplay, printing a line per level result; none without the option.
std::unique_ptr<Autoplay> StartAutoplay(engine::Engine& engine, const GameOptions& options);

// The code a run that got to its end exits with, given the code it would end with otherwise
// (0, kExitGoalMissed or kExitFailed). Progress that could not be saved (a write that failed
// and was not made good, or a prefs.json left alone as unreadable) is reported and makes it
// kExitNotSaved, which wins over a goal not reached; a failure that ended the run wins over
// both.
int ExitCode(std::string_view program, const engine::PrefsStore& prefs, int code);

// What both programs' main does around its own parse and run: closed standard descriptors
// are opened on /dev/null before anything else, options that `parse` refuses are reported
// with the usage (kExitBadOptions), the engine's log lines are printed from then on, and an
// exception that escapes `run` is reported (kExitFailed). Returns the code to exit with.
int RunProgram(std::string_view program, const std::function<bool(std::string& error)>& parse,
               void (*usage)(), const std::function<int()>& run);

}  // namespace app

#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace app {

// Every engine log line goes to standard output, as the programs print it, for the rest of
// the run.
void PrintLogLines();

// Registers the game's types, loads the main scene and checks that the root behaviour
// started. On failure `error` says why, as a program reports it.
bool StartGame(engine::Engine& engine, const std::string& scenePath, std::string& error);

// After the first frame, whose pass follows the root group's initialize step: false, with
// `error` saying why, when that step failed.
bool GameStarted(engine::Engine& engine, std::string& error);

}  // namespace app

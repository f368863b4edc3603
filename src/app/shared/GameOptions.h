#pragma once

#include <optional>
#include <string>
#include <vector>

#include "autoplay/Autoplay.h"

namespace app {

// The command-line options the headless runner and the desktop program both take.
struct GameOptions {
    std::string dataDirectory;
    int seed = 0;
    std::string assets;  // each program sets its default content
    std::string scene = "Scenes/Main";
    // Taps: a finger down before frame `frame` and lifted before the next one.
    struct Tap {
        float x = 0;
        float y = 0;
        int frame = 0;
    };
    std::vector<Tap> taps;
    std::optional<AutoplayGoal> autoplay;
    int levels = 1;
};

// A whole decimal number from `min` to `max`, nothing before or after it. On failure
// `error` says so, naming `option`.
bool ParseInt(const std::string& option, const char* text, int min, int max, int& out,
              std::string& error);

enum class OptionParse { Taken, NotMine, Bad };

// Reads argv[i] (and its value, moving i past it) when it is one of the shared options.
// Bad: the value is refused and `error` says why.
OptionParse ParseGameOption(int argc, char** argv, int& i, GameOptions& options,
                            std::string& error);

// The line a level result is printed as: "[frame 575] level Level01 won, level index 0".
std::string ResultLine(const LevelResult& result);

// The runner's closing line of an autoplay run: "autoplay win: 3 won, 0 lost, level index 3",
// the index as saved at the end; "autoplay win: 0 won, 0 lost, no pass run" when no frame ran,
// so no user data was loaded.
std::string SummaryLine(AutoplayGoal goal, int wins, int defeats, std::optional<int> levelIndex);

}  // namespace app

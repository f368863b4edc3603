#include "shared/GameOptions.h"

#include <cstdio>
#include <cstdlib>

namespace app {

bool ParseInt(const char* text, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < -2147483648L || value > 2147483647L)
        return false;
    out = static_cast<int>(value);
    return true;
}

OptionParse ParseGameOption(int argc, char** argv, int& i, GameOptions& options) {
    const std::string arg = argv[i];
    if (i + 1 >= argc)
        return OptionParse::NotMine;
    const char* value = argv[i + 1];
    const auto taken = [&i](bool ok) {
        ++i;
        return ok ? OptionParse::Taken : OptionParse::Bad;
    };
    if (arg == "--data-dir") {
        options.dataDirectory = value;
        return taken(true);
    }
    if (arg == "--seed")
        return taken(ParseInt(value, options.seed));
    if (arg == "--assets") {
        options.assets = value;
        return taken(true);
    }
    if (arg == "--scene") {
        options.scene = value;
        return taken(true);
    }
    if (arg == "--tap") {
        GameOptions::Tap tap;
        char extra = 0;
        const bool ok = std::sscanf(value, "%f,%f,%d%c", &tap.x, &tap.y, &tap.frame, &extra) == 3 &&
                        tap.frame >= 1;
        if (ok)
            options.taps.push_back(tap);
        return taken(ok);
    }
    if (arg == "--autoplay") {
        const std::string goal = value;
        if (goal == "win")
            options.autoplay = AutoplayGoal::Win;
        else if (goal == "lose")
            options.autoplay = AutoplayGoal::Lose;
        return taken(goal == "win" || goal == "lose");
    }
    if (arg == "--levels")
        return taken(ParseInt(value, options.levels) && options.levels >= 1);
    return OptionParse::NotMine;
}

std::string ResultLine(const LevelResult& result) {
    return "[frame " + std::to_string(result.frame) + "] level " + result.level + ' ' +
           (result.won ? "won" : "lost") + ", level index " + std::to_string(result.levelIndex);
}

}  // namespace app

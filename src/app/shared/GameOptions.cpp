/*
 * Turns command-line text into GameOptions and formats the result lines of an autoplay run.
 * ParseGameOption looks at one option and its value, passes numbers and taps to the strict parsers
 * above it, and tells the caller whether the option was taken, was bad or is not one of these. A
 * program can thus try its own options first and hand over the rest, as the headless runner does.
 */
#include "shared/GameOptions.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>

namespace app {

namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

// The whole text must be the number: from_chars skips no leading spaces and takes no plus sign,
// and the check on `end` refuses "12x". `out` is written only on success.
bool ParseWhole(std::string_view text, int min, int max, int& out) {
    int value = 0;
    const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (code != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return false;
    out = value;
    return true;
}

// A finite float; from_chars refuses what lies beyond float range.
bool ParseCoordinate(std::string_view text, float& out) {
    float value = 0;
    const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (code != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

// "X,Y,FRAME": two finite coordinates and a frame from 1 on.
bool ParseTap(std::string_view text, GameOptions::Tap& tap) {
    const std::size_t first = text.find(',');
    // With no first comma the second search is skipped, as first + 1 would wrap round from npos to
    // 0.
    const std::size_t second = first == std::string_view::npos ? first : text.find(',', first + 1);
    if (second == std::string_view::npos)
        return false;
    // For "100,200.5,3" the parts are 100, 200.5 and 3. A fourth field is refused because it stays
    // in the frame's text. On failure `tap` may be partly filled, so the caller must discard it.
    return ParseCoordinate(text.substr(0, first), tap.x) &&
           ParseCoordinate(text.substr(first + 1, second - first - 1), tap.y) &&
           ParseWhole(text.substr(second + 1), 1, kIntMax, tap.frame);
}

}  // namespace

bool ParseInt(const std::string& option, const char* text, int min, int max, int& out,
              std::string& error) {
    if (ParseWhole(text, min, max, out))
        return true;
    // Reads, for example, "--levels 0: expected a whole number from 1 to 2147483647".
    error = option + " " + text + ": expected a whole number from " + std::to_string(min) + " to " +
            std::to_string(max);
    return false;
}

OptionParse ParseGameOption(int argc, char** argv, int& i, GameOptions& options,
                            std::string& error) {
    const std::string arg = argv[i];
    // An option that comes last has no value to read and is reported as NotMine, with `error` left
    // as it was.
    if (i + 1 >= argc)
        return OptionParse::NotMine;
    const char* value = argv[i + 1];
    // Moves `i` onto the value, good or bad, so the caller's own loop increment goes on to the
    // next option. For NotMine `i` stays put.
    const auto taken = [&i](bool ok) {
        ++i;
        return ok ? OptionParse::Taken : OptionParse::Bad;
    };
    if (arg == "--data-dir") {
        options.dataDirectory = value;
        return taken(true);
    }
    if (arg == "--seed")
        return taken(ParseInt(arg, value, kIntMin, kIntMax, options.seed, error));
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
        const bool ok = ParseTap(value, tap);
        // Taps add up over repeated options, whereas a repeated single-value option replaces the
        // earlier value.
        if (ok)
            options.taps.push_back(tap);
        else
            error = arg + " " + value +
                    ": expected X,Y,FRAME with finite numbers X and Y and a whole FRAME from 1 "
                    "to " +
                    std::to_string(kIntMax);
        return taken(ok);
    }
    if (arg == "--autoplay") {
        // Copied to a std::string so that == compares the text and not the pointers.
        const std::string goal = value;
        if (goal == "win")
            options.autoplay = AutoplayGoal::Win;
        else if (goal == "lose")
            options.autoplay = AutoplayGoal::Lose;
        else
            error = arg + " " + goal + ": expected win or lose";
        return taken(goal == "win" || goal == "lose");
    }
    if (arg == "--levels")
        return taken(ParseInt(arg, value, 1, kIntMax, options.levels, error));
    return OptionParse::NotMine;
}

std::string ResultLine(const LevelResult& result) {
    return "[frame " + std::to_string(result.frame) + "] level " + result.level + ' ' +
           (result.won ? "won" : "lost") + ", level index " + std::to_string(result.levelIndex);
}

// Without a level index the line ends in "no pass run", as in "0 won, 0 lost, no pass run"; the
// headless runner passes none when it ran no frame.
std::string SummaryLine(AutoplayGoal goal, int wins, int defeats, std::optional<int> levelIndex) {
    return std::string("autoplay ") + ToString(goal) + ": " + std::to_string(wins) + " won, " +
           std::to_string(defeats) + " lost, " +
           (levelIndex ? "level index " + std::to_string(*levelIndex) : "no pass run");
}

}  // namespace app

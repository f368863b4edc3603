/*
 * Translates the game's level events into the publisher SDK's start and finish calls. Parameters
 * arrive as a map of values of several types: the start event reduces one of them to a 32-bit
 * level number, and the finish event reduces another to won or not won. Initialize has nothing to
 * wait for and completes at once.
 */
#include "Adapters/TrellikAnalytics/Trellik.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <variant>

#include "engine/Debug.h"
#include "engine/PublisherSdk.h"

namespace Adapters::TrellikAnalytics {

namespace {

using Value = AnalyticsConfig::EventGameLevelParameters::Value;

// The level number as a 32-bit integer; a value that is not one is reported as
// level 0 with a warning rather than failing the level start.
std::int32_t ToLevelNumber(const Value& value) {
    if (const auto* number = std::get_if<std::int32_t>(&value))
        return *number;
    if (const auto* text = std::get_if<std::string>(&value)) {
        std::int32_t parsed = 0;
        const char* first = text->data();
        const char* last = first + text->size();
        // std::from_chars accepts a minus sign but no plus, so "+7" is read from the 7 on.
        if (first != last && *first == '+')
            ++first;
        const auto [end, error] = std::from_chars(first, last, parsed);
        // The whole text must be used up: "12" gives 12, while "12a" stops early and goes on to
        // the warning, as do empty text and numbers out of range.
        if (error == std::errc() && end == last)
            return parsed;
    } else if (const auto* flag = std::get_if<bool>(&value)) {
        return *flag ? 1 : 0;
    } else if (const auto* real = std::get_if<double>(&value)) {
        const double rounded = std::nearbyint(*real);
        // Checked before the cast, which is undefined for values out of range. NaN fails both
        // comparisons and also ends in the warning; 2.6 becomes 3.
        if (rounded >= std::numeric_limits<std::int32_t>::min() &&
            rounded <= std::numeric_limits<std::int32_t>::max()) {
            return static_cast<std::int32_t>(rounded);
        }
    }
    engine::Debug::LogWarning("Trellik: level_number \"" + ToText(value) +
                              "\" is not a 32-bit integer; reporting 0");
    return 0;
}

}  // namespace

void Trellik::Initialize(Complete complete, Failed) {
    if (complete)
        complete();
}

void Trellik::GameLevelStart(const AnalyticsConfig::EventGameLevelParameters& parameters) {
    const Value* levelNumber = parameters.Find("level_number");
    // A missing level number gives 0 without a warning; only a value that cannot be converted is
    // logged.
    const std::int32_t level = levelNumber != nullptr ? ToLevelNumber(*levelNumber) : 0;
    engine::PublisherSdk::GameStarted(std::to_string(level));
}

void Trellik::GameLevelFinish(const AnalyticsConfig::EventGameLevelParameters& parameters) {
    const Value* result = parameters.Find("result");
    // Compared as text and case-sensitively, so "Win" counts as not complete.
    const bool levelComplete = result == nullptr || ToText(*result) == "win";
    engine::PublisherSdk::GameFinished(levelComplete, 0.0);
}

}  // namespace Adapters::TrellikAnalytics

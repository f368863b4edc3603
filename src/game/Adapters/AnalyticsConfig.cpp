/*
 * Builds, searches and prints the key/value list that level events carry. The constructor and
 * Dummy each allocate a new map with the same twelve keys in the same order, and copies of a
 * parameter value then share it through the pointer. Equality of two values therefore compares map
 * pointers, not entries. ToText turns a single entry into text.
 */
#include "Adapters/AnalyticsConfig.h"

#include <charconv>

namespace Adapters {

using LevelParameters = AnalyticsConfig::EventGameLevelParameters;

LevelParameters::EventGameLevelParameters(std::int32_t gameLevelNumber, std::string gameLevelName,
                                          std::int32_t gameLevelCount, std::string gameLevelDiff,
                                          std::int32_t gameLevelLoop, bool gameLevelRandom,
                                          std::string gameLevelType, std::string gameLevelMode,
                                          std::string gameLevelResult, std::int32_t gameLevelTime,
                                          std::int32_t gameLevelProgress,
                                          std::int32_t gameLevelContinueForAd)
    : Parameters(std::make_shared<Map>()) {
    // Keys don't always follow the argument names: gameLevelMode goes under "game_mode" and
    // gameLevelContinueForAd under "continue". Keep this list in step with Dummy.
    Parameters->reserve(12);
    Parameters->emplace_back("level_number", Value(gameLevelNumber));
    Parameters->emplace_back("level_name", Value(std::move(gameLevelName)));
    Parameters->emplace_back("level_count", Value(gameLevelCount));
    Parameters->emplace_back("level_diff", Value(std::move(gameLevelDiff)));
    Parameters->emplace_back("level_loop", Value(gameLevelLoop));
    Parameters->emplace_back("level_random", Value(gameLevelRandom));
    Parameters->emplace_back("level_type", Value(std::move(gameLevelType)));
    Parameters->emplace_back("game_mode", Value(std::move(gameLevelMode)));
    Parameters->emplace_back("result", Value(std::move(gameLevelResult)));
    Parameters->emplace_back("time", Value(gameLevelTime));
    Parameters->emplace_back("progress", Value(gameLevelProgress));
    Parameters->emplace_back("continue", Value(gameLevelContinueForAd));
}

std::shared_ptr<LevelParameters::Map> LevelParameters::Dummy() {
    auto map = std::make_shared<Map>();
    map->reserve(12);
    map->emplace_back("level_number", Value(std::int32_t{1}));
    map->emplace_back("level_name", Value(std::string("dummy")));
    map->emplace_back("level_count", Value(std::int32_t{0}));
    map->emplace_back("level_diff", Value(std::string("normal")));
    map->emplace_back("level_loop", Value(std::int32_t{1}));
    map->emplace_back("level_random", Value(false));
    map->emplace_back("level_type", Value(std::string("normal")));
    map->emplace_back("game_mode", Value(std::string("classic")));
    map->emplace_back("result", Value(std::string("win")));
    // These two defaults are floating-point, unlike the constructor's whole numbers.
    map->emplace_back("time", Value(0.0));
    map->emplace_back("progress", Value(100.0));
    map->emplace_back("continue", Value(std::int32_t{0}));
    // Replaces the pointer rather than editing the old map, so copies made earlier keep their own
    // entries. The returned map is the one held here, and changes to it show in this value.
    Parameters = map;
    return map;
}

// Scans linearly and returns the first match. The pointer leads into the shared vector, so it
// lasts only while that map lives and isn't reallocated by added entries.
const LevelParameters::Value* LevelParameters::Find(const std::string& key) const {
    if (!Parameters)
        return nullptr;
    for (const auto& [name, value] : *Parameters) {
        if (name == key)
            return &value;
    }
    return nullptr;
}

std::shared_ptr<LevelParameters::Map> AnalyticsConfig::GetDummyParameters() const {
    // The local value ends with this call, but the returned pointer keeps its map alive. Each
    // caller gets a separate map.
    EventGameLevelParameters parameters;
    return parameters.Dummy();
}

std::string ToText(const AnalyticsConfig::EventGameLevelParameters::Value& value) {
    struct Visitor {
        std::string operator()(std::int32_t v) const { return std::to_string(v); }
        std::string operator()(const std::string& v) const { return v; }
        std::string operator()(bool v) const { return v ? "True" : "False"; }
        // The shortest form drops a needless fraction, so the default progress 100.0 prints as
        // "100", just like the whole number. A double needs at most 24 characters this way, which
        // fits the buffer; to_chars writes no terminator, hence the explicit end.
        std::string operator()(double v) const {
            char buffer[32];
            auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
            return std::string(buffer, result.ptr);
        }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace Adapters

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Core/Configs/Config.h"

namespace Adapters {

// Base of the analytics adapters' configurations; usable on its own.
class AnalyticsConfig : public Core::Configs::Config {
public:
    // The parameters every level event carries. Copies share one map; a
    // default-made value has none.
    struct EventGameLevelParameters {
        using Value = std::variant<std::int32_t, std::string, bool, double>;
        using Map = std::vector<std::pair<std::string, Value>>;  // in insertion order

        EventGameLevelParameters() = default;
        // The twelve level parameters under their keys, in the order readers rely on.
        EventGameLevelParameters(std::int32_t gameLevelNumber, std::string gameLevelName,
                                 std::int32_t gameLevelCount, std::string gameLevelDiff,
                                 std::int32_t gameLevelLoop, bool gameLevelRandom,
                                 std::string gameLevelType, std::string gameLevelMode,
                                 std::string gameLevelResult, std::int32_t gameLevelTime,
                                 std::int32_t gameLevelProgress,
                                 std::int32_t gameLevelContinueForAd);

        // Fills this value with a new map of the defaults and returns that map.
        std::shared_ptr<Map> Dummy();

        // The entry under `key`, or none.
        const Value* Find(const std::string& key) const;

        std::shared_ptr<Map> Parameters;

        friend bool operator==(const EventGameLevelParameters&,
                               const EventGameLevelParameters&) = default;
    };

    // The map of the defaults, made on a fresh parameter value.
    std::shared_ptr<EventGameLevelParameters::Map> GetDummyParameters() const;
};

// A value in its default text form: whole numbers in decimal, booleans as
// "True"/"False", floating-point numbers in their shortest round-trip form.
std::string ToText(const AnalyticsConfig::EventGameLevelParameters::Value& value);

}  // namespace Adapters

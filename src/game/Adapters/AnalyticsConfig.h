#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Adapters {

class AnalyticsConfig {
public:
    // Copies share one map; a default-made value has none.
    struct EventGameLevelParameters {
        using Value = std::variant<std::int32_t, std::string, bool, double>;
        using Map = std::vector<std::pair<std::string, Value>>;  // in insertion order

        std::shared_ptr<Map> Parameters;

        friend bool operator==(const EventGameLevelParameters&,
                               const EventGameLevelParameters&) = default;
    };
};

}  // namespace Adapters

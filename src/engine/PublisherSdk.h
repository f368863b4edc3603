#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// The publisher's SDK as the game sees it: two reports per level. The headless one sends
// nothing; while the current engine records calls (EngineOptions::recordCalls) it keeps the
// record of every call, in call order, for tests. The record belongs to the process: Clear()
// starts it over.
class PublisherSdk {
public:
    using Value = std::variant<std::int64_t, double, bool, std::string>;
    using Properties = std::map<std::string, Value>;

    enum class CallKind { GameStarted, GameFinished };

    // One call as the SDK received it; only the fields of its kind are set.
    struct Call {
        CallKind kind = CallKind::GameStarted;
        std::string level;                     // GameStarted
        bool levelComplete = false;            // GameFinished
        double score = 0.0;                    // GameFinished
        std::optional<Properties> properties;  // GameFinished; none when not given
        int frame = 0;                         // Time::frameCount() at the call

        friend bool operator==(const Call&, const Call&) = default;
    };

    static void GameStarted(const std::string& level);
    static void GameFinished(bool levelComplete, double score,
                             std::optional<Properties> properties = std::nullopt);

    static const std::vector<Call>& calls();
    static void Clear();
};

}  // namespace engine

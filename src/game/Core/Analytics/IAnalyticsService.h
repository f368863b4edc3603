#pragma once

#include <functional>
#include <string>

#include "Adapters/AnalyticsConfig.h"

namespace Core::Analytics {

// An analytics service behind its adapter.
class IAnalyticsService {
public:
    using Complete = std::function<void()>;
    using Failed = std::function<void(const std::string& reason)>;

    virtual ~IAnalyticsService() = default;

    // Calls `complete` once the service is ready, or `failed` with a reason.
    virtual void Initialize(Complete complete, Failed failed) = 0;
    virtual void ApplicationOnFocus(bool focus) = 0;
    virtual void ApplicationOnPause(bool pause) = 0;
    virtual void GameLevelStart(
        const Adapters::AnalyticsConfig::EventGameLevelParameters& eventGameLevelParameters) = 0;
    virtual void GameLevelFinish(
        const Adapters::AnalyticsConfig::EventGameLevelParameters& eventGameLevelParameters) = 0;
};

}  // namespace Core::Analytics

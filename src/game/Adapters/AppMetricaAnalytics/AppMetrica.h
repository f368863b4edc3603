#pragma once

#include <string>

#include "Core/Analytics/IAnalyticsService.h"

namespace Adapters::AppMetricaAnalytics {

class IAppMetricaService : public Core::Analytics::IAnalyticsService {};

// Writes each level event to the engine log, one key=value line per parameter.
class AppMetrica final : public IAppMetricaService {
public:
    void Initialize(Complete, Failed) override {}
    void ApplicationOnFocus(bool) override {}
    void ApplicationOnPause(bool) override {}
    void GameLevelStart(const AnalyticsConfig::EventGameLevelParameters& parameters) override;
    void GameLevelFinish(const AnalyticsConfig::EventGameLevelParameters& parameters) override;

    // The event's lines; empty for an empty or missing map.
    static std::string Describe(const AnalyticsConfig::EventGameLevelParameters& parameters);
};

}  // namespace Adapters::AppMetricaAnalytics

#pragma once

#include "Core/Analytics/IAnalyticsService.h"

namespace Adapters::TrellikAnalytics {

class ITrellikService : public Core::Analytics::IAnalyticsService {};

// The publisher's adapter: reports level starts and ends to the publisher's SDK.
class Trellik final : public ITrellikService {
public:
    void Initialize(Complete complete, Failed failed) override;
    void ApplicationOnFocus(bool) override {}
    void ApplicationOnPause(bool) override {}
    // Sends "level_number" as decimal text; 0 when the map has none.
    void GameLevelStart(const AnalyticsConfig::EventGameLevelParameters& parameters) override;
    // Complete exactly when "result" is "win" (or absent), score 0, no properties.
    void GameLevelFinish(const AnalyticsConfig::EventGameLevelParameters& parameters) override;
};

}  // namespace Adapters::TrellikAnalytics

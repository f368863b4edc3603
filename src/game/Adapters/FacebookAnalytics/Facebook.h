/*
 * An analytics service that accepts each call and does nothing with it.
 */
#pragma once

#include "Core/Analytics/IAnalyticsService.h"

namespace Adapters::FacebookAnalytics {

class IFacebookService : public Core::Analytics::IAnalyticsService {};

// Reports nothing; its Initialize calls neither callback.
class Facebook final : public IFacebookService {
public:
    // Both callbacks are dropped, so a caller that waits for either one before going on would wait
    // forever.
    void Initialize(Complete, Failed) override {}
    void ApplicationOnFocus(bool) override {}
    void ApplicationOnPause(bool) override {}
    void GameLevelStart(const AnalyticsConfig::EventGameLevelParameters&) override {}
    void GameLevelFinish(const AnalyticsConfig::EventGameLevelParameters&) override {}
};

}  // namespace Adapters::FacebookAnalytics

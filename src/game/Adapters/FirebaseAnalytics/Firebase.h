/*
 * An analytics service that reports successful start-up immediately and ignores the other calls.
 */
#pragma once

#include "Core/Analytics/IAnalyticsService.h"

namespace Adapters::FirebaseAnalytics {

class IFirebaseService : public Core::Analytics::IAnalyticsService {};

// Ready at once; reports nothing.
class Firebase final : public IFirebaseService {
public:
    void Initialize(Complete complete, Failed) override {
        // Runs before Initialize returns, so the caller's state must be ready beforehand. An empty
        // callback is skipped; the failure one is never used.
        if (complete)
            complete();
    }
    void ApplicationOnFocus(bool) override {}
    void ApplicationOnPause(bool) override {}
    void GameLevelStart(const AnalyticsConfig::EventGameLevelParameters&) override {}
    void GameLevelFinish(const AnalyticsConfig::EventGameLevelParameters&) override {}
};

}  // namespace Adapters::FirebaseAnalytics

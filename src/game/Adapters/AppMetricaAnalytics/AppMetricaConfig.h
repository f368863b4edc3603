#pragma once

#include <cstdint>
#include <string>

#include "Adapters/AnalyticsConfig.h"

namespace Adapters::AppMetricaAnalytics {

// Settings of the AppMetrica adapter, entered in the asset.
class AppMetricaConfig final : public AnalyticsConfig {
public:
    const std::string& ApiKey() const { return apiKey; }
    bool ExceptionsReporting() const { return exceptionsReporting; }
    std::uint32_t SessionTimeoutSec() const { return sessionTimeoutSec; }
    bool LocationTracking() const { return locationTracking; }
    bool Logs() const { return logs; }
    bool HandleFirstActivationAsUpdate() const { return handleFirstActivationAsUpdate; }
    bool StatisticsSending() const { return statisticsSending; }

    // Public only for the type registry; read through the getters above.
    // The API key is a per-app setting with no built-in value.
    std::string apiKey;
    bool exceptionsReporting = true;
    std::uint32_t sessionTimeoutSec = 10;
    bool locationTracking = true;
    bool logs = true;
    bool handleFirstActivationAsUpdate = false;
    bool statisticsSending = true;
};

}  // namespace Adapters::AppMetricaAnalytics

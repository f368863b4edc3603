/*
 * Turns a level event's parameters into text and logs it; start and finish events take the same
 * path through Describe, so their log entries differ only in the parameters.
 */
#include "Adapters/AppMetricaAnalytics/AppMetrica.h"

#include "engine/Debug.h"

namespace Adapters::AppMetricaAnalytics {

std::string AppMetrica::Describe(const AnalyticsConfig::EventGameLevelParameters& parameters) {
    std::string text;
    if (!parameters.Parameters)
        return text;
    for (const auto& [key, value] : *parameters.Parameters) {
        // Separates entries without leaving a newline at the end.
        if (!text.empty())
            text += '\n';
        text += key + "=" + ToText(value);
    }
    return text;
}

void AppMetrica::GameLevelStart(const AnalyticsConfig::EventGameLevelParameters& parameters) {
    engine::Debug::Log(Describe(parameters));
}

void AppMetrica::GameLevelFinish(const AnalyticsConfig::EventGameLevelParameters& parameters) {
    engine::Debug::Log(Describe(parameters));
}

}  // namespace Adapters::AppMetricaAnalytics

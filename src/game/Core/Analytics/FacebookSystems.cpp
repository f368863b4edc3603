/*
 * Installs the Facebook adapter in the analytic context at construction and starts it at the
 * initialize step, so the service is in place when Initialize looks it up; a null context turns
 * both steps into no-ops.
 */
#include "Core/Analytics/FacebookSystems.h"

#include <memory>
#include <string>

#include "Adapters/FacebookAnalytics/Facebook.h"
#include "Core/Analytics/IAnalyticsService.h"
#include "engine/Debug.h"

namespace Core::Analytics::Facebook {

InitializeFacebookSystem::InitializeFacebookSystem(AnalyticContext* analyticContext)
    : _analyticContext(analyticContext) {
    if (_analyticContext != nullptr) {
        _analyticContext->SetFacebookService(
            std::make_shared<Adapters::FacebookAnalytics::Facebook>());
    }
}

void InitializeFacebookSystem::Initialize() {
    // The null test must stay first, since the service lookup goes through the context.
    if (_analyticContext == nullptr || !_analyticContext->hasFacebookService())
        return;
    _analyticContext->facebookService().value->Initialize(
        [] {},
        [](const std::string& reason) {
            engine::Debug::Log("InitializeFacebookSystem failed. Reason: " + reason);
        });
}

}  // namespace Core::Analytics::Facebook

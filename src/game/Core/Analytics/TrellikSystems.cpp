/*
 * Connects analytic entities to the Trellik adapter: one system installs and starts it, and two
 * reactive systems turn collected level entities into service calls. They keep no pointer to the
 * service but look it up in the shared context each time. The entities are one-shot messages, so
 * their creator must fill in the level data before the reactive systems run.
 */
#include "Core/Analytics/TrellikSystems.h"

#include <memory>
#include <string>

#include "Adapters/AnalyticsConfig.h"
#include "Adapters/TrellikAnalytics/Trellik.h"
#include "Core/Analytics/IAnalyticsService.h"
#include "engine/Debug.h"

namespace Core::Analytics::Trellik {

namespace {

// Reads the twelve values without a has-check, so it relies on the event's creator having set
// them, result and time included even for a start event.
Adapters::AnalyticsConfig::EventGameLevelParameters ParametersOf(const AnalyticEntity& e) {
    return Adapters::AnalyticsConfig::EventGameLevelParameters(
        e.gameLevelNumber().value, e.gameLevelName().value, e.gameLevelCount().value,
        e.gameLevelDiff().value, e.gameLevelLoop().value, e.gameLevelRandom().value,
        e.gameLevelType().value, e.gameLevelMode().value, e.gameLevelResult().value,
        e.gameLevelTime().value, e.gameLevelProgress().value, e.gameLevelContinueForAd().value);
}

// Taken afresh for every event; none only if something removed it.
IAnalyticsService* ServiceOf(AnalyticContext& context) {
    // The pointer is only lent: the context's shared pointer owns the adapter, so use the result
    // at once and don't store it.
    return context.hasTrellikService() ? context.trellikService().value.get() : nullptr;
}

}  // namespace

InitializeTrellikSystem::InitializeTrellikSystem(AnalyticContext& analyticContext)
    : _analyticContext(analyticContext) {
    _analyticContext.SetTrellikService(std::make_shared<Adapters::TrellikAnalytics::Trellik>());
}

void InitializeTrellikSystem::Initialize() {
    IAnalyticsService* service = ServiceOf(_analyticContext);
    if (service == nullptr)
        return;
    service->Initialize([] { engine::Debug::Log("InitializeTrellikSystem successful"); },
                        [](const std::string& reason) {
                            engine::Debug::Log("InitializeTrellikSystem failed. Reason " + reason);
                        });
}

TrellikGameLevelStartReactSystem::TrellikGameLevelStartReactSystem(AnalyticContext& analyticContext)
    : Core::Extension::AcceptAllReactiveSystem<AnalyticEntity>(
          analyticContext.CreateCollector(AnalyticMatcher::GameLevelStart())),
      _analyticContext(analyticContext) {}

void TrellikGameLevelStartReactSystem::ExecuteCollected(
    const std::vector<AnalyticEntity*>& entities) {
    for (AnalyticEntity* e : entities) {
        if (IAnalyticsService* service = ServiceOf(_analyticContext)) {
            service->GameLevelStart(ParametersOf(*e));
        }
        // Runs with or without a service, so an unsent event is dropped and not kept for a later
        // pass.
        e->Destroy();
    }
}

TrellikGameLevelFinishReactSystem::TrellikGameLevelFinishReactSystem(
    AnalyticContext& analyticContext)
    : Core::Extension::AcceptAllReactiveSystem<AnalyticEntity>(
          analyticContext.CreateCollector(AnalyticMatcher::GameLevelFinish())),
      _analyticContext(analyticContext) {}

void TrellikGameLevelFinishReactSystem::ExecuteCollected(
    const std::vector<AnalyticEntity*>& entities) {
    for (AnalyticEntity* e : entities) {
        if (IAnalyticsService* service = ServiceOf(_analyticContext)) {
            service->GameLevelFinish(ParametersOf(*e));
        }
        // Must come after the service call, because ParametersOf reads the entity's components.
        e->Destroy();
    }
}

}  // namespace Core::Analytics::Trellik

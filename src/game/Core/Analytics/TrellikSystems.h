#pragma once

#include <vector>

#include "Core/Extension/AcceptAllReactiveSystem.h"
#include "Generated/Analytic/Analytic.h"
#include "ecs/ReactiveSystem.h"
#include "ecs/Systems.h"

namespace Core::Analytics::Trellik {

// Makes the publisher's adapter the context's TrellikService when constructed and
// starts it at the initialize step.
class InitializeTrellikSystem final : public ecs::IInitializeSystem {
public:
    explicit InitializeTrellikSystem(AnalyticContext& analyticContext);
    void Initialize() override;

private:
    AnalyticContext& _analyticContext;
};

// Hands every level start entity to the publisher's adapter, then destroys it.
class TrellikGameLevelStartReactSystem final
    : public Core::Extension::AcceptAllReactiveSystem<AnalyticEntity> {
public:
    explicit TrellikGameLevelStartReactSystem(AnalyticContext& analyticContext);

protected:
    void ExecuteCollected(const std::vector<AnalyticEntity*>& entities) override;

private:
    AnalyticContext& _analyticContext;
};

// Hands every level finish entity to the publisher's adapter, then destroys it.
class TrellikGameLevelFinishReactSystem final
    : public Core::Extension::AcceptAllReactiveSystem<AnalyticEntity> {
public:
    explicit TrellikGameLevelFinishReactSystem(AnalyticContext& analyticContext);

protected:
    void ExecuteCollected(const std::vector<AnalyticEntity*>& entities) override;

private:
    AnalyticContext& _analyticContext;
};

}  // namespace Core::Analytics::Trellik

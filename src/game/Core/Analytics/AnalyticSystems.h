#pragma once

#include <vector>

#include "Core/Extension/AcceptAllReactiveSystem.h"
#include "Generated/Analytic/Analytic.h"
#include "Generated/Game/Game.h"
#include "Generated/State/State.h"
#include "ecs/ReactiveSystem.h"
#include "ecs/Signal.h"
#include "ecs/Systems.h"

namespace Core::Analytics {

// Records every focus and pause change as a short-lived Analytic entity.
class InitializeAnalyticsSystem final : public ecs::IInitializeSystem {
public:
    explicit InitializeAnalyticsSystem(ecs::ContextT<AnalyticEntity>& context);
    // The handlers go with the system: the application's events outlive any world.
    ~InitializeAnalyticsSystem() override;
    InitializeAnalyticsSystem(const InitializeAnalyticsSystem&) = delete;
    InitializeAnalyticsSystem& operator=(const InitializeAnalyticsSystem&) = delete;

    void Initialize() override;

private:
    ecs::ContextT<AnalyticEntity>& _context;
    ecs::Signal<bool>::Id _focusHandler = 0;
    ecs::Signal<bool>::Id _pauseHandler = 0;
};

// Base of the three level event builders: one level entity per pass in which its
// transition was collected, built from the user data and the defaults. The transition flag is
// gone by the time this runs; the collection is what counts.
class GameLevelEventReactSystem : public Core::Extension::AcceptAllReactiveSystem<StateEntity> {
protected:
    GameLevelEventReactSystem(AnalyticContext& analyticContext, GameContext& gameContext,
                              StateContext& stateContext, const ecs::Matcher& transition);

    bool GetUserDataEntity(GameEntity*& userDataEntity) const;

    AnalyticContext& _analyticContext;
    ecs::Group<GameEntity>& _userDataGroup;
};

class GameLevelStartReactSystem final : public GameLevelEventReactSystem {
public:
    GameLevelStartReactSystem(AnalyticContext& analyticContext, GameContext& gameContext,
                              StateContext& stateContext);

protected:
    void ExecuteCollected(const std::vector<StateEntity*>& entities) override;
};

class GameLevelFinishWithWinReactSystem final : public GameLevelEventReactSystem {
public:
    GameLevelFinishWithWinReactSystem(AnalyticContext& analyticContext, GameContext& gameContext,
                                      StateContext& stateContext);

protected:
    void ExecuteCollected(const std::vector<StateEntity*>& entities) override;
};

class GameLevelFinishWithLooseReactSystem final : public GameLevelEventReactSystem {
public:
    GameLevelFinishWithLooseReactSystem(AnalyticContext& analyticContext, GameContext& gameContext,
                                        StateContext& stateContext);

protected:
    void ExecuteCollected(const std::vector<StateEntity*>& entities) override;
};

// The analytics flow: level start and finish events handed to the publisher's adapter.
class AnalyticSystems final : public ecs::Systems {
public:
    AnalyticSystems(AnalyticContext& analyticContext, GameContext& gameContext,
                    StateContext& stateContext);
};

}  // namespace Core::Analytics

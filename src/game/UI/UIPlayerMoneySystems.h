#pragma once

#include <vector>

#include "Core/Extension/AcceptAllReactiveSystem.h"
#include "Generated/Game/Game.h"
#include "Generated/State/State.h"
#include "Generated/Ui/Ui.h"
#include "ecs/ReactiveSystem.h"
#include "ecs/Systems.h"

namespace UI {

// Main menu or play: every money display is asked to show.
class UIPlayerMoneyShowReactSystem final
    : public Core::Extension::AcceptAllReactiveSystem<StateEntity> {
public:
    UIPlayerMoneyShowReactSystem(StateContext& stateContext, UiContext& uiContext);

protected:
    // A transition handled a pass late has lost its flag by then and still counts.
    void ExecuteCollected(const std::vector<StateEntity*>& entities) override;

private:
    ecs::Group<UiEntity>& _uiPlayerMoneyGroup;
};

// Defeat, victory or loading: every money display is asked to hide.
class UIPlayerMoneyHideReactSystem final
    : public Core::Extension::AcceptAllReactiveSystem<StateEntity> {
public:
    UIPlayerMoneyHideReactSystem(StateContext& stateContext, UiContext& uiContext);

protected:
    void ExecuteCollected(const std::vector<StateEntity*>& entities) override;

private:
    ecs::Group<UiEntity>& _uiPlayerMoneyGroup;
};

// Copies the user's money onto every money display.
class UIPlayerMoneyValueReactSystem final : public ecs::ReactiveSystem<GameEntity> {
public:
    UIPlayerMoneyValueReactSystem(GameContext& gameContext, UiContext& uiContext);
    using ecs::ReactiveSystem<GameEntity>::Execute;

protected:
    bool Filter(GameEntity& entity) override { return entity.isUserData(); }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    ecs::Group<UiEntity>& _uiPlayerMoneyGroup;
};

class UIPlayerMoneySystems final : public ecs::Systems {
public:
    UIPlayerMoneySystems(GameContext& gameContext, StateContext& stateContext,
                         UiContext& uiContext);
};

}  // namespace UI

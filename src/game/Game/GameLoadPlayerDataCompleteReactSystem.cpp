/*
 * Reacts to a successful data load on a game entity that passes the user-data filter, and creates
 * one level entity carrying the load-next-level event.
 */
#include "Game/GameLoadPlayerDataCompleteReactSystem.h"

GameLoadPlayerDataCompleteReactSystem::GameLoadPlayerDataCompleteReactSystem(
    GameContext& context, LevelContext& levelContext)
    : ecs::ReactiveSystem<GameEntity>(context.CreateCollector(GameMatcher::LoadingDataSuccessful())),
      _levelContext(levelContext) {}

void GameLoadPlayerDataCompleteReactSystem::Execute(const std::vector<GameEntity*>&) {
    // One request however many entities were gathered.
    _levelContext.CreateEntity()->eventLoadNextGameLevel(true);
}

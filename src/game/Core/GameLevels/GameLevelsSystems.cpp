/*
 * Replaces the standing level on request. StartLoadGameLevelSystem answers a load request by
 * destroying the entities marked for level cleanup and raising a completion entity;
 * CompleteLoadGameLevelSystem consumes that entity, asks the load rule for a template and builds
 * it through LevelSchema. The two are coupled through the completion entity, not by direct calls.
 * The load rule sits on the current-level entity, which is made at construction and given its rule
 * at initialisation, so both must come before the first load.
 */
#include "Core/GameLevels/GameLevelsSystems.h"

#include <exception>
#include <memory>
#include <string>

#include "ContentError.h"
#include "Core/Configs/ConfigsCatalogsManager.h"
#include "Core/Configs/GameConfigs.h"
#include "Core/GameLevels/LevelSchema.h"
#include "Services/GameLevelsLoadRule/RandomLoopedChainGameLevelsLoadRule.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/Scene.h"

namespace Core::GameLevels {

namespace {

void DestroyAll(ecs::Group<GameEntity>& group) {
    for (GameEntity* e : group.GetEntities()) {
        // An entity may already have been destroyed by the time its turn comes, for instance by a
        // handler of an earlier one.
        if (e->isEnabled()) e->Destroy();
    }
}

}  // namespace

InitializeGameLevelsSystem::InitializeGameLevelsSystem(GameContext& gameContext)
    : _gameContext(gameContext) {
    _gameContext.isStaticCurrentGameLevel(true);
}

void InitializeGameLevelsSystem::Initialize() {
    const auto& levels = Configs::ConfigsCatalogsManager::GetConfig<GameLevelsConfig>().GameLevels();
    _gameContext.currentGameLevelEntity()->AddGameLevelsLoadRule(
        std::make_shared<Services::GameLevelsLoadRule::RandomLoopedChainGameLevelsLoadRule>(levels));
}

CompleteLoadGameLevelSystem::CompleteLoadGameLevelSystem(GameContext& gameContext,
                                                         LevelContext& levelContext)
    : _gameContext(gameContext),
      _cleanUpGameLevelCompletedEventGroup(
          levelContext.GetGroup(LevelMatcher::CleanUpGameLevelCompleted())),
      _levelCleanupGroup(gameContext.GetGroup(GameMatcher::GameLevelCleanup())) {}

void CompleteLoadGameLevelSystem::Execute() {
    const auto completed = _cleanUpGameLevelCompletedEventGroup.GetEntities();
    if (completed.empty()) return;
    // One level stands at a time: any number of completions build it once.
    Load();
    // Reached after a failed load as well, since Load catches std::exception: a broken level is
    // reported once and not retried on each pass.
    for (LevelEntity* e : completed) {
        if (e->isEnabled()) e->Destroy();
    }
}

void CompleteLoadGameLevelSystem::Load() {
    // Declared outside the try block so that the handler can tell how far the load got.
    GameEntity* entity = nullptr;
    engine::GameObject* instance = nullptr;
    try {
        const int index = _gameContext.userDataEntity()->userDataCurrentGameLevel().value;
        const engine::Prefab& level =
            _gameContext.currentGameLevelEntity()->gameLevelsLoadRule().value->GetNextLevel(index);
        entity = _gameContext.CreateEntity();
        instance = &engine::Engine::current().scene().Instantiate(level);
        auto* schema = instance->GetComponent<LevelSchema>();
        if (schema == nullptr) {
            throw std::runtime_error(ContentError("Level template", level.path(),
                                                  "no LevelSchema on its root",
                                                  "the level is not loaded"));
        }
        // The instance bears the template's own name.
        if (!level.roots().empty()) schema->GameObjectName(level.roots().front().name);
        schema->Init(*entity);
    } catch (const std::exception& e) {
        // A failed load ends here: whatever was built for it goes, the error is
        // written once, and no level stands until the next request.
        engine::Debug::LogError(e.what());
        // The sweep takes what was already marked for cleanup, the level's own entity included
        // once its view is bound. The two tests after it cover the rest: a template without
        // LevelSchema, for example, leaves an instance and an unmarked entity.
        DestroyAll(_levelCleanupGroup);
        if (instance != nullptr && !instance->isDestroyed()) engine::Object::Destroy(*instance);
        if (entity != nullptr && entity->isEnabled()) entity->Destroy();
    }
}

StartLoadGameLevelSystem::StartLoadGameLevelSystem(GameContext& gameContext,
                                                   LevelContext& levelContext)
    : _levelContexts(levelContext),
      _loadLevelGroup(levelContext.GetGroup(LevelMatcher::LoadNextGameLevel())),
      _levelCleanupGroup(gameContext.GetGroup(GameMatcher::GameLevelCleanup())),
      _completedGroup(levelContext.GetGroup(LevelMatcher::CleanUpGameLevelCompleted())) {}

void StartLoadGameLevelSystem::Execute() {
    for (LevelEntity* request : _loadLevelGroup.GetEntities()) {
        DestroyAll(_levelCleanupGroup);
        // Several requests in one pass build one level, not several.
        if (_completedGroup.count() == 0) {
            // With three requests in one pass the first raises the completion, and the other two
            // find the count at 1.
            _levelContexts.CreateEntity()->eventCleanUpGameLevelCompleted(true);
        }
        request->Destroy();
    }
}

GameLevelsSystems::GameLevelsSystems(GameContext& gameContext, LevelContext& levelContext) {
    Add(std::make_unique<InitializeGameLevelsSystem>(gameContext));
    // Placed ahead of StartLoadGameLevelSystem: run in that order, a request answered in one pass
    // is built in the next, after the old level's teardown.
    Add(std::make_unique<CompleteLoadGameLevelSystem>(gameContext, levelContext));
    Add(std::make_unique<StartLoadGameLevelSystem>(gameContext, levelContext));
}

}  // namespace Core::GameLevels

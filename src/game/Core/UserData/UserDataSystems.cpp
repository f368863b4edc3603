/*
 * Keeps the player's progress on a single user-data entity in the game context. The initialising
 * system creates that entity, fills in defaults and requests a load; a failed load is turned into
 * a save plus a success trigger, and success asks the application state for the main menu. From
 * then on the reactive systems update the level number, the start count and the play time as
 * levels start, end or restart. They fetch the entity without a null check, so the initialising
 * system has to come first.
 */
#include "Core/UserData/UserDataSystems.h"

#include <cmath>
#include <limits>

#include "engine/Time.h"

namespace Core::UserData {

namespace Counters {

std::int32_t NextGameLevelCount(std::int32_t count) {
    if (count == 2147483645)
        return 0;
    // Adding as unsigned avoids signed overflow, which is undefined: 2147483647 becomes
    // -2147483648 here.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(count) + 1u);
}

std::int32_t NextGameLevel(std::int32_t level) {
    return level == std::numeric_limits<std::int32_t>::max() ? level : level + 1;
}

std::int32_t WholeSeconds(float seconds) {
    // NaN has to be caught first, because it fails both comparisons below and would reach the
    // cast, which is undefined for it.
    if (std::isnan(seconds))
        return 0;
    const float truncated = std::trunc(seconds);
    // The bound is 2^31, which a float holds exactly; the largest 32-bit integer has no exact
    // float and would round up to it. Hence "at least" here, while below -2^31 itself is still a
    // valid result and passes on to the cast.
    if (truncated >= 2147483648.0f)
        return std::numeric_limits<std::int32_t>::max();
    if (truncated < -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(truncated);
}

std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    // Widened to 64 bits so the sum cannot overflow before it is compared: 2147483647 + 1 gives
    // 2147483648 and returns 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

}  // namespace Counters

namespace {

// Whole seconds since the level's start stamp.
void UpdatePlayTime(GameEntity& user) {
    // The same component holds the start stamp before this call and the elapsed seconds after it:
    // a stamp of 100 read at 163.7 leaves 63.
    const float elapsed =
        engine::Time::unscaledTime() - static_cast<float>(user.userDataGameLevelPlayTime().value);
    user.ReplaceUserDataGameLevelPlayTime(Counters::WholeSeconds(elapsed));
}

}  // namespace

UserDataInitializeSystem::UserDataInitializeSystem(GameContext& gameContext)
    : _gameContext(gameContext) {
    // Setting the flag brings the entity into being already at construction, because Initialize
    // adds components to it without checking that it exists.
    _gameContext.isUserData(true);
}

void UserDataInitializeSystem::Initialize() {
    GameEntity* user = _gameContext.userDataEntity();
    user->AddDataKey("playerData");
    user->AddUserDataMoney(0);
    user->AddUserDataCurrentScore(0);
    user->AddUserDataTotalScore(0);
    user->AddUserDataCurrentGameLevel(0);
    user->AddUserDataGameLevelCount(0);
    user->AddUserDataGameLevelLoop(1);
    user->AddUserDataGameLevelProgress(0);
    user->AddUserDataGameLevelPlayTime(0);
    // Raised last, so that whatever answers the load request finds every component present with
    // its default.
    user->systemTriggerLoadData(true);
}

UserDataLoadFailedSystem::UserDataLoadFailedSystem(GameContext& gameContext)
    : ecs::ReactiveSystem<GameEntity>(
          gameContext.CreateCollector(GameMatcher::LoadingDataFailed())) {}

void UserDataLoadFailedSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) {
        // The save stores the values Initialize set; the success trigger then sends a failed load
        // down the same path as a good one, to UserDataLoadCompleteSystem.
        e->systemTriggerSaveData(true);
        e->systemTriggerLoadingDataSuccessful(true);
    }
}

UserDataLoadCompleteSystem::UserDataLoadCompleteSystem(GameContext& gameContext,
                                                       StateContext& stateContext)
    : ecs::ReactiveSystem<GameEntity>(
          gameContext.CreateCollector(GameMatcher::LoadingDataSuccessful())),
      _stateContext(stateContext) {}

void UserDataLoadCompleteSystem::Execute(const std::vector<GameEntity*>&) {
    // The collected entities are not looked at: a batch of any size asks for the main menu once.
    _stateContext.appStateEntity()->transitionMainMenu(true);
}

StartPlayGameLevelReactSystem::StartPlayGameLevelReactSystem(GameContext& gameContext)
    : Core::Extension::AcceptAllReactiveSystem<GameEntity>(
          gameContext.CreateCollector(GameMatcher::GameStarted())),
      _gameContext(gameContext) {}

void StartPlayGameLevelReactSystem::ExecuteCollected(const std::vector<GameEntity*>&) {
    GameEntity* user = _gameContext.userDataEntity();
    user->ReplaceUserDataGameLevelCount(
        Counters::NextGameLevelCount(user->userDataGameLevelCount().value));
    // Stores the clock itself as the stamp that UpdatePlayTime later subtracts. Dropping the
    // fraction can lengthen the result slightly: a start at 10.9 is stamped 10, so a reading at
    // 12.0 gives 2.
    user->ReplaceUserDataGameLevelPlayTime(Counters::WholeSeconds(engine::Time::unscaledTime()));
    user->ReplaceUserDataGameLevelProgress(0);
    user->systemTriggerSaveData(true);
}

UserWonTheGameReactSystem::UserWonTheGameReactSystem(StateContext& stateContext,
                                                     GameContext& gameContext)
    : Core::Extension::AcceptAllReactiveSystem<StateEntity>(
          stateContext.CreateCollector(StateMatcher::Victory())),
      _gameContext(gameContext) {}

void UserWonTheGameReactSystem::ExecuteCollected(const std::vector<StateEntity*>&) {
    GameEntity* user = _gameContext.userDataEntity();
    user->ReplaceUserDataCurrentGameLevel(
        Counters::NextGameLevel(user->userDataCurrentGameLevel().value));
    // The level and the time are both updated before the save is requested, so the request finds
    // the finished values.
    UpdatePlayTime(*user);
    user->systemTriggerSaveData(true);
}

UserFailedTheGameLevelReactSystem::UserFailedTheGameLevelReactSystem(StateContext& stateContext,
                                                                     GameContext& gameContext)
    : Core::Extension::AcceptAllReactiveSystem<StateEntity>(
          stateContext.CreateCollector(StateMatcher::Defeat())),
      _gameContext(gameContext) {}

void UserFailedTheGameLevelReactSystem::ExecuteCollected(const std::vector<StateEntity*>&) {
    // A defeat leaves the level number as it is and requests no save here.
    UpdatePlayTime(*_gameContext.userDataEntity());
}

UserRestartCurrentGameLevelReactSystem::UserRestartCurrentGameLevelReactSystem(
    StateContext& stateContext, GameContext& gameContext)
    : Core::Extension::AcceptAllReactiveSystem<StateEntity>(
          stateContext.CreateCollector(StateMatcher::Restart())),
      _gameContext(gameContext) {}

void UserRestartCurrentGameLevelReactSystem::ExecuteCollected(const std::vector<StateEntity*>&) {
    GameEntity* user = _gameContext.userDataEntity();
    // Re-set with its own value: its listeners and collectors hear it again.
    user->ReplaceUserDataCurrentGameLevel(user->userDataCurrentGameLevel().value);
    UpdatePlayTime(*user);
}

UserDataSystems::UserDataSystems(GameContext& gameContext, StateContext& stateContext) {
    // The first constructor creates the entity the others work on, and the failed-load system is
    // added ahead of the completion system whose trigger it raises.
    Add(std::make_unique<UserDataInitializeSystem>(gameContext));
    Add(std::make_unique<UserDataLoadFailedSystem>(gameContext));
    Add(std::make_unique<UserDataLoadCompleteSystem>(gameContext, stateContext));
    Add(std::make_unique<StartPlayGameLevelReactSystem>(gameContext));
    Add(std::make_unique<UserWonTheGameReactSystem>(stateContext, gameContext));
    Add(std::make_unique<UserFailedTheGameLevelReactSystem>(stateContext, gameContext));
    Add(std::make_unique<UserRestartCurrentGameLevelReactSystem>(stateContext, gameContext));
}

}  // namespace Core::UserData

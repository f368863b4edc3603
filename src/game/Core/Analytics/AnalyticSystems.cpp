/*
 * Turns game state transitions into level events and application focus and pause changes into
 * Analytic entities. The start, win and defeat systems share one path: find the user data entity,
 * fill a set of level values from it and from the defaults, and write them to a new entity flagged
 * as start or finish. When there is no user data entity, no level event is made. The Trellik
 * systems come last in the group, after the builders whose entities they follow.
 */
#include "Core/Analytics/AnalyticSystems.h"

#include <memory>
#include <string>
#include <variant>

#include "Adapters/AnalyticsConfig.h"
#include "Core/Analytics/TrellikSystems.h"
#include "Core/GameCore.h"
#include "Core/UserData/UserDataSystems.h"

namespace Core::Analytics {

namespace {

using Adapters::AnalyticsConfig;
using DefaultsMap = AnalyticsConfig::EventGameLevelParameters::Map;

// Positions of the parameters in the defaults map.
enum Position {
    // These numbers index the defaults map directly, so they must follow the order in which that
    // map lists its entries.
    kNumber = 0,
    kName = 1,
    kCount = 2,
    kDiff = 3,
    kLoop = 4,
    kRandom = 5,
    kType = 6,
    kMode = 7,
    // The jump from 7 to 11 skips result, time and progress, which the builders set themselves and
    // do not read from the defaults.
    kContinue = 11,
};

// std::get throws std::bad_variant_access when the entry holds another type, so a position must
// match its entry in type as well as in order. The text variant below works the same way.
std::int32_t DefaultInt(const DefaultsMap& defaults, Position at) {
    return std::get<std::int32_t>(defaults[at].second);
}

std::string DefaultText(const DefaultsMap& defaults, Position at) {
    return std::get<std::string>(defaults[at].second);
}

// The twelve parameters in their fixed order.
struct LevelValues {
    // The member order matches the positions above: number is 0, mode is 7, result, time and
    // progress are 8 to 10, and continueForAd is 11.
    std::int32_t number = 0;
    std::string name;
    std::int32_t count = 0;
    std::string diff;
    std::int32_t loop = 0;
    bool random = false;
    std::string type;
    std::string mode;
    std::string result;
    std::int32_t time = 0;
    std::int32_t progress = 0;
    std::int32_t continueForAd = 0;
};

// The values of a level finish. Every user-data value is present in this system; one
// that is missing takes the default rather than failing the whole pass.
LevelValues FinishValues(const GameEntity& user, const DefaultsMap& defaults, std::string result) {
    LevelValues v;
    v.number = user.hasUserDataCurrentGameLevel() ? user.userDataCurrentGameLevel().value
                                                  : DefaultInt(defaults, kNumber);
    v.name = DefaultText(defaults, kName);
    v.count = user.hasUserDataGameLevelCount() ? user.userDataGameLevelCount().value
                                               : DefaultInt(defaults, kCount);
    v.diff = DefaultText(defaults, kDiff);
    // The default is taken even when the user has a loop value. The win system overwrites it
    // afterwards and the defeat system keeps it.
    v.loop = DefaultInt(defaults, kLoop);
    v.random = std::get<bool>(defaults[kRandom].second);
    v.type = DefaultText(defaults, kType);
    v.mode = DefaultText(defaults, kMode);
    v.result = std::move(result);
    // Time and progress fall back to a plain 0, not to an entry of the defaults map. Progress is
    // stored as a fraction and reported in percent: 0.756 becomes 75.6 and is sent as 75.
    v.time = user.hasUserDataGameLevelPlayTime() ? user.userDataGameLevelPlayTime().value : 0;
    // Truncated toward zero, saturating instead of overflowing.
    v.progress =
        user.hasUserDataGameLevelProgress()
            ? UserData::Counters::WholeSeconds(user.userDataGameLevelProgress().value * 100.0f)
            : 0;
    v.continueForAd = DefaultInt(defaults, kContinue);
    return v;
}

// The flag goes first, so the publisher reaction collects the entity; it runs later
// in the group, when all twelve parameters are there.
void CreateLevelEntity(AnalyticContext& context, bool start, LevelValues v) {
    AnalyticEntity* e = context.CreateEntity();
    // Exactly one of the two flags is set, and it decides whether the entity counts as a start or
    // a finish.
    if (start) {
        e->isGameLevelStart(true);
    } else {
        e->isGameLevelFinish(true);
    }
    // The values arrive by copy or move, so the texts can be moved out of them here without
    // touching anything the caller still uses.
    e->AddGameLevelNumber(v.number);
    e->AddGameLevelName(std::move(v.name));
    e->AddGameLevelCount(v.count);
    e->AddGameLevelDiff(std::move(v.diff));
    e->AddGameLevelLoop(v.loop);
    e->AddGameLevelRandom(v.random);
    e->AddGameLevelType(std::move(v.type));
    e->AddGameLevelMode(std::move(v.mode));
    e->AddGameLevelResult(std::move(v.result));
    e->AddGameLevelTime(v.time);
    e->AddGameLevelProgress(v.progress);
    e->AddGameLevelContinueForAd(v.continueForAd);
}

}  // namespace

InitializeAnalyticsSystem::InitializeAnalyticsSystem(ecs::ContextT<AnalyticEntity>& context)
    : _context(context) {}

// Both handlers capture this object, so they must be disconnected before it goes. An id of 0 means
// that Initialize never connected that handler.
InitializeAnalyticsSystem::~InitializeAnalyticsSystem() {
    if (_focusHandler != 0)
        GameCore::AppFocus().Disconnect(_focusHandler);
    if (_pauseHandler != 0)
        GameCore::AppPause().Disconnect(_pauseHandler);
}

void InitializeAnalyticsSystem::Initialize() {
    // The check makes a second Initialize harmless: connecting twice would create two entities for
    // one focus change, and the first id would be lost and never disconnected.
    if (_focusHandler == 0) {
        // Each change gets an entity of its own, so a loss and a return of focus between two
        // passes are both kept.
        _focusHandler = GameCore::AppFocus().Connect(
            [this](bool focus) { _context.CreateEntity()->AddApplicationFocusTovraEvent(focus); });
    }
    if (_pauseHandler == 0) {
        _pauseHandler = GameCore::AppPause().Connect(
            [this](bool pause) { _context.CreateEntity()->AddApplicationPauseTovraEvent(pause); });
    }
}

// The group takes an entity that has any one of the listed components, not all of them. That is
// why the builders ask for each value with its own has call before reading it.
GameLevelEventReactSystem::GameLevelEventReactSystem(AnalyticContext& analyticContext,
                                                     GameContext& gameContext,
                                                     StateContext& stateContext,
                                                     const ecs::Matcher& transition)
    : AcceptAllReactiveSystem(stateContext.CreateCollector(transition)),
      _analyticContext(analyticContext),
      _userDataGroup(gameContext.GetGroup(GameMatcher::AnyOf(
          {GameMatcher::UserData(), GameMatcher::UserDataCurrentGameLevel(),
           GameMatcher::UserDataGameLevelCount(), GameMatcher::UserDataGameLevelProgress(),
           GameMatcher::UserDataGameLevelPlayTime()}))) {}

// Returns the first entity of the group and ignores further ones. On an empty group the pointer is
// set to null and the result is false, so callers must test the result before using the pointer.
bool GameLevelEventReactSystem::GetUserDataEntity(GameEntity*& userDataEntity) const {
    const std::vector<GameEntity*> entities = _userDataGroup.GetEntities();
    if (entities.empty()) {
        userDataEntity = nullptr;
        return false;
    }
    userDataEntity = entities.front();
    return true;
}

GameLevelStartReactSystem::GameLevelStartReactSystem(AnalyticContext& analyticContext,
                                                     GameContext& gameContext,
                                                     StateContext& stateContext)
    : GameLevelEventReactSystem(analyticContext, gameContext, stateContext, StateMatcher::Game()) {}

// The collected state entities are not looked at; that the transition was collected is enough. The
// values are filled here and not through FinishValues, because a start differs in its loop,
// result, time, progress and continueForAd.
void GameLevelStartReactSystem::ExecuteCollected(const std::vector<StateEntity*>&) {
    GameEntity* user = nullptr;
    if (!GetUserDataEntity(user))
        return;
    AnalyticsConfig::EventGameLevelParameters parameters;
    const DefaultsMap& defaults = *parameters.Dummy();

    LevelValues v;
    v.number = user->hasUserDataCurrentGameLevel() ? user->userDataCurrentGameLevel().value
                                                   : DefaultInt(defaults, kNumber);
    v.name = DefaultText(defaults, kName);
    v.count = user->hasUserDataGameLevelCount() ? user->userDataGameLevelCount().value
                                                : DefaultInt(defaults, kCount);
    v.diff = DefaultText(defaults, kDiff);
    // A start reports the user's own loop when there is one, as a win does.
    v.loop = user->hasUserDataGameLevelLoop() ? user->userDataGameLevelLoop().value
                                              : DefaultInt(defaults, kLoop);
    v.random = std::get<bool>(defaults[kRandom].second);
    v.type = DefaultText(defaults, kType);
    v.mode = DefaultText(defaults, kMode);
    v.result = "start";
    v.time = 0;
    v.progress = 0;
    // A fixed 0, while the finish events take this value from the defaults.
    v.continueForAd = 0;
    CreateLevelEntity(_analyticContext, true, std::move(v));
}

GameLevelFinishWithWinReactSystem::GameLevelFinishWithWinReactSystem(
    AnalyticContext& analyticContext, GameContext& gameContext, StateContext& stateContext)
    : GameLevelEventReactSystem(analyticContext, gameContext, stateContext,
                                StateMatcher::Victory()) {}

void GameLevelFinishWithWinReactSystem::ExecuteCollected(const std::vector<StateEntity*>&) {
    GameEntity* user = nullptr;
    if (!GetUserDataEntity(user))
        return;
    AnalyticsConfig::EventGameLevelParameters parameters;
    const DefaultsMap& defaults = *parameters.Dummy();

    // Everything except the loop comes from the shared finish values.
    LevelValues v = FinishValues(*user, defaults, "win");
    // Replaces the default loop set by FinishValues. A user with loop 2 is reported with 2 on a
    // win, and with the default on a defeat.
    if (user->hasUserDataGameLevelLoop())
        v.loop = user->userDataGameLevelLoop().value;
    CreateLevelEntity(_analyticContext, false, std::move(v));
}

GameLevelFinishWithLooseReactSystem::GameLevelFinishWithLooseReactSystem(
    AnalyticContext& analyticContext, GameContext& gameContext, StateContext& stateContext)
    : GameLevelEventReactSystem(analyticContext, gameContext, stateContext,
                                StateMatcher::Defeat()) {}

void GameLevelFinishWithLooseReactSystem::ExecuteCollected(const std::vector<StateEntity*>&) {
    // Follows the win path, but takes the finish values unchanged.
    GameEntity* user = nullptr;
    if (!GetUserDataEntity(user))
        return;
    AnalyticsConfig::EventGameLevelParameters parameters;
    const DefaultsMap& defaults = *parameters.Dummy();

    // A loss reports the default loop.
    CreateLevelEntity(_analyticContext, false, FinishValues(*user, defaults, "loose"));
}

AnalyticSystems::AnalyticSystems(AnalyticContext& analyticContext, GameContext& gameContext,
                                 StateContext& stateContext)
    : ecs::Systems("AnalyticSystems") {
    // Only connects the application events; it needs neither the user data nor the state context.
    Add(std::make_unique<InitializeAnalyticsSystem>(analyticContext));
    Add(std::make_unique<GameLevelStartReactSystem>(analyticContext, gameContext, stateContext));
    Add(std::make_unique<GameLevelFinishWithWinReactSystem>(analyticContext, gameContext,
                                                            stateContext));
    Add(std::make_unique<GameLevelFinishWithLooseReactSystem>(analyticContext, gameContext,
                                                              stateContext));
    // These have to stay behind the three builders, so that a level entity is complete before they
    // run and can be handled in the same pass.
    Add(std::make_unique<Trellik::InitializeTrellikSystem>(analyticContext));
    Add(std::make_unique<Trellik::TrellikGameLevelStartReactSystem>(analyticContext));
    Add(std::make_unique<Trellik::TrellikGameLevelFinishReactSystem>(analyticContext));
}

}  // namespace Core::Analytics

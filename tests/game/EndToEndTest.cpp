// Whole levels of the shipped content, played headlessly through the buttons and the
// joystick by the autoplay driver, from the start button to victory or defeat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Core/Configs/ConfigsCatalogsManager.h"
#include "Core/Configs/GameConfigs.h"
#include "Core/GameLevels/LevelSchema.h"
#include "Game/HelView.h"
#include "autoplay/Autoplay.h"
#include "engine/Json.h"
#include "engine/Rigidbody.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "game/Core/CoreTestSupport.h"

namespace {

using app::Autoplay;
using app::AutoplayGoal;
using coretest::World;

// The saved form of a user at a level index.
std::string UserAt(int levelIndex) {
    return R"({"Core.UserData.UserDataCurrentGameLevelComponent":)" + std::to_string(levelIndex) +
           R"(,"Core.UserData.UserDataGameLevelCountComponent":0,)"
           R"("Core.UserData.UserDataMoneyComponent":0,)"
           R"("Core.UserData.UserDataTotalScoreComponent":0})";
}

int StoredInt(const std::string& key) {
    const auto stored = engine::Json::Parse(World::Stored());
    if (!stored)
        return -1;
    const engine::Json* value = stored->Find(key);
    return value != nullptr && value->isInteger() ? static_cast<int>(value->GetInt64()) : -1;
}

int StoredLevelIndex() {
    return StoredInt("Core.UserData.UserDataCurrentGameLevelComponent");
}

std::string LevelName(World& world) {
    for (auto* schema : world.engine().scene().FindObjectsOfType<Core::GameLevels::LevelSchema>())
        return schema->GameObjectName();
    return "";
}

// A run of the shipped game with a driver and a per-pass observer.
class Play {
public:
    Play(AutoplayGoal goal, int levels) : autoplay(world.engine(), goal, levels) {}

    void Start() {
        world.LoadMain();
        autoplay.onState = [this](const std::string& state) { states.push_back({pass, state}); };
    }

    // Runs passes until the driver is done or `limit` passes have run; `each` sees every
    // pass after it ran.
    template <typename F>
    void Until(int limit, F&& each) {
        for (int i = 0; i < limit && !autoplay.finished(); ++i) {
            autoplay.BeforeFrame();
            ++pass;
            world.Pass();
            each();
        }
    }
    void Until(int limit) {
        Until(limit, [] {});
    }

    // The pass in which `state` was last heard, or -1.
    int PassOf(const std::string& state) const {
        int found = -1;
        for (const auto& [p, s] : states)
            if (s == state)
                found = p;
        return found;
    }

    World world{World::Assets::Game};
    Autoplay autoplay;
    int pass = 0;
    std::vector<std::pair<int, std::string>> states;
};

// Enemy deaths as they happen, by cause: a trap kind, or the turret (no reason).
struct Deaths {
    std::set<GameEntity*> seen;
    std::map<std::string, int> byCause;
    int lastDeathPass = -1;

    void Observe(GameContext& game, int pass) {
        for (GameEntity* e : game.GetGroup(GameMatcher::Enemy()).GetEntities()) {
            if (!(e->hasUnitDead() && e->unitDead().value) || seen.count(e) != 0)
                continue;
            seen.insert(e);
            lastDeathPass = pass;
            if (!e->hasReasonDead()) {
                ++byCause["Turret"];
                continue;
            }
            static const char* const kNames[] = {"Spear", "Stone", "Saw", "Fire"};
            ++byCause[kNames[static_cast<int>(e->reasonDead().value)]];
        }
    }
};

GameEntity* ThePlayer(GameContext& game) {
    const auto players = game.GetGroup(GameMatcher::Player()).GetEntities();
    return players.empty() ? nullptr : players.front();
}

TEST(EndToEndTest, TheArenaIsWonWithEveryTrapTheTurretTheSaveZonesAndTheHelicopter) {
    Play play(AutoplayGoal::Win, 1);
    World::Store(UserAt(1));  // the arena, second in the list
    play.Start();
    GameContext& game = play.world.contexts().game();

    // Through the two overlapping save zones first: B only, both, A only, both, B only.
    const std::vector<engine::Vector3> zones = {
        {-1.5f, 1, -6}, {-3.75f, 1, -6}, {-6.0f, 1, -6}, {-3.75f, 1, -6}, {-1.5f, 1, -6}};
    const std::vector<bool> protectedAt = {true, true, false, true, false};
    play.autoplay.WalkFirst(zones);

    Deaths deaths;
    std::vector<bool> savedAtArrival;
    std::size_t walked = 0;
    bool contactWhileSafe = false;
    bool chaseWhileSafe = false;
    float helicopterStartY = NAN;
    int helicopterFirstMovePass = -1;
    int victoryPass = -1;
    int indexBefore = -1;
    std::vector<int> indexByPass;
    std::vector<int> storedByPass;
    HelView* helicopter = nullptr;

    play.Until(60 * 240, [&] {
        if (LevelName(play.world) != "Level02")
            return;
        if (helicopter == nullptr) {
            auto found = play.world.engine().scene().FindObjectsOfType<HelView>();
            if (!found.empty()) {
                helicopter = found.front();
                helicopterStartY = helicopter->transform().position().y;
            }
        }
        deaths.Observe(game, play.pass);
        if (GameEntity* player = ThePlayer(game)) {
            if (play.autoplay.walked() > walked) {
                walked = play.autoplay.walked();
                savedAtArrival.push_back(player->isSaveZone());
            }
            if (player->isSaveZone()) {
                if (player->hasCountCollision() && player->countCollision().value != 0)
                    contactWhileSafe = true;
                const engine::Vector3 at = player->rigidbody().value->position();
                for (GameEntity* e : game.GetGroup(GameMatcher::Enemy()).GetEntities()) {
                    const engine::Vector3 d = e->rigidbody().value->position() - at;
                    const float reach =
                        Core::Configs::ConfigsCatalogsManager::GetConfig<GameConfig>()
                            ._DistanceActivateMoveToPlayer;
                    if (e->isActivateMove() && d.magnitude() < reach)
                        chaseWhileSafe = true;
                }
            }
        }
        if (helicopter != nullptr && helicopterFirstMovePass < 0 &&
            helicopter->transform().position().y < helicopterStartY)
            helicopterFirstMovePass = play.pass;
        indexByPass.push_back(game.userDataEntity()->userDataCurrentGameLevel().value);
        storedByPass.push_back(StoredLevelIndex());
        if (victoryPass < 0 && play.PassOf("Victory") > 0) {
            victoryPass = play.pass;
            indexBefore = indexByPass.back();
        }
    });
    // Two more passes: the index moves, then it is written.
    for (int i = 0; i < 2; ++i) {
        ++play.pass;
        play.world.Pass();
        indexByPass.push_back(game.userDataEntity()->userDataCurrentGameLevel().value);
        storedByPass.push_back(StoredLevelIndex());
    }

    ASSERT_TRUE(play.autoplay.finished()) << "the arena was not won in time";
    ASSERT_EQ(play.autoplay.results().size(), 1u);
    EXPECT_TRUE(play.autoplay.results().front().won);
    EXPECT_EQ(play.autoplay.results().front().level, "Level02");

    for (const char* cause : {"Spear", "Stone", "Saw", "Fire", "Turret"})
        EXPECT_GT(deaths.byCause[cause], 0) << cause << " killed nobody";
    EXPECT_EQ(static_cast<int>(deaths.seen.size()),
              game.currentGameLevelEntity()->allEnemyOnLevel().value);
    EXPECT_EQ(game.currentGameLevelEntity()->nowEnemyOnLevel().value,
              game.currentGameLevelEntity()->allEnemyOnLevel().value);

    EXPECT_EQ(savedAtArrival, protectedAt);
    EXPECT_FALSE(contactWhileSafe);
    EXPECT_FALSE(chaseWhileSafe);

    // The helicopter waited for the last kill, then came down.
    ASSERT_GT(helicopterFirstMovePass, 0);
    // A kill in a trap or by the turret is seen by the win check of the same pass.
    EXPECT_EQ(helicopterFirstMovePass, deaths.lastDeathPass);

    // Victory in pass M; the index is one more in M+1 and written in M+2.
    const int m = play.PassOf("Victory");
    ASSERT_GT(m, 0);
    const auto at = [&](int pass) {
        return pass - (play.pass - static_cast<int>(indexByPass.size())) - 1;
    };
    EXPECT_EQ(indexBefore, 1);
    EXPECT_EQ(indexByPass.at(at(m)), 1);
    EXPECT_EQ(indexByPass.at(at(m + 1)), 2);
    EXPECT_EQ(storedByPass.at(at(m + 1)), 1);
    EXPECT_EQ(storedByPass.at(at(m + 2)), 2);
}

TEST(EndToEndTest, TheFirstLevelIsLostAtTheConfiguredIntervalAndNothingIsSavedAfterTheDeath) {
    Play play(AutoplayGoal::Lose, 1);
    play.Start();
    GameContext& game = play.world.contexts().game();
    const GameConfig& config = Core::Configs::ConfigsCatalogsManager::GetConfig<GameConfig>();

    std::vector<std::pair<int, float>> hits;  // pass, hit points after
    float lastHp = NAN;
    std::string storedAtStart;
    play.Until(60 * 120, [&] {
        GameEntity* user = game.userDataEntity();
        if (play.PassOf("Game") > 0 && storedAtStart.empty() && play.pass > play.PassOf("Game") + 1)
            storedAtStart = World::Stored();
        if (!user->hasHp())
            return;
        const float hp = user->hp().value;
        if (!std::isnan(lastHp) && hp < lastHp)
            hits.push_back({play.pass, hp});
        lastHp = hp;
    });
    ASSERT_TRUE(play.autoplay.finished()) << "the level was not lost in time";
    ASSERT_EQ(play.autoplay.results().size(), 1u);
    EXPECT_FALSE(play.autoplay.results().front().won);
    EXPECT_EQ(play.autoplay.results().front().level, "Level01");

    // Every hit costs the configured amount, at least the configured interval apart.
    ASSERT_GE(hits.size(), 2u);
    const double dt = play.world.engine().frameDelta();
    for (std::size_t i = 1; i < hits.size(); ++i) {
        const double gap = (hits[i].first - hits[i - 1].first) * dt;
        EXPECT_GE(gap + 1e-6, config._DelayDownEachHp) << "hit " << i;
    }
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const float before = i == 0 ? config._startHpPlayer : hits[i - 1].second;
        EXPECT_FLOAT_EQ(before - hits[i].second, config._GetHpPlayerByEnemy) << "hit " << i;
    }
    EXPECT_LE(hits.back().second, 0.0f);
    // Death in the pass of the last hit: the defeat and the player gone.
    EXPECT_EQ(play.PassOf("Defeat"), hits.back().first);
    EXPECT_EQ(ThePlayer(game), nullptr);

    // The level start saved (one level played); nothing is written after the death.
    EXPECT_EQ(StoredInt("Core.UserData.UserDataGameLevelCountComponent"), 1);
    const std::string atDefeat = World::Stored();
    EXPECT_EQ(atDefeat, storedAtStart);
    play.world.Passes(30);
    EXPECT_EQ(World::Stored(), atDefeat);
    EXPECT_EQ(game.userDataEntity()->userDataCurrentGameLevel().value, 0);
}

TEST(EndToEndTest, RestartReplaysTheLostLevelAndCompleteMovesToTheNext) {
    Play play(AutoplayGoal::Lose, 1);
    play.Start();
    play.Until(60 * 120);
    ASSERT_TRUE(play.autoplay.finished());
    ASSERT_FALSE(play.autoplay.results().front().won);
    ASSERT_EQ(LevelName(play.world), "Level01");

    // Restart from the defeat screen: the same level again, then won.
    play.states.clear();
    play.autoplay.Continue(AutoplayGoal::Win, 1);
    play.Until(60 * 180);
    ASSERT_TRUE(play.autoplay.finished());
    ASSERT_EQ(play.autoplay.results().size(), 2u);
    EXPECT_TRUE(play.autoplay.results().back().won);
    EXPECT_EQ(play.autoplay.results().back().level, "Level01");
    ASSERT_GT(play.PassOf("Restart"), 0);
    EXPECT_LE(play.PassOf("Restart"), play.PassOf("MainMenu"));
    EXPECT_LT(play.PassOf("MainMenu"), play.PassOf("Game"));

    // Complete from the victory screen: the next level in the list stands in the menu.
    play.states.clear();
    play.autoplay.Continue(AutoplayGoal::Win, 1);
    for (int i = 0; i < 10 && play.PassOf("MainMenu") < 0; ++i) {
        play.autoplay.BeforeFrame();
        ++play.pass;
        play.world.Pass();
    }
    ASSERT_GT(play.PassOf("CompleteLevel"), 0);
    ASSERT_GT(play.PassOf("MainMenu"), 0);
    play.world.Pass();
    EXPECT_EQ(LevelName(play.world), "Level02");
    EXPECT_EQ(play.world.contexts().game().userDataEntity()->userDataCurrentGameLevel().value, 1);
}

// A saved index inside the list gives that level; past it, a reusable one; and the chain
// deals every reusable level once per cycle.
TEST(EndToEndTest, ASavedIndexContinuesInsideTheListAndDealsReusableLevelsPastIt) {
    struct Case {
        int index;
        std::set<std::string> allowed;
    };
    const std::vector<Case> cases = {{0, {"Level01"}},
                                     {1, {"Level02"}},
                                     {3, {"Level04"}},
                                     {4, {"Level02", "Level04"}},
                                     {57, {"Level02", "Level04"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        World world{World::Assets::Game};
        World::Store(UserAt(c.index));
        world.LoadMain();
        world.Passes(3);
        EXPECT_EQ(c.allowed.count(LevelName(world)), 1u) << LevelName(world);
    }

    // Past the list, the index moving on one by one: both reusable levels in two deals.
    World world{World::Assets::Game};
    World::Store(UserAt(4));
    world.LoadMain();
    world.Passes(3);
    GameContext& game = world.contexts().game();
    std::vector<std::string> dealt = {LevelName(world)};
    for (int index = 5; index <= 8; ++index) {
        game.userDataEntity()->ReplaceUserDataCurrentGameLevel(index);
        world.contexts().level().CreateEntity()->eventLoadNextGameLevel(true);
        world.Passes(2);
        dealt.push_back(LevelName(world));
    }
    for (std::size_t cycle = 0; cycle + 1 < dealt.size(); cycle += 2) {
        EXPECT_NE(dealt[cycle], dealt[cycle + 1]) << "deal " << cycle;
    }
    // The same index again (a restart) gives the same level.
    world.contexts().level().CreateEntity()->eventLoadNextGameLevel(true);
    world.Passes(2);
    EXPECT_EQ(LevelName(world), dealt.back());
}

}  // namespace

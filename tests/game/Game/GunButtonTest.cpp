// Gun buttons and gun views: the gun's entity, the switching cycle and the muzzle effects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/ButtonGunView.h"
#include "Game/GunView.h"
#include "engine/Animator.h"
#include "engine/Debug.h"
#include "engine/Object.h"
#include "engine/ParticleSystem.h"
#include "engine/Prefab.h"
#include "engine/Renderer.h"
#include "game/Game/TrapTestSupport.h"

namespace {

using traptest::Field;
using Frames = std::vector<int>;

// A gun five units from its button, wired as a level template wires them.
struct Gun {
    // Plain pointers that own nothing, so a Gun can be returned by value. Once a test destroys one
    // of the objects, the matching pointer must not be followed after the next pass.
    ButtonGunView* button = nullptr;
    GunView* gun = nullptr;
    engine::Animator* animator = nullptr;
    engine::ParticleSystem* muzzle = nullptr;
    engine::Renderer* renderer = nullptr;
};

// The interval of 0.3 and the radius of 4 are set before the first pass, because the button's
// start copies them from the view into the gun's entity, where the first test reads them back.
GunView& MakeGunView(Field& field, const std::string& name) {
    engine::GameObject& object = field.Object(name, {5, 0, 0});
    GunView& gun = object.AddComponent<GunView>();
    gun._delayBulletBullet = 0.3f;
    gun._radiusActivate = 4;
    return gun;
}

// The times are whole numbers of 1/8 s frames: 0.5 s is 4 frames, 0.75 s is 6. This lets the tests
// below name exact frames for each change. A null gun is allowed and gives a button with no gun.
ButtonGunView& MakeButton(Field& field, GunView* gun) {
    engine::GameObject& object = field.Zone("GunButton");
    ButtonGunView& button = object.AddComponent<ButtonGunView>();
    button._delayActivateTrap = 0.5f;
    button._timeActiveTrap = 0.75f;
    button._coolDownActivate = 0.5f;
    // Without a gun the reference stays unset, which is the state that the test of a button
    // without a gun needs.
    if (gun != nullptr)
        button._gunView = engine::RefTo(*gun);
    return button;
}

// Builds the view first, since the button, its animator list and its model all refer to objects
// that must exist by then. Nothing runs until the test calls a pass, so a test can still change
// the wiring.
Gun MakeGun(Field& field) {
    Gun gun;
    gun.gun = &MakeGunView(field, "Gun");
    gun.animator = &gun.gun->gameObject().AddComponent<engine::Animator>();
    engine::GameObject& muzzle = field.Object("Muzzle", {5, 1, 0}, &gun.gun->transform());
    // The muzzle starts inactive, so a test can tell that the shot itself switched the object on.
    muzzle.SetActive(false);
    gun.muzzle = &muzzle.AddComponent<engine::ParticleSystem>();
    // The first entry is left empty on purpose: a shot has to step over an unset reference and
    // still reach the real effect behind it.
    gun.gun->_allPsShoot = {engine::Ref<engine::ParticleSystem>(), engine::RefTo(*gun.muzzle)};

    gun.button = &MakeButton(field, gun.gun);
    gun.renderer = &gun.button->gameObject().AddComponent<engine::Renderer>();
    gun.button->_allAnimGun = {engine::RefTo(*gun.animator)};
    gun.button->_model =
        engine::RefTo(field.Object("Model", {0, 0.5f, 0}, &gun.button->transform()).transform());
    return gun;
}

// Picks the frame numbers of the Play calls for one state out of the animator's call record. Calls
// of another kind or for another state are passed over, and a state that was not played gives an
// empty list.
std::vector<int> PlayFrames(const engine::Animator& animator, const std::string& state) {
    std::vector<int> frames;
    for (const auto& call : animator.calls()) {
        if (call.kind == engine::AnimatorCall::Kind::Play && call.name == state)
            frames.push_back(call.frame);
    }
    return frames;
}

// Runs frames and notes when the gun went on and off and the button became busy and ready.
struct Cycle {
    // Each list holds the frames at which something changed, not the frames during which it
    // lasted. A gun that is on from frame 4 to 9 gives one entry in onAt, 4, and one in offAt, 10.
    Frames onAt, offAt, busyAt, readyAt, soundAt;
};

// Compares the state after each pass with the state after the pass before. The first comparison is
// against off, not busy and no sounds, so a change made in the very first pass is recorded too.
Cycle RunGun(Field& field, const Gun& gun, int frames) {
    Cycle cycle;
    bool on = false;
    bool busy = false;
    int sounds = 0;
    for (int i = 0; i < frames; ++i) {
        // Read before the pass, so a change is filed under the frame in which it happened; the
        // first pass of a fresh field is frame 0.
        const int frame = Field::Frame();
        field.Pass();
        // Fetched anew after each pass, because the button has no entity before its start and
        // loses it when the entity is destroyed. A missing entity counts as a gun that is off.
        GameEntity* entity = gun.button->_gunEntity;
        const bool nowOn = entity != nullptr && entity->turretActivate().value;
        if (nowOn != on)
            (nowOn ? cycle.onAt : cycle.offAt).push_back(frame);
        on = nowOn;
        if (gun.button->activateTrap != busy) {
            busy = gun.button->activateTrap;
            (busy ? cycle.busyAt : cycle.readyAt).push_back(frame);
        }
        // The request count is a running total, so a rise marks the frame of a new request. Two
        // requests in one frame would give a single entry.
        const int nowSounds = field.SoundRequests(Field::audio().PulemetMusic());
        if (nowSounds != sounds)
            cycle.soundAt.push_back(frame);
        sounds = nowSounds;
    }
    return cycle;
}

// A single pass is enough for the button's start to create the entity and fill it from the view.
// The gun must begin switched off with no reload time spent; switching on is left to the cycle.
TEST(GunButtonTest, StartMakesTheGunsEntityThroughItsView) {
    Field field;
    Gun gun = MakeGun(field);
    field.Pass();
    GameEntity* entity = gun.button->_gunEntity;
    ASSERT_NE(entity, nullptr);
    // Button and view must hold the same entity: the button switches it on and off while the view
    // listens to its shots.
    EXPECT_EQ(entity, gun.gun->gameEntity());
    EXPECT_TRUE(entity->isTurret());
    EXPECT_TRUE(entity->isGameLevelCleanup());
    ASSERT_TRUE(entity->hasTurretActivate());
    EXPECT_FALSE(entity->turretActivate().value);
    EXPECT_FLOAT_EQ(entity->timeReloading().value, 0.3f);
    EXPECT_FLOAT_EQ(entity->activateSearching().value, 4.0f);
    EXPECT_FLOAT_EQ(entity->nowTimeReloading().value, 0.0f);
    EXPECT_EQ(entity->transform().value.get(), &gun.gun->transform());
    EXPECT_TRUE(entity->hasShootEventListener());
    EXPECT_TRUE(entity->hasTargetEnemyTransformListener());
}

// The frames add up from the times in MakeButton: busy at 0, on at 0 + 4, off at 4 + 6 = 10, ready
// at 10 + 4 = 14, busy again at 14 + 4 = 18 and on at 22. The second switch-off would fall on
// frame 28, past the 24 frames run, hence the single entry in offAt.
TEST(GunButtonTest, BySelfTheGunIsSwitchedOnAndOffInCycles) {
    Field field;
    Field::config()._buttonIsTrigger = false;
    Gun gun = MakeGun(field);
    // Frames of 1/8 s: on 0.5 s after the start for 0.75 s, ready 0.5 s after that, the next
    // cycle after the 0.5 s cool-down.
    const Cycle cycle = RunGun(field, gun, 24);
    EXPECT_EQ(cycle.busyAt, (Frames{0, 18}));
    EXPECT_EQ(cycle.onAt, (Frames{4, 22}));
    EXPECT_EQ(cycle.offAt, (Frames{10}));
    EXPECT_EQ(cycle.readyAt, (Frames{14}));
    // The sound goes with the switch-on, while the animation below goes with the start of the
    // cycle, four frames earlier.
    EXPECT_EQ(cycle.soundAt, (Frames{4, 22}));
    EXPECT_EQ(PlayFrames(*gun.animator, "Activate"), (Frames{0, 18}));
    // The run stops after frame 23, inside the second cycle, so the button still shows its busy
    // material.
    EXPECT_EQ(gun.renderer->sharedMaterial(), field.busy);
}

// Stops after frame 17, the last ready one, since the next cycle would turn the button busy again
// at frame 18.
TEST(GunButtonTest, TheButtonShowsBusyWhileItsCycleRuns) {
    Field field;
    Field::config()._buttonIsTrigger = false;
    Gun gun = MakeGun(field);
    for (int frame = 0; frame < 18; ++frame) {
        field.Pass();
        SCOPED_TRACE(frame);
        EXPECT_EQ(gun.renderer->sharedMaterial(), frame < 14 ? field.busy : field.ready);
    }
}

// With the trigger the cycle starts at frame 1 instead of 0, and every later step moves with it:
// on at 5, off at 11, ready at 15. A player who is still standing there starts the next cycle at
// 16, one frame after ready, without the four frames of waiting seen when the button runs by
// itself.
TEST(GunButtonTest, OnlyAStandingPlayerStartsACycleWhenTheButtonWaitsForTheTrigger) {
    struct Case {
        const char* name;
        bool player;
        Frames busyAt;
    };
    const Case cases[] = {{"the player stays on it", true, {1, 16}},
                          {"a body tagged Player with no entity", false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh field for each case sets the frame count back to 0 and leaves no body from the
        // case before.
        Field field;
        Field::config()._buttonIsTrigger = true;
        Gun gun = MakeGun(field);
        if (c.player)
            field.Player();
        else
            field.Body("Stray", "Player", {});
        const Cycle cycle = RunGun(field, gun, 18);
        EXPECT_EQ(cycle.busyAt, c.busyAt);
        if (c.player) {
            EXPECT_EQ(cycle.onAt, (Frames{5}));
            EXPECT_EQ(cycle.offAt, (Frames{11}));
            EXPECT_EQ(cycle.readyAt, (Frames{15}));
        }
    }
}

// The flag is set by hand between passes, so the count does not depend on the gun finding a
// target. The pass without a new flag shows that one shot is not played twice, and the last one
// that a later shot plays the effect again.
TEST(GunButtonTest, EveryShotPlaysTheMuzzleEffectsOnce) {
    Field field;
    Gun gun = MakeGun(field);
    field.Pass();
    GameEntity& entity = *gun.button->_gunEntity;
    entity.isShootEvent(true);
    field.Pass();
    EXPECT_TRUE(gun.muzzle->gameObject().activeSelf());
    EXPECT_TRUE(gun.muzzle->isPlaying());
    EXPECT_EQ(gun.muzzle->playCount(), 1);
    EXPECT_FALSE(entity.isShootEvent()) << "the shot is cleared at the end of the pass";
    field.Pass();
    EXPECT_EQ(gun.muzzle->playCount(), 1);
    entity.isShootEvent(true);
    field.Pass();
    EXPECT_EQ(gun.muzzle->playCount(), 2);
}

// The entity outlives its view here, so the view has to take its listeners off the entity when it
// goes. A listener left behind would be called by the next shot.
TEST(GunButtonTest, AGunViewGoneBeforeItsEntityNoLongerListens) {
    Field field;
    Gun gun = MakeGun(field);
    field.Pass();
    // Taken before the view is destroyed; from then on the test goes through the entity alone.
    GameEntity& entity = *gun.button->_gunEntity;
    engine::Object::Destroy(gun.gun->gameObject());
    field.Pass();
    EXPECT_FALSE(entity.hasShootEventListener());
    EXPECT_FALSE(entity.hasTargetEnemyTransformListener());
    entity.isShootEvent(true);
    field.Pass();  // would call into the freed view
}

// Once the entity is gone, the button must forget it. Its cycle is still running and reaches the
// switch-on at frame 4, where a stale pointer would switch on whichever new entity had taken the
// old place.
TEST(GunButtonTest, AButtonOutlivingItsGunsEntityLeavesOtherEntitiesAlone) {
    Field field;
    Field::config()._buttonIsTrigger = false;
    Gun gun = MakeGun(field);
    field.Pass();
    gun.button->_gunEntity->Destroy();
    EXPECT_EQ(gun.button->_gunEntity, nullptr);
    // Asked before the next pass, while the destroyed object can still be queried.
    EXPECT_TRUE(gun.gun->gameObject().isDestroyed());
    std::vector<GameEntity*> others;
    for (int i = 0; i < 3; ++i)
        others.push_back(field.game.CreateEntity());  // reuse the slot
    RunGun(field, gun, 8);                            // past the switch-on
    for (GameEntity* other : others)
        EXPECT_FALSE(other->hasTurretActivate());
}

// A missing gun is reported, but it must not stop the button: the cycle goes on, and only the
// entity is left out.
TEST(GunButtonTest, AButtonWithoutAGunReportsItAndStillCycles) {
    Field field;
    Field::config()._buttonIsTrigger = false;
    ButtonGunView& button = MakeButton(field, nullptr);
    // Counted before the first pass, because that is when a button with a gun would create its
    // entity.
    const int entities = field.game.count();
    engine::LogCapture log;
    field.Pass();
    const auto errors = log.messages(engine::LogType::Error);
    // Ends the test when there is no error, since front() on an empty list is undefined.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(),
              "ButtonGunView 'GunButton': _gunView is not set; this button runs no gun");
    EXPECT_EQ(field.game.count(), entities);
    EXPECT_EQ(button._gunEntity, nullptr);
    field.Passes(4);
    // One pass and four more cover frames 0 to 4, and frame 4 is the switch-on, so exactly one
    // sound has been asked for.
    EXPECT_EQ(field.SoundRequests(Field::audio().PulemetMusic()), 1);
    EXPECT_TRUE(log.messages(engine::LogType::Exception).empty());
}

// The first button to start gets the gun. The second must end up without an entity and must not
// leave a spare one in the game, which is why the count may grow by one and no more.
TEST(GunButtonTest, AGunNamedByTwoButtonsBelongsToTheFirstAndLeaksNoEntity) {
    Field field;
    GunView& gun = MakeGunView(field, "Gun");
    ButtonGunView& first = MakeButton(field, &gun);
    ButtonGunView& second = MakeButton(field, &gun);
    const int entities = field.game.count();
    engine::LogCapture log;
    field.Pass();
    ASSERT_NE(first._gunEntity, nullptr);
    EXPECT_EQ(second._gunEntity, nullptr);
    EXPECT_EQ(field.game.count(), entities + 1);
    EXPECT_EQ(gun.gameEntity(), first._gunEntity);
    int refusals = 0;
    for (const std::string& error : log.messages(engine::LogType::Error)) {
        // The rfind from position 0 tests for a prefix. Both buttons have the same object name, so
        // the message cannot tell which one refused; the entity pointers above do that.
        if (error.rfind("ButtonGunView 'GunButton': ", 0) == 0 &&
            error.find("already linked") != std::string::npos)
            ++refusals;
    }
    EXPECT_EQ(refusals, 1);
}

// Numbers and references come from the template text alone, and no pass is run, so the fields are
// read as loaded. Each ref names the id of another part: 4 the particle system, 5 the gun view, 2
// the transform and 3 the animator.
TEST(GunButtonTest, ATemplateConfiguresTheGunAndItsButton) {
    Field field;
    auto prefab = engine::Prefab::FromText(R"({"type":"Prefab","objects":[
        {"id":1,"name":"Turret","transform":{"id":2},"components":[
            {"id":3,"type":"Animator"},
            {"id":4,"type":"ParticleSystem"},
            {"id":5,"type":"GunView","fields":{
                "_delayBulletBullet":0.25,"_radiusActivate":6.5,"_allPsShoot":[{"ref":4}]}},
            {"id":6,"type":"ButtonGunView","fields":{
                "_delayActivateTrap":0.8,"_timeActiveTrap":3.0,"_gunView":{"ref":5},
                "_coolDownActivate":1.0,"_speedDown":12.0,"_distacedown":0.15,
                "_model":{"ref":2},"_allAnimGun":[{"ref":3}]}}]}]})",
                                           "Test/Turret");
    engine::GameObject& object = engine::Object::Instantiate(*prefab);
    const auto* gun = object.GetComponent<GunView>();
    const auto* button = object.GetComponent<ButtonGunView>();
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_FLOAT_EQ(gun->_delayBulletBullet, 0.25f);
    EXPECT_FLOAT_EQ(gun->_radiusActivate, 6.5f);
    // The size is asserted first, because the next line indexes the list.
    ASSERT_EQ(gun->_allPsShoot.size(), 1u);
    EXPECT_EQ(gun->_allPsShoot[0].get(), object.GetComponent<engine::ParticleSystem>());
    EXPECT_FLOAT_EQ(button->_delayActivateTrap, 0.8f);
    EXPECT_FLOAT_EQ(button->_timeActiveTrap, 3.0f);
    EXPECT_EQ(button->_gunView.get(), gun);
    EXPECT_FLOAT_EQ(button->_coolDownActivate, 1.0f);
    EXPECT_FLOAT_EQ(button->_speedDown, 12.0f);
    EXPECT_FLOAT_EQ(button->_distacedown, 0.15f);
    EXPECT_EQ(button->_model.get(), &object.transform());
    ASSERT_EQ(button->_allAnimGun.size(), 1u);
    EXPECT_EQ(button->_allAnimGun[0].get(), object.GetComponent<engine::Animator>());
}

}  // namespace

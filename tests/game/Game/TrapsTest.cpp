// Trap buttons and their kill zones: the cycle, who starts it, who dies in the zone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/ButtonView.h"
#include "Game/DeadSquareView.h"
#include "Game/WeaponTrig.h"
#include "engine/Animator.h"
#include "engine/Debug.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/ParticleSystem.h"
#include "engine/Prefab.h"
#include "engine/Renderer.h"
#include "game/Game/TrapTestSupport.h"

namespace {

using traptest::Field;

// Runs trap buttons and kill zones in a headless level, one pass per frame of 1/8 s, and compares
// what they show with exact frame numbers. MakeTrap wires a button to a zone, an animator, an
// effect and a circle; Recorder then runs the passes and turns each change it sees into a frame
// number. The game config is reached through static accessors, so tests set it after constructing
// Field, which loads the catalogs, and before the first pass, in which a cycle may already start.
// The kill zone tests leave the button out and put units straight into a zone that is switched on.
struct Timing {
    float delay = 0.5f;    // press to fire
    float active = 0.75f;  // firing
    float off = 0.25f;     // switching off to ready
    float cool = 0.5f;     // ready to the next cycle, by itself
};

// A button at the origin and its trap ten units away, wired as a level template wires them.
struct Trap {
    ButtonView* button = nullptr;
    DeadSquareView* zone = nullptr;
    engine::BoxCollider* killCollider = nullptr;
    engine::Animator* animator = nullptr;
    engine::ParticleSystem* effect = nullptr;
    engine::Transform* model = nullptr;
    engine::Image* circle = nullptr;
    engine::Renderer* renderer = nullptr;
};

// Far enough from the button at the origin that, with boxes of side 2, a player on the button is
// outside the kill zone and an enemy in the zone is off the button.
constexpr engine::Vector3 kTrapAt{10, 0, 0};

// Builds the whole trap inside the field's scene and returns plain pointers into it, so a Trap
// must not be used after its Field is gone. Tests may still change the button's fields afterwards,
// as long as they do so before the first pass.
Trap MakeTrap(Field& field, TrapType type, Timing timing = {}) {
    Trap trap;
    engine::GameObject& zone = field.Object("KillZone", kTrapAt);
    trap.killCollider = &zone.AddComponent<engine::BoxCollider>();
    trap.killCollider->size({2, 2, 2});
    trap.killCollider->isTrigger(true);
    // Off until the cycle switches it on. Recorder also assumes this, since it starts from "not
    // firing" and would otherwise note a false change in its first pass.
    trap.killCollider->enabled(false);
    trap.zone = &zone.AddComponent<DeadSquareView>();
    trap.zone->_trapType = type;
    trap.animator = &zone.AddComponent<engine::Animator>();
    engine::GameObject& effect = field.Object("Effect", kTrapAt, &zone.transform());
    // Starts inactive, so an active effect object later on shows that the button itself activated
    // it.
    effect.SetActive(false);
    trap.effect = &effect.AddComponent<engine::ParticleSystem>();

    engine::GameObject& button = field.Zone("Button");
    trap.renderer = &button.AddComponent<engine::Renderer>();
    trap.model = &field.Object("Model", {0, 0.5f, 0}, &button.transform()).transform();
    trap.circle = &field.world.engine()
                       .scene()
                       .CreateUIObject("Circle", &button.transform())
                       .AddComponent<engine::Image>();
    // Empty at the outset; the circle test expects 0 in every frame up to and including the one
    // the cycle starts in.
    trap.circle->fillAmount(0);
    ButtonView& view = button.AddComponent<ButtonView>();
    view._delayActivateTrap = timing.delay;
    view._timeActiveTrap = timing.active;
    view._delayDActivateTrap = timing.off;
    view._coolDownActivate = timing.cool;
    // The list holds references to the base Collider, hence the explicit type for a box.
    view._allCollider = {engine::RefTo<engine::Collider>(*trap.killCollider)};
    view._allanimator = {engine::RefTo(*trap.animator)};
    view._activatePS = {engine::RefTo(*trap.effect)};
    view._model = engine::RefTo(*trap.model);
    view._deadView = engine::RefTo(*trap.zone);
    view._imageCircle = engine::RefTo(*trap.circle);
    trap.button = &view;
    return trap;
}

// Picks from the animator's call log the frames in which the state was played, in the order of the
// calls. Other kinds of call and other states are left out, and a state never played gives an
// empty list.
std::vector<int> PlayFrames(const engine::Animator& animator, const std::string& state) {
    std::vector<int> frames;
    for (const auto& call : animator.calls()) {
        if (call.kind == engine::AnimatorCall::Kind::Play && call.name == state)
            frames.push_back(call.frame);
    }
    return frames;
}

// Runs frames and notes, per frame, what the trap showed after it.
class Recorder {
public:
    // Takes the present number of sound requests as its base, so earlier ones are not noted. The
    // collider and the busy flag are assumed to be off, so construct it while the trap is idle. It
    // keeps references: field and trap must outlive it.
    Recorder(Field& field, const Trap& trap)
        : field_(field), trap_(trap), sounds_(field.AllSoundRequests()) {}

    std::vector<int> firedAt;    // the kill zone's colliders went on
    std::vector<int> stoppedAt;  // they went off
    std::vector<int> busyAt;     // a cycle began
    std::vector<int> readyAt;    // the button became idle
    std::vector<int> soundAt;    // a sound was requested

    void Pass() {
        // Read before the pass, because running the pass moves the counter on to the next frame.
        const int frame = Field::Frame();
        field_.Pass();
        // Only the state after the pass is compared with the last one noted, so a collider
        // switched on and off again within one pass would leave no entry.
        if (trap_.killCollider->enabled() != on_) {
            on_ = !on_;
            (on_ ? firedAt : stoppedAt).push_back(frame);
        }
        if (trap_.button->activateTrap != busy_) {
            busy_ = !busy_;
            (busy_ ? busyAt : readyAt).push_back(frame);
        }
        // Notes the frame once however many requests the pass added; tests that care about the
        // number ask the field for its counts.
        if (field_.AllSoundRequests() != sounds_) {
            sounds_ = field_.AllSoundRequests();
            soundAt.push_back(frame);
        }
    }
    void Passes(int count) {
        for (int i = 0; i < count; ++i)
            Pass();
    }

private:
    Field& field_;
    const Trap& trap_;
    int sounds_;
    bool on_ = false;
    bool busy_ = false;
};

using Frames = std::vector<int>;

// With the default timing a cycle lasts 2 s, or 16 frames: it starts in frame 0, fires in 4, stops
// in 10, is ready in 12 and starts again in 16. No player is needed because _buttonIsTrigger is
// off.
TEST(TrapButtonTest, BySelfTheTrapCyclesFromTheStartEveryFourPhases) {
    Field field;
    Field::config()._buttonIsTrigger = false;
    Trap trap = MakeTrap(field, TrapType::Spear);

    // Frames of 1/8 s: fire 0.5 s after the start, a cycle every 0.5 + 0.75 + 0.25 + 0.5 s.
    Recorder trace(field, trap);
    // Frames 0 to 39 end inside the third cycle. It has fired in frame 36 but would stop only in
    // 42, which is why there are three fires and two stops below.
    trace.Passes(40);
    EXPECT_EQ(trace.busyAt, (Frames{0, 16, 32}));
    EXPECT_EQ(trace.firedAt, (Frames{4, 20, 36}));
    EXPECT_EQ(trace.stoppedAt, (Frames{10, 26}));
    EXPECT_EQ(trace.readyAt, (Frames{12, 28}));
    EXPECT_EQ(trace.soundAt, (Frames{4, 20, 36}));
    // As many requests for the spear's clip as there were fires, so no other clip was asked for.
    EXPECT_EQ(field.SoundRequests(Field::audio().ViluMusic()), 3);
    EXPECT_EQ(PlayFrames(*trap.animator, "Active"), (Frames{0, 16, 32}));
    EXPECT_EQ(PlayFrames(*trap.animator, "DActive"), (Frames{10, 26}));
    EXPECT_EQ(trap.effect->playCount(), 3);
    // Frame 39 lies in the third firing phase, so the effect is still playing and the button still
    // shows the busy material.
    EXPECT_TRUE(trap.effect->isPlaying());
    EXPECT_EQ(trap.renderer->sharedMaterial(), field.busy);
}

TEST(TrapButtonTest, TheButtonShowsBusyUntilReadyAndTheEffectsFollowTheFire) {
    Field field;
    Field::config()._buttonIsTrigger = false;
    Trap trap = MakeTrap(field, TrapType::Saw);
    struct Step {
        int until;  // last frame of the phase
        bool busyMaterial;
        bool playing;
    };
    // The phases of one cycle at the default timing: waiting in frames 0 to 3, firing in 4 to 9,
    // switching off in 10 and 11, ready in 12 to 15. Frame 16 would begin the next cycle.
    const Step steps[] = {{3, true, false}, {9, true, true}, {11, true, false}, {15, false, false}};
    int frame = 0;
    for (const Step& step : steps) {
        // The frame counter lives outside both loops, so each step goes on where the one before
        // ended instead of starting at 0 again.
        for (; frame <= step.until; ++frame) {
            field.Pass();
            SCOPED_TRACE(frame);
            EXPECT_EQ(trap.renderer->sharedMaterial(),
                      step.busyMaterial ? field.busy : field.ready);
            EXPECT_EQ(trap.effect->isPlaying(), step.playing);
        }
    }
    // Without _doFire the effects stay active once they have fired.
    EXPECT_TRUE(trap.effect->gameObject().activeSelf());
}

// Runs the same cycle with and without _doFire. The effect list mixes a destroyed object, a
// working effect and an unset reference, and the zone reference is empty; the cycle must still
// keep its frames 4 and 12.
TEST(TrapButtonTest, AFireTrapPutsItsEffectsAwayAndEmptyEffectsOrZonesAreSkipped) {
    for (bool doFire : {false, true}) {
        SCOPED_TRACE(doFire);
        Field field;
        Field::config()._buttonIsTrigger = false;
        Trap trap = MakeTrap(field, TrapType::Fire);
        engine::GameObject& gone = field.Object("Gone");
        auto& goneEffect = gone.AddComponent<engine::ParticleSystem>();
        // The destroyed effect comes first, so the working one is reached only if the button gets
        // past it.
        trap.button->_activatePS = {engine::RefTo(goneEffect), engine::RefTo(*trap.effect),
                                    engine::Ref<engine::ParticleSystem>()};
        trap.button->_doFire = doFire;
        trap.button->_deadView = {};
        // Destroyed after the reference was taken, which leaves the button with a reference whose
        // target is gone, a different case from one that was never set.
        engine::Object::Destroy(gone);

        Recorder trace(field, trap);
        // Thirteen passes are frames 0 to 12, just enough to include the frame in which the button
        // becomes ready.
        trace.Passes(13);
        EXPECT_EQ(trace.firedAt, (Frames{4}));
        EXPECT_EQ(trace.readyAt, (Frames{12}));
        EXPECT_EQ(trap.effect->playCount(), 1);
        // Firing activates the effect's object. With _doFire it is inactive again by the end of
        // the cycle, without it the object stays active although it has stopped playing.
        EXPECT_EQ(trap.effect->gameObject().activeSelf(), !doFire);
        EXPECT_TRUE(trace.soundAt.empty()) << "an unset zone is silent";
    }
}

// The enemy stands in the zone from the start, while the collider is still off. It is touched
// first in frame 5, after the fire of frame 4, and dies in frame 6, the first frame in which it
// counts as staying.
TEST(TrapButtonTest, EachKindOfTrapKillsWithItsKindAndPlaysItsSound) {
    using Core::Audio::AudioConfig;
    struct Case {
        TrapType type;
        // A pointer to the accessor rather than a clip, so that the clip is looked up in the audio
        // config after the case's Field has loaded the catalogs.
        const AudioConfig::SoundClip& (AudioConfig::*sound)() const;  // none for fire
    };
    const Case cases[] = {{TrapType::Spear, &AudioConfig::ViluMusic},
                          {TrapType::Stone, &AudioConfig::MolotMusic},
                          {TrapType::Saw, &AudioConfig::SawMusic},
                          {TrapType::Fire, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Field field;
        Field::config()._buttonIsTrigger = false;
        Trap trap = MakeTrap(field, c.type);
        GameEntity& enemy = field.Enemy(kTrapAt);

        Recorder(field, trap)
            .Passes(6);  // the zone fires in frame 4, the enemy is inside from frame 5
        EXPECT_FALSE(enemy.hasUnitDead()) << "the zone kills those that stay, not who enter";
        // This seventh pass is frame 6, the first stay.
        field.Pass();
        ASSERT_TRUE(enemy.hasUnitDead());
        EXPECT_TRUE(enemy.unitDead().value);
        ASSERT_TRUE(enemy.hasReasonDead());
        EXPECT_EQ(enemy.reasonDead().value, c.type);
        // The total is checked as well as the clip, so a trap that also played another kind's
        // sound would fail, and so would a fire trap that made any sound.
        EXPECT_EQ(field.AllSoundRequests(), c.sound != nullptr ? 1 : 0);
        if (c.sound != nullptr) {
            EXPECT_EQ(field.SoundRequests((Field::audio().*c.sound)()), 1);
        }
    }
}

// A cycle once started runs to its end whether or not the player stays, and standing on the button
// meanwhile does not start another. Both cases must therefore give the same frames.
TEST(TrapButtonTest, AStandingPlayerStartsOneCycleAtATimeAndTheNextOnceReady) {
    struct Case {
        const char* name;
        bool stepsOffAndBack;  // leaves while firing, back while switching off
    };
    for (const Case& c : {Case{"stays on", false}, Case{"back while switching off", true}}) {
        SCOPED_TRACE(c.name);
        Field field;
        Field::config()._buttonIsTrigger = true;
        Trap trap = MakeTrap(field, TrapType::Spear);
        GameEntity& player = field.Player();
        Recorder trace(field, trap);
        // Moves are made before the pass of their frame. In the second case the player is gone
        // from frame 4, before the fire of frame 5, and is back in 12, between the stop in 11 and
        // the ready in 13, so the stay of frame 14 finds the player there in both cases.
        for (int frame = 0; frame < 20; ++frame) {
            if (c.stepsOffAndBack && frame == 4)
                Field::TransformOf(player).position({0, 0, 30});
            if (c.stepsOffAndBack && frame == 12)
                Field::TransformOf(player).position({});
            trace.Pass();
        }
        // The stay after the enter starts a cycle in frame 1: it fires 0.5 s later and is
        // ready 1.5 s later, in frame 13; the stay of frame 14 starts the next.
        EXPECT_EQ(PlayFrames(*trap.animator, "Active"), (Frames{1, 14}));
        EXPECT_EQ(trace.firedAt, (Frames{5, 18}));
        EXPECT_EQ(trace.readyAt, (Frames{13}));
    }
}

// Each case lacks something the start depends on: the entity, the player flag or the tag, and the
// enemy lacks both flag and tag. All of them stand on the button, where a proper player would
// start the cycle in frame 1, so ten passes are ample.
TEST(TrapButtonTest, OnlyTheLinkedPlayerStartsAButtonThatWaitsForTheTrigger) {
    struct Case {
        const char* name;
        void (*make)(Field&);
    };
    const Case cases[] = {
        {"a body tagged Player with no entity", [](Field& f) { f.Body("Stray", "Player", {}); }},
        {"an entity tagged Player that is not the player",
         [](Field& f) { f.Unit("Decoy", "Player", {}); }},
        {"the player's entity under another tag",
         [](Field& f) { f.Unit("Player", "Untagged", {}).isPlayer(true); }},
        {"an enemy", [](Field& f) { f.Enemy(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Field field;
        Field::config()._buttonIsTrigger = true;
        Trap trap = MakeTrap(field, TrapType::Spear);
        c.make(field);
        Recorder trace(field, trap);
        trace.Passes(10);
        EXPECT_TRUE(trace.busyAt.empty());
        EXPECT_TRUE(PlayFrames(*trap.animator, "Active").empty());
    }
}

TEST(TrapButtonTest, TheCircleFillsOverTheCycleAndStaysFullUntilTheNext) {
    struct Case {
        const char* name;
        bool trigger;
        int start;        // frame of the cycle's start
        float total;      // seconds the circle takes
        float afterFull;  // in the frame after it is full
    };
    const Case cases[] = {
        {"by itself, with the cool-down", false, 0, 2.0f, 0.0625f},  // the next cycle began
        {"by the player, without it", true, 1, 1.5f, 1.0f}};         // the next begins now
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Field field;
        Field::config()._buttonIsTrigger = c.trigger;
        Trap trap = MakeTrap(field, TrapType::Spear);
        if (c.trigger)
            field.Player();
        // The frame in which the circle reaches 1: 0 + 2.0 / 0.125 = 16 by itself, 1 + 1.5 / 0.125
        // = 13 with the player.
        const int full = c.start + static_cast<int>(c.total / traptest::kFrame);
        for (int frame = 0; frame <= full; ++frame) {
            field.Pass();
            SCOPED_TRACE(frame);
            // The share of the total that has passed since the start. In frame 8 of the first case
            // it is 8 * 0.125 / 2.0 = 0.5.
            const float filled =
                frame <= c.start
                    ? 0.0f
                    : static_cast<float>((frame - c.start) * traptest::kFrame / c.total);
            EXPECT_NEAR(trap.circle->fillAmount(), filled, 1e-5f);
        }
        // One frame past full tells the two apart: by itself the next cycle is already one frame
        // old, 0.125 / 2.0 = 0.0625, while with the player it only starts in this frame and the
        // circle still shows 1.
        field.Pass();
        EXPECT_NEAR(trap.circle->fillAmount(), c.afterFull, 1e-5f);
    }
}

TEST(TrapButtonTest, ThePressSinksTheModelForHalfTheTimeAndPutsItBack) {
    Field field;
    Field::config()._buttonIsTrigger = false;
    // Field sets the press time to 0, so a test that wants the model to move has to set its own.
    Field::config().buttonUpDown = 0.5f;
    Trap trap = MakeTrap(field, TrapType::Spear);
    trap.button->_speedDown = 4;  // half the way per frame of 1/8 s
    trap.button->_distacedown = 1;
    const engine::Vector3 rest = trap.model->position();
    // This pass starts the cycle and stores the model's resting place, from which the drops below
    // are measured.
    field.Pass();
    EXPECT_EQ(trap.button->_startButtonPosition, rest);
    // The first step covers half of the one unit down, and each later one halves what is left on
    // the way up. Halving alone would never arrive, it would leave 0.03125 in the last frame, so
    // the final 0 shows that the model is set back exactly.
    const float drops[] = {0.5f, 0.25f, 0.125f, 0.0625f, 0.0f};
    for (float drop : drops) {
        field.Pass();
        EXPECT_FLOAT_EQ(trap.model->position().y, rest.y - drop);
        EXPECT_FLOAT_EQ(trap.model->position().x, rest.x);
    }
}

// Covers zero and negative press times, for which there is no movement at all.
TEST(TrapButtonTest, WithoutAPressTimeTheModelIsOnlyPutBackAfterAFrame) {
    for (float upDown : {0.0f, -0.5f}) {
        SCOPED_TRACE(upDown);
        Field field;
        Field::config()._buttonIsTrigger = false;
        Field::config().buttonUpDown = upDown;
        Trap trap = MakeTrap(field, TrapType::Spear);
        trap.button->_speedDown = 4;
        trap.button->_distacedown = 1;
        const engine::Vector3 rest = trap.model->position();
        field.Pass();
        // Displaced by hand between the passes. Without this the model would be at rest anyway,
        // and the check below could not tell putting it back from doing nothing.
        trap.model->position({5, 5, 5});
        field.Pass();
        EXPECT_EQ(trap.model->position(), rest);
    }
}

// The button has no renderer, model, circle or zone, and its lists contain unset entries. Each
// missing part that is shown to the player is reported once, in the order listed, and the cycle
// goes on without it.
TEST(TrapButtonTest, MissingContentIsReportedAndTheTrapStillFires) {
    Field field;
    Field::config()._buttonIsTrigger = false;
    engine::GameObject& zone = field.Object("KillZone", kTrapAt);
    auto& collider = zone.AddComponent<engine::BoxCollider>();
    collider.enabled(false);
    auto& button = field.Object("BareButton").AddComponent<ButtonView>();
    button._delayActivateTrap = 0.25f;
    button._timeActiveTrap = 1;
    button._allCollider = {engine::RefTo<engine::Collider>(collider), {}};
    button._allanimator = {{}};
    // Capturing begins before the first pass, in which the reports are made, and lasts to the end,
    // so the final check for exceptions covers all three passes.
    engine::LogCapture log;
    field.Pass();
    const auto errors = log.messages(engine::LogType::Error);
    EXPECT_EQ(errors,
              (std::vector<std::string>{
                  "ButtonView 'BareButton': no renderer; its state is not shown",
                  "ButtonView 'BareButton': _model is not set; the button does not move",
                  "ButtonView 'BareButton': _imageCircle is not set; no cool-down is shown"}));
    field.Pass();
    field.Pass();
    // The delay of 0.25 s is two frames, so a cycle started in frame 0 fires in frame 2, the third
    // pass.
    EXPECT_TRUE(collider.enabled());
    EXPECT_TRUE(log.messages(engine::LogType::Exception).empty());
}

// A zone with its collider on from the start and no button, so whatever stays inside is judged in
// every pass. The zone belongs to the field's scene; the fixture only points at it.
class KillZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::GameObject& object = field.Zone("KillZone");
        zone = &object.AddComponent<DeadSquareView>();
        zone->_trapType = TrapType::Stone;
    }

    Field field;
    DeadSquareView* zone = nullptr;
};

// All cases share one field, so each has to empty the zone before the next. Two passes decide a
// case: the first is the enter, which kills nobody, the second the stay.
TEST_F(KillZoneTest, OnlyEnemiesThatStayDie) {
    struct Case {
        const char* name;
        GameEntity* (*make)(Field&);  // the unit, or none for a body without an entity
        bool dies;
    };
    const Case cases[] = {
        {"an enemy", [](Field& f) { return &f.Enemy(); }, true},
        {"an enemy tagged Player",
         [](Field& f) {
             // Flagged as an enemy but tagged as a player: the tag alone is enough to spare it.
             GameEntity* e = &f.Unit("Enemy", "Player", {});
             e->isEnemy(true);
             return e;
         },
         false},
        {"a dead enemy's collider",
         [](Field& f) {
             GameEntity* e = &f.Unit("Enemy", "EnemyDead", {});
             e->isEnemy(true);
             return e;
         },
         false},
        {"the player", [](Field& f) { return &f.Player(); }, false},
        {"a unit that is no enemy", [](Field& f) { return &f.Unit("Crate", "Untagged", {}); },
         false},
        {"a body with no entity",
         [](Field& f) -> GameEntity* {
             f.Body("Stray", "Untagged", {});
             return nullptr;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameEntity* unit = c.make(field);
        field.Pass();  // enters
        if (unit != nullptr) {
            EXPECT_FALSE(unit->hasUnitDead());
        }
        field.Pass();  // stays
        if (unit != nullptr) {
            EXPECT_EQ(unit->hasUnitDead() && unit->unitDead().value, c.dies);
            EXPECT_EQ(unit->hasReasonDead(), c.dies);
            if (c.dies) {
                EXPECT_EQ(unit->reasonDead().value, TrapType::Stone);
            }
            // Far outside the box, so the next case has the zone to itself.
            Field::TransformOf(*unit).position({0, 0, 50});
        }
        // A body without an entity is not returned by its case, so it is looked up by name. The
        // units have rigid bodies too and must not be destroyed here.
        for (auto* stray : field.world.engine().scene().FindObjectsOfType<engine::Rigidbody>()) {
            if (stray->gameObject().name() == "Stray")
                engine::Object::Destroy(stray->gameObject());
        }
        // Lets the zone run once with the unit gone before the next one is placed in it.
        field.Pass();
    }
}

// Counts the notifications rather than looking at the components, which would read the same after
// one death or several.
struct DeathRecorder : IReasonDeadListener, IUnitDeadListener {
    int reasons = 0;
    int deaths = 0;
    void OnReasonDead(GameEntity&, TrapType) override { ++reasons; }
    void OnUnitDead(GameEntity&, bool) override { ++deaths; }
};

// The first pass is only the enter. After that every stay sets the death again, although the enemy
// is dead already, and the listeners hear of each: after three stays both counters are at 3.
TEST_F(KillZoneTest, AnEnemyStayingInTheZoneIsReportedDeadOncePerPass) {
    GameEntity& enemy = field.Enemy();
    DeathRecorder recorder;
    enemy.AddReasonDeadListener(&recorder);
    enemy.AddUnitDeadListener(&recorder);
    field.Pass();
    for (int pass = 1; pass <= 3; ++pass) {
        field.Pass();
        EXPECT_EQ(recorder.reasons, pass);
        EXPECT_EQ(recorder.deaths, pass);
    }
}

TEST_F(KillZoneTest, ASwitchedOffZoneKillsNobody) {
    GameEntity& enemy = field.Enemy();
    // Switched off before the first pass, so the enemy never enters. Two passes would be enough to
    // kill it in a zone that is on.
    zone->GetComponent<engine::BoxCollider>()->enabled(false);
    field.Pass();
    field.Pass();
    EXPECT_FALSE(enemy.hasUnitDead());
}

// Checks that the field names and numbers of a template reach the views. Enum fields are written
// as numbers, here 2 for Saw and 1 for the spear weapon, so reordering those enums would change
// what existing templates mean.
TEST(TrapTypesTest, ATemplateConfiguresTheTrapViews) {
    Field field;
    auto prefab = engine::Prefab::FromText(R"({"type":"Prefab","objects":[
        {"id":1,"name":"Trap","transform":{"id":2},"components":[
            {"id":3,"type":"BoxCollider"},
            {"id":4,"type":"Animator"},
            {"id":5,"type":"ParticleSystem"},
            {"id":6,"type":"DeadSquareView","fields":{"_trapType":2}},
            {"id":7,"type":"ButtonView","fields":{
                "_delayActivateTrap":0.1,"_delayDActivateTrap":0.2,"_timeActiveTrap":0.3,
                "_coolDownActivate":0.4,"_allCollider":[{"ref":3}],"_allanimator":[{"ref":4}],
                "_activatePS":[{"ref":5}],"_doExplosive":true,"_doFire":true,"_speedDown":12.0,
                "_distacedown":0.15,"_model":{"ref":2},"_deadView":{"ref":6},
                "_imageCircle":null}},
            {"id":8,"type":"WeaponTrig","fields":{"_weapongive":1}}]}]})",
                                           "Test/Trap");
    engine::GameObject& object = engine::Object::Instantiate(*prefab);
    const auto* zone = object.GetComponent<DeadSquareView>();
    const auto* button = object.GetComponent<ButtonView>();
    const auto* weapon = object.GetComponent<WeaponTrig>();
    ASSERT_NE(zone, nullptr);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(zone->_trapType, TrapType::Saw);
    EXPECT_EQ(weapon->_weapongive, WhoWeapon::Spear);
    EXPECT_FLOAT_EQ(button->_delayActivateTrap, 0.1f);
    EXPECT_FLOAT_EQ(button->_delayDActivateTrap, 0.2f);
    EXPECT_FLOAT_EQ(button->_timeActiveTrap, 0.3f);
    EXPECT_FLOAT_EQ(button->_coolDownActivate, 0.4f);
    ASSERT_EQ(button->_allCollider.size(), 1u);
    // References are written as ids within the template and must lead to the new object's own
    // components, which is why they are compared with what GetComponent finds on the instance.
    EXPECT_EQ(button->_allCollider[0].get(), object.GetComponent<engine::BoxCollider>());
    ASSERT_EQ(button->_allanimator.size(), 1u);
    EXPECT_EQ(button->_allanimator[0].get(), object.GetComponent<engine::Animator>());
    ASSERT_EQ(button->_activatePS.size(), 1u);
    EXPECT_EQ(button->_activatePS[0].get(), object.GetComponent<engine::ParticleSystem>());
    EXPECT_TRUE(button->_doExplosive);
    EXPECT_TRUE(button->_doFire);
    EXPECT_FLOAT_EQ(button->_speedDown, 12.0f);
    EXPECT_FLOAT_EQ(button->_distacedown, 0.15f);
    // Id 2 is the object's transform, which has its id outside the component list but can be
    // referred to in the same way.
    EXPECT_EQ(button->_model.get(), &object.transform());
    EXPECT_EQ(button->_deadView.get(), zone);
    EXPECT_FALSE(button->_imageCircle);
}

}  // namespace

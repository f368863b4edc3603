// The game screen of the main scene, fed as gameplay feeds it: components replaced on the
// current-game-level and user-data entities, shown after the pass's Game event step.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Core/Configs/ConfigsCatalogsManager.h"
#include "Core/Configs/GameConfigs.h"
#include "UI/UIGameScreen.h"
#include "engine/Animator.h"
#include "engine/Canvas.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransformUtility.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "game/UI/UITestSupport.h"

namespace {

using engine::LogCapture;
using engine::LogType;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using Names = std::vector<std::string>;

// The screen's own lines among `lines`; the level's content may log of its own.
Names OfTheScreen(const Names& lines) {
    // A line counts as the screen's if it contains the class name anywhere. Order and duplicates
    // are kept, so a test can tell one report from a repeated one.
    Names own;
    for (const std::string& line : lines) {
        if (line.find("UIGameScreen") != std::string::npos)
            own.push_back(line);
    }
    return own;
}

// The main scene past start-up, with the game screen's parts found once.
class GameScreenWorld {
public:
    // The edit reaches the scene's JSON before the screen is built from it. Failures here throw,
    // because gtest's fatal assertions return from the function and cannot be used in a
    // constructor; gtest turns the exception into a failure of the test.
    explicit GameScreenWorld(const uitest::UiWorld::Edit& edit = {}) : ui(edit) {
        if (ui.core->systems() == nullptr)
            throw std::runtime_error("start-up failed: " + ui.core->startupError());
        screenObject = engine::RefTo(ui.Screen("GameScreen"));
        screen = engine::RefTo(*screenObject->GetComponent<UI::UIGameScreen>());
        counter = Part<engine::Text>("EnemyCounterLabel");
        killSlider = Part<engine::Slider>("KillSlider");
        staminaSlider = Part<engine::Slider>("StaminaSlider");
        enemyArrow = Object("Arrows/EnemyArrow");
        enemyIcon = Object("Arrows/EnemyArrow/EnemyArrowIcon");
        helicopterArrow = Object("Arrows/HelicopterArrow");
        helicopterIcon = Object("Arrows/HelicopterArrow/HelicopterArrowIcon");
        signal = Part<engine::Animator>("HelicopterSignal");
        // Loads the user data, builds the first level and opens the main menu.
        ui.world.Passes(3);
    }

    // Looked up at each call, so a test gets the entity that is current at that moment. It must
    // exist, since the pointer is dereferenced without a check.
    GameEntity& level() { return *ui.world.contexts().game().currentGameLevelEntity(); }
    GameEntity& user() { return ui.user(); }
    void Pass() { ui.world.Pass(); }

    // What the level build writes.
    void BuildLevel(int enemies) {
        // The total is written before the killed count is reset, and the pass comes last, so the
        // screen hears of the whole build in one step. The helicopter's arrow and signal are not
        // written here, and what they showed before therefore stays.
        level().ReplaceAllEnemyOnLevel(enemies);
        level().ReplaceNowEnemyOnLevel(0);
        level().ReplaceArrowHide(false);
        user().ReplaceStaminaRate(100.0f);
        Pass();
    }

    // Where a point of the scene shows on the screen, in pixels.
    Vector2 OnScreen(const engine::GameObject& object) {
        auto* canvas = ui.world.engine().scene().Find("UICanvas")->GetComponent<engine::Canvas>();
        return engine::RectTransformUtility::WorldToScreenPoint(canvas->eventCamera(),
                                                                object.transform().position());
    }

    // Declared first and so destroyed last, after the references below, which point into its
    // scene.
    uitest::UiWorld ui;
    engine::Ref<engine::GameObject> screenObject;
    engine::Ref<UI::UIGameScreen> screen;
    engine::Ref<engine::Text> counter;
    engine::Ref<engine::Slider> killSlider;
    engine::Ref<engine::Slider> staminaSlider;
    engine::Ref<engine::GameObject> enemyArrow;
    engine::Ref<engine::GameObject> enemyIcon;
    engine::Ref<engine::GameObject> helicopterArrow;
    engine::Ref<engine::GameObject> helicopterIcon;
    engine::Ref<engine::Animator> signal;

private:
    engine::Ref<engine::GameObject> Object(const std::string& path) {
        // The path starts at the screen's own transform and each slash steps down to a child, so
        // an object of the same name on another screen is not picked up.
        engine::Transform* found = screenObject->transform().Find(path);
        if (found == nullptr)
            throw std::runtime_error("the game screen has no " + path);
        return engine::RefTo(found->gameObject());
    }
    template <class T>
    engine::Ref<T> Part(const std::string& path) {
        T* part = Object(path)->template GetComponent<T>();
        if (part == nullptr)
            throw std::runtime_error(path + " has no such component");
        return engine::RefTo(*part);
    }
};

TEST(UIGameScreenTest, TheCounterAndTheKillSliderFollowTheLevelWhileTheScreenIsClosed) {
    struct Step {
        const char* what;
        int built;   // a level with this many enemies is built in the pass; -1: none
        int killed;  // then the killed count, -1: left alone
        const char* text;
        float sliderMax;
        float sliderValue;
    };
    // The rows share one world and run in order, so each starts from what the last one left. The
    // fourth row needs this: when its total of 2 arrives, the killed count is still 3, and only
    // the reset that follows brings the text to 0/2.
    const Step steps[] = {
        {"a level of 10", 10, -1, "0/10", 10, 0},
        {"one death", -1, 1, "1/10", 10, 1},
        {"three deaths", -1, 3, "3/10", 10, 3},
        // The total arrives before the reset of the killed count, which ends the pass.
        {"a level of 2 after three deaths", 2, -1, "0/2", 2, 0},
        {"all dead", -1, 2, "2/2", 2, 2},
        {"a level without enemies", 0, -1, "0/0", 0, 0},
    };
    GameScreenWorld w;
    // An inactive screen must still react to its listeners, so the whole table runs with the
    // screen closed.
    ASSERT_FALSE(w.screenObject->activeSelf()) << "the main menu is open";
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Zero is a real count here, as in the last row, so the test is for not negative; -1 alone
        // means the step is skipped.
        if (s.built >= 0)
            w.BuildLevel(s.built);
        if (s.killed >= 0) {
            w.level().ReplaceNowEnemyOnLevel(s.killed);
            w.Pass();
        }
        EXPECT_EQ(w.counter->text(), s.text);
        EXPECT_EQ(w.killSlider->maxValue(), s.sliderMax);
        EXPECT_EQ(w.killSlider->value(), s.sliderValue);
    }
}

TEST(UIGameScreenTest, EachArrowIsShownHiddenPlacedAndTurnedByItsOwnComponents) {
    // Member pointers let one test body run for both arrows. Each row names the opposite arrow as
    // other, so a setter wired to the wrong arrow shows up as the other one becoming active.
    struct Arrow {
        const char* name;
        void (GameEntity::*hide)(bool);
        void (GameEntity::*position)(const Vector3&);
        void (GameEntity::*rotation)(const Quaternion&);
        // These name members of the world and not objects, because every row builds a new world of
        // its own.
        engine::Ref<engine::GameObject> GameScreenWorld::*object;
        engine::Ref<engine::GameObject> GameScreenWorld::*icon;
        engine::Ref<engine::GameObject> GameScreenWorld::*other;  // left as it is
    };
    const Arrow arrows[] = {
        {"enemy", &GameEntity::ReplaceArrowHide, &GameEntity::ReplaceArrowPosition,
         &GameEntity::ReplaceArrowRotation, &GameScreenWorld::enemyArrow,
         &GameScreenWorld::enemyIcon, &GameScreenWorld::helicopterArrow},
        {"helicopter", &GameEntity::ReplaceArrowHideHel, &GameEntity::ReplaceArrowPositionHel,
         &GameEntity::ReplaceArrowRotationHel, &GameScreenWorld::helicopterArrow,
         &GameScreenWorld::helicopterIcon, &GameScreenWorld::enemyArrow},
    };
    for (const Arrow& a : arrows) {
        SCOPED_TRACE(a.name);
        // Out of play, where no gameplay system writes the arrows; the screen follows them
        // all the same.
        GameScreenWorld w;
        // The member access in a.object binds before the .* operator, so this picks the world's
        // reference that the row names. The setter calls below need their outer brackets, because
        // a call would otherwise bind before .* does.
        engine::GameObject& object = *(w.*a.object);
        engine::GameObject& icon = *(w.*a.icon);
        engine::GameObject& other = *(w.*a.other);
        EXPECT_FALSE(object.activeSelf()) << "hidden until gameplay asks";

        // True shows the arrow: the value is not inverted.
        (w.level().*a.hide)(true);
        // The three coordinates differ, so a swapped axis cannot pass unseen. The depth of 7.5 has
        // to arrive as well, since the icon takes the point as its world position.
        const Vector3 point{100.0f, 250.0f, 7.5f};
        const Quaternion turn = Quaternion::Euler(0.0f, 0.0f, 135.0f);
        (w.level().*a.position)(point);
        (w.level().*a.rotation)(turn);
        w.Pass();
        EXPECT_TRUE(object.activeSelf());
        EXPECT_FALSE(other.activeSelf());
        const Vector3 placed = icon.transform().position();
        EXPECT_NEAR(placed.x, point.x, 1e-3f);
        EXPECT_NEAR(placed.y, point.y, 1e-3f);
        EXPECT_NEAR(placed.z, point.z, 1e-3f);
        const Vector2 pixel = w.OnScreen(icon);
        EXPECT_NEAR(pixel.x, 100.0f, 0.01f) << "the screen point shows where it points";
        EXPECT_NEAR(pixel.y, 250.0f, 0.01f);
        // The angle between the rotations is compared and not their components, because a
        // quaternion and its negation describe the same turn.
        EXPECT_LT(Quaternion::Angle(icon.transform().rotation(), turn), 0.01f);

        // Hidden in every pass that writes false; placing it goes on while it is hidden.
        const Vector3 later{900.0f, 1700.0f, 3.0f};
        // The same false is written three times, so a handler that toggled the arrow would show it
        // again in the second pass. The point differs from the first one, which proves the hidden
        // icon still moves.
        for (int pass = 0; pass < 3; ++pass) {
            (w.level().*a.hide)(false);
            (w.level().*a.position)(later);
            w.Pass();
            EXPECT_FALSE(object.activeSelf());
        }
        EXPECT_NEAR(icon.transform().position().x, later.x, 1e-3f);
        EXPECT_NEAR(icon.transform().position().y, later.y, 1e-3f);

        // Nothing written: the last state stays.
        w.Pass();
        w.Pass();
        EXPECT_FALSE(object.activeSelf());
        EXPECT_NEAR(icon.transform().position().x, later.x, 1e-3f);
    }
}

TEST(UIGameScreenTest, TheHelicopterSignalPlaysWhileTheHelicopterComes) {
    GameScreenWorld w;
    EXPECT_EQ(w.signal->currentState(), "Stay");
    // Drops the calls recorded during start-up, so that the two counted below are those caused by
    // the two writes to HVisible.
    w.signal->ClearCalls();

    w.level().ReplaceHVisible(true);
    w.Pass();
    EXPECT_EQ(w.signal->currentState(), "HAnimation");
    // The helicopter's rise writes false.
    w.level().ReplaceHVisible(false);
    w.Pass();
    EXPECT_EQ(w.signal->currentState(), "Stay");
    ASSERT_EQ(w.signal->calls().size(), 2u);
    EXPECT_EQ(w.signal->calls()[0].name, "HAnimation");
    EXPECT_EQ(w.signal->calls()[1].name, "Stay");
}

TEST(UIGameScreenTest, ANewLevelKeepsTheHelicopterSignalAndArrowOfTheLevelLeft) {
    GameScreenWorld w;
    w.BuildLevel(3);
    // Leaves the level as it stands when its enemies are dead: 3 of 3 killed, the signal playing
    // and both arrows shown. The next build then has something to reset or to keep.
    w.level().ReplaceNowEnemyOnLevel(3);
    w.level().ReplaceHVisible(true);
    w.level().ReplaceArrowHideHel(true);
    w.level().ReplaceArrowHide(true);
    w.Pass();
    ASSERT_TRUE(w.helicopterArrow->activeSelf());

    // The build writes false to ArrowHide, which hides the enemy arrow, but writes neither
    // ArrowHideHel nor HVisible. The screen hears nothing about the helicopter and must not reset
    // it by itself.
    w.BuildLevel(5);
    EXPECT_EQ(w.counter->text(), "0/5");
    EXPECT_FALSE(w.enemyArrow->activeSelf()) << "the level's build hides the enemy arrow";
    EXPECT_TRUE(w.helicopterArrow->activeSelf());
    EXPECT_EQ(w.signal->currentState(), "HAnimation");
}

TEST(UIGameScreenTest, StaminaSetsOnlyTheStaminaSlidersMaximum) {
    // The scene's values, apart from what the screen sets.
    GameScreenWorld w([](engine::Json& scene) {
        // The edit gives the slider a maximum of 7 and a value of 3 in the scene. The maximum must
        // then be replaced by the configured stamina, while the value must still be 3 at the end,
        // which shows the screen left it alone.
        for (auto& [member, components] : uitest::ObjectNamed(scene, "StaminaSlider")->members()) {
            if (member != "components")
                continue;
            for (engine::Json& component : components.elements()) {
                if (component.at("type").GetString() == "Slider")
                    component.Set("fields", *engine::Json::Parse(R"({"maxValue": 7, "value": 3})"));
            }
        }
    });
    const float allStamina =
        Core::Configs::ConfigsCatalogsManager::GetConfig<GameConfig>()._allStaminaPlayer;
    // Guards the next check: with a configured maximum of 7, it would pass even if the screen had
    // set nothing.
    ASSERT_NE(allStamina, 7.0f);
    EXPECT_EQ(w.staminaSlider->maxValue(), allStamina);
    w.BuildLevel(4);
    w.level().ReplaceNowEnemyOnLevel(1);
    w.Pass();

    // Covers a middle value, empty and full. In none of them may the stamina slider's value move
    // from 3, nor the kill slider leave 1 of 4, which would happen if the rate were sent to the
    // wrong slider.
    for (float stamina : {42.0f, 0.0f, allStamina}) {
        SCOPED_TRACE(stamina);
        w.user().ReplaceStaminaRate(stamina);
        w.Pass();
        EXPECT_EQ(w.staminaSlider->maxValue(), allStamina);
        EXPECT_EQ(w.staminaSlider->value(), 3.0f);
        EXPECT_EQ(w.killSlider->maxValue(), 4.0f);
        EXPECT_EQ(w.killSlider->value(), 1.0f);
    }
}

// Whether `screen` is among an entity's listeners of one component.
template <class Listener, class Component>
bool Listens(const GameEntity& entity, bool (GameEntity::*has)() const,
             Component& (GameEntity::*get)() const, UI::UIGameScreen* screen) {
    // The listener component may be absent altogether, so its presence is asked first and the list
    // is read only after that.
    if (!(entity.*has)())
        return false;
    const auto& list = *(entity.*get)().value;
    // The screen implements several listener interfaces, and each base part can have its own
    // address. The cast gives the address that was stored for this interface; comparing the
    // screen's own pointer could miss it.
    return std::find(list.begin(), list.end(), static_cast<Listener*>(screen)) != list.end();
}

std::vector<std::string> ListenedTo(GameEntity& level, GameEntity& user, UI::UIGameScreen* s) {
    // Names are added in the order of the calls below, and the caller compares whole lists, so its
    // expected names must keep the same order. Nine components are read from the level entity and
    // StaminaRate from the user entity.
    std::vector<std::string> names;
    const auto note = [&names](bool listens, const char* name) {
        if (listens)
            names.push_back(name);
    };
    note(Listens<INowEnemyOnLevelListener>(level, &GameEntity::hasNowEnemyOnLevelListener,
                                           &GameEntity::nowEnemyOnLevelListener, s),
         "NowEnemyOnLevel");
    note(Listens<IAllEnemyOnLevelListener>(level, &GameEntity::hasAllEnemyOnLevelListener,
                                           &GameEntity::allEnemyOnLevelListener, s),
         "AllEnemyOnLevel");
    note(Listens<IArrowHideListener>(level, &GameEntity::hasArrowHideListener,
                                     &GameEntity::arrowHideListener, s),
         "ArrowHide");
    note(Listens<IArrowPositionListener>(level, &GameEntity::hasArrowPositionListener,
                                         &GameEntity::arrowPositionListener, s),
         "ArrowPosition");
    note(Listens<IArrowRotationListener>(level, &GameEntity::hasArrowRotationListener,
                                         &GameEntity::arrowRotationListener, s),
         "ArrowRotation");
    note(Listens<IArrowPositionHelListener>(level, &GameEntity::hasArrowPositionHelListener,
                                            &GameEntity::arrowPositionHelListener, s),
         "ArrowPositionHel");
    note(Listens<IArrowHideHelListener>(level, &GameEntity::hasArrowHideHelListener,
                                        &GameEntity::arrowHideHelListener, s),
         "ArrowHideHel");
    note(Listens<IArrowRotationHelListener>(level, &GameEntity::hasArrowRotationHelListener,
                                            &GameEntity::arrowRotationHelListener, s),
         "ArrowRotationHel");
    note(Listens<IHVisibleListener>(level, &GameEntity::hasHVisibleListener,
                                    &GameEntity::hVisibleListener, s),
         "HVisible");
    note(Listens<IStaminaRateListener>(user, &GameEntity::hasStaminaRateListener,
                                       &GameEntity::staminaRateListener, s),
         "StaminaRate");
    return names;
}

// Every component the screen hears, written once.
void WriteEverything(GameEntity& level, GameEntity& user) {
    // The values are chosen to be visible: a listening screen would show 2/6 and both arrows.
    // Nothing is delivered until the caller runs a pass.
    level.ReplaceAllEnemyOnLevel(6);
    level.ReplaceNowEnemyOnLevel(2);
    level.ReplaceArrowHide(true);
    level.ReplaceArrowPosition(Vector3{10.0f, 20.0f, 1.0f});
    level.ReplaceArrowRotation(Quaternion::Euler(0.0f, 0.0f, 30.0f));
    level.ReplaceArrowHideHel(true);
    level.ReplaceArrowPositionHel(Vector3{30.0f, 40.0f, 1.0f});
    level.ReplaceArrowRotationHel(Quaternion::Euler(0.0f, 0.0f, 60.0f));
    level.ReplaceHVisible(true);
    user.ReplaceStaminaRate(12.0f);
}

TEST(UIGameScreenTest, ADestroyedScreenLeavesNoListenerBehind) {
    GameScreenWorld w;
    UI::UIGameScreen* screen = w.screen.get();
    const Names all = {"NowEnemyOnLevel", "AllEnemyOnLevel",  "ArrowHide",    "ArrowPosition",
                       "ArrowRotation",   "ArrowPositionHel", "ArrowHideHel", "ArrowRotationHel",
                       "HVisible",        "StaminaRate"};
    // Checks the full list first, so that the empty one after the destruction means the listeners
    // were removed and not that they were never added.
    ASSERT_EQ(ListenedTo(w.level(), w.user(), screen), all);
    // Another listener of the same component stays.
    struct Other : INowEnemyOnLevelListener {
        void OnNowEnemyOnLevel(GameEntity&, std::int32_t value) override { heard.push_back(value); }
        std::vector<int> heard;
    } other;
    w.level().AddNowEnemyOnLevelListener(&other);

    LogCapture log;
    // The listeners must be gone as soon as Destroy returns, before the pass that frees the
    // screen; otherwise that pass could still deliver events to it.
    engine::Object::Destroy(*w.screenObject);
    EXPECT_EQ(ListenedTo(w.level(), w.user(), screen), Names{});
    WriteEverything(w.level(), w.user());
    w.Pass();  // the screen is freed at the end of this one
    WriteEverything(w.level(), w.user());
    // Overwrites the 2 just written in the same pass. Listeners are told once per pass with the
    // last value, so the other listener hears 2 in the first pass and 5 in the second, and not 2,
    // 2, 5.
    w.level().ReplaceNowEnemyOnLevel(5);
    w.Pass();
    EXPECT_EQ(other.heard, (std::vector<int>{2, 5}));
    EXPECT_TRUE(log.messages(LogType::Exception).empty());
    EXPECT_EQ(OfTheScreen(log.messages(LogType::Error)), Names{});
    // The listener is a local that dies before the world does, so it is taken off the entity to
    // leave no dangling pointer in the list.
    w.level().RemoveNowEnemyOnLevelListener(&other);
}

TEST(UIGameScreenTest, AScreenOutlivingTheEntitiesItListensOnGoesQuietly) {
    GameScreenWorld w;
    UI::UIGameScreen* screen = w.screen.get();
    // From here on the test must not call level(), since the current level entity is gone. The
    // user entity lives on, and the screen still listens there.
    w.level().Destroy();
    // A new entity may take the destroyed one's place; it is not the screen's to clean.
    GameEntity* reused = w.ui.world.contexts().game().CreateEntity();
    struct Other : IArrowHideListener {
        void OnArrowHide(GameEntity&, bool) override {}
    } other;
    // Gives the new entity a listener component of a kind the screen also used. A clean-up that
    // trusted its old pointer would touch this list, and the check after the destruction would
    // find the component gone.
    reused->AddArrowHideListener(&other);

    LogCapture log;
    engine::Object::Destroy(*w.screenObject);
    EXPECT_TRUE(reused->hasArrowHideListener());
    // One empty list covers both sides: nothing of the screen on the new entity, and its
    // StaminaRate listener removed from the surviving user entity.
    EXPECT_EQ(ListenedTo(*reused, w.user(), screen), Names{}) << "StaminaRate is undone";
    EXPECT_TRUE(log.messages(LogType::Exception).empty());
    reused->RemoveArrowHideListener(&other);
}

TEST(UIGameScreenTest, UnsetReferencesAreReportedOnceAndSkipped) {
    // Started before the world, because the report is logged while the world starts up and a later
    // capture would miss it.
    LogCapture log;
    GameScreenWorld w([](engine::Json& scene) {
        // An empty object for the component's fields leaves all its references unset at once. The
        // eight of them are expected in one message, not one message each.
        uitest::FieldsOf(scene, "UI.UIGameScreen") = engine::Json::MakeObject();
    });
    const Names errors = OfTheScreen(log.messages(LogType::Error));
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_EQ(errors[0],
              "UIGameScreen 'GameScreen': not set: _tmpCount, _TrArrow, _RotArrow, _TrArrowHel, "
              "_RotArrowHel, _slider, _countDeathSlider, _anim; what they show stays as the scene "
              "has it");

    // Writes to every component the screen hears, so each handler runs with its reference unset.
    // The counter stays at 0/0 although 2 of 6 was written, the enemy arrow stays hidden although
    // true was written, and no handler may throw or report again.
    WriteEverything(w.level(), w.user());
    w.ui.app().transitionGame(true);
    w.Pass();
    EXPECT_EQ(w.ui.OpenScreen(), "GameScreen") << "it still opens";
    EXPECT_EQ(w.counter->text(), "0/0");
    EXPECT_FALSE(w.enemyArrow->activeSelf());
    EXPECT_EQ(w.signal->currentState(), "Stay");
    EXPECT_TRUE(log.messages(LogType::Exception).empty());
    EXPECT_EQ(OfTheScreen(log.messages(LogType::Error)).size(), 1u) << "reported once";
}

}  // namespace

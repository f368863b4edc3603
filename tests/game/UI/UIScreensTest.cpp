// The screens of the main scene: hidden once initialised, each opened by its transition while
// the others close, and the start, complete and restart buttons pressed through the real input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/UI/UIScreen.h"
#include "engine/Debug.h"
#include "engine/RectTransform.h"
#include "game/UI/UITestSupport.h"

namespace {

using engine::LogCapture;
using engine::LogType;
using uitest::kScreens;
using uitest::UiWorld;
using Names = std::vector<std::string>;

TEST(UIScreensTest, TheMainSceneInitialisesEveryScreenAndOpensTheMainMenuInPassOne) {
    // Capturing starts before the world is built, so errors logged while the scene loads count as
    // well as those of pass 1.
    LogCapture log;
    // Moved aside as in an editor: initialisation puts it back.
    UiWorld ui([](engine::Json& scene) {
        // The edit changes the scene's JSON before it is written back and loaded. The result is
        // used without a null check, so the scene must contain an object of this name.
        uitest::ObjectNamed(scene, "DefeatScreen")
            ->Set("rectTransform",
                  *engine::Json::Parse(R"({"anchorMin": [0, 0], "anchorMax": [1, 1],
                 "sizeDelta": [0, 0], "anchoredPosition": [300, -200]})"));
    });
    // Stops here with the startup error as the message, since no later check means anything when
    // the game did not start.
    ASSERT_NE(ui.core->systems(), nullptr) << ui.core->startupError();
    ASSERT_EQ(ui.screens.size(), kScreens.size());
    ui.world.Pass();

    EXPECT_EQ(ui.ActiveScreens(), Names{"MainMenuScreen"});
    EXPECT_EQ(ui.OpenScreen(), "MainMenuScreen");
    UiContext& uiContext = ui.world.contexts().ui();
    EXPECT_EQ(uiContext.count(), 1 + 5 + 1) << "the schema holder, the screens, the money display";
    for (const std::string& name : kScreens) {
        SCOPED_TRACE(name);
        engine::GameObject& screen = ui.Screen(name);
        // The hash code of the game object is the key that leads from a screen to its entity.
        UiEntity* entity =
            ContextsExtensions::GetEntityWithHashCode(uiContext, screen.GetHashCode());
        ASSERT_NE(entity, nullptr);
        // Compares addresses: the entity must refer to the screen's own transform, not to an equal
        // one.
        EXPECT_EQ(entity->rectTransform().value.get(), &screen.transform());
        // For DefeatScreen this shows the reset, from the offset of 300 and -200 set above back to
        // zero. The other screens must end at zero too.
        EXPECT_EQ(screen.transform().localPosition(), (engine::Vector3{0.0f, 0.0f, 0.0f}));
    }
    // Comparing with an empty list, rather than asking whether it is empty, makes a failure print
    // the messages themselves.
    EXPECT_EQ(log.messages(LogType::Error), Names{});
    EXPECT_TRUE(log.messages(LogType::Exception).empty());
}

// The rows form one chain, each starting with the screen the previous row opened. "Game again"
// raises the transition of the screen already open, which must stay active rather than be closed
// along with the others.
TEST(UIScreensTest, EachTransitionOpensItsScreenAndClosesTheOthers) {
    struct Case {
        const char* transition;
        void (StateEntity::*raise)(bool);
        bool onOwnEntity;  // any State entity will do, not only the application state's
        const char* opens;
    };
    // In this order, from the main menu of pass 1.
    const Case cases[] = {
        {"Game", &StateEntity::transitionGame, false, "GameScreen"},
        {"Game again", &StateEntity::transitionGame, false, "GameScreen"},
        {"Victory", &StateEntity::transitionVictory, false, "VictoryScreen"},
        {"CompleteLevel", &StateEntity::transitionCompleteLevel, false, "MainMenuScreen"},
        {"Defeat", &StateEntity::transitionDefeat, true, "DefeatScreen"},
        {"Restart", &StateEntity::transitionRestart, false, "MainMenuScreen"},
        {"Loading", &StateEntity::transitionLoading, true, "LoadingScreen"},
        {"MainMenu", &StateEntity::transitionMainMenu, false, "MainMenuScreen"},
    };
    UiWorld ui;
    ui.world.Pass();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transition);
        // Defeat and Loading are raised on a newly created State entity, which shows that the
        // screens react to the flag wherever it is set.
        StateEntity& entity =
            c.onOwnEntity ? *ui.world.contexts().state().CreateEntity() : ui.app();
        (entity.*c.raise)(true);
        ui.world.Pass();
        // Comparing the whole list catches a screen that failed to open as well as one that failed
        // to close.
        EXPECT_EQ(ui.ActiveScreens(), Names{c.opens});
        // The record of the open screen is kept apart from the active flags, so both are checked
        // to agree.
        EXPECT_EQ(ui.OpenScreen(), c.opens);
    }
}

TEST(UIScreensTest, TheScreensButtonsRaiseTheirTransitionsThroughTheRealInput) {
    UiWorld ui;
    // UiWorld drops components of unregistered types from the scene and lists them. Without the
    // button component a press could do nothing, so the test is skipped instead of failing.
    for (const std::string& type : ui.missingTypes) {
        if (type == "Core.UI.UIButton")
            GTEST_SKIP() << "Core.UI.UIButton is not registered yet: the buttons cannot be pressed";
    }
    struct Case {
        const char* button;
        void (StateEntity::*reach)(bool);  // the transition that shows the button's screen
        const char* shows;
        const char* opens;
    };
    const Case cases[] = {
        {"StartButton", &StateEntity::transitionMainMenu, "MainMenuScreen", "GameScreen"},
        {"CompleteButton", &StateEntity::transitionVictory, "VictoryScreen", "MainMenuScreen"},
        {"RestartButton", &StateEntity::transitionDefeat, "DefeatScreen", "MainMenuScreen"},
    };
    // Every button sits in the middle of the screen, 500 canvas units below its centre.
    const engine::Vector2 press{540.0f, 460.0f};
    ui.world.Pass();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        (ui.app().*c.reach)(true);
        // The button's screen must be open before the touch, so the transition gets a pass of its
        // own. The first row raises the main menu while it is already open.
        ui.world.Pass();
        ASSERT_EQ(ui.OpenScreen(), c.shows);

        // Press and release are given separate passes, so that the state between them can be
        // checked: after the press the screen must still be the one that holds the button.
        ui.world.engine().input().TouchDown(0, press);
        ui.world.Pass();
        EXPECT_EQ(ui.OpenScreen(), c.shows) << "a button acts on release";
        ui.world.engine().input().TouchUp(0);
        ui.world.Pass();
        EXPECT_EQ(ui.ActiveScreens(), Names{c.opens});
    }
}

TEST(UIScreensTest, ADestroyedScreenIsNeitherCalledNorClosedAgain) {
    UiWorld ui;
    ui.world.Pass();
    // The screen is destroyed while it is the open one, which is the case where a later opening
    // could still try to close it.
    engine::Object::Destroy(ui.Screen("MainMenuScreen"));
    // Checked before any further pass, because the listener has to be gone as soon as Destroy
    // returns, not only once the object is freed.
    for (StateEntity* e : ui.world.contexts().state().GetEntities())
        EXPECT_FALSE(e->hasAnyMainMenuListener()) << e->ToString();
    ui.world.Pass();  // it is freed at the end of this frame

    // Opening the game screen must get past the destroyed one, which was open last.
    ui.app().transitionGame(true);
    ui.world.Pass();
    EXPECT_EQ(ui.ActiveScreens(), Names{"GameScreen"});
    // With its listener gone, this transition opens nothing, and the game screen stays open: the
    // transition alone closes no screen.
    ui.app().transitionMainMenu(true);
    ui.world.Pass();
    EXPECT_EQ(ui.ActiveScreens(), Names{"GameScreen"}) << "no screen hears the main menu now";
    EXPECT_EQ(ui.OpenScreen(), "GameScreen");
}

}  // namespace

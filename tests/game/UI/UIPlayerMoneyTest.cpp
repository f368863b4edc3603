// The money display and the victory screen's reward view over the main scene.
#include <gtest/gtest.h>

#include <string>

#include "UI/UIPlayerMoneyRewardView.h"
#include "engine/Text.h"
#include "game/UI/UITestSupport.h"

namespace {

using uitest::UiWorld;

// Reads the label through the view reference that UiWorld found, which stays unset when the scene
// has no such view. A test must therefore not call this before it knows the view exists.
std::string Shown(const UiWorld& ui) {
    return ui.moneyView->moneyTextField->text();
}

// No display entity keeps a one-pass request past its pass.
void ExpectNoRequestLeft(UiWorld& ui) {
    // The walk covers the whole UI context, screens included, so a request left on the wrong
    // entity is found too. Expectations rather than assertions let one run report each offender.
    for (UiEntity* e : ui.world.contexts().ui().GetEntities()) {
        EXPECT_FALSE(e->isUIPlayerMoneyShow()) << e->ToString();
        EXPECT_FALSE(e->isUIPlayerMoneyHide()) << e->ToString();
    }
}

// Loading saved data and loading none must both reach the label in the first pass, without a money
// change in the test to trigger it.
TEST(UIPlayerMoneyTest, TheDisplayShowsTheSavedMoneyFromPassOne) {
    struct Case {
        const char* name;
        const char* stored;
        const char* shows;
    };
    const Case cases[] = {
        {"saved money",
         R"({"Core.UserData.UserDataCurrentGameLevelComponent":2,)"
         R"("Core.UserData.UserDataGameLevelCountComponent":2,)"
         R"("Core.UserData.UserDataMoneyComponent":120,"Core.UserData.UserDataTotalScoreComponent":0})",
         "120"},
        {"nothing saved", "", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored text has to be in place before the scene loads, so it goes through the
        // constructor. An empty text means that nothing is stored at all.
        UiWorld ui({}, c.stored);
        ASSERT_TRUE(ui.moneyView);
        // A marker that neither case expects proves that the pass writes the label, since a text
        // already in the scene could otherwise match.
        ui.moneyView->moneyTextField->text("?");
        ui.world.Pass();
        EXPECT_EQ(Shown(ui), c.shows);
        EXPECT_TRUE(ui.moneyView->gameObject().activeSelf());
        ExpectNoRequestLeft(ui);
    }
}

TEST(UIPlayerMoneyTest, TheDisplayFollowsTheUsersMoneyOnlyAndAlsoWhileHidden) {
    UiWorld ui;
    ui.world.Pass();
    // Victory hides the display first, so the money changes below reach a view whose object is
    // inactive.
    ui.app().transitionVictory(true);
    ui.world.Pass();
    ASSERT_FALSE(ui.moneyView->gameObject().activeSelf());

    // A negative amount must come out with its sign, neither clamped to zero nor dropped.
    ui.user().ReplaceUserDataMoney(-35);
    ui.world.Pass();
    EXPECT_EQ(Shown(ui), "-35");

    // Money on any other entity is not the user's.
    ui.world.contexts().game().CreateEntity()->AddUserDataMoney(7);
    ui.world.Pass();
    EXPECT_EQ(Shown(ui), "-35");
}

// Each row starts from the state the row before it left, so reordering the rows changes what they
// test. Game comes first on a display already shown and must leave it shown; Defeat then turns it
// off, and MainMenu has to bring it back.
TEST(UIPlayerMoneyTest, TheDisplayHidesAtVictoryDefeatAndLoadingAndShowsAgainAtMenuAndPlay) {
    struct Case {
        const char* transition;
        void (StateEntity::*raise)(bool);
        bool shown;
    };
    // In this order, from the main menu of pass 1.
    const Case cases[] = {
        {"Game", &StateEntity::transitionGame, true},
        {"Defeat", &StateEntity::transitionDefeat, false},
        {"MainMenu", &StateEntity::transitionMainMenu, true},
        {"Victory", &StateEntity::transitionVictory, false},
        {"Game", &StateEntity::transitionGame, true},
        {"Loading", &StateEntity::transitionLoading, false},
        {"Restart (to the main menu)", &StateEntity::transitionRestart, true},
    };
    UiWorld ui;
    ui.world.Pass();
    ASSERT_TRUE(ui.moneyView->gameObject().activeSelf());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transition);
        (ui.app().*c.raise)(true);
        // One pass must both apply the transition and clear the request it caused, which is why
        // the two checks follow without a further pass.
        ui.world.Pass();
        EXPECT_EQ(ui.moneyView->gameObject().activeSelf(), c.shown);
        ExpectNoRequestLeft(ui);
    }
}

// Raises victory from the Game event step, after the money systems of the pass have run, as
// reaching the helicopter does.
struct VictoryFromAGameListener : IUserDataMoneyListener {
    // Has to be set before the listener is registered, because the callback uses it without a
    // check.
    StateEntity* app = nullptr;
    void OnUserDataMoney(GameEntity&, std::int32_t) override { app->transitionVictory(true); }
};

// Pass 2 delivers the money change, the listener raises victory, and the victory screen opens in
// that same pass while the display is still active. Pass 3 then hides the display, although
// nothing raises victory again.
TEST(UIPlayerMoneyTest, AVictoryRaisedByAGameListenerHidesTheDisplayOnePassLater) {
    UiWorld ui;
    ui.world.Pass();
    VictoryFromAGameListener listener;
    listener.app = &ui.app();
    // The entity is given the address of a local object, so the listener must be removed before it
    // goes out of scope.
    ui.user().AddUserDataMoneyListener(&listener);

    ui.user().ReplaceUserDataMoney(5);
    ui.world.Pass();
    // Removed before the next pass, so that the hiding checked below can come only from the
    // victory already raised.
    ui.user().RemoveUserDataMoneyListener(&listener);
    EXPECT_EQ(ui.OpenScreen(), "VictoryScreen");
    EXPECT_TRUE(ui.moneyView->gameObject().activeSelf());

    ui.world.Pass();
    EXPECT_FALSE(ui.moneyView->gameObject().activeSelf())
        << "the flag went with the last pass, the gathered entity still counts";
}

TEST(UIPlayerMoneyTest, TheRewardViewWritesTheLevelCompleteLabelAtEveryLevelIndexChange) {
    UiWorld ui;
    // Looked up before the first pass, while each object of the scene is still active and can be
    // found. Afterwards the screens are hidden.
    auto* reward = ui.world.engine().scene().FindObjectOfType<UI::UIPlayerMoneyRewardView>();
    ASSERT_NE(reward, nullptr);
    engine::Text& label = *reward->levelCompleteTmp;
    ASSERT_EQ(label.text(), "") << "the scene leaves it to the view";

    ui.world.Pass();
    EXPECT_EQ(label.text(), "Level\n Complete");

    // The expected text is the same before and after the level change, so only a spoiled label can
    // show that the view wrote it again.
    label.text("stale");
    ui.user().ReplaceUserDataCurrentGameLevel(4);
    ui.world.Pass();
    EXPECT_EQ(label.text(), "Level\n Complete") << "whatever the index";
    EXPECT_EQ(reward->levelMoneyRewardTextField->text(), "") << "nothing registers the reward";
}

}  // namespace

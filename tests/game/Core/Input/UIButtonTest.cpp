// User-interface buttons: a press makes an Input entity with the button's flag, the button
// systems turn it into a transition in the next pass, and the cleanup ends it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Core/UI/UIButton.h"
#include "game/Core/Input/InputTestSupport.h"

namespace {

using ActionType = Core::UI::UIButton::ActionType;
using coretest::Heard;
using coretest::Transitions;
using inputtest::ButtonSetup;
using inputtest::ErrorsAbout;
using inputtest::InputWorld;
using inputtest::SceneSetup;

// The button flags as they are added to Input entities, by lookup name.
class Presses final : public ecs::IGroupObserver {
public:
    // The group matches an entity that has at least one of the twelve button flags, so touch data
    // never counts as a press. The observer is attached last, once the group reference is set.
    explicit Presses(InputContext& input)
        : group_(input.GetGroup(InputMatcher::AnyOf({
              InputMatcher::ButtonCompleteGame(),
              InputMatcher::ButtonGetMoneyRewardAtStore(),
              InputMatcher::ButtonGetPremiumStoreRandomItemByAds(),
              InputMatcher::ButtonGetRevivalLevelReward(),
              InputMatcher::ButtonGetSimpleStoreRandomItemByMoney(),
              InputMatcher::ButtonGetXRewardCompleteLevel(),
              InputMatcher::ButtonNoAds(),
              InputMatcher::ButtonOpenMainMenu(),
              InputMatcher::ButtonOpenStore(),
              InputMatcher::ButtonRestartGame(),
              InputMatcher::ButtonRestoreIap(),
              InputMatcher::ButtonStartGame(),
          }))) {
        group_.AddObserver(this);
    }
    // The group belongs to the context and outlives this object, so the observer must be taken off
    // here. Declare a Presses after its world, so that it is destroyed first.
    ~Presses() override { group_.RemoveObserver(this); }

    // The index is that of the component which was added, and it also indexes the lookup's names.
    // Recording at this moment catches entities that the cleanup destroys before the pass returns.
    void OnEntityAdded(ecs::IGroup&, ecs::Entity&, int index, ecs::IComponent*) override {
        made_.push_back(InputComponentsLookup::componentNames()[static_cast<std::size_t>(index)]);
    }

    // Hands over the names and leaves the list empty, so each call reports only the presses since
    // the one before.
    std::vector<std::string> Take() { return std::exchange(made_, {}); }
    // Button entities alive now.
    int alive() const { return group_.count(); }

private:
    ecs::IGroup& group_;
    std::vector<std::string> made_;
};

using Names = std::vector<std::string>;

// A componentName of nullopt leaves the button's name unset, which is a different case from an
// empty name. The scene gets no joystick, only this one button.
SceneSetup OneButton(std::optional<std::string> componentName,
                     ActionType reactOn = ActionType::PointerUp) {
    SceneSetup setup;
    setup.joystick.reset();
    setup.buttons = {{"Button", std::move(componentName), reactOn, {200, 400}}};
    return setup;
}

// Runs the same touches in both modes. The expected lists mirror each other, so a press on the
// wrong event and a double press both fail.
TEST(UIButtonTest, TheReactModeChoosesThePointerEventThatPresses) {
    for (const ActionType mode : {ActionType::PointerUp, ActionType::PointerDown}) {
        const bool onDown = mode == ActionType::PointerDown;
        SCOPED_TRACE(onDown ? "PointerDown" : "PointerUp");
        InputWorld w(OneButton("ButtonOpenStore", mode));
        Presses presses(w.contexts().input());
        Transitions transitions(w.contexts().state());
        w.Passes(2);
        // Drops the transitions heard during start-up, so that later lists hold only what the
        // touches caused.
        transitions.Take();

        w.Down(w.ButtonCentre(0));
        EXPECT_EQ(presses.Take(), onDown ? Names{"ButtonOpenStore"} : Names{});
        // The entity is made and destroyed inside the one pass that Down runs, so a count taken
        // afterwards cannot show the press; only the observer's list can.
        EXPECT_EQ(presses.alive(), 0) << "ended by the cleanup of the same pass";
        w.Up();
        EXPECT_EQ(presses.Take(), onDown ? Names{} : Names{"ButtonOpenStore"});
        EXPECT_EQ(presses.alive(), 0);

        // A cancelled touch never presses a button that acts on release.
        w.Down(w.ButtonCentre(0));
        // With PointerDown the press was already made when the finger landed, so the cancel cannot
        // take it back.
        w.Cancel();
        EXPECT_EQ(presses.Take(), onDown ? Names{"ButtonOpenStore"} : Names{});

        EXPECT_EQ(transitions.Take(), Heard{}) << "the store button has no consumer";
        EXPECT_EQ(w.contexts().input().count(), 1) << "only the touch-data entity is left";
    }
}

TEST(UIButtonTest, TheStartButtonRaisesTheGameTransitionInTheNextPass) {
    InputWorld w;
    Presses presses(w.contexts().input());
    Transitions transitions(w.contexts().state());
    w.Passes(2);
    transitions.Take();

    // A press between passes, as the toolkit delivers it.
    w.buttons[0]->OnPointerUp({});
    EXPECT_EQ(presses.Take(), Names{"ButtonStartGame"});
    // No pass has run since the press, so the entity is still alive and the transition flag is not
    // yet raised. The button itself only makes the entity.
    EXPECT_EQ(presses.alive(), 1);
    EXPECT_FALSE(w.contexts().state().appStateEntity()->transitionGame());

    w.Pass();
    EXPECT_EQ(transitions.Take(), Heard{"Game"});
    EXPECT_EQ(presses.alive(), 0) << "destroyed in that pass's cleanup";
    // The press was used up by the first pass, so a second one must not raise the transition
    // again.
    w.Pass();
    EXPECT_EQ(transitions.Take(), Heard{});
}

TEST(UIButtonTest, TwoRestartPressesBeforeAPassGiveOneLevelRequest) {
    InputWorld w(OneButton("ButtonRestartGame"));
    Presses presses(w.contexts().input());
    Transitions transitions(w.contexts().state());
    w.Passes(2);
    transitions.Take();
    // Created after the start-up passes, so requests made while the game was loading are not
    // counted.
    auto requests = w.contexts().level().CreateCollector(LevelMatcher::LoadNextGameLevel());

    // Two fingers on the button, lifted in the same frame.
    w.Down(w.ButtonCentre(0), 0);
    w.Down(w.ButtonCentre(0), 1);
    // Lifting through the driver keeps both releases in one pass. With w.Up the first press would
    // be handled and cleaned up before the second was made.
    w.driver().TouchUp(0);
    w.driver().TouchUp(1);
    w.Pass();

    EXPECT_EQ(presses.Take(), (Names{"ButtonRestartGame", "ButtonRestartGame"}));
    EXPECT_EQ(requests->count(), 1);
    const Heard heard = transitions.Take();
    // Counts only "Restart", since a restart may bring other transitions with it in the same pass.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "Restart"), 1);
    EXPECT_EQ(presses.alive(), 0);
}

// Zero is kept for "no such component", hence the shift by one: TouchData is component 12 and
// gives 13. Names must match whole and in the same letter case.
TEST(UIButtonTest, IndexIsTheInputComponentIndexPlusOne) {
    struct Case {
        std::string name;
        int index;
    };
    const Case cases[] = {
        {"ButtonCompleteGame", 1},
        {"ButtonStartGame", 12},
        {"TouchData", 13},
        {"TouchSwipeDirectionListener", 20},
        {"buttonStartGame", 0},
        {"ButtonStart", 0},
        {"", 0},
    };
    Core::UI::UIButton button;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button.componentName = c.name;
        EXPECT_EQ(button.Index(), c.index);
    }

    // The setter is the inverse: 12 gives back the name that reads as 12 above. Zero and negative
    // numbers clear the name.
    button.Index(12);
    EXPECT_EQ(button.componentName, "ButtonStartGame");
    button.Index(0);
    EXPECT_EQ(button.componentName, "");
    // Sets a real name first, so that the clearing by -3 can be seen.
    button.Index(1);
    button.Index(-3);
    EXPECT_EQ(button.componentName, "");
    // The highest valid number is 20, so 21 is the first to throw. The name is left as it was
    // before the call.
    EXPECT_THROW(button.Index(21), std::out_of_range);
    EXPECT_EQ(button.componentName, "");
}

// Covers three kinds of bad name: missing, unknown to the Input context, and known but not a
// button flag. Each must log exactly one error, make no entity and leave the button working.
TEST(UIButtonTest, AButtonWithoutAButtonComponentLogsAnErrorAndStaysUsable) {
    struct Case {
        const char* name;
        std::optional<std::string> componentName;
        std::string error;
    };
    const Case cases[] = {
        {"unset", std::nullopt, "Отсутсвует компонент для кнопки"},
        {"empty", "", "Отсутсвует компонент для кнопки"},
        {"no such component", "ButtonStart",
         "UIButton 'Button': no Input component is named 'ButtonStart'; the press does nothing"},
        {"another letter case", "buttonStartGame",
         "UIButton 'Button': no Input component is named 'buttonStartGame'; the press does "
         "nothing"},
        {"the touch-data flag", "TouchData",
         "UIButton 'Button': 'TouchData' is not a button component; the press does nothing"},
        {"a touch value", "TouchDownPosition",
         "UIButton 'Button': 'TouchDownPosition' is not a button component; the press does "
         "nothing"},
        {"the listener list", "TouchSwipeDirectionListener",
         "UIButton 'Button': 'TouchSwipeDirectionListener' is not a button component; the press "
         "does nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputWorld w(OneButton(c.componentName));
        Presses presses(w.contexts().input());
        w.Passes(2);
        InputEntity* touch = w.contexts().input().touchDataEntity();
        // Taken before the tap, so that a stray entity of any kind shows up, even one without a
        // button flag that Presses would not see.
        const int before = w.contexts().input().count();

        w.Tap(w.ButtonCentre(0));
        EXPECT_EQ(ErrorsAbout(w.log, c.error), (std::vector<std::string>{c.error}));
        EXPECT_EQ(presses.Take(), Names{});
        EXPECT_EQ(w.contexts().input().count(), before);
        // Matters most for the "TouchData" case: setting that flag from a button could otherwise
        // disturb the one entity that holds the touch.
        EXPECT_EQ(w.contexts().input().touchDataEntity(), touch);

        // The same button works as soon as its name is put right, so the name is looked up at each
        // press and a failure is not remembered.
        w.buttons[0]->componentName = "ButtonNoAds";
        w.Tap(w.ButtonCentre(0));
        EXPECT_EQ(presses.Take(), Names{"ButtonNoAds"});
    }
}

}  // namespace

// Set-up errors in the root schema and its screens: reported with the object they concern,
// skipped without registering anything empty, and the rest of the user interface still works.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Extension/ListenerRegistrations.h"
#include "engine/Debug.h"
#include "game/UI/UITestSupport.h"

namespace {

using engine::LogCapture;
using engine::LogType;
using uitest::FieldsOf;
using uitest::UiWorld;
using Lines = std::vector<std::string>;
using Names = std::vector<std::string>;

// An entity without the component passes. A component that is present but has no list fails, and
// so does a null entry in the list.
template <class TListener>
void ExpectNoneEmpty(bool has, const std::shared_ptr<std::vector<TListener*>>& list,
                     const std::string& where) {
    if (!has)
        return;
    ASSERT_TRUE(list) << where;
    for (TListener* listener : *list)
        EXPECT_NE(listener, nullptr) << where;
}

// Every listener list the user interface writes to holds live listeners only.
void ExpectNoEmptyListener(Contexts& contexts) {
    for (StateEntity* e : contexts.state().GetEntities()) {
        const std::string where = "State " + e->ToString();
        // The value is read only when the component exists. The flag is passed beside the list, so
        // that "no component" and "component with a null list" stay apart, as both would arrive as
        // nullptr.
        ExpectNoneEmpty(e->hasAnyLoadingListener(),
                        e->hasAnyLoadingListener() ? e->anyLoadingListener().value : nullptr,
                        where);
        ExpectNoneEmpty(e->hasAnyMainMenuListener(),
                        e->hasAnyMainMenuListener() ? e->anyMainMenuListener().value : nullptr,
                        where);
        ExpectNoneEmpty(e->hasAnyGameListener(),
                        e->hasAnyGameListener() ? e->anyGameListener().value : nullptr, where);
        ExpectNoneEmpty(e->hasAnyVictoryListener(),
                        e->hasAnyVictoryListener() ? e->anyVictoryListener().value : nullptr,
                        where);
        ExpectNoneEmpty(e->hasAnyDefeatListener(),
                        e->hasAnyDefeatListener() ? e->anyDefeatListener().value : nullptr, where);
    }
    // The current-level listeners sit on the single user-data entity in the Game context, so the
    // loop over State entities does not reach them.
    GameEntity& user = *contexts.game().userDataEntity();
    ExpectNoneEmpty(user.hasUserDataCurrentGameLevelListener(),
                    user.hasUserDataCurrentGameLevelListener()
                        ? user.userDataCurrentGameLevelListener().value
                        : nullptr,
                    "user data");
}

TEST(UIRootSchemaTest, BrokenOrEmptySchemasAreReportedAndTheRestStillWorks) {
    // Each case edits the scene before it loads, then gives what start-up must report, what the
    // first pass must show and which screens are active after one transition.
    struct Case {
        const char* name;
        UiWorld::Edit edit;
        Lines errors;
        Lines logs;
        // Written as a sum: one for the root schema itself, one for each screen and one for each
        // element. The complete scene gives 1 + 5 + 1 = 7, and a skipped slot lowers its own term.
        int uiEntities;
        const char* openAfterPassOne;
        void (StateEntity::*raise)(bool);  // then this transition
        Names activeAfter;
    };
    const Case cases[] = {
        {"an empty screen slot",
         [](engine::Json& scene) {
             // Makes a reference to a scene object by its id. The null stands where the main menu,
             // 41, is in the next case, so four screens are left.
             auto ref = [](int id) { return engine::Json::MakeObject({{"ref", id}}); };
             FieldsOf(scene, "Core.UI.UIRootSchema")
                 .Set("uiScreens",
                      engine::Json::MakeArray({ref(31), nullptr, ref(51), ref(61), ref(81)}));
         },
         {"UIRootSchema 'UICanvas': uiScreens[1] is empty; the slot is skipped"},
         {},
         1 + 4 + 1,
         "",
         &StateEntity::transitionGame,
         // The main menu was never initialised: it stays as the scene has it.
         {"MainMenuScreen", "GameScreen"}},
        {"a screen listed twice",
         [](engine::Json& scene) {
             // Id 41 stands at places 1 and 3. The first keeps its registration and only the
             // repeat is reported, so the count of five screens does not change.
             auto ref = [](int id) { return engine::Json::MakeObject({{"ref", id}}); };
             FieldsOf(scene, "Core.UI.UIRootSchema")
                 .Set("uiScreens", engine::Json::MakeArray(
                                       {ref(31), ref(41), ref(51), ref(41), ref(61), ref(81)}));
         },
         {"UIRootSchema 'UICanvas': uiScreens[3] repeats uiScreens[1]; the slot is skipped"},
         {},
         1 + 5 + 1,
         "MainMenuScreen",
         &StateEntity::transitionDefeat,
         {"DefeatScreen"}},
        {"an empty element slot",
         [](engine::Json& scene) {
             // Only the element is lost: the five screens are still registered and react to the
             // transition.
             FieldsOf(scene, "Core.UI.UIRootSchema")
                 .Set("uiElements", engine::Json::MakeArray({nullptr}));
         },
         {"UIRootSchema 'UICanvas': uiElements[0] is empty; the slot is skipped"},
         {},
         1 + 5,
         "MainMenuScreen",
         &StateEntity::transitionVictory,
         {"VictoryScreen"}},
        {"a victory screen without its reward view",
         [](engine::Json& scene) {
             // The screen itself stays registered and opens on victory; only its reward view goes
             // without updates.
             FieldsOf(scene, "UI.UIVictoryScreen").Set("_uiPlayerMoneyrewardView", nullptr);
         },
         {"UIVictoryScreen 'VictoryScreen': _uiPlayerMoneyrewardView is not set; no reward "
          "view listens"},
         {},
         1 + 5 + 1,
         "MainMenuScreen",
         &StateEntity::transitionVictory,
         {"VictoryScreen"}},
        {"empty lists",
         [](engine::Json& scene) {
             // With both lists empty the schema still makes its own entity, so one is left. No
             // screen is registered, so the transition changes none of them, and this is not
             // reported as an error.
             engine::Json& fields = FieldsOf(scene, "Core.UI.UIRootSchema");
             fields.Set("uiScreens", engine::Json::MakeArray());
             fields.Set("uiElements", engine::Json::MakeArray());
         },
         {},
         {},
         1,
         "",
         &StateEntity::transitionGame,
         uitest::kScreens},
        {"no root schema",
         [](engine::Json& scene) { uitest::RemoveComponents(scene, "Core.UI.UIRootSchema"); },
         {},
         {"InitializeTrellikSystem successful",
          "<color=#FFFFFF><color=#D00000>UiRootSchema not found on scene</color></color>",
          "<color=#FFFFFF>LoadDataSystem файл с данными не найден</color>"},
         0,
         "",
         &StateEntity::transitionGame,
         uitest::kScreens},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must be created before the world, because the set-up errors are logged while the scene
        // starts.
        LogCapture log;
        UiWorld ui(c.edit);
        ASSERT_NE(ui.core->systems(), nullptr) << ui.core->startupError();
        ui.world.Pass();
        EXPECT_EQ(log.messages(LogType::Error), c.errors);
        EXPECT_TRUE(log.messages(LogType::Exception).empty());
        // An empty list means "not checked" here, not "nothing logged".
        if (!c.logs.empty()) {
            EXPECT_EQ(log.messages(LogType::Log), c.logs);
        }
        EXPECT_EQ(ui.world.contexts().ui().count(), c.uiEntities);
        EXPECT_EQ(ui.OpenScreen(), c.openAfterPassOne);
        ExpectNoEmptyListener(ui.world.contexts());

        (ui.app().*c.raise)(true);
        // The flag raised above is acted on in this pass. It shows that a faulty set-up leaves the
        // other screens working.
        ui.world.Pass();
        EXPECT_EQ(ui.ActiveScreens(), c.activeAfter);
        EXPECT_TRUE(log.messages(LogType::Exception).empty());
    }
}

// Destroying the view takes its three listeners off at once, before any pass runs. The entity
// itself lives on, so display may still be used below.
TEST(UIRootSchemaTest, ADestroyedMoneyDisplayIsTakenOffItsEntity) {
    UiWorld ui;
    ui.world.Pass();
    UiEntity* display = ui.moneyView->uiEntity();
    ASSERT_NE(display, nullptr);
    engine::Object::Destroy(ui.moneyView->gameObject());
    EXPECT_FALSE(display->hasUIPlayerMoneyShowListener());
    EXPECT_FALSE(display->hasUIPlayerMoneyHideListener());
    EXPECT_FALSE(display->hasUIPlayerMoneyValueListener());

    // Requests and values still reach the entity, and nobody is called.
    LogCapture log;
    ui.world.Pass();
    ui.app().transitionVictory(true);
    // Reaches the display entity as its value although no view is listening any more. A listener
    // left behind would be called here after its object is gone.
    ui.user().ReplaceUserDataMoney(3);
    ui.world.Passes(2);
    EXPECT_EQ(display->uIPlayerMoneyValue().value, 3);
    EXPECT_TRUE(log.messages(LogType::Exception).empty());
}

// The removal may run only while the entity is still the one it was registered on. Each case
// changes that between Add and RemoveAll.
TEST(ListenerRegistrationsTest, UndoesEachRegistrationOnceAndOnlyOnTheEntityItWasMadeOn) {
    struct Case {
        const char* name;
        void (*between)(std::unique_ptr<StateContext>& context, StateEntity& entity);
        bool removes;
    };
    const Case cases[] = {
        {"entity still there", [](std::unique_ptr<StateContext>&, StateEntity&) {}, true},
        {"entity destroyed and reused",
         [](std::unique_ptr<StateContext>& context, StateEntity& entity) {
             entity.Destroy();
             // The context hands out the same object again, so an equal address proves nothing. A
             // removal that went by the pointer alone would act on the new entity's listeners.
             ASSERT_EQ(context->CreateEntity(), &entity) << "the same object, reused";
         },
         false},
        {"context gone",
         [](std::unique_ptr<StateContext>& context, StateEntity&) { context.reset(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Held by pointer so that a case can destroy the context while the registrations are still
        // alive. After that the entity reference dangles and must not be touched.
        auto context = std::make_unique<StateContext>();
        StateEntity& entity = *context->CreateEntity();
        int removed = 0;
        {
            Core::Extension::ListenerRegistrations registrations;
            registrations.Add(entity, [&removed] { ++removed; });
            c.between(context, entity);
            registrations.RemoveAll();
            // Entries are dropped even when their removal was skipped, so nothing is left for a
            // later call.
            EXPECT_TRUE(registrations.empty());
        }  // and the destructor does nothing more
        // One means that the removal ran in RemoveAll and not a second time in the destructor.
        // Zero means that it was rightly left out.
        EXPECT_EQ(removed, c.removes ? 1 : 0);
    }
}

}  // namespace

// The index tables of the nine contexts: the fixed numbering everything else
// (saved keys, matchers, listeners) depends on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "Generated/Contexts.h"

namespace {

// Compares the generated component tables of nine contexts with literals written out here, so that
// a change of numbering cannot go unnoticed. The Game context is compared name by name with this
// list, and the other eight by their totals and chosen indices. The position in the list is the
// index, and the order follows the full type names rather than the short names shown:
// UserDataMoney stands at 85, among names with C, because its full name begins with "Core.". A
// component that is added, removed or renamed can therefore shift the numbers of those behind it.
// Further tests check that order, the factories in the type records and the classes shared between
// contexts.
const std::vector<std::string> kGameNames = {
        "ActivateMove", "ActivateSearching", "AdsActiveStateListener",
        "AdsRewardResultListener", "AllEnemyOnLevel", "AllEnemyOnLevelListener",
        "AnimationSpeed", "AnimationSpeedListener", "Animator", "AnimatorListener",
        "ArrowHide", "ArrowHideHel", "ArrowHideHelListener", "ArrowHideListener",
        "ArrowPosition", "ArrowPositionHel", "ArrowPositionHelListener",
        "ArrowPositionListener", "ArrowRotation", "ArrowRotationHel",
        "ArrowRotationHelListener", "ArrowRotationListener", "CameraPosition",
        "CameraPositionListener", "ColliderListener", "AdsActiveState",
        "AdsCompleteLevelReward", "AdsGameShowRequest", "AdsPartStoreItemReward",
        "AdsRevivalReward", "AdsRewardResult", "AdsShowCounter", "AdsStoreReward", "Collider",
        "CurrentGame", "GameObjectEnabled", "GameStarted", "HashCode", "PoolObject",
        "Position", "Rect", "Rigidbody", "Rotation", "Scale", "Transform", "DataKey",
        "LoadData", "LoadingDataFailed", "LoadingDataSuccessful", "SaveData",
        "CurrentGameLevel", "GameLevelCleanup", "GameLevelsLoadRule", "Level",
        "JoystickActive", "JoystickAxisOptions", "JoystickBackgroundAnchoredPosition",
        "JoystickBackground", "JoystickBackgroundSetActive", "JoystickBaseRect",
        "JoystickCamera", "JoystickCanvas", "Joystick", "JoystickDeadZone",
        "JoystickDirection", "JoystickDynamicType", "JoystickFloatingType",
        "JoystickHandleAnchoredPosition", "JoystickHandle", "JoystickHandleRange",
        "JoystickHandleSetActive", "JoystickHorizontalAxis", "JoystickInput",
        "JoystickMoveThreshold", "JoystickSnapX", "JoystickSnapY", "JoystickVerticalAxis",
        "UserData", "UserDataCurrentGameLevel", "UserDataCurrentScore",
        "UserDataGameLevelCount", "UserDataGameLevelLoop", "UserDataGameLevelPlayTime",
        "UserDataGameLevelProgress", "UserDataGameLevelRandom", "UserDataMoney",
        "UserDataMoneyReward", "UserDataMoneyRewardRequest", "UserDataRewardMultiply",
        "UserDataTotalScore", "CountCollision", "CountCollisionListener",
        "CurrentTransformTarget", "CurrentTransformTargetListener", "Enemy", "EnemyTargetView",
        "EnemyTargetViewListener", "EnemyUpdate", "EnemyUpdateListener", "GameCamera",
        "GameRendererCamera", "RequestSetVirtualCameraLive", "VirtualCamera",
        "VirtualCameraFollowTarget", "VirtualCameraIndex", "VirtualCameraLive",
        "VirtualCameraLookAtTarget", "VirtualCameraPriority", "VirtualCameraTarget",
        "WantToGetGameRendererCamera", "XAxisRotation", "GameGameObjectEnabledListener",
        "GameRendererCameraListener", "Helicopter", "HelicopterMoveDown",
        "HelicopterMoveDownListener", "HelicopterMoveUp", "HelicopterMoveUpListener", "Hp",
        "HpListener", "HpTimer", "HpTimerListener", "HVisible", "HVisibleListener",
        "JoystickAxisOptionsListener", "JoystickBackgroundAnchoredPositionListener",
        "JoystickBackgroundSetActiveListener", "JoystickDeadZoneListener",
        "JoystickDirectionListener", "JoystickHandleAnchoredPositionListener",
        "JoystickHandleRangeListener", "JoystickHandleSetActiveListener",
        "JoystickHorizontalAxisListener", "JoystickInputListener",
        "JoystickMoveThresholdListener", "JoystickSnapXListener", "JoystickSnapYListener",
        "JoystickVerticalAxisListener", "MaxSpeed", "MaxSpeedListener", "NowEnemyOnLevel",
        "NowEnemyOnLevelListener", "NowTimeReloading", "Player", "PlayerDown",
        "PlayerDownListener", "PlayerEndGame", "PlayerEndGameListener", "PlayerOnTrap",
        "PlayerOnTrapListener", "PlayerTargetView", "PlayerTargetViewListener",
        "PositionListener", "ReasonDead", "ReasonDeadListener", "RectListener",
        "RigidbodyListener", "RotationListener", "SaveZone", "ScaleListener", "ShootEvent",
        "ShootEventListener", "StaminaRate", "StaminaRateListener", "TargetEnemyTransform",
        "TargetEnemyTransformListener", "TimeReloading", "TurretActivate", "Turret",
        "UnitDead", "UnitDeadListener", "UserDataCurrentGameLevelListener",
        "UserDataCurrentScoreListener", "UserDataGameLevelCountListener",
        "UserDataGameLevelLoopListener", "UserDataGameLevelPlayTimeListener",
        "UserDataGameLevelProgressListener", "UserDataMoneyListener",
        "UserDataMoneyRewardListener", "UserDataRewardMultiplyListener",
        "UserDataTotalScoreListener", "VelocityChange", "VelocityChangeListener",
        "VirtualCameraFollowTargetListener", "VirtualCameraLookAtTargetListener",
        "VirtualCameraPriorityListener", "XAxisRotationListener",
};

// Works on its own copy, so the caller's string stays as it was and a comparison can call it on
// const names.
std::string Lower(std::string s) {
    // The cast to unsigned char matters: std::tolower is undefined for a negative value other than
    // EOF, which a plain char outside ASCII can be.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Copies the names into std::string objects, so that sorting and comparing them works on the text
// and not on pointers to characters.
std::vector<std::string> FullNames(const std::vector<ecs::ComponentType>& types) {
    std::vector<std::string> out;
    for (const auto& t : types) out.emplace_back(t.fullName);
    return out;
}

TEST(ComponentsLookup, GameNumbersAllComponentsInTheFixedOrder) {
    // The count stands as a literal, so adding a component means changing this number, the one
    // below and the list above together.
    ASSERT_EQ(GameComponentsLookup::TotalComponents, 187);
    // Compares the whole vectors, so a missing name, an extra one and two swapped ones all fail
    // here.
    EXPECT_EQ(GameComponentsLookup::componentNames(), kGameNames);
    // Names and type records are parallel tables read with the same index, so their lengths have
    // to agree.
    ASSERT_EQ(GameComponentsLookup::componentTypes().size(), 187u);
}

TEST(ComponentsLookup, GameOrderIsCaseFoldedOrdinalOrderOfFullNames) {
    const auto names = FullNames(GameComponentsLookup::componentTypes());
    auto folded = names;
    // Sorts a copy and compares it with the original, which holds only if the table was in this
    // order already. Case is folded inside the comparison alone, so the strings keep their
    // spelling and can be compared with names as they are.
    std::sort(folded.begin(), folded.end(),
              [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
    EXPECT_EQ(folded, names);
    // A case-sensitive sort moves HVisible before Hp.
    auto sensitive = names;
    std::sort(sensitive.begin(), sensitive.end());
    EXPECT_NE(sensitive, names);
    // In ASCII 'V' (0x56) is below 'p' (0x70), so HVisible moves ahead of Hp when case counts.
    // Folded, 'v' (0x76) is above 'p', and the table has Hp at 118 and HVisible at 122.
    EXPECT_LT(std::find(sensitive.begin(), sensitive.end(), "HVisibleComponent"),
              std::find(sensitive.begin(), sensitive.end(), "HpComponent"));
}

TEST(ComponentsLookup, TypeRecordsMakeComponentsOfTheirOwnClass) {
    const auto& types = GameComponentsLookup::componentTypes();
    // The full name carries the namespace, joined with points, and the class name. The short name
    // in the lookup lacks the namespace and the Component ending, while a class without that
    // ending, such as LoadData, appears under its own name.
    EXPECT_STREQ(types[GameComponentsLookup::UserDataMoney].fullName,
                 "Core.UserData.UserDataMoneyComponent");
    EXPECT_STREQ(types[GameComponentsLookup::LoadData].fullName, "Core.DataStorage.LoadData");
    EXPECT_STREQ(types[GameComponentsLookup::GameCamera].fullName, "GameCamera.GameCameraComponent");
    for (std::size_t i = 0; i < types.size(); ++i) {
        // The factory returns a plain pointer that the caller owns, so it goes straight into a
        // unique_ptr and is freed at the end of each round.
        std::unique_ptr<ecs::IComponent> made(types[i].create());
        // The name at the same index is printed, because the loop counter alone would not tell
        // which record failed.
        ASSERT_NE(made, nullptr) << GameComponentsLookup::componentNames()[i];
    }
    std::unique_ptr<ecs::IComponent> money(types[GameComponentsLookup::UserDataMoney].create());
    // The factory returns the base type, so a cast checked at run time is needed to see which
    // class was really made.
    EXPECT_NE(dynamic_cast<Core::UserData::UserDataMoneyComponent*>(money.get()), nullptr);
}

// What one context's lookup reports beside what is expected of it: total and names come from the
// generated code, while fixed pairs chosen indices with the names they must have.
struct ContextTable {
    const char* context;
    int total;
    const std::vector<std::string>& names;
    std::vector<std::pair<int, std::string>> fixed;
};

TEST(ComponentsLookup, OtherContextsHaveTheirTotalsAndFixedIndices) {
    // Apart from Ui, where the highest index pinned is 9 of 11, each entry pins the last index of
    // its context. A name slipped in anywhere before it would move it and show up.
    const ContextTable tables[] = {
        {"Input", InputComponentsLookup::TotalComponents, InputComponentsLookup::componentNames(),
         {{11, "ButtonStartGame"}, {12, "TouchData"}, {19, "TouchSwipeDirectionListener"}}},
        {"Ui", UiComponentsLookup::TotalComponents, UiComponentsLookup::componentNames(),
         {{0, "GameObjectEnabled"}, {1, "HashCode"}, {3, "UIRootSchema"}, {4, "UIPlayerMoney"},
          {7, "UIPlayerMoneyValue"}, {8, "UiGameObjectEnabledListener"},
          {9, "UIPlayerMoneyHideListener"}}},
        {"State", StateComponentsLookup::TotalComponents, StateComponentsLookup::componentNames(),
         {{0, "AnyCompleteLevelListener"}, {6, "AnyVictoryListener"}, {7, "AppState"},
          {14, "Victory"}}},
        {"Audio", AudioComponentsLookup::TotalComponents, AudioComponentsLookup::componentNames(),
         {{0, "AmbientChannel"}, {13, "RequestPlaySound"}, {22, "Volume"}}},
        {"Analytic", AnalyticComponentsLookup::TotalComponents,
         AnalyticComponentsLookup::componentNames(),
         {{0, "ApplicationFocusTovraEvent"}, {19, "GameLevelStart"}, {24, "TrellikService"},
          {25, "FirebaseServiceInitializedListener"}}},
        {"Advertisement", AdvertisementComponentsLookup::TotalComponents,
         AdvertisementComponentsLookup::componentNames(),
         {{0, "AdvertisementServiceInitializedListener"}, {2, "AdvertisementServiceInitialized"},
          {13, "ShowAdvertisement"}}},
        {"InAppPurchase", InAppPurchaseComponentsLookup::TotalComponents,
         InAppPurchaseComponentsLookup::componentNames(),
         {{0, "InAppPurchaseServiceInitialized"}, {7, "Service"}, {10, "ProductStatusListener"}}},
        {"Level", LevelComponentsLookup::TotalComponents, LevelComponentsLookup::componentNames(),
         {{0, "CleanUpGameLevelCompleted"}, {1, "LoadNextGameLevel"}}},
    };
    // Matched with the tables by position, not by name, so a context has to be added or moved in
    // both arrays at the same place. The names here are for the reader.
    const std::pair<const char*, int> totals[] = {{"Input", 20},         {"Ui", 12},
                                                  {"State", 15},         {"Audio", 23},
                                                  {"Analytic", 26},      {"Advertisement", 14},
                                                  {"InAppPurchase", 11}, {"Level", 2}};
    for (std::size_t i = 0; i < std::size(tables); ++i) {
        const auto& t = tables[i];
        SCOPED_TRACE(t.context);
        // Three numbers have to agree: the literal, the constant the lookup declares and the
        // length of its name list.
        EXPECT_EQ(t.total, totals[i].second);
        EXPECT_EQ(static_cast<int>(t.names.size()), t.total);
        // The pairs give index and name, for example 12 and "TouchData" in Input.
        for (const auto& [index, name] : t.fixed) EXPECT_EQ(t.names[index], name);
    }
}

TEST(ComponentsLookup, UiPointRanksBelowEveryLetter) {
    // "UI.UIPlayerMoney..." sorts before "UiGameObjectEnabledListener...": the
    // point decides, which a collation that skips punctuation gets wrong.
    const auto names = FullNames(UiComponentsLookup::componentTypes());
    // Both names begin with "ui" once case is folded, and the third character decides: '.' (0x2E)
    // is below 'g', so index 4 comes before index 8. With the point skipped, 'u' would meet 'g'
    // and the order would turn round.
    EXPECT_EQ(names[4], "UI.UIPlayerMoneyComponent");
    EXPECT_EQ(names[8], "UiGameObjectEnabledListenerComponent");
}

TEST(ComponentsLookup, SharedComponentsAreOneClassInBothContexts) {
    // The two indices differ, 37 in Game and 1 in Ui, so what the contexts share is the class and
    // not the number.
    EXPECT_STREQ(GameComponentsLookup::componentTypes()[GameComponentsLookup::HashCode].fullName,
                 UiComponentsLookup::componentTypes()[UiComponentsLookup::HashCode].fullName);
    std::unique_ptr<ecs::IComponent> ui(
        UiComponentsLookup::componentTypes()[UiComponentsLookup::HashCode].create());
    // Equal names alone would not prove one class, so the object made by the Ui record is also
    // cast to the type itself.
    EXPECT_NE(dynamic_cast<Core::Common::HashCodeComponent*>(ui.get()), nullptr);
}

}  // namespace

/*
 * Describes the game's classes to the engine's type registry, tying a text name to a C++ type, its
 * base and the members that data can fill. Registration runs top to bottom, with a game base
 * placed ahead of the types derived from it: config bases first, then the configs and their
 * catalogue, pooling and input, and the level and interface classes. The per-area functions run
 * last and add to the same registry. The text names are separate from the C++ identifiers, so the
 * compiler checks the member pointers but not the strings.
 */
#include "GameTypes.h"

#include "Core/Audio/AudioConfig.h"
#include "Core/Configs/Config.h"
#include "Core/Configs/GameConfigs.h"
#include "Core/GameCore.h"
#include "Game/GameCamera/CameraHelper.h"
#include "Game/GameCamera/CameraMover.h"
#include "Game/GameCamera/GameCameraView.h"
#include "Game/ObjectPooler.h"
#include "Core/GameLevels/LevelSchema.h"
#include "Core/Input/Joystick.h"
#include "Core/UI/UIButton.h"
#include "Core/UI/UICamera.h"
#include "Core/UI/UIElement.h"
#include "Core/UI/UIHelper.h"
#include "Core/UI/UIRootSchema.h"
#include "Core/UI/UIScreen.h"
#include "UI/UIDefeatScreen.h"
#include "UI/UIGameScreen.h"
#include "UI/UILevelProgressView.h"
#include "UI/UILoadingScreen.h"
#include "UI/UIMainMenuScreen.h"
#include "UI/UIPlayerMoneyRewardView.h"
#include "UI/UIPlayerMoneyView.h"
#include "UI/UIVictoryScreen.h"
#include "engine/TypeRegistry.h"

// Two types are looked up before being registered, so the registry may already hold them on entry.
// The others are added unconditionally, and a second call on the same registry would register them
// again.
void RegisterGameTypes(engine::TypeRegistry& types) {
    using namespace Core::Configs;
    using Core::GameLevels::GameLevel;

    // Config and ConfigsCatalog come before the types that name them as a base. Both derive from
    // ScriptableObject, while the scene classes further down lead back to Behaviour.
    types.Register<Config, engine::ScriptableObject>("Core.Configs.Config");
    types.Register<ConfigsCatalog, engine::ScriptableObject>("Core.Configs.ConfigsCatalog");

    // A GameLevel is registered without a base, being an element of a list.
    // RandomLoopedChainGameLevelsLoadRule reads it through LevelSchema() and Reusable(); the
    // latter decides whether the level can be dealt again after the list ends.
    types.Register<GameLevel>("Core.GameLevels.GameLevel")
        .Field("levelSchema", &GameLevel::levelSchema)
        .Field("reusable", &GameLevel::reusable);

    types.Register<DebugLogConfig, Config>("DebugLogConfig")
        .Field("saveAndLoadData", &DebugLogConfig::saveAndLoadData);
    // The spelling LeveleCompleteRewardMultiply is the same in the string and the member. The
    // string is the key for data, so changing it would leave data under the old key without a
    // field.
    types.Register<AdvertisementRewardConfig, Config>("AdvertisementRewardConfig")
        .Field("LevelCompleteMoneyReward", &AdvertisementRewardConfig::LevelCompleteMoneyReward)
        .Field("LeveleCompleteRewardMultiply",
               &AdvertisementRewardConfig::LeveleCompleteRewardMultiply)
        .Field("StoreMoneyReward", &AdvertisementRewardConfig::StoreMoneyReward);
    // The order of this list matters: the load rule returns entry i for level index i, so moving
    // an entry changes which level an index gives.
    types.Register<GameLevelsConfig, Config>("GameLevelsConfig")
        .Field("gameLevels", &GameLevelsConfig::gameLevels);
    // The keys copy the member names exactly, mixed case and underscores included, as in
    // _DelayDownEachHp beside bloodCount; a new field should do the same. UIGameScreen reads
    // _allStaminaPlayer as the maximum of its stamina slider.
    types.Register<GameConfig, Config>("GameConfig")
        .Field("_playerGo", &GameConfig::_playerGo)
        .Field("_enemyGo", &GameConfig::_enemyGo)
        .Field("_maxSpeedPlayer", &GameConfig::_maxSpeedPlayer)
        .Field("_maxSpeedDownPlayer", &GameConfig::_maxSpeedDownPlayer)
        .Field("_maxSpeedEnemy", &GameConfig::_maxSpeedEnemy)
        .Field("_speedRotation", &GameConfig::_speedRotation)
        .Field("_DistanceActivateMoveToPlayer", &GameConfig::_DistanceActivateMoveToPlayer)
        .Field("_DistanceStay", &GameConfig::_DistanceStay)
        .Field("_deadDistancePlayerEnemy", &GameConfig::_deadDistancePlayerEnemy)
        .Field("_delayWinLose", &GameConfig::_delayWinLose)
        .Field("_activateButton", &GameConfig::_activateButton)
        .Field("_dActivateButton", &GameConfig::_dActivateButton)
        .Field("_gridPrefab", &GameConfig::_gridPrefab)
        .Field("_BlopGo", &GameConfig::_BlopGo)
        .Field("_positionCamera", &GameConfig::_positionCamera)
        .Field("_rotationCamera", &GameConfig::_rotationCamera)
        .Field("_BloodObj", &GameConfig::_BloodObj)
        .Field("_forceUpExplosion", &GameConfig::_forceUpExplosion)
        .Field("_explosivRadius", &GameConfig::_explosivRadius)
        .Field("_deadUnit", &GameConfig::_deadUnit)
        .Field("_enemyDelayInvisibleTime", &GameConfig::_enemyDelayInvisibleTime)
        .Field("_startHpPlayer", &GameConfig::_startHpPlayer)
        .Field("_DelayDownEachHp", &GameConfig::_DelayDownEachHp)
        .Field("_GetHpPlayerByEnemy", &GameConfig::_GetHpPlayerByEnemy)
        .Field("_allStaminaPlayer", &GameConfig::_allStaminaPlayer)
        .Field("_downStaminaSpeed", &GameConfig::_downStaminaSpeed)
        .Field("_upStaminaSpeed", &GameConfig::_upStaminaSpeed)
        .Field("_lineDanger", &GameConfig::_lineDanger)
        .Field("_CoinPrefab", &GameConfig::_CoinPrefab)
        .Field("_addSpeedPlayer", &GameConfig::_addSpeedPlayer)
        .Field("_accelerateUp", &GameConfig::_accelerateUp)
        .Field("_accelerateDown", &GameConfig::_accelerateDown)
        .Field("_animSpeedChange", &GameConfig::_animSpeedChange)
        .Field("_LMBilding", &GameConfig::_LMBilding)
        .Field("_deadPlayer", &GameConfig::_deadPlayer)
        .Field("bloodCount", &GameConfig::bloodCount)
        .Field("intervalBloodInstance", &GameConfig::intervalBloodInstance)
        .Field("shutDownStaminaDelay", &GameConfig::shutDownStaminaDelay)
        .Field("animationSpeedDown", &GameConfig::animationSpeedDown)
        .Field("_speedDownHel", &GameConfig::_speedDownHel)
        .Field("_enemyRunByPlayer", &GameConfig::_enemyRunByPlayer)
        .Field("_radiusRecordEnemyRun", &GameConfig::_radiusRecordEnemyRun)
        .Field("_buttonIsTrigger", &GameConfig::_buttonIsTrigger)
        .Field("_ButtonReady", &GameConfig::_ButtonReady)
        .Field("_ButtonBusy", &GameConfig::_ButtonBusy)
        .Field("buttonUpDown", &GameConfig::buttonUpDown);

    using Core::Audio::AudioConfig;
    // SoundClip is nested in AudioConfig and goes in ahead of it, under a dotted name that repeats
    // the nesting. Like GameLevel it has no base.
    types.Register<AudioConfig::SoundClip>("Core.Audio.AudioConfig.SoundClip")
        .Field("clip", &AudioConfig::SoundClip::clip)
        .Field("volume", &AudioConfig::SoundClip::volume)
        .Field("pitch", &AudioConfig::SoundClip::pitch)
        .Field("loop", &AudioConfig::SoundClip::loop);
    // Some registered names are qualified, as here, and others bare, as with GameConfig, so refer
    // to a type by the exact string given.
    types.Register<AudioConfig, Config>("Core.Audio.AudioConfig")
        .Field("buttonSound", &AudioConfig::buttonSound)
        .Field("mainThemeMusic", &AudioConfig::mainThemeMusic)
        .Field("fadeInTime", &AudioConfig::fadeInTime)
        .Field("fadeInVolume", &AudioConfig::fadeInVolume)
        .Field("fadeOutTime", &AudioConfig::fadeOutTime)
        .Field("fadeOutVolume", &AudioConfig::fadeOutVolume)
        .Field("winMusic", &AudioConfig::winMusic)
        .Field("failMusic", &AudioConfig::failMusic)
        .Field("molotMusic", &AudioConfig::molotMusic)
        .Field("pulemetMusic", &AudioConfig::pulemetMusic)
        .Field("sawMusic", &AudioConfig::sawMusic)
        .Field("viluMusic", &AudioConfig::viluMusic);

    // The five configs registered above have one field each here, so adding another config to the
    // catalogue means a registration of its own and a field in this list.
    types.Register<GameConfigsCatalog, ConfigsCatalog>("GameConfigsCatalog")
        .Field("advertisementRewardConfig", &GameConfigsCatalog::advertisementRewardConfig)
        .Field("audioConfig", &GameConfigsCatalog::audioConfig)
        .Field("gameConfig", &GameConfigsCatalog::gameConfig)
        .Field("gameLevelsConfig", &GameConfigsCatalog::gameLevelsConfig)
        .Field("debugLogConfig", &GameConfigsCatalog::debugLogConfig);

    // Only the name and the base are given, so this entry offers no GameCore member to fill from
    // data.
    types.Register<Core::GameCore, engine::Behaviour>("Core.GameCore");

    // The order follows the nesting from the inside out: the enum, then ObjectInfo, then
    // ObjectPooler.
    types.RegisterEnum<ObjectPooler::ObjectInfo::ObjectType>("ObjectPooler.ObjectInfo.ObjectType");
    types.Register<ObjectPooler::ObjectInfo>("ObjectPooler.ObjectInfo")
        .Field("Type", &ObjectPooler::ObjectInfo::Type)
        .Field("Prefab", &ObjectPooler::ObjectInfo::Prefab)
        .Field("StartCount", &ObjectPooler::ObjectInfo::StartCount);
    types.Register<ObjectPooler, engine::Behaviour>("ObjectPooler")
        .Field("objectsInfo", &ObjectPooler::objectsInfo);

    using Core::Input::Joystick;
    // The enum goes in before Joystick, so it is known by the time the axisOptions field is
    // described.
    types.RegisterEnum<Core::Input::AxisOptions>("Core.Input.AxisOptions");
    types.Register<Joystick, engine::Behaviour>("Core.Input.Joystick")
        .Field("handleRange", &Joystick::handleRange)
        .Field("deadZone", &Joystick::deadZone)
        .Field("moveThreshold", &Joystick::moveThreshold)
        .Field("axisOptions", &Joystick::axisOptions)
        .Field("snapX", &Joystick::snapX)
        .Field("snapY", &Joystick::snapY)
        .Field("background", &Joystick::background)
        .Field("handle", &Joystick::handle)
        .Field("isDynamic", &Joystick::isDynamic);

    using Core::UI::UIButton;
    types.RegisterEnum<UIButton::ActionType>("Core.UI.UIButton.ActionType");
    types.Register<UIButton, engine::Behaviour>("Core.UI.UIButton")
        .Field("componentName", &UIButton::componentName)
        .Field("reactOn", &UIButton::reactOn);

    // The user interface: the root schema, the screens and the elements.
    using Core::Extension::VistelAdv;
    using Core::Extension::VistelAdvUi;
    // VistelAdv may already be registered when this runs, and the lookup avoids adding it twice.
    // Either way it is present by the next statement, which needs it as a base.
    if (types.Find<VistelAdv>() == nullptr) {
        types.Register<VistelAdv, engine::Behaviour>("Core.Extension.VistelAdv").Abstract();
    }
    // The hierarchy splits here: VistelAdvUi leads to the screens and elements, VistelAdvGame to
    // the level and camera views. These links are marked abstract, and the concrete types follow
    // further down.
    types.Register<VistelAdvUi, VistelAdv>("Core.Extension.VistelAdvUi").Abstract();
    types.Register<Core::Extension::VistelAdvGame, VistelAdv>("Core.Extension.VistelAdvGame")
        .Abstract();
    // One link below VistelAdvGame; within this function only LevelSchema derives from it.
    types.Register<Core::Extension::VistelAdvGameLevelCleanup, Core::Extension::VistelAdvGame>(
        "Core.Extension.VistelAdvGameLevelCleanup")
        .Abstract();
    // This is the view on the root of the template that an IGameLevelsLoadRule returns. The fields
    // are LevelSchema's own, since its abstract bases list none.
    types
        .Register<Core::GameLevels::LevelSchema, Core::Extension::VistelAdvGameLevelCleanup>(
            "Core.GameLevels.LevelSchema")
        .Field("_gameCamera", &Core::GameLevels::LevelSchema::_gameCamera)
        .Field("_trSpawnTarget", &Core::GameLevels::LevelSchema::_trSpawnTarget)
        .Field("_playerSpawn", &Core::GameLevels::LevelSchema::_playerSpawn)
        .Field("_helView", &Core::GameLevels::LevelSchema::_helView);
    // The camera view derives from VistelAdvGame directly and not from the level-cleanup type; it
    // has its own isCleanupOnLevelDestroy field for data to set.
    types
        .Register<GameCamera::GameCameraView, Core::Extension::VistelAdvGame>(
            "GameCamera.GameCameraView")
        .Field("gameRendererCamera", &GameCamera::GameCameraView::gameRendererCamera)
        .Field("isCleanupOnLevelDestroy", &GameCamera::GameCameraView::isCleanupOnLevelDestroy);
    // UIScreen and UIElement have to precede the concrete screens and views below, which name them
    // as bases.
    types.Register<Core::UI::UIScreen, VistelAdvUi>("Core.UI.UIScreen").Abstract();
    types.Register<Core::UI::UIElement, VistelAdvUi>("Core.UI.UIElement").Abstract();
    // The root schema derives from Behaviour, so it stands outside the hierarchy of screens and
    // elements.
    types.Register<Core::UI::UIRootSchema, engine::Behaviour>("Core.UI.UIRootSchema")
        .Field("uiScreens", &Core::UI::UIRootSchema::uiScreens)
        .Field("uiElements", &Core::UI::UIRootSchema::uiElements);
    types.Register<UI::UILoadingScreen, Core::UI::UIScreen>("UI.UILoadingScreen");
    types.Register<UI::UIMainMenuScreen, Core::UI::UIScreen>("UI.UIMainMenuScreen");
    // UIGameScreen::Init reports eight of these references when they are unset; the others are not
    // part of its message. A new reference that the screen needs takes a field here and a note
    // there.
    types.Register<UI::UIGameScreen, Core::UI::UIScreen>("UI.UIGameScreen")
        .Field("_tmpCount", &UI::UIGameScreen::_tmpCount)
        .Field("_TrArrow", &UI::UIGameScreen::_TrArrow)
        .Field("_RotArrow", &UI::UIGameScreen::_RotArrow)
        .Field("_TrArrowHel", &UI::UIGameScreen::_TrArrowHel)
        .Field("_RotArrowHel", &UI::UIGameScreen::_RotArrowHel)
        .Field("_slider", &UI::UIGameScreen::_slider)
        .Field("_allImageArrow", &UI::UIGameScreen::_allImageArrow)
        .Field("_countDeathSlider", &UI::UIGameScreen::_countDeathSlider)
        .Field("_anim", &UI::UIGameScreen::_anim)
        .Field("_fillImage", &UI::UIGameScreen::_fillImage)
        .Field("_hptmp", &UI::UIGameScreen::_hptmp)
        .Field("_arrowsTr", &UI::UIGameScreen::_arrowsTr)
        .Field("_arrowAnim", &UI::UIGameScreen::_arrowAnim);
    // The key keeps the member's lower-case r in Moneyreward, unlike the class
    // UIPlayerMoneyRewardView registered below.
    types.Register<UI::UIVictoryScreen, Core::UI::UIScreen>("UI.UIVictoryScreen")
        .Field("_uiPlayerMoneyrewardView", &UI::UIVictoryScreen::_uiPlayerMoneyrewardView);
    // UIDefeatScreen adds methods but no data, so there is no member to list.
    types.Register<UI::UIDefeatScreen, Core::UI::UIScreen>("UI.UIDefeatScreen");
    types.Register<UI::UIPlayerMoneyView, Core::UI::UIElement>("UI.UIPlayerMoneyView")
        .Field("moneyTextField", &UI::UIPlayerMoneyView::moneyTextField);
    types.Register<UI::UIPlayerMoneyRewardView, Core::UI::UIElement>("UI.UIPlayerMoneyRewardView")
        .Field("levelMoneyRewardTextField", &UI::UIPlayerMoneyRewardView::levelMoneyRewardTextField)
        .Field("levelCompleteTmp", &UI::UIPlayerMoneyRewardView::levelCompleteTmp);
    types.Register<UI::UILevelProgressView, Core::UI::UIElement>("UI.UILevelProgressView")
        .Field("progress", &UI::UILevelProgressView::progress);
    // Guarded like VistelAdv, because the type may already be present; the three registrations
    // after it have no such check.
    if (types.Find<UICamera>() == nullptr) {
        types.Register<UICamera, engine::Behaviour>("UICamera");
    }
    types.Register<UIHelper, engine::Behaviour>("UIHelper");
    types.Register<CameraHelper, engine::Behaviour>("CameraHelper");
    types.Register<CameraMover, engine::Behaviour>("CameraMover")
        .Field("_target", &CameraMover::_target);

    // The parts run after the shared bases above, so they can derive from types such as
    // VistelAdvGame. Among them the analytics call has to stay ahead of the advertisement and
    // purchase calls, whose configurations build on bases it adds.
    RegisterGameplayTypes(types);
    RegisterTrapTypes(types);
    RegisterAnalyticsTypes(types);
    RegisterAdvertisementTypes(types);
    RegisterInAppPurchasesTypes(types);
    RegisterDeveloperConsoleTypes(types);
}

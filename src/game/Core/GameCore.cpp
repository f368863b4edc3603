/*
 * Builds the root group of systems and drives it from the scene's callbacks. Awake loads the
 * configuration catalogs, takes the shared contexts and constructs the group; Start initialises
 * it, Update runs an execute pass and then a cleanup pass, and OnDestroy tears it down. The group
 * pointer is the state they share: a failure in Awake or Start clears it, and the later callbacks
 * then leave the world alone. Focus and pause changes go out through static events that do not
 * depend on it.
 */
#include "Core/GameCore.h"

#include <exception>

#include "Core/Advertisement/AdvertisementsSystems.h"
#include "Core/Analytics/AnalyticSystems.h"
#include "Core/ApplicationStates/ApplicationStateTransitionSystems.h"
#include "Core/Audio/AudioSystems.h"
#include "Core/Configs/ConfigsCatalogsManager.h"
#include "Core/Configs/GameConfigs.h"
#include "Core/DataStorage/DataStorageGroupSystems.h"
#include "Core/DeveloperMode/EditorInputSystem.h"
#include "Core/GameLevels/GameLevelsSystems.h"
#include "Core/InAppPurchases/InAppPurchaseSystems.h"
#include "Core/Input/InputGroupSystems.h"
#include "Core/UserData/UserDataSystems.h"
#include "Game/GameSystems.h"
#include "engine/Application.h"
#include "engine/Debug.h"

namespace Core {

GameCoreSystems::GameCoreSystems(Contexts& contexts) {
    // Both lookups rely on LoadCatalogs having run, which Awake does before constructing this
    // group.
    auto& gameConfig = Configs::ConfigsCatalogsManager::GetConfig<GameConfig>();
    auto& debugLogConfig = Configs::ConfigsCatalogsManager::GetConfig<DebugLogConfig>();

    Add(std::make_unique<InAppPurchases::InAppPurchaseSystems>(contexts.advertisement(),
                                                                contexts.inAppPurchase()));
    Add(std::make_unique<Advertisement::AdvertisementsSystems>(contexts.advertisement(),
                                                                contexts.game()));
    Add(std::make_unique<Analytics::AnalyticSystems>(contexts.analytic(), contexts.game(),
                                                      contexts.state()));
    Add(std::make_unique<DeveloperMode::EditorInputSystem>(contexts));
    Add(std::make_unique<DataStorage::DataStorageGroupSystems>(contexts.game(), debugLogConfig));
    Add(std::make_unique<Input::InputGroupSystems>(contexts));
    Add(std::make_unique<Audio::AudioSystems>(contexts));
    Add(std::make_unique<UserData::UserDataSystems>(contexts.game(), contexts.state()));
    Add(std::make_unique<ApplicationStates::ApplicationStateTransitionSystems>(
        contexts.game(), contexts.level(), contexts.state()));
    Add(std::make_unique<GameLevels::GameLevelsSystems>(contexts.game(), contexts.level()));
    Add(std::make_unique<::GameSystems>(contexts, gameConfig));
    // The per-context event and cleanup groups are added after the feature groups, to take their
    // place behind them in the root group.
    Add(std::make_unique<AdvertisementEventSystems>(contexts));
    Add(std::make_unique<AdvertisementCleanupSystems>(contexts));
    Add(std::make_unique<AnalyticEventSystems>(contexts));
    Add(std::make_unique<AnalyticCleanupSystems>(contexts));
    Add(std::make_unique<InAppPurchaseEventSystems>(contexts));
    Add(std::make_unique<GameEventSystems>(contexts));
    Add(std::make_unique<GameCleanupSystems>(contexts));
    Add(std::make_unique<InputCleanupSystems>(contexts));
    Add(std::make_unique<InputEventSystems>(contexts));
    Add(std::make_unique<StateEventSystems>(contexts));
    Add(std::make_unique<StateCleanupSystems>(contexts));
    Add(std::make_unique<UiEventSystems>(contexts));
    Add(std::make_unique<UiCleanupSystems>(contexts));
}

GameCore::OnAppFocus& GameCore::AppFocus() {
    // Built on the first call, so a subscriber may attach before a GameCore exists; the same holds
    // for AppPause.
    static OnAppFocus event;
    return event;
}

GameCore::OnAppPause& GameCore::AppPause() {
    static OnAppPause event;
    return event;
}

void GameCore::Awake() {
    try {
        Configs::ConfigsCatalogsManager::LoadCatalogs();
        engine::Application::targetFrameRate(60);
        // Held for as long as the systems that refer to it: members are destroyed in reverse order
        // of declaration, so the group goes before this pointer.
        _contexts = Contexts::sharedInstance();
        _gameCoreSystems = std::make_unique<GameCoreSystems>(*_contexts);
    } catch (const std::exception& e) {
        FailStartUp(e.what());
    } catch (...) {
        FailStartUp("unknown exception");
    }
}

void GameCore::Start() {
    if (!_gameCoreSystems) return;
    // A step that stops part-way leaves the world half set up: that is a failed start-up too.
    try {
        _gameCoreSystems->Initialize();
    } catch (const std::exception& e) {
        FailStartUp(e.what());
    } catch (...) {
        FailStartUp("unknown exception");
    }
}

// Called from the handlers of Awake and Start. Clearing the group is what turns Start, Update and
// OnDestroy into no-ops, so a group that failed gets no TearDown either.
void GameCore::FailStartUp(const std::string& error) {
    // No pass may run on a root group that was not completely built and initialised.
    _gameCoreSystems.reset();
    _startupError = error;
    engine::Debug::LogError(_startupError);
}

void GameCore::Update() {
    if (!_gameCoreSystems)
        return;
    // Cleanup waits for the whole execute pass, so what it removes is still visible to the last
    // system that executes.
    _gameCoreSystems->Execute();
    _gameCoreSystems->Cleanup();
}

void GameCore::OnDestroy() {
    if (_gameCoreSystems) _gameCoreSystems->TearDown();
}

void GameCore::OnApplicationFocus(bool hasFocus) { AppFocus().Raise(hasFocus); }

void GameCore::OnApplicationPause(bool pauseStatus) { AppPause().Raise(pauseStatus); }

}  // namespace Core

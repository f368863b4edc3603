#pragma once

#include "Core/UI/UIScreen.h"
#include "autoplay/TransitionListener.h"

// A headless engine over the game's content (or over a folder the test writes), with every
// static of the application core reset before and after, and a recorder of state transitions.

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Core/Configs/ConfigsCatalogsManager.h"
#include "Core/GameCore.h"
#include "GameTypes.h"
#include "Generated/Contexts.h"
#include "engine/Engine.h"
#include "engine/EngineTestSupport.h"
#include "engine/PlayerPrefs.h"
#include "engine/Prefab.h"
#include "engine/Resources.h"
#include "engine/Scene.h"

namespace coretest {

// The saved form of the initial user data.
inline const std::string kInitialUserData =
    R"({"Core.UserData.UserDataCurrentGameLevelComponent":0,)"
    R"("Core.UserData.UserDataGameLevelCountComponent":0,)"
    R"("Core.UserData.UserDataMoneyComponent":0,)"
    R"("Core.UserData.UserDataTotalScoreComponent":0})";

// A scene holding only the root behaviour, for folders a test writes.
inline const char* const kMainScene = R"({"type":"Prefab","objects":[{"id":1,"name":"GameCore",)"
                                      R"("components":[{"id":2,"type":"Core.GameCore"}]}]})";

inline void ResetCoreStatics() {
    Contexts::sharedInstance(nullptr);
    Core::Configs::ConfigsCatalogsManager::Reset();
    Core::UI::UIScreen::ResetCurrentOpenScreen();
}

class World {
public:
    enum class Assets { Game, Own };

    // Own: the resource root is an empty folder that the test fills with WriteAsset.
    explicit World(Assets assets = Assets::Game) {
        ResetCoreStatics();
        engine::EngineOptions options;
        options.resourceRoot =
            assets == Assets::Game ? std::filesystem::path(TA_TEST_ASSETS) : dir_.path() / "assets";
        options.dataDirectory = dir_.path() / "data";
        // The game's tests check what was asked of the animators and the services.
        options.recordCalls = true;
        std::filesystem::create_directories(options.resourceRoot);
        engine_ = std::make_unique<engine::Engine>(options);
        RegisterGameTypes(engine_->types());
    }
    ~World() {
        engine_.reset();
        ResetCoreStatics();
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    engine::Engine& engine() { return *engine_; }
    const enginetest::TempDir& dir() const { return dir_; }
    Contexts& contexts() { return *Contexts::sharedInstance(); }

    void WriteAsset(const std::string& relative, const std::string& text) const {
        dir_.Write("assets/" + relative, text);
    }
    // The game's own content, to change a piece of it.
    void CopyGameAssets() const {
        std::filesystem::copy(TA_TEST_ASSETS, dir_.path() / "assets",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }
    std::string ReadAsset(const std::string& relative) const {
        return dir_.Read("assets/" + relative);
    }

    // The GameCore starts up while the scene is built, before pass 1.
    Core::GameCore& LoadMain() {
        auto scene = engine::Resources::Load<engine::Prefab>("Scenes/Main");
        if (!scene)
            throw std::runtime_error("no Scenes/Main under the resource root");
        engine_->scene().Load(*scene);
        auto* core = engine_->scene().FindObjectOfType<Core::GameCore>();
        if (core == nullptr)
            throw std::runtime_error("Scenes/Main has no Core.GameCore");
        return *core;
    }

    // One frame, which is one pass of the root group.
    void Pass() { engine_->RunFrame(); }
    void Passes(int count) { engine_->RunFrames(count); }

    static std::string Stored() { return engine::PlayerPrefs::GetString("playerData", ""); }
    static void Store(const std::string& text) {
        engine::PlayerPrefs::SetString("playerData", text);
    }

private:
    enginetest::TempDir dir_;  // outlives the engine
    std::unique_ptr<engine::Engine> engine_;
};

// Records every transition, heard as the screens hear them.
class Transitions {
public:
    explicit Transitions(StateContext& state)
        : listener_(state, [this](const std::string& name) {
              if (onHeard) onHeard(name);
              heard_.push_back(name);
          }) {}

    // What was heard since the last call.
    std::vector<std::string> Take() { return std::exchange(heard_, {}); }

    // Called before each one is recorded; may throw.
    std::function<void(const std::string&)> onHeard;

private:
    std::vector<std::string> heard_;
    app::TransitionListener listener_;
};

using Heard = std::vector<std::string>;

}  // namespace coretest

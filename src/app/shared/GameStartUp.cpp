#include "shared/GameStartUp.h"

#include <iostream>

#include "Core/GameCore.h"
#include "GameTypes.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Prefab.h"
#include "engine/Resources.h"
#include "engine/Scene.h"

namespace app {

void PrintLogLines() {
    engine::Debug::messageReceived().Connect([](const std::string& message, engine::LogType type) {
        std::cout << engine::Debug::FormatLine(message, type) << '\n' << std::flush;
    });
}

bool StartGame(engine::Engine& engine, const std::string& scenePath, std::string& error) {
    RegisterGameTypes(engine.types());
    auto scene = engine::Resources::Load<engine::Prefab>(scenePath);
    if (!scene) {
        error = "no scene '" + scenePath + "' under " + engine.options().resourceRoot.string();
        return false;
    }
    engine.scene().Load(*scene);
    return GameStarted(engine, error);
}

bool GameStarted(engine::Engine& engine, std::string& error) {
    const Core::GameCore* core = engine.scene().FindObjectOfType<Core::GameCore>();
    if (core == nullptr) {
        error = "the scene has no Core.GameCore";
        return false;
    }
    if (!core->startupError().empty()) {
        error = "start-up failed: " + core->startupError();
        return false;
    }
    return true;
}

}  // namespace app

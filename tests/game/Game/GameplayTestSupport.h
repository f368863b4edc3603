#pragma once

// A play field for the gameplay systems: a headless engine over the game's content, its
// config loaded, and players, enemies, cameras and helicopters made directly as entities with
// the scene objects the systems read. Input goes through the engine's driver; each frame is
// run before the systems under test, so they see that frame's input.

#include <string>

#include "Core/Configs/ConfigsCatalogsManager.h"
#include "Core/Configs/GameConfigs.h"
#include "Generated/Contexts.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Rigidbody.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "game/Core/CoreTestSupport.h"

namespace gameplaytest {

class Field {
public:
    // The gate is open and the unique entities stand, as in play.
    Field() {
        game.isStaticCurrentGame(true);
        game.isStaticCurrentGameLevel(true);
        game.isUserData(true);
        Gate(true);
    }

    void Gate(bool open) { game.currentGameEntity()->isGameStarted(open); }

    engine::GameObject& Object(const std::string& name, engine::Vector3 position) {
        engine::GameObject& object = world.engine().scene().CreateGameObject(name);
        object.transform().position(position);
        return object;
    }

    // With a physics body and its transform, as the views make them.
    GameEntity& Body(const std::string& name, engine::Vector3 position) {
        engine::GameObject& object = Object(name, position);
        engine::Rigidbody& body = object.AddComponent<engine::Rigidbody>();
        GameEntity& entity = *game.CreateEntity();
        entity.AddRigidbody(engine::RefTo(body));
        entity.AddTransform(engine::RefTo(object.transform()));
        return entity;
    }
    GameEntity& Player(engine::Vector3 position = {}) {
        GameEntity& player = Body("Player", position);
        player.isPlayer(true);
        return player;
    }
    GameEntity& Enemy(engine::Vector3 position) {
        GameEntity& enemy = Body("Enemy", position);
        enemy.isEnemy(true);
        enemy.AddCurrentTransformTarget(nullptr);
        return enemy;
    }
    GameEntity& Helicopter(engine::Vector3 position) {
        GameEntity& helicopter = *game.CreateEntity();
        helicopter.isHelicopter(true);
        helicopter.AddTransform(engine::RefTo(Object("Helicopter", position).transform()));
        return helicopter;
    }
    // At the origin looking along +z, 60 degrees high, on the portrait screen.
    GameEntity& Camera() {
        engine::GameObject& object = Object("GameCamera", {});
        engine::Camera& camera = object.AddComponent<engine::Camera>();
        GameEntity& entity = *game.CreateEntity();
        entity.isGameCamera(true);
        entity.AddTransform(engine::RefTo(object.transform()));
        entity.AddGameRendererCamera(engine::RefTo(camera));
        return entity;
    }
    GameEntity& Joystick(engine::Vector2 direction) {
        GameEntity& joystick = *game.CreateEntity();
        joystick.isJoystick(true);
        joystick.AddJoystickDirection(direction);
        return joystick;
    }

    static engine::Rigidbody& BodyOf(GameEntity& entity) { return *entity.rigidbody().value; }
    static void MoveTo(GameEntity& entity, engine::Vector3 position) {
        entity.transform().value->position(position);
    }

    // One frame; the pointer (finger 0) goes down, is held or is lifted in it.
    void Frame() { world.Pass(); }
    void Press() {
        world.engine().input().TouchDown(0, {540.0f, 960.0f});
        Frame();
    }
    void Release() {
        world.engine().input().TouchUp(0);
        Frame();
    }
    void Key(engine::KeyCode key) {
        world.engine().input().KeyDown(key);
        Frame();
        world.engine().input().KeyUp(key);
    }

    coretest::World world{coretest::World::Assets::Game};
    GameContext& game = world.contexts().game();
    InputContext& input = world.contexts().input();
    GameConfig& config = LoadedConfig();

private:
    static GameConfig& LoadedConfig() {
        Core::Configs::ConfigsCatalogsManager::LoadCatalogs();
        return Core::Configs::ConfigsCatalogsManager::GetConfig<GameConfig>();
    }
};

}  // namespace gameplaytest

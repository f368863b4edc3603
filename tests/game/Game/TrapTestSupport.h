#pragma once

// A small level for the trigger views: a headless engine over the game's config, the Game
// event and cleanup groups run once per frame in the update step (as the gameplay pass does),
// and units whose objects are bound to Game entities the way the views bind them.

#include <memory>
#include <string>

#include "Core/Audio/AudioConfig.h"
#include "Core/Configs/ConfigsCatalogsManager.h"
#include "Core/Configs/GameConfigs.h"
#include "Core/Extension/VistelAdv.h"
#include "Generated/Contexts.h"
#include "ecs/Systems.h"
#include "engine/Behaviour.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Rigidbody.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "game/Core/CoreTestSupport.h"

namespace traptest {

// Exact in binary, so waits end on the frame the sums say.
constexpr double kFrame = 0.125;

// Runs the systems in its update, once per frame.
class PassDriver final : public engine::Behaviour {
public:
    ecs::Systems* systems = nullptr;

protected:
    void Update() override {
        systems->Execute();
        systems->Cleanup();
    }
};

// Binds its object to an entity and does nothing else, standing for the player and enemy views.
class LinkView final : public Core::Extension::VistelAdvGame {};

class Field {
public:
    Field() {
        world.engine().frameDelta(kFrame);
        Core::Configs::ConfigsCatalogsManager::LoadCatalogs();
        config().buttonUpDown = 0;
        config()._ButtonBusy = busy;
        config()._ButtonReady = ready;
        systems.Add(std::make_unique<GameEventSystems>(world.contexts()));
        systems.Add(std::make_unique<GameCleanupSystems>(world.contexts()));
        systems.Initialize();
        Object("[Pass]").AddComponent<PassDriver>().systems = &systems;
        game.isStaticCurrentGameLevel(true);
    }

    static GameConfig& config() {
        return Core::Configs::ConfigsCatalogsManager::GetConfig<GameConfig>();
    }
    static Core::Audio::AudioConfig& audio() {
        return Core::Configs::ConfigsCatalogsManager::GetConfig<Core::Audio::AudioConfig>();
    }

    engine::GameObject& Object(const std::string& name, engine::Vector3 position = {},
                               engine::Transform* parent = nullptr) {
        engine::GameObject& object = world.engine().scene().CreateGameObject(name, parent);
        object.transform().position(position);
        return object;
    }

    // A trigger box of side 2, ready for a behaviour.
    engine::GameObject& Zone(const std::string& name, engine::Vector3 position = {}) {
        engine::GameObject& object = Object(name, position);
        auto& box = object.AddComponent<engine::BoxCollider>();
        box.size({2, 2, 2});
        box.isTrigger(true);
        return object;
    }

    // A small kinematic body with the tag; no entity stands for it.
    engine::GameObject& Body(const std::string& name, const std::string& tag,
                             engine::Vector3 position) {
        engine::GameObject& object = Object(name, position);
        object.tag(tag);
        object.AddComponent<engine::Rigidbody>().isKinematic(true);
        object.AddComponent<engine::SphereCollider>().radius(0.25f);
        return object;
    }

    // A body bound to a fresh Game entity.
    GameEntity& Unit(const std::string& name, const std::string& tag, engine::Vector3 position) {
        engine::GameObject& object = Body(name, tag, position);
        GameEntity& entity = *game.CreateEntity();
        object.AddComponent<LinkView>().Init(entity);
        return entity;
    }
    GameEntity& Player(engine::Vector3 position = {}) {
        GameEntity& player = Unit("Player", "Player", position);
        player.isPlayer(true);
        return player;
    }
    GameEntity& Enemy(engine::Vector3 position = {}) {
        GameEntity& enemy = Unit("Enemy", "Untagged", position);
        enemy.isEnemy(true);
        return enemy;
    }

    static engine::Transform& TransformOf(GameEntity& entity) { return *entity.transform().value; }

    // Sound requests made so far for the clip.
    int SoundRequests(const Core::Audio::AudioConfig::SoundClip& sound) {
        int count = 0;
        for (AudioEntity* request :
             world.contexts().audio().GetGroup(AudioMatcher::RequestPlaySound()).GetEntities()) {
            if (request->requestPlaySound().value.get() == sound.clip.get())
                ++count;
        }
        return count;
    }
    int AllSoundRequests() {
        return world.contexts().audio().GetGroup(AudioMatcher::RequestPlaySound()).count();
    }

    void Pass() { world.Pass(); }
    void Passes(int count) { world.Passes(count); }
    // The frame the next pass runs in, counted from 0.
    static int Frame() { return engine::Time::frameCount(); }

    coretest::World world{coretest::World::Assets::Game};
    GameContext& game = world.contexts().game();
    std::shared_ptr<engine::Material> busy = std::make_shared<engine::Material>();
    std::shared_ptr<engine::Material> ready = std::make_shared<engine::Material>();
    ecs::Systems systems;
};

}  // namespace traptest

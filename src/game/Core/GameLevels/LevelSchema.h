#pragma once

#include <string>
#include <vector>

#include "Core/Configs/GameConfigs.h"
#include "Core/Extension/VistelAdv.h"
#include "Game/GameCamera/GameCameraView.h"
#include "Game/HelView.h"
#include "Game/SpawnCountHelper.h"
#include "Generated/Game/Game.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace Core::GameLevels {

// The root view of a level template: the level group instantiates the template and
// initialises this view with a fresh Game entity, which builds the playable level: the player
// with the camera on it, the enemies on their spawn grids, the helicopter and the counters.
class LevelSchema : public Extension::VistelAdvGameLevelCleanup {
public:
    const std::string& GameObjectName() const { return gameObject().name(); }
    void GameObjectName(const std::string& value) { gameObject().name(value); }

    // Throws std::runtime_error, naming the level and what is missing, when the level or the
    // config lacks content the level needs; the level group then sweeps away what was built.
    void Init(ecs::Entity& iEntity) override;

    GameConfig* _gameConfig = nullptr;
    GameContext* _gameContext = nullptr;
    engine::Ref<GameCamera::GameCameraView> _gameCamera;
    engine::Ref<engine::Transform> _trSpawnTarget;
    std::vector<engine::Ref<SpawnCountHelper>> _allPoints;
    engine::Ref<engine::Transform> _playerSpawn;
    engine::Ref<HelView> _helView;

private:
    // Everything Init needs, checked before anything is built.
    void CheckContent() const;
    [[noreturn]] void Refuse(const std::string& problem) const;

    void CreatePlayer();
    void CreateEnemy();
    void CreateHel();
};

}  // namespace Core::GameLevels

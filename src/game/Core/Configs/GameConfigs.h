#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Audio/AudioConfig.h"
#include "Core/Configs/Config.h"
#include "engine/LayerMask.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Prefab.h"

namespace Core::GameLevels {

// One entry of the level list: the level template and whether it may be
// dealt again once the configured list is used up.
class GameLevel {
public:
    // Fails with "GameLevel does not contain reference to LevelSchema!" when unset.
    const engine::Prefab& LevelSchema() const;
    bool Reusable() const { return reusable; }

    std::shared_ptr<engine::Prefab> levelSchema;
    bool reusable = false;
};

}  // namespace Core::GameLevels

// Switches the data-storage debug lines.
class DebugLogConfig final : public Core::Configs::Config {
public:
    bool SaveAndLoadData() const { return saveAndLoadData; }

    bool saveAndLoadData = false;
};

// Read by no code; kept as data.
class AdvertisementRewardConfig final : public Core::Configs::Config {
public:
    std::int32_t LevelCompleteMoneyReward = 0;
    std::int32_t LeveleCompleteRewardMultiply = 0;
    std::int32_t StoreMoneyReward = 0;
};

// The levels in play order.
class GameLevelsConfig final : public Core::Configs::Config {
public:
    const std::vector<Core::GameLevels::GameLevel>& GameLevels() const { return gameLevels; }

    std::vector<Core::GameLevels::GameLevel> gameLevels;
};

// The gameplay tuning asset. Every value comes from the asset.
class GameConfig final : public Core::Configs::Config {
public:
    static constexpr const char* PlayerDataKey = "playerData";

    // The values that divide must be greater than 0.
    void CheckValues(const std::string& file) const override;

    std::shared_ptr<engine::Prefab> _playerGo;
    std::shared_ptr<engine::Prefab> _enemyGo;
    float _maxSpeedPlayer = 0;
    float _maxSpeedDownPlayer = 0;
    float _maxSpeedEnemy = 0;
    float _speedRotation = 0;
    float _DistanceActivateMoveToPlayer = 0;
    float _DistanceStay = 0;
    float _deadDistancePlayerEnemy = 0;
    float _delayWinLose = 0;
    std::shared_ptr<engine::Material> _activateButton;
    std::shared_ptr<engine::Material> _dActivateButton;
    std::shared_ptr<engine::Prefab> _gridPrefab;
    std::shared_ptr<engine::Prefab> _BlopGo;
    engine::Vector3 _positionCamera;
    engine::Quaternion _rotationCamera = engine::Quaternion::identity();
    std::shared_ptr<engine::Prefab> _BloodObj;
    float _forceUpExplosion = 0;
    float _explosivRadius = 0;
    engine::LayerMask _deadUnit;
    float _enemyDelayInvisibleTime = 0;
    float _startHpPlayer = 0;
    float _DelayDownEachHp = 0;
    float _GetHpPlayerByEnemy = 0;
    float _allStaminaPlayer = 0;
    float _downStaminaSpeed = 0;
    float _upStaminaSpeed = 0;
    float _lineDanger = 0;
    std::shared_ptr<engine::Prefab> _CoinPrefab;
    float _addSpeedPlayer = 0;
    float _accelerateUp = 0;
    float _accelerateDown = 0;
    float _animSpeedChange = 0;
    engine::LayerMask _LMBilding;
    bool _deadPlayer = false;
    std::int32_t bloodCount = 0;
    float intervalBloodInstance = 0;
    float shutDownStaminaDelay = 0;
    float animationSpeedDown = 0;
    float _speedDownHel = 0;
    bool _enemyRunByPlayer = false;
    float _radiusRecordEnemyRun = 0;
    bool _buttonIsTrigger = false;
    std::shared_ptr<engine::Material> _ButtonReady;
    std::shared_ptr<engine::Material> _ButtonBusy;
    float buttonUpDown = 0;
};

// The game's catalog of configs.
class GameConfigsCatalog final : public Core::Configs::ConfigsCatalog {
public:
    std::shared_ptr<AdvertisementRewardConfig> advertisementRewardConfig;
    std::shared_ptr<Core::Audio::AudioConfig> audioConfig;
    std::shared_ptr<GameConfig> gameConfig;
    std::shared_ptr<GameLevelsConfig> gameLevelsConfig;
    std::shared_ptr<DebugLogConfig> debugLogConfig;
};

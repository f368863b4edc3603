/*
 * Fills the gameplay group once, in the constructor, so the order of the Add calls is the order of
 * the children. Only some systems are handed their contexts here; the others are
 * default-constructed. A new system has to be placed with regard to the state its neighbours read
 * and write.
 */
#include "Game/GameSystems.h"

#include <memory>

#include "Game/ActivateEnemyExecuteSystem.h"
#include "Game/EnemyExplosiveReactiveSystem.h"
#include "Game/GameCamera/GameCameraSystems.h"
#include "Game/GameLoadPlayerDataCompleteReactSystem.h"
#include "Game/HelperArrowExecuteSystem.h"
#include "Game/HelperHelArrowExecuteSystem.h"
#include "Game/MovePlayerWithJoystickExecuteSystem.h"
#include "Game/PlayerDeadExecuteSystem.h"
#include "Game/SearchEnemyExecuteSystem.h"
#include "Game/StaminaControlExecuteSystem.h"
#include "Game/TurretShootingExecuteSystem.h"
#include "Game/WinLoseLogikcExecuteSystem.h"
#include "UI/UISystems.h"

GameSystems::GameSystems(Contexts& contexts, GameConfig& gameConfig) : ecs::Systems("GameSystems") {
    (void)gameConfig;  // each system fetches the config itself
    Add(std::make_unique<GameLoadPlayerDataCompleteReactSystem>(contexts.game(), contexts.level()));
    Add(std::make_unique<MovePlayerWithJoystickExecuteSystem>());
    Add(std::make_unique<SearchEnemyExecuteSystem>());
    Add(std::make_unique<ActivateEnemyExecuteSystem>());
    // Both arrow systems write ArrowHide on the current level. The first writes it only when it
    // finds a live enemy, the second only when no live enemy is left.
    Add(std::make_unique<HelperArrowExecuteSystem>());
    Add(std::make_unique<HelperHelArrowExecuteSystem>());
    Add(std::make_unique<StaminaControlExecuteSystem>());
    Add(std::make_unique<TurretShootingExecuteSystem>());
    Add(std::make_unique<EnemyExplosiveReactiveSystem>(contexts));
    Add(std::make_unique<PlayerDeadExecuteSystem>());
    Add(std::make_unique<WinLoseLogikcExecuteSystem>());
    Add(std::make_unique<UI::UISystems>(contexts.game(), contexts.state(), contexts.ui()));
    Add(std::make_unique<GameCamera::GameCameraSystems>(contexts.game()));
}

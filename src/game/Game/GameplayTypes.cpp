/*
 * Describes four behaviour types to the engine's type registry, tying each type name to a class
 * and its base, and each field name to a member pointer. It fills the registry it is given and
 * keeps no state of its own.
 */
#include "GameTypes.h"

#include "Core/Extension/VistelAdv.h"
#include "Game/BlopHelper.h"
#include "Game/EnemyView.h"
#include "Game/PlayerView.h"
#include "Game/SpawnCountHelper.h"
#include "engine/TypeRegistry.h"

// The level, player, enemy and turret views and their helpers.
void RegisterGameplayTypes(engine::TypeRegistry& types) {
    using Core::Extension::VistelAdvGameLevelCleanup;

    // The string is the name the registry knows, and the pointer beside it is the member it
    // reaches. Renaming only the member leaves the registered name as it was.
    types.Register<SpawnCountHelper, engine::Behaviour>("SpawnCountHelper")
        .Field("enemyCountSpawn", &SpawnCountHelper::enemyCountSpawn)
        .Field("_Cell", &SpawnCountHelper::_Cell);

    types.Register<PlayerView, VistelAdvGameLevelCleanup>("PlayerView")
        .Field("_rgb", &PlayerView::_rgb)
        .Field("_anim", &PlayerView::_anim)
        .Field("_smR", &PlayerView::_smR)
        .Field("_partSystemStamina", &PlayerView::_partSystemStamina);

    // Field names match the members letter for letter, as in _allRacgdollCollider; respelling the
    // string alone would register another name.
    types.Register<EnemyView, VistelAdvGameLevelCleanup>("EnemyView")
        .Field("_rgb", &EnemyView::_rgb)
        .Field("_destSetter", &EnemyView::_destSetter)
        .Field("_aiPath", &EnemyView::_aiPath)
        .Field("_anim", &EnemyView::_anim)
        .Field("_allRacgdollCollider", &EnemyView::_allRacgdollCollider)
        .Field("_allRacgdollRigidbody", &EnemyView::_allRacgdollRigidbody)
        .Field("_targetEnemyColl", &EnemyView::_targetEnemyColl)
        .Field("_targetEnemyRig", &EnemyView::_targetEnemyRig)
        .Field("_runMat", &EnemyView::_runMat)
        .Field("_stopMat", &EnemyView::_stopMat)
        .Field("_smR", &EnemyView::_smR)
        .Field("_targetAim", &EnemyView::_targetAim)
        .Field("_allBloodImage", &EnemyView::_allBloodImage);

    types.Register<BlopHelper, engine::Behaviour>("BlopHelper")
        .Field("_sp", &BlopHelper::_sp)
        .Field("_speedDown", &BlopHelper::_speedDown);
}

/*
 * Kills an enemy inside the zone by writing the reason and the death to its entity, and plays the
 * trap's sound when the button asks for it. The views and systems that react to those components
 * do the rest.
 */
#include "Game/DeadSquareView.h"

#include "Core/Configs/ConfigsCatalogsManager.h"
#include "Game/LinkedGameEntity.h"

using Core::Audio::AudioConfig;
using Core::Configs::ConfigsCatalogsManager;

void DeadSquareView::Start() {
    _audioConfig = &ConfigsCatalogsManager::GetConfig<AudioConfig>();
}

void DeadSquareView::OnTriggerStay(engine::Collider& other) {
    if (other.CompareTag("EnemyDead") || other.CompareTag("Player"))
        return;
    GameEntity* entity = LinkedGameEntity(other);
    if (entity == nullptr || !entity->isEnemy())
        return;
    // The reason goes in before the death, so that it is already there for whatever reacts to the
    // death.
    entity->ReplaceReasonDead(_trapType);
    entity->ReplaceUnitDead(true);
}

void DeadSquareView::AudioPlay() {
    // The button may fire a zone whose object has not started yet.
    if (_audioConfig == nullptr)
        _audioConfig = &ConfigsCatalogsManager::GetConfig<AudioConfig>();
    switch (_trapType) {
        case TrapType::Spear:
            AudioConfig::CreateSound(_audioConfig->ViluMusic(), 0);
            break;
        case TrapType::Stone:
            AudioConfig::CreateSound(_audioConfig->MolotMusic(), 0);
            break;
        case TrapType::Saw:
            AudioConfig::CreateSound(_audioConfig->SawMusic(), 0);
            break;
        default:
            break;
    }
}

#include "Game/SaveZoneView.h"

#include "Game/LinkedGameEntity.h"

void SaveZoneView::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player"))
        return;
    if (GameEntity* entity = LinkedGameEntity(other))
        entity->isSaveZone(true);
}

// Leaving any zone clears the flag, also while the player is still inside another one.
void SaveZoneView::OnTriggerExit(engine::Collider& other) {
    if (!other.CompareTag("Player"))
        return;
    if (GameEntity* entity = LinkedGameEntity(other))
        entity->isSaveZone(false);
}

#include "Game/LinkedGameEntity.h"

#include "Core/Extension/EntityLink.h"

GameEntity* LinkedGameEntity(const engine::Component& other) {
    const auto* link = other.gameObject().GetComponent<Core::Extension::EntityLink>();
    if (link == nullptr || link->entity() == nullptr)
        return nullptr;
    auto* entity = dynamic_cast<GameEntity*>(link->entity());
    // A link may outlast its entity's destruction until the view hears of it.
    if (entity == nullptr || !entity->isEnabled())
        return nullptr;
    return entity;
}

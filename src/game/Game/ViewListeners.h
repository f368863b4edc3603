#pragma once

#include "Core/UI/ListenerRegistrations.h"
#include "Generated/Game/GameEntity.h"

// Registers a view as a listener of its entity and records how to take it off again, so that a
// view whose scene object goes before its entity is never called after it was freed.
template <class TListener>
void ListenTo(Core::UI::ListenerRegistrations& registrations, GameEntity& entity,
              TListener* listener, void (GameEntity::*add)(TListener*),
              bool (GameEntity::*has)() const, void (GameEntity::*remove)(TListener*, bool)) {
    (entity.*add)(listener);
    registrations.Add(entity, [&entity, listener, has, remove] {
        if ((entity.*has)())
            (entity.*remove)(listener, true);
    });
}

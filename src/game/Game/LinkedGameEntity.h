#pragma once

#include "Generated/Game/GameEntity.h"
#include "engine/Component.h"

// The live Game entity that a view has bound to the object of `other`, or none: trigger steps
// ignore colliders of objects that stand for no entity.
GameEntity* LinkedGameEntity(const engine::Component& other);

#pragma once

#include <string>

#include "Core/Extension/VistelAdv.h"

namespace Core::GameLevels {

// The root view of a level template: the level group instantiates the
// template and initialises this view with a fresh Game entity.
class LevelSchema : public Extension::VistelAdvGameLevelCleanup {
public:
    const std::string& GameObjectName() const { return gameObject().name(); }
    void GameObjectName(const std::string& value) { gameObject().name(value); }

    void Init(ecs::Entity& iEntity) override;
};

}  // namespace Core::GameLevels

#pragma once

#include <memory>

#include "ecs/Context.h"
#include "ecs/Entity.h"
#include "engine/Behaviour.h"

namespace Core::Extension {

// The link between a scene object and an entity: it holds one reference on the
// entity until unlinked, so the entity is not reused while the object stands for it.
class EntityLink final : public engine::Behaviour {
public:
    ~EntityLink() override;

    ecs::Entity* entity() const { return _entity; }
    void Link(ecs::Entity& entity);
    void Unlink();

private:
    ecs::Entity* _entity = nullptr;
    // Expires with the entity's context; a scene torn down after its world
    // must not touch the freed entity.
    std::weak_ptr<void> _contextLifetime;
};

}  // namespace Core::Extension

/*
 * Pairs the reference taken in Link with one release, made by Unlink or by the destructor, and
 * skips that release once the entity's context has expired.
 */
#include "Core/Extension/EntityLink.h"

#include "engine/EngineError.h"

namespace Core::Extension {

EntityLink::~EntityLink() {
    // A scene torn down with its objects still linked keeps the entities consistent.
    if (_entity != nullptr && !_contextLifetime.expired() && _entity->IsRetainedBy(this)) {
        _entity->Release(this);
    }
}

void EntityLink::Link(ecs::Entity& entity) {
    if (_entity != nullptr) {
        throw engine::EngineError("EntityLink: " + gameObject().name() +
                                  " is already linked to " + _entity->ToString());
    }
    entity.Retain(this);
    _entity = &entity;
    _contextLifetime = entity.context().lifetime();
}

void EntityLink::Unlink() {
    if (_entity == nullptr) return;
    ecs::Entity* entity = _entity;
    // Cleared before the release, so a nested Unlink or the later destructor finds nothing to
    // release twice.
    _entity = nullptr;
    if (!_contextLifetime.expired()) entity->Release(this);
}

}  // namespace Core::Extension

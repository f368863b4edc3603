#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ecs/Context.h"
#include "ecs/Entity.h"

namespace Core::Extension {

// The listener registrations made for a view, undone when the view goes: event systems
// call listeners through plain pointers, so a view destroyed while still registered would
// be called after it was freed. An entity whose context has gone, or that was destroyed
// (and maybe reused) since, is left alone.
class ListenerRegistrations {
public:
    ListenerRegistrations() = default;
    ~ListenerRegistrations() { RemoveAll(); }
    ListenerRegistrations(const ListenerRegistrations&) = delete;
    ListenerRegistrations& operator=(const ListenerRegistrations&) = delete;

    // `remove` takes the listener off `entity` again; it runs at most once.
    void Add(ecs::Entity& entity, std::function<void()> remove) {
        _registrations.push_back(Registration{&entity, entity.creationIndex(),
                                              entity.context().lifetime(), std::move(remove)});
    }

    void RemoveAll() {
        std::vector<Registration> registrations;
        registrations.swap(_registrations);
        for (Registration& r : registrations) {
            if (r.lifetime.expired())
                continue;
            if (!r.entity->isEnabled() || r.entity->creationIndex() != r.creationIndex)
                continue;
            r.remove();
        }
    }

    // Drops the registrations made on `entity` without undoing them: it is being destroyed,
    // and its listener lists go with it.
    void Forget(const ecs::Entity& entity) {
        std::erase_if(_registrations, [&entity](const Registration& r) {
            return r.entity == &entity && r.creationIndex == entity.creationIndex();
        });
    }

    bool empty() const { return _registrations.empty(); }

private:
    struct Registration {
        ecs::Entity* entity;
        int creationIndex;
        std::weak_ptr<void> lifetime;
        std::function<void()> remove;
    };
    std::vector<Registration> _registrations;
};

}  // namespace Core::Extension

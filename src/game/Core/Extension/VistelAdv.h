#pragma once

#include <memory>

#include "Core/Extension/ListenerRegistrations.h"
#include "Generated/Game/GameEntity.h"
#include "Generated/Game/GameListeners.h"
#include "Generated/State/StateListeners.h"
#include "Generated/Ui/UiEntity.h"
#include "Generated/Ui/UiListeners.h"
#include "ecs/Context.h"
#include "ecs/Entity.h"
#include "ecs/Signal.h"
#include "engine/Behaviour.h"

namespace Core::Extension {

class IViewObject {
public:
    virtual ~IViewObject() = default;
    virtual void Init(ecs::Entity& iEntity) = 0;
    virtual void OnDestroyEntity(ecs::Entity& e) = 0;
};

class IPoolObject {
public:
    virtual ~IPoolObject() = default;
};

// A view stands for an entity: it binds its scene object to the entity and
// disappears with it.
class VistelAdv : public engine::Behaviour, public IViewObject {
public:
    // A view freed before its entity must not stay subscribed to it.
    ~VistelAdv() override;

    bool isPoolObject = false;

    void Init(ecs::Entity& iEntity) override;
    void OnDestroyEntity(ecs::Entity& iEntity) final;

    // Registers `listener` (this view or one it stands for) on `entity` until this view or that
    // entity goes: event systems call listeners through plain pointers.
    template <class TListener, class TEntity>
    void Listen(TEntity& entity, TListener* listener) {
        AddListener(entity, listener);
        _listeners.Add(entity, [&entity, listener] { RemoveListener(entity, listener); });
    }

protected:
    // Takes this view's registrations off; views have no teardown of their own.
    void OnDestroy() final;

private:
    ListenerRegistrations _listeners;
    ecs::Entity* _boundEntity = nullptr;
    std::weak_ptr<void> _contextLifetime;
    ecs::Signal<ecs::Entity&>::Id _destroyHandler = 0;
};

class VistelAdvGame : public VistelAdv {
public:
    GameEntity* gameEntity() const { return _gameEntity; }
    void Init(ecs::Entity& iEntity) override;

private:
    GameEntity* _gameEntity = nullptr;
};

// Swept away with the level.
class VistelAdvGameLevelCleanup : public VistelAdvGame {
public:
    void Init(ecs::Entity& iEntity) override;
};

class VistelAdvGameLevelPoolObject : public VistelAdvGame {
public:
    GameEntity* entity() const { return _entity; }
    void Init(ecs::Entity& iEntity) override;

private:
    GameEntity* _entity = nullptr;
};

// A user-interface view: binds a Ui entity with its rectangle transform.
class VistelAdvUi : public VistelAdv {
public:
    UiEntity* uiEntity() const { return _uiEntity; }
    void Init(ecs::Entity& iEntity) override;

private:
    UiEntity* _uiEntity = nullptr;
};

}  // namespace Core::Extension

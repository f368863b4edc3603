/*
 * Binds a scene object to an entity and takes the object down when that entity is destroyed. Init
 * links the two through EntityLink and subscribes to the entity's destroy signal; the derived Init
 * methods run that binding and then put components or flags on the entity. OnDestroyEntity undoes
 * the binding before it destroys the object, while the destructor covers a view that goes before
 * its entity.
 */
#include "Core/Extension/VistelAdv.h"

#include "ContentError.h"
#include "Core/Extension/EntityLink.h"
#include "engine/EngineError.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Ref.h"
#include "engine/Scene.h"

namespace Core::Extension {

namespace {

template <class TEntity>
TEntity& As(ecs::Entity& entity, const char* view, const engine::GameObject& object) {
    auto* typed = dynamic_cast<TEntity*>(&entity);
    if (typed == nullptr) {
        throw engine::EngineError(std::string(view) + " on " + object.name() + ": " +
                                  entity.contextInfo().name + " " + entity.ToString() +
                                  " is not an entity of the view's context");
    }
    return *typed;
}

}  // namespace

VistelAdv::~VistelAdv() {
    // The entity stays while its context lives; a scene torn down after its
    // world has nothing left to disconnect from.
    if (_boundEntity != nullptr && !_contextLifetime.expired()) {
        _boundEntity->OnDestroyEntity().Disconnect(_destroyHandler);
    }
}

void VistelAdv::Init(ecs::Entity& iEntity) {
    EntityLink* link = gameObject().GetComponent<EntityLink>();
    if (link == nullptr)
        link = &gameObject().AddComponent<EntityLink>();
    // Link throws when the object already stands for an entity; coming first, it leaves the
    // earlier binding and subscription as they were.
    link->Link(iEntity);
    _boundEntity = &iEntity;
    _contextLifetime = iEntity.context().lifetime();
    _destroyHandler =
        iEntity.OnDestroyEntity().Connect([this](ecs::Entity& e) { OnDestroyEntity(e); });
}

void VistelAdv::OnDestroy() {
    _listeners.RemoveAll();
}

void VistelAdv::OnDestroyEntity(ecs::Entity& iEntity) {
    // Registrations on this entity are dropped, so the RemoveAll in OnDestroy later undoes only
    // those made on other entities.
    _listeners.Forget(iEntity);
    iEntity.OnDestroyEntity().Disconnect(_destroyHandler);
    _destroyHandler = 0;
    _boundEntity = nullptr;
    // Unlinked here, so the reference on the entity does not wait for the object to be freed.
    if (EntityLink* link = gameObject().GetComponent<EntityLink>())
        link->Unlink();
    engine::Object::Destroy(gameObject());
}

void VistelAdvGame::Init(ecs::Entity& iEntity) {
    // The type is checked before the base Init, so an entity of another context is refused with no
    // link or subscription made.
    GameEntity& entity = As<GameEntity>(iEntity, "VistelAdvGame", gameObject());
    VistelAdv::Init(iEntity);
    _gameEntity = &entity;
    _gameEntity->AddTransform(engine::RefTo(transform()));
    _gameEntity->AddHashCode(gameObject().GetHashCode());
}

void VistelAdvGameLevelCleanup::Init(ecs::Entity& iEntity) {
    VistelAdvGame::Init(iEntity);
    gameEntity()->isGameLevelCleanup(true);
}

void VistelAdvGameLevelPoolObject::Init(ecs::Entity& iEntity) {
    VistelAdvGame::Init(iEntity);
    isPoolObject = true;
    _entity = gameEntity();
    _entity->isGameLevelCleanup(true);
    _entity->isPoolObject(true);
}

void VistelAdvUi::Init(ecs::Entity& iEntity) {
    UiEntity& entity = As<UiEntity>(iEntity, "VistelAdvUi", gameObject());
    // Looked up ahead of the binding, so that a refusal leaves the object unlinked.
    auto* rect = gameObject().GetComponent<engine::RectTransform>();
    if (rect == nullptr) {
        throw engine::EngineError(ContentError("VistelAdvUi", gameObject().name(),
                                               "the object has no rectangle transform",
                                               "the view is not bound"));
    }
    VistelAdv::Init(iEntity);
    _uiEntity = &entity;
    _uiEntity->AddRectTransform(engine::RefTo(*rect));
    _uiEntity->AddHashCode(gameObject().GetHashCode());
}

}  // namespace Core::Extension

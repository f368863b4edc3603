/*
 * Implements scene nodes and the parts of a component that depend on its node. A GameObject owns
 * its components through shared pointers, and each attached component points back to it, which is
 * how the forwarded calls find their target. Whether an object is active in the hierarchy is
 * cached: SetActive refreshes the cache for the subtree and then tells the scene. Attach likewise
 * links the component before the scene hears of it, and SelfAndDescendants supplies the order for
 * the searches through children.
 */
#include "engine/GameObject.h"

#include "engine/Behaviour.h"
#include "engine/EngineError.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

namespace engine {

// ---- Component ------------------------------------------------------------------------------

GameObject& Component::gameObject() const {
    if (gameObject_ == nullptr) {
        throw EngineError("Component: not attached to a GameObject");
    }
    return *gameObject_;
}

Transform& Component::transform() const {
    return gameObject().transform();
}

// An attached component has no name of its own: reading or setting it goes to the object, so
// renaming one component renames them all. Before attachment the component's own string is used.
const std::string& Component::name() const {
    return gameObject_ != nullptr ? gameObject_->name() : Object::name();
}

void Component::name(std::string value) {
    if (gameObject_ != nullptr) {
        gameObject_->name(std::move(value));
    } else {
        Object::name(std::move(value));
    }
}

const std::string& Component::tag() const {
    return gameObject().tag();
}

bool Component::CompareTag(const std::string& tag) const {
    return gameObject().CompareTag(tag);
}

// ---- GameObject -----------------------------------------------------------------------------

GameObject::GameObject(Key, Scene& scene, std::string name, bool withRectTransform)
    : Object(std::move(name)), scene_(&scene) {
    std::shared_ptr<Transform> transform =
        withRectTransform ? std::make_shared<RectTransform>() : std::make_shared<Transform>();
    // Linked by hand instead of through Attach, so the scene's OnAttached is not called for the
    // transform. It becomes entry 0, and the raw pointer is taken before the move empties the
    // local one.
    transform->gameObject_ = this;
    transform_ = transform.get();
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) {
        return;
    }
    // Taken before the switch flips, because the scene needs the old state to compare with. Under
    // an inactive parent both states are false, yet the scene is still told.
    const bool wasActive = activeInHierarchy();
    activeSelf_ = value;
    UpdateActiveInHierarchy();
    if (!isDestroyed()) {
        scene_->OnActivityChanged(*this, wasActive);
    }
}

// Example: A is switched off, its child B has its own switch on and B's child C has it off. B
// changes to false and its children are visited; C was already false, so the walk stops there,
// everything below it being false too.
void GameObject::UpdateActiveInHierarchy() {
    const Transform* parent = transform_->parent();
    const bool value =
        activeSelf_ && (parent == nullptr || parent->gameObject().activeInHierarchy_);
    if (value == activeInHierarchy_) {
        return;
    }
    activeInHierarchy_ = value;
    // Down the subtree while the value changes; below an unchanged object nothing changes.
    std::vector<Transform*>& stack = scene_->walk_;
    // The scratch stack belongs to the scene and may already hold entries of an outer walk, so
    // this one stops at the size it found.
    const std::size_t base = stack.size();
    stack.insert(stack.end(), transform_->children_.begin(), transform_->children_.end());
    while (stack.size() > base) {
        Transform* child = stack.back();
        stack.pop_back();
        GameObject& object = child->gameObject();
        const bool childValue =
            object.activeSelf_ && object.transform_->parent()->gameObject().activeInHierarchy_;
        if (childValue != object.activeInHierarchy_) {
            object.activeInHierarchy_ = childValue;
            stack.insert(stack.end(), child->children_.begin(), child->children_.end());
        }
    }
}

std::vector<Component*> GameObject::components() const {
    std::vector<Component*> result;
    result.reserve(components_.size());
    for (const std::shared_ptr<Component>& component : components_) {
        if (!component->isDestroyed()) {
            result.push_back(component.get());
        }
    }
    return result;
}

Component& GameObject::Attach(std::shared_ptr<Component> component) {
    if (isDestroyed()) {
        throw EngineError("AddComponent: '" + name() + "' has been destroyed");
    }
    if (component->gameObject_ != nullptr) {
        throw EngineError("AddComponent: the component is already attached");
    }
    // Set before OnAttached, so the scene can reach the object through the component.
    component->gameObject_ = this;
    Component& result = *component;
    components_.push_back(std::move(component));
    scene_->OnAttached(result);
    return result;
}

std::vector<const GameObject*> GameObject::SelfAndDescendants(bool includeInactive) const {
    std::vector<const GameObject*> result;
    // The starting object is tested against its whole ancestry; below it a child's own switch is
    // enough, because only children of objects already accepted are looked at.
    if (isDestroyed() || (!includeInactive && !activeInHierarchy())) {
        return result;
    }
    // Pre-order walk with an explicit stack, children in child order.
    std::vector<const GameObject*> stack{this};
    while (!stack.empty()) {
        const GameObject* object = stack.back();
        stack.pop_back();
        result.push_back(object);
        const std::vector<Transform*>& children = object->transform_->children_;
        // Pushed in reverse because the stack pops the last entry first: for children X and Y, Y
        // goes in before X, so X and its subtree come out first.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            const GameObject& child = (*it)->gameObject();
            if (!child.isDestroyed() && (includeInactive || child.activeSelf_)) {
                stack.push_back(&child);
            }
        }
    }
    return result;
}

// This and ObjectOf let the header's templates climb the parents while Transform is only declared
// there.
const Transform* GameObject::ParentOf(const Transform& transform) {
    return transform.parent();
}

const GameObject& GameObject::ObjectOf(const Transform& transform) {
    return transform.gameObject();
}

}  // namespace engine

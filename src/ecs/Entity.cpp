#include "ecs/Entity.h"

#include "ecs/Context.h"

namespace ecs {

const std::string& ContextInfo::ComponentName(int index) const {
    static const std::string unknown = "?";
    if (componentNames == nullptr || index < 0 ||
        static_cast<std::size_t>(index) >= componentNames->size()) {
        return unknown;
    }
    return (*componentNames)[static_cast<std::size_t>(index)];
}

Entity::Entity() = default;
Entity::~Entity() = default;

const ContextInfo& Entity::contextInfo() const {
    return context_->contextInfo();
}

void Entity::Initialize(Context* context, int slot, int creationIndex, int totalComponents,
                        std::vector<IComponent*>* pools, std::unique_ptr<IAERC> aerc) {
    context_ = context;
    slot_ = slot;
    // The lists first: a failed allocation leaves the entity unused.
    components_.assign(static_cast<std::size_t>(totalComponents), nullptr);
    const std::size_t words = (static_cast<std::size_t>(totalComponents) + 63) / 64;
    if (words > kInlineMaskWords) {
        heapMask_ = std::make_unique<std::uint64_t[]>(words);
        mask_ = heapMask_.get();
    }
    maskWords_ = words;
    totalComponents_ = totalComponents;
    pools_ = pools;
    if (aerc != nullptr) {
        otherAerc_ = std::move(aerc);
        aerc_ = otherAerc_.get();
    }
    Reactivate(creationIndex);
}

void Entity::Reactivate(int creationIndex) {
    creationIndex_ = creationIndex;
    enabled_ = true;
}

std::string Entity::ComponentName(int index) const {
    return contextInfo().ComponentName(index);
}

void Entity::ThrowOutOfRange(int index, const char* operation) const {
    throw ComponentIndexOutOfRangeException(
        index, totalComponents(),
        std::string(operation) + " on " + contextInfo().name + " " + ToString());
}

void Entity::ThrowMissing(int index) const {
    throw EntityDoesNotHaveComponentException(
        index,
        "Cannot get component '" + ComponentName(index) + "' from " + contextInfo().name + " " +
            ToString() + "!",
        "You should check if an entity has the component before getting it (has" +
            ComponentName(index) + ").");
}

void Entity::ThrowNotOfClass(int index) const {
    throw InvalidCastException("Component '" + ComponentName(index) + "' of " + ToString() +
                                   " is not of the requested class!",
                               "Read a component through the accessor of its own index.");
}

// Objects handed in from outside are checked once, here, so that reading one through
// its index's accessor needs no check.
void Entity::CheckClass(int index, IComponent* component) {
    const auto* types = contextInfo().componentTypes;
    if (types == nullptr || static_cast<std::size_t>(index) >= types->size())
        return;
    const ComponentType& type = (*types)[static_cast<std::size_t>(index)];
    if (type.isOfClass == nullptr || type.isOfClass(*component))
        return;
    throw InvalidCastException("Cannot put an object of another class at component '" +
                                   ComponentName(index) + "' of " + ToString() + "!",
                               "Take the component from CreateComponent(index).");
}

void Entity::DropForeign(int index) {
    pools_[static_cast<std::size_t>(index)].pop_back();
    context_->ThrowForeignPooled(index);
}

void Entity::RefuseAs(int index, IComponent* component) {
    const ComponentType* type = context_->TypeOf(index);
    if (type == nullptr || type->isOfClass == nullptr) {
        // Nothing says what the index's class is: the pooled object is taken for foreign.
        context_->ThrowForeignPooled(index);
    }
    // The object is of the index's class (the context checked it); T is not.
    ReturnToPool(index, component);
    throw InvalidCastException("Cannot create component '" + ComponentName(index) + "' of " +
                                   contextInfo().name + " as an object of another class!",
                               "Create a component as the class of its own index.");
}

IComponent* Entity::MakePooled(int index) {
    auto& pool = pools_[static_cast<std::size_t>(index)];
    ReserveOneMore(pool, 8);
    IComponent* component = context_->CreateComponent(index);
    pool.push_back(component);
    return component;
}

void Entity::Released() {
    context_->OnEntityReleased(*this);
}

// Puts an object handed to a change that did not happen back on its pool, unless it is still
// there. Never throws: without the memory to pool it, the object stays with the context that
// made it, unused.
void Entity::ReturnToPool(int index, IComponent* component) const noexcept {
    auto& pool = pools_[static_cast<std::size_t>(index)];
    if (component == nullptr || (!pool.empty() && pool.back() == component))
        return;
    try {
        pool.push_back(component);
    } catch (const std::bad_alloc&) {
    }
}

void Entity::AddComponent(int index, IComponent* component) {
    CheckIndex(index, "AddComponent");
    if (component == nullptr) {
        throw EntityException("Cannot add an empty component '" + ComponentName(index) + "' to " +
                                  contextInfo().name + " " + ToString() + "!",
                              "Take the component from CreateComponent(index).");
    }
    CheckClass(index, component);
    AddTaken(index, component);
}

void Entity::AddTaken(int index, IComponent* component) {
    if (!enabled_) {
        ReturnToPool(index, component);
        throw EntityIsNotEnabledException("Cannot add component '" + ComponentName(index) +
                                          "' to " + contextInfo().name + " " + ToString() + "!");
    }
    if (IComponent* present = components_[static_cast<std::size_t>(index)]; present != nullptr) {
        // The object came from this index's pool (or is a shared flag); keep it
        // there, unless it is the live object itself.
        if (component != present)
            ReturnToPool(index, component);
        throw EntityAlreadyHasComponentException(
            index,
            "Cannot add component '" + ComponentName(index) + "' to " + contextInfo().name + " " +
                ToString() + "!",
            "You should check if an entity already has the component before adding it or use "
            "entity.Replace" +
                ComponentName(index) + "().");
    }
    // Made whole or not at all; a refused add leaves the object pooled.
    context_->OnComponentAdded(*this, index, component);
}

void Entity::RemoveComponent(int index) {
    CheckIndex(index, "RemoveComponent");
    RemoveAt(index);
}

void Entity::RemoveAt(int index) {
    if (!enabled_) {
        throw EntityIsNotEnabledException("Cannot remove component '" + ComponentName(index) +
                                          "' from " + contextInfo().name + " " + ToString() + "!");
    }
    IComponent* previous = components_[static_cast<std::size_t>(index)];
    if (previous == nullptr) {
        throw EntityDoesNotHaveComponentException(
            index,
            "Cannot remove component '" + ComponentName(index) + "' from " + contextInfo().name +
                " " + ToString() + "!",
            "You should check if an entity has the component before removing it.");
    }
    // Made whole or not at all; the object taken off is pooled.
    context_->OnComponentRemoved(*this, index, previous);
}

void Entity::ReplaceComponent(int index, IComponent* replacement) {
    CheckIndex(index, "ReplaceComponent");
    if (replacement != nullptr)
        CheckClass(index, replacement);
    ReplaceTaken(index, replacement);
}

void Entity::ReplaceTaken(int index, IComponent* replacement) {
    if (!enabled_) {
        ReturnToPool(index, replacement);
        throw EntityIsNotEnabledException("Cannot replace component '" + ComponentName(index) +
                                          "' on " + contextInfo().name + " " + ToString() + "!");
    }
    IComponent* previous = components_[static_cast<std::size_t>(index)];
    if (previous == nullptr) {
        if (replacement != nullptr)
            AddTaken(index, replacement);
        return;
    }
    if (replacement == nullptr) {
        RemoveAt(index);
        return;
    }
    // Made whole or not at all; the object taken off is pooled, and a refused replace
    // leaves the replacement pooled.
    context_->OnComponentReplaced(*this, index, previous, replacement);
}

bool Entity::HasComponents(const std::vector<int>& indices) const {
    for (int index : indices) {
        if (!HasComponent(index))
            return false;
    }
    return true;
}

bool Entity::HasAnyComponent(const std::vector<int>& indices) const {
    for (int index : indices) {
        if (HasComponent(index))
            return true;
    }
    return false;
}

std::vector<IComponent*> Entity::GetComponents() const {
    std::vector<IComponent*> out;
    out.reserve(static_cast<std::size_t>(componentCount_));
    EachHeld([&](int i) { out.push_back(components_[static_cast<std::size_t>(i)]); });
    return out;
}

std::vector<int> Entity::GetComponentIndices() const {
    std::vector<int> out;
    out.reserve(static_cast<std::size_t>(componentCount_));
    EachHeld([&](int i) { out.push_back(i); });
    return out;
}

void Entity::RemoveAllComponents() {
    EachHeld([&](int i) { RemoveAt(i); });
}

std::vector<IComponent*>& Entity::GetComponentPool(int index) const {
    return context_->GetComponentPool(index);
}

IComponent* Entity::CreateComponent(int index) {
    CheckIndex(index, "CreateComponent");
    return context_->CreateComponent(index);
}

void Entity::Destroy() {
    // A destroy handler that destroys the entity again would otherwise recurse.
    if (!enabled_ || destroying_) {
        throw EntityIsNotEnabledException("Cannot destroy " + contextInfo().name + " " +
                                          ToString() + "!");
    }
    destroying_ = true;
    try {
        onDestroyEntity_.Raise(*this);
        context_->OnEntityDestroyed(*this);
    } catch (...) {
        destroying_ = false;
        throw;
    }
    destroying_ = false;
}

void Entity::InternalDestroy() {
    // Components leave one by one, in index order, so every group sees the entity go; the
    // entity is marked disabled first so that no group takes it back in. The context has
    // made room for every step before.
    enabled_ = false;
    EachHeld([&](int i) {
        IComponent* previous = components_[static_cast<std::size_t>(i)];
        Clear(i);
        context_->RemovePrepared(*this, i, previous);
    });
    onDestroyEntity_.Clear();
}

std::string Entity::ToString() const {
    std::string out = "Entity_" + std::to_string(creationIndex_) + "(";
    bool first = true;
    EachHeld([&](int i) {
        if (!first)
            out += ", ";
        first = false;
        out += ComponentName(i);
    });
    out += ")";
    return out;
}

}  // namespace ecs

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "ecs/Aerc.h"
#include "ecs/Component.h"
#include "ecs/Exceptions.h"
#include "ecs/Signal.h"

namespace ecs {

class Context;

// An entity: a slot per component index of its context. Component objects are
// owned by the context (or are shared flag instances); the entity only points
// at them. Entity objects are recycled by their context, never freed while it
// lives, so a pointer to one stays valid (though it may be reused after release).
class Entity {
public:
    Entity();
    virtual ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    int creationIndex() const { return creationIndex_; }
    bool isEnabled() const { return enabled_; }
    int totalComponents() const { return totalComponents_; }
    const ContextInfo& contextInfo() const;
    Context& context() const { return *context_; }

    // The checked operations: any index, any object.
    void AddComponent(int index, IComponent* component);
    void RemoveComponent(int index);
    // Replaces the component at index (adds it when absent); a null replacement removes.
    void ReplaceComponent(int index, IComponent* replacement);
    IComponent* GetComponent(int index) const {
        CheckIndex(index, "GetComponent");
        return &ComponentAt<IComponent>(index);
    }
    template <class T>
    T& GetComponentAs(int index) const;
    bool HasComponent(int index) const {
        CheckIndex(index, "HasComponent");
        return components_[static_cast<std::size_t>(index)] != nullptr;
    }
    bool HasComponents(const std::vector<int>& indices) const;
    bool HasAnyComponent(const std::vector<int>& indices) const;
    int componentCount() const { return componentCount_; }
    std::vector<IComponent*> GetComponents() const;
    std::vector<int> GetComponentIndices() const;
    void RemoveAllComponents();

    // The context's pool of freed objects of this index (a LIFO stack).
    std::vector<IComponent*>& GetComponentPool(int index) const;
    // The last pooled object of the index, or a new one made from its type record. A pooled
    // object that is not of the index's class is taken off the pool and refused.
    IComponent* CreateComponent(int index);
    // The same, seen as a T. Where the context has type records, T must be the index's class
    // (or one it derives from): a T of another class is refused and the object stays pooled.
    // Where there are none, the index's class is unknown and T is taken for it: a pooled
    // object that is no T is taken off the pool and refused, so nothing is written through
    // the wrong type either way.
    template <class T>
    T* CreateComponent(int index) {
        IComponent* component = CreateComponent(index);
        if (!IsComponentOf<T>(*component)) [[unlikely]]
            RefuseAs(index, component);
        return static_cast<T*>(component);
    }

    int retainCount() const {
        return aerc_ == &ownerSet_ ? ownerSet_.retainCount() : aerc_->retainCount();
    }
    // Inlined: a collector gathers on the hot path of every change it hears.
    [[gnu::always_inline]] void Retain(const void* owner) {
        if (aerc_ == &ownerSet_) {
            ownerSet_.Retain(owner);
        } else {
            aerc_->Retain(owner);
        }
    }
    void Release(const void* owner) {
        if (aerc_ == &ownerSet_) {
            ownerSet_.Release(owner);
        } else {
            aerc_->Release(owner);
        }
        if (retainCount() == 0)
            Released();
    }
    // Hands the reference `from` holds over to `to`, as Retain(to) then Release(from).
    void TransferRetain(const void* from, const void* to) {
        if (aerc_ == &ownerSet_) {
            ownerSet_.Transfer(from, to);
        } else {
            aerc_->Retain(to);
            aerc_->Release(from);
        }
    }
    bool IsRetainedBy(const void* owner) const { return aerc_->IsRetainedBy(owner); }
    // Makes room for one more owner than room was made for in the change under way, so that
    // the observers of a change can make room before it and retain after it without failing.
    void ReserveRetain() {
        ++pendingOwners_;
        if (aerc_ == &ownerSet_) {
            ownerSet_.ReserveOwners(pendingOwners_);
        } else {
            aerc_->ReserveOwners(pendingOwners_);
        }
    }
    // ReserveRetain for `more` owners when their room is already there; false, and nothing
    // counted, when it is not (or the counting is not the entity's own).
    bool ReserveRetainInPlace(int more) {
        if (aerc_ != &ownerSet_ || !ownerSet_.HasRoomFor(pendingOwners_ + more))
            return false;
        pendingOwners_ += more;
        return true;
    }
    const IAERC& aerc() const { return *aerc_; }

    void Destroy();
    // Raised by Destroy before the components go; handlers may disconnect themselves.
    Signal<Entity&>& OnDestroyEntity() { return onDestroyEntity_; }

    std::string ToString() const;

    // Dense number of this entity object within its context (stable across reuse).
    int slot() const { return slot_; }

protected:
    // The fast paths of the generated accessors, whose index is a constant of the lookup
    // and whose T is that index's class, so that neither needs checking.
    bool HasAt(int index) const { return components_[static_cast<std::size_t>(index)] != nullptr; }
    template <class T>
    T& ComponentAt(int index) const {
        IComponent* component = components_[static_cast<std::size_t>(index)];
        if (component == nullptr) [[unlikely]]
            ThrowMissing(index);
        return *static_cast<T*>(component);
    }
    // The object an add or replace of the index is to use: the last pooled one, else a new
    // one placed on the pool. It stays on the pool until the change is made, so a change
    // that fails leaves the pool as it was. The class is checked here, once, so that reads
    // need no check: a pooled object of another class is taken off the pool and refused.
    template <class T>
    T* TakeComponent(int index) {
        auto& pool = pools_[static_cast<std::size_t>(index)];
        if (pool.empty())
            return static_cast<T*>(MakePooled(index));
        IComponent* component = pool.back();
        if (!IsComponentOf<T>(*component)) [[unlikely]]
            DropForeign(index);
        return static_cast<T*>(component);
    }
    // The same for a flag: the last pooled object, checked, or none.
    template <class T>
    IComponent* TakePooled(int index) {
        auto& pool = pools_[static_cast<std::size_t>(index)];
        if (pool.empty())
            return nullptr;
        IComponent* component = pool.back();
        if (!IsComponentOf<T>(*component)) [[unlikely]]
            DropForeign(index);
        return component;
    }
    // Add, replace and remove of an object of the index's class.
    void AddTaken(int index, IComponent* component);
    void ReplaceTaken(int index, IComponent* replacement);
    void RemoveAt(int index);

private:
    friend class Context;

    void Initialize(Context* context, int slot, int creationIndex, int totalComponents,
                    std::vector<IComponent*>* pools, std::unique_ptr<IAERC> aerc);
    void Reactivate(int creationIndex);
    void InternalDestroy();
    void CheckIndex(int index, const char* operation) const {
        if (static_cast<unsigned>(index) >= static_cast<unsigned>(totalComponents_)) [[unlikely]]
            ThrowOutOfRange(index, operation);
    }
    void CheckClass(int index, IComponent* component);
    [[noreturn]] void ThrowOutOfRange(int index, const char* operation) const;
    [[noreturn]] void ThrowMissing(int index) const;
    [[noreturn]] void ThrowNotOfClass(int index) const;
    [[noreturn]] void DropForeign(int index);
    [[noreturn]] void RefuseAs(int index, IComponent* component);
    IComponent* MakePooled(int index);
    void Released();
    std::string ComponentName(int index) const;
    void ReturnToPool(int index, IComponent* component) const noexcept;

    // Every change of presence goes through these two, which keep the mask in step.
    void Put(int index, IComponent* component) noexcept {
        const auto i = static_cast<std::size_t>(index);
        components_[i] = component;
        mask_[i / 64] |= std::uint64_t{1} << (i % 64);
        ++componentCount_;
    }
    void Clear(int index) noexcept {
        const auto i = static_cast<std::size_t>(index);
        components_[i] = nullptr;
        mask_[i / 64] &= ~(std::uint64_t{1} << (i % 64));
        --componentCount_;
    }
    // Calls f(index) for each held index in rising order. The mask is read afresh after
    // each call, so f may remove (or add) components on the way.
    template <class F>
    void EachHeld(F&& f) const {
        for (std::size_t word = 0; word < maskWords_; ++word) {
            std::uint64_t bits = mask_[word];
            while (bits != 0) {
                const auto bit = static_cast<std::size_t>(__builtin_ctzll(bits));
                f(static_cast<int>(word * 64 + bit));
                bits = bit == 63 ? 0 : mask_[word] & (~std::uint64_t{0} << (bit + 1));
            }
        }
    }

    Context* context_ = nullptr;
    std::vector<IComponent*> components_;
    // A bit per held index, in the entity itself where the context is small enough (the
    // game's largest is), so that a change touches no other memory for it.
    static constexpr std::size_t kInlineMaskWords = 3;
    std::uint64_t* mask_ = inlineMask_;
    std::size_t maskWords_ = 0;
    std::uint64_t inlineMask_[kInlineMaskWords] = {};
    std::unique_ptr<std::uint64_t[]> heapMask_;
    std::vector<IComponent*>* pools_ = nullptr;  // the context's, by index
    int totalComponents_ = 0;
    int componentCount_ = 0;
    int creationIndex_ = -1;
    int slot_ = -1;
    bool enabled_ = false;
    bool destroying_ = false;
    int pendingOwners_ = 0;  // owners room was made for in the change under way
    IAERC* aerc_ = &ownerSet_;
    SafeAERC ownerSet_{*this};  // the default counting, kept in the entity
    std::unique_ptr<IAERC> otherAerc_;
    Signal<Entity&> onDestroyEntity_;
};

template <class T>
T& Entity::GetComponentAs(int index) const {
    IComponent* component = GetComponent(index);
    if (typeid(*component) != typeid(T)) [[unlikely]] {
        auto* cast = dynamic_cast<T*>(component);
        if (cast == nullptr)
            ThrowNotOfClass(index);
        return *cast;
    }
    return *static_cast<T*>(component);
}

}  // namespace ecs

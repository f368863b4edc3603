#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/EngineError.h"

namespace engine {

// U* converts to T*: the same class or one derived from it.
template <class U, class T>
concept PointsTo = std::is_convertible_v<U*, T*>;

// Non-owning handle to an engine object owned by the scene. It reads as empty when it was
// never set, when the object has been marked destroyed and when the object has been freed,
// so code holding one never touches a dead object.
//
// Only construction from a shared_ptr needs T complete (with `bool isDestroyed() const`):
// the check is captured there, so a handle to a forward-declared type can be stored,
// copied, tested and compared.
template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}

    template <PointsTo<T> U>
    Ref(const std::shared_ptr<U>& object) noexcept : object_(object), isDestroyed_(&IsDestroyed) {}

    template <PointsTo<T> U>
    Ref(const Ref<U>& other) noexcept : object_(other.object_), isDestroyed_(&IsDestroyed) {}

    // The object, or nullptr when the handle reads as empty.
    T* get() const {
        const std::shared_ptr<T> object = object_.lock();
        if (!object || isDestroyed_(object.get())) {
            return nullptr;
        }
        return object.get();
    }

    // Shares ownership for as long as the caller needs it; empty when the object is gone.
    std::shared_ptr<T> lock() const {
        std::shared_ptr<T> object = object_.lock();
        if (!object || isDestroyed_(object.get())) {
            return nullptr;
        }
        return object;
    }

    explicit operator bool() const { return get() != nullptr; }

    T* operator->() const { return Require(); }
    T& operator*() const { return *Require(); }

    // Identity of the live object; every handle that reads as empty equals nullptr and
    // every other such handle.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    template <class>
    friend class Ref;

    static bool IsDestroyed(const T* object) {
        static_assert(
            requires(const T& t) {
                { t.isDestroyed() } -> std::convertible_to<bool>;
            },
            "engine::Ref<T> needs T to have bool isDestroyed() const");
        return object->isDestroyed();
    }

    T* Require() const {
        if (T* object = get()) {
            return object;
        }
        const bool neverSet =
            !object_.owner_before(std::weak_ptr<T>{}) && !std::weak_ptr<T>{}.owner_before(object_);
        throw EngineError(neverSet ? "engine::Ref: access through an empty handle"
                                   : "engine::Ref: access to an object that has been destroyed");
    }

    std::weak_ptr<T> object_;
    bool (*isDestroyed_)(const T*) = nullptr;
};

}  // namespace engine

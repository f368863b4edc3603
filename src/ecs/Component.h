#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace ecs {

// Base of every component class. Components are plain data; the virtual
// destructor lets the context own objects of any component class.
struct IComponent {
    virtual ~IComponent() = default;
};

// Type record of a component index: its class's full (dotted) name, a factory of
// new, empty objects of that class (owned by the caller), and optionally a test of
// whether an object is of that class (which lets the entity check what it is handed
// once, so that reading needs no check; without it any object is taken) and the
// class's size with a constructor in place (which lets a context keep the objects of
// one index together; without them each is made by the factory).
struct ComponentType {
    const char* fullName = "";
    IComponent* (*create)() = nullptr;
    bool (*isOfClass)(const IComponent& component) = nullptr;
    std::size_t size = 0;
    std::size_t align = 0;
    IComponent* (*construct)(void* where) = nullptr;
};

template <class T>
IComponent* CreateComponentOf() {
    return new T();
}

template <class T>
[[gnu::noinline]] bool IsComponentOfSlow(const IComponent* component) {
    return typeid(*component) == typeid(T) || dynamic_cast<const T*>(component) != nullptr;
}

// The same record object first: the cheap answer for nearly every object.
template <class T>
bool IsComponentOf(const IComponent& component) {
    if constexpr (std::is_same_v<T, IComponent>) {
        return true;
    } else {
        return &typeid(component) == &typeid(T) || IsComponentOfSlow<T>(&component);
    }
}

template <class T>
IComponent* ConstructComponentAt(void* where) {
    return ::new (where) T();
}

// The whole record of a component class.
template <class T>
constexpr ComponentType ComponentTypeOf(const char* fullName) {
    return {fullName,   &CreateComponentOf<T>,   &IsComponentOf<T>, sizeof(T),
            alignof(T), &ConstructComponentAt<T>};
}

// Description of a context: its name and, per index, the lookup name and type record.
struct ContextInfo {
    std::string name;
    const std::vector<std::string>* componentNames = nullptr;
    const std::vector<ComponentType>* componentTypes = nullptr;

    const std::string& ComponentName(int index) const;
};

}  // namespace ecs

#pragma once

#include <string>
#include <vector>

namespace ecs {

// Base of every component class. Components are plain data; the virtual
// destructor lets the context own objects of any component class.
struct IComponent {
    virtual ~IComponent() = default;
};

// Type record of a component index: its class's full (dotted) name and a
// factory of new, empty objects of that class.
struct ComponentType {
    const char* fullName = "";
    IComponent* (*create)() = nullptr;
};

template <class T>
IComponent* CreateComponentOf() {
    return new T();
}

// Description of a context: its name and, per index, the lookup name and type record.
struct ContextInfo {
    std::string name;
    const std::vector<std::string>* componentNames = nullptr;
    const std::vector<ComponentType>* componentTypes = nullptr;

    const std::string& ComponentName(int index) const;
};

}  // namespace ecs

#pragma once

#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/Object.h"

namespace Core::DeveloperConsole::Scripts::Common {

// The console's marks. There is no run-time reflection, so a type that wants its members in
// the console lists them in a ConsoleMarks table (name and target per member).
struct ConsoleCommandAttribute {
    ConsoleCommandAttribute(std::string name, std::string description, bool prefixOnly)
        : name(std::move(name)), description(std::move(description)), PrefixOnly(prefixOnly) {}
    ConsoleCommandAttribute(std::string name, bool prefixOnly)
        : ConsoleCommandAttribute(std::move(name), "no description", prefixOnly) {}

    std::string name;
    std::string description;
    bool PrefixOnly;
};

struct ConsoleVariableAttribute {
    ConsoleVariableAttribute(std::string name, std::string description)
        : name(std::move(name)), description(std::move(description)) {}
    explicit ConsoleVariableAttribute(std::string name)
        : ConsoleVariableAttribute(std::move(name), "no description") {}

    std::string name;
    std::string description;
};

struct ConsoleParseAttribute {};

enum class ConsoleValueType { Int, Float, Bool, String };
using ConsoleValue = std::variant<int, float, bool, std::string>;

// A marked method: its declared name, parameter types and a call on one scene object.
struct MarkedMethod {
    ConsoleCommandAttribute mark;
    std::string methodName;
    std::vector<ConsoleValueType> parameters;
    std::function<void(engine::Object& target, const std::vector<ConsoleValue>& arguments)> invoke;
};

// A marked field or property: its value type and a write on one scene object.
struct MarkedMember {
    ConsoleVariableAttribute mark;
    ConsoleValueType type;
    std::function<void(engine::Object& target, const ConsoleValue& value)> set;
};

// A type carrying ConsoleParseAttribute, with its marked members.
struct MarkedType {
    std::string name;
    // The active scene objects of the type (or derived from it), in scene order.
    std::function<std::vector<engine::Object*>()> findActive;
    std::vector<MarkedMethod> methods;
    std::vector<MarkedMember> fields;
    std::vector<MarkedMember> properties;
};

// The registration table that the backend's scan reads, in registration order.
class ConsoleMarks {
public:
    template <class T>
    MarkedType& Type(std::string name) {
        types_.push_back({std::move(name),
                          [] {
                              std::vector<engine::Object*> found;
                              for (T* object : engine::Object::FindObjectsOfType<T>())
                                  found.push_back(object);
                              return found;
                          },
                          {},
                          {},
                          {}});
        return types_.back();
    }
    const std::vector<MarkedType>& types() const { return types_; }

    // The game's table: no type of the game is marked.
    static const ConsoleMarks& Game() {
        static const ConsoleMarks none;
        return none;
    }

private:
    std::vector<MarkedType> types_;
};

}  // namespace Core::DeveloperConsole::Scripts::Common

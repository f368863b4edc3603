#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Core/DeveloperConsole/Common/ConsoleAttributes.h"

namespace Core::DeveloperConsole::Scripts::Backend {

class ConsoleBackend;

// A text that does not convert to the wanted type; the message says why.
class ConsoleConversionError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Conversions of typed words: decimal numbers, "true"/"false" in any case. Throw
// ConsoleConversionError.
int ParseInt(const std::string& text);
float ParseFloat(const std::string& text);
bool ParseBool(const std::string& text);
Common::ConsoleValue ParseValue(const std::string& text, Common::ConsoleValueType type);

// Splits at every space, keeping empty words.
std::vector<std::string> SplitKeepingEmpty(const std::string& line);

// A registered name. The plain kind runs the callbacks its owners added; the other kinds
// read the line their own way.
class Command {
public:
    using Callback = std::function<void(const std::vector<std::string>& words)>;

    Command(std::string name, std::string description, ConsoleBackend& backend);
    virtual ~Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    // One callback per owner, for the life of the command: a second add by the same owner,
    // even after its removal, throws std::invalid_argument and changes nothing.
    void AddCommand(const void* owner, Callback callback);
    // Throws std::out_of_range for an owner that never added one.
    void RemoveCommand(const void* owner);
    bool hasCallbacks() const { return !m_command.empty(); }

    virtual void Execute(const std::string& line);
    virtual std::string ToString() const { return m_name; }

    const std::string& name() const { return m_name; }
    const std::string& description() const { return m_description; }

    // None (after writing why) when the text does not convert.
    std::optional<Common::ConsoleValue> StringToObject(const std::string& value,
                                                       Common::ConsoleValueType type);

protected:
    std::vector<std::pair<const void*, Callback>> m_command;
    std::string m_name;
    std::string m_description;
    ConsoleBackend& m_backend;
    std::map<const void*, Callback> m_commanddict;
};

// A marked method, called on every active scene object of its type.
class AttributeCommand final : public Command {
public:
    using Command::Command;
    void Initialize(const Common::MarkedType& type, const Common::MarkedMethod& method);
    void Execute(const std::string& line) override;

private:
    const Common::MarkedMethod* m_methodInfo = nullptr;
    const Common::MarkedType* m_declaringType = nullptr;
    std::vector<Common::ConsoleValueType> m_paramTypes;
    std::optional<std::vector<Common::ConsoleValue>> m_paramObj;
};

// A marked field (FieldCommand) or property (PropertyCommand), written on every active
// scene object of its type. The registration's setter reaches through any value wrapper.
class MemberCommand : public Command {
public:
    using Command::Command;
    void Initialize(const Common::MarkedType& type, const Common::MarkedMember& member);
    void Execute(const std::string& line) override;

private:
    const Common::MarkedMember* m_member = nullptr;
    const Common::MarkedType* m_declaringType = nullptr;
};

class FieldCommand final : public MemberCommand {
public:
    using MemberCommand::MemberCommand;
};

class PropertyCommand final : public MemberCommand {
public:
    using MemberCommand::MemberCommand;
};

template <class T>
T ParseAs(const std::string& text) {
    if constexpr (std::is_same_v<T, int>)
        return ParseInt(text);
    else if constexpr (std::is_same_v<T, float>)
        return ParseFloat(text);
    else if constexpr (std::is_same_v<T, bool>)
        return ParseBool(text);
    else
        return T(text);
}

// A typed variable: one value line sets it through every owner's setter.
template <class T>
class Variable final : public Command {
public:
    using Setter = std::function<void(T)>;

    Variable(std::string name, std::string desc, Setter setter, const void* owner,
             ConsoleBackend& backend)
        : Command(std::move(name), std::move(desc), backend) {
        Add(owner, std::move(setter));
    }

    void Set(T val) {
        for (const auto& [owner, setter] : std::vector(m_setter))
            setter(val);
    }
    // The owner rules of Command::AddCommand and RemoveCommand.
    void Add(const void* owner, Setter setter) {
        if (!m_dict.emplace(owner, setter).second)
            throw std::invalid_argument("An item with the same key has already been added.");
        m_setter.emplace_back(owner, std::move(setter));
    }
    void Remove(const void* owner) {
        if (!m_dict.contains(owner))
            throw std::out_of_range("The given key was not present in the dictionary.");
        for (auto it = m_setter.rbegin(); it != m_setter.rend(); ++it) {
            if (it->first == owner) {
                m_setter.erase(std::next(it).base());
                break;
            }
        }
    }
    bool hasSetters() const { return !m_setter.empty(); }

    void Execute(const std::string& parameters) override;
    // Throws ConsoleConversionError; the value stays as it was.
    void SetFromString(const std::string& value) { Set(ParseAs<T>(value)); }

private:
    std::vector<std::pair<const void*, Setter>> m_setter;
    std::map<const void*, Setter> m_dict;
};

}  // namespace Core::DeveloperConsole::Scripts::Backend

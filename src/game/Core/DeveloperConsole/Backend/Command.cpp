/*
 * Parses typed console words and runs the command kinds that a console line can name. A line is
 * split at spaces, with the command name as word 0. A plain Command passes the words to its
 * owners' callbacks, while the marked kinds convert them to the declared types first and then act
 * on every active object of their type. Conversion failures travel as ConsoleConversionError and
 * are caught here, where they become a console message, so a bad word changes no target.
 */
#include "Core/DeveloperConsole/Backend/Command.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "Core/DeveloperConsole/Backend/ConsoleBackend.h"
#include "Core/DeveloperConsole/Common/Console.h"

namespace Core::DeveloperConsole::Scripts::Backend {

using Common::ConsoleValue;
using Common::ConsoleValueType;

namespace {

constexpr const char* kBadFormat = "Input string was not in a correct format.";

// Surrounding white space is allowed, as in numbers typed by hand.
std::string_view Trimmed(const std::string& text) {
    // The view points into the caller's string and is valid only as long as that string is.
    std::string_view view = text;
    // The cast matters: the cctype functions are undefined for negative values, which a plain char
    // can hold.
    while (!view.empty() && std::isspace(static_cast<unsigned char>(view.front())))
        view.remove_prefix(1);
    while (!view.empty() && std::isspace(static_cast<unsigned char>(view.back())))
        view.remove_suffix(1);
    return view;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

}  // namespace

int ParseInt(const std::string& text) {
    std::string_view view = Trimmed(text);
    // from_chars accepts a leading minus but not a plus, so the plus is taken off first.
    if (!view.empty() && view.front() == '+')
        view.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    if (error == std::errc::result_out_of_range)
        throw ConsoleConversionError("Value was either too large or too small for an Int32.");
    // Comparing end with the end of the view rejects a number followed by other text: "12x" parses
    // 12 but stops before the x.
    if (view.empty() || error != std::errc() || end != view.data() + view.size())
        throw ConsoleConversionError(kBadFormat);
    return value;
}

float ParseFloat(const std::string& text) {
    std::string_view view = Trimmed(text);
    if (!view.empty() && view.front() == '+')
        view.remove_prefix(1);
    float value = 0.0f;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    // from_chars also reads "inf" and "nan", which isfinite turns away. A number too large for a
    // float gets the same format message, unlike in ParseInt.
    if (view.empty() || error != std::errc() || end != view.data() + view.size() ||
        !std::isfinite(value))
        throw ConsoleConversionError(kBadFormat);
    return value;
}

bool ParseBool(const std::string& text) {
    const std::string lower = Lower(Trimmed(text));
    if (lower == "true" || lower == "1")
        return true;
    if (lower == "false" || lower == "0")
        return false;
    throw ConsoleConversionError("String '" + text + "' was not recognized as a valid Boolean.");
}

ConsoleValue ParseValue(const std::string& text, ConsoleValueType type) {
    switch (type) {
        case ConsoleValueType::Int:
            return ParseInt(text);
        case ConsoleValueType::Float:
            return ParseFloat(text);
        case ConsoleValueType::Bool:
            return ParseBool(text);
        // Text is returned as typed, without the trimming that the other types get.
        case ConsoleValueType::String:
            break;
    }
    return text;
}

// The result has at least one word, since an empty line gives one empty word;
// AttributeCommand::Execute relies on this when it subtracts 1 from the size. "a  b" with two
// spaces gives "a", "" and "b".
std::vector<std::string> SplitKeepingEmpty(const std::string& line) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = line.find(' ', start);
        words.push_back(
            line.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos)
            return words;
        start = space + 1;
    }
}

// --- Command ------------------------------------------------------------------

Command::Command(std::string name, std::string description, ConsoleBackend& backend)
    : m_name(std::move(name)), m_description(std::move(description)), m_backend(backend) {}

// m_commanddict remembers each owner that ever added a callback, and m_command holds the ones to
// run, in the order they were added. The dictionary is checked first, so a refused add leaves the
// run list alone.
void Command::AddCommand(const void* owner, Callback callback) {
    if (!m_commanddict.emplace(owner, callback).second)
        throw std::invalid_argument("An item with the same key has already been added.");
    m_command.emplace_back(owner, std::move(callback));
}

// Only the run list shrinks; the owner stays in m_commanddict. A second removal by the same owner
// therefore finds no entry and returns quietly instead of throwing.
void Command::RemoveCommand(const void* owner) {
    if (!m_commanddict.contains(owner))
        throw std::out_of_range("The given key was not present in the dictionary.");
    for (auto it = m_command.rbegin(); it != m_command.rend(); ++it) {
        if (it->first == owner) {
            // A reverse iterator's base() is the element after the one it refers to, so it is
            // advanced once to erase the right entry.
            m_command.erase(std::next(it).base());
            return;
        }
    }
}

void Command::Execute(const std::string& line) {
    // An empty callback is no target either.
    const bool anyTarget = std::any_of(m_command.begin(), m_command.end(),
                                       [](const auto& entry) { return bool(entry.second); });
    if (!anyTarget) {
        Common::Console::WriteLine("Missing target method for command: " + line);
        return;
    }
    const std::vector<std::string> words = SplitKeepingEmpty(line);
    // A callback may remove callbacks: run the ones present now.
    for (const auto& [owner, callback] : std::vector(m_command)) {
        if (callback)
            callback(words);
    }
}

std::optional<ConsoleValue> Command::StringToObject(const std::string& value,
                                                    ConsoleValueType type) {
    try {
        return ParseValue(value, type);
    } catch (const ConsoleConversionError& error) {
        Common::Console::WriteLine("command/variable | " + m_name + " : " + error.what());
        return std::nullopt;
    }
}

// --- marked members -----------------------------------------------------------

namespace {

std::string TrimEnd(std::string line) {
    // Without this a trailing space would produce an empty last word, which would count as a
    // parameter.
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    return line;
}

}  // namespace

// The type and the method are kept by address, so both must outlive this command.
void AttributeCommand::Initialize(const Common::MarkedType& type,
                                  const Common::MarkedMethod& method) {
    m_declaringType = &type;
    m_methodInfo = &method;
    m_paramTypes = method.parameters;
}

void AttributeCommand::Execute(const std::string& line) {
    const std::vector<std::string> words = SplitKeepingEmpty(TrimEnd(line));
    // Word 0 is the name, so two parameters need at least three words. Words beyond the needed
    // ones are ignored.
    if (words.size() - 1 < m_paramTypes.size()) {
        Common::Console::WriteLine("Wrong parameters count");
        return;
    }
    // The argument list is created on the first run and reused. Each later run that gets as far as
    // invoking has overwritten every slot, so no old argument reaches a target.
    if (!m_paramObj)
        m_paramObj.emplace(m_paramTypes.size());
    for (std::size_t i = 0; i < m_paramTypes.size(); ++i) {
        try {
            (*m_paramObj)[i] = ParseValue(words[i + 1], m_paramTypes[i]);
        } catch (const ConsoleConversionError& error) {
            // The return leaves before the invoke loop, so a method is called on its targets with
            // all parameters converted or not at all.
            Common::Console::WriteLine("param(" + std::to_string(i) + ") -" + error.what());
            return;
        }
    }
    for (engine::Object* target : m_declaringType->findActive())
        m_methodInfo->invoke(*target, *m_paramObj);
}

void MemberCommand::Initialize(const Common::MarkedType& type, const Common::MarkedMember& member) {
    m_declaringType = &type;
    m_member = &member;
}

void MemberCommand::Execute(const std::string& line) {
    const std::vector<std::string> words = SplitKeepingEmpty(TrimEnd(line));
    // The name alone, without a value, does nothing and writes nothing.
    if (words.size() < 2)
        return;
    const std::vector<engine::Object*> targets = m_declaringType->findActive();
    // A value that does not convert has written why; the members keep theirs.
    const std::optional<ConsoleValue> value = StringToObject(words[1], m_member->type);
    if (!value)
        return;
    for (engine::Object* target : targets)
        m_member->set(*target, *value);
}

}  // namespace Core::DeveloperConsole::Scripts::Backend

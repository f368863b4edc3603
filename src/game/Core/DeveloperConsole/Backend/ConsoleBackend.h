/*
 * Keeps console commands and variables under their names and holds the template half of variable
 * handling. RegisterVariable looks the name up in the master dictionary, then either adds a setter
 * to the variable found there or registers a new one; the two UnregisterVariable overloads undo
 * this for one owner or for the whole variable. A variable that is executed calls back into the
 * backend to split its text, check the name and write the result line, so the backend has to be
 * alive whenever one of its variables runs.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/DeveloperConsole/Backend/AutoCompleteDictionary.h"
#include "Core/DeveloperConsole/Backend/Command.h"
#include "Core/DeveloperConsole/Backend/Trie.h"
#include "Core/DeveloperConsole/Common/ConsoleAttributes.h"
#include "Core/DeveloperConsole/Gui/ConsoleGuiOptions.h"
#include "engine/Debug.h"

namespace Core::DeveloperConsole::Scripts::Backend {

// The console's registry and dispatcher: names to commands and variables, typed lines to
// calls, and the histories of what was typed and written.
class ConsoleBackend {
public:
    // Numbered differently from LogTypeNumber: warning is 1 here but 2 there, so a value of one
    // enum must not be cast to the other.
    enum class myLogType { error = 0, warning = 1, confirmation = 2, log = 3 };
    // The log types LogHandler reads; other numbers are ignored.
    enum LogTypeNumber { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

    using WriteLineHandler = std::function<void(const std::string& line)>;
    using ExecutedHandler = std::function<void(const std::string& line, Command& command)>;

    // The default table, ConsoleMarks::Game(), lists no types; a caller that wants marked members
    // in the console passes its own table.
    ConsoleBackend(bool handleLogs, const Gui::ConsoleGuiOptions& options,
                   const Common::ConsoleMarks& marks = Common::ConsoleMarks::Game());
    ~ConsoleBackend();
    // Variables are constructed with a reference to this backend and use it when they run, so
    // those in a copy would still talk to the original.
    ConsoleBackend(const ConsoleBackend&) = delete;
    ConsoleBackend& operator=(const ConsoleBackend&) = delete;

    std::vector<WriteLineHandler> OnWriteLine;
    std::vector<ExecutedHandler> OnExecutedCommand;

    // A handler in OnWriteLine for as long as the handle lives: its destructor takes the
    // handler out again, so an owner that is destroyed (or fails to construct) leaves
    // nothing behind that points at it. The backend must outlive the handle.
    class WriteLineSubscription {
    public:
        // An empty handle has no backend and id 0, so it can be a member that is filled later by
        // move assignment.
        WriteLineSubscription() = default;
        WriteLineSubscription(ConsoleBackend& backend, WriteLineHandler handler);
        WriteLineSubscription(WriteLineSubscription&& other) noexcept;
        WriteLineSubscription& operator=(WriteLineSubscription&& other) noexcept;
        ~WriteLineSubscription() { Reset(); }

        void Reset();

    private:
        ConsoleBackend* backend_ = nullptr;
        std::uint64_t id_ = 0;
    };

    void RegisterCommand(const std::string& name, const void* owner, Command::Callback callback,
                         const std::string& helpDescription);
    void RemoveCommandIfExists(const std::string& name, const void* owner);

    // A name held by another kind or value type is refused with std::invalid_argument.
    template <class T>
    void RegisterVariable(typename Variable<T>::Setter setter, const void* owner,
                          const std::string& name, const std::string& desc);
    // Works per owner: the name stays registered while the variable still has a setter. An unknown
    // name or a different T is ignored.
    template <class T>
    void UnregisterVariable(const std::string& name, const void* owner);
    // Drops the name at once, whatever setters the variable still has.
    template <class T>
    void UnregisterVariable(Variable<T>& variable);

    void ExecuteLine(const std::string& inputLine);
    void WriteLine(const std::string& line);
    void Print(const std::string& message) { WriteLine(message); }

    void CollectAllData(const Common::ConsoleMarks& marks);

    void ListCvars(const std::vector<std::string>& parameters);
    void Quit(const std::vector<std::string>& parameters);
    void Echo(const std::vector<std::string>& parameters);
    void DumpCallStack(const std::string& stackString);

    void LogHandler(const std::string& message, const std::string& stack, int type);

    std::vector<std::string> CComParameterSplit(const std::string& parameters);
    std::vector<std::string> CComParameterSplit(const std::string& parameters,
                                                int requiredParameters);
    std::vector<std::string> CVarParameterSplit(const std::string& parameters);

    using Dictionary = AutoCompleteDictionary<std::shared_ptr<Command>>;
    // This and the accessors below return references to the live containers, not copies, so later
    // registrations and lines show through them.
    const Dictionary& m_commandDictionary() const { return commands_; }
    const Dictionary& m_variableDictionary() const { return variables_; }
    const Dictionary& m_attributeCommandsDictionary() const { return attributeCommands_; }
    const Dictionary& m_masterDictionary() const { return master_; }
    const Trie<std::string>& m_commandsTrie() const { return trie_; }
    const std::vector<std::string>& m_commandHistory() const { return commandHistory_; }
    const std::vector<std::string>& m_outputHistory() const { return outputHistory_; }

    std::string commandPrefix;
    std::string errorPrefix;
    std::string warningPrefix;
    std::string logPrefix;
    std::string greyColor;

private:
    void Register(Dictionary& kind, std::shared_ptr<Command> command);
    void RegisterAttributeCommand(const Common::MarkedType& type,
                                  const Common::MarkedMethod& method);
    void RegisterAttributeVariableField(const Common::MarkedType& type,
                                        const Common::MarkedMember& field);
    void RegisterAttributeVariableProp(const Common::MarkedType& type,
                                       const Common::MarkedMember& property);

    Dictionary commands_;
    Dictionary variables_;
    Dictionary attributeCommands_;
    // RegisterVariable tests names against this dictionary rather than variables_, and
    // unregistering takes a variable's name out of both, so the two have to stay in step.
    Dictionary master_;
    Trie<std::string> trie_;
    std::vector<std::string> commandHistory_;
    std::vector<std::string> outputHistory_;
    std::string m_lastExceptionCallStack = "(none yet)";
    std::string m_lastErrorCallStack = "(none yet)";
    std::string m_lastWarningCallStack = "(none yet)";
    engine::Debug::MessageSignal::Connection logConnection_ = 0;
    std::uint64_t lastSubscription_ = 0;
};

// --- templates ------------------------------------------------------------------

template <class T>
void ConsoleBackend::RegisterVariable(typename Variable<T>::Setter setter, const void* owner,
                                      const std::string& name, const std::string& desc) {
    std::shared_ptr<Command> present;
    // Searching the master dictionary and not just variables_ also finds a name held by another
    // kind of entry, which the cast below then turns into the exception.
    if (master_.TryGetValue(name, present)) {
        auto* variable = dynamic_cast<Variable<T>*>(present.get());
        if (variable == nullptr)
            throw std::invalid_argument("Console name '" + name +
                                        "' is already registered as another kind or value type.");
        // The variable keeps the description of its first registration; `desc` is not used on this
        // path.
        variable->Add(owner, std::move(setter));
        return;
    }
    Register(variables_,
             std::make_shared<Variable<T>>(name, desc, std::move(setter), owner, *this));
}

template <class T>
void ConsoleBackend::UnregisterVariable(const std::string& name, const void* owner) {
    std::shared_ptr<Command> present;
    if (!variables_.TryGetValue(name, present))
        return;
    // A wrong T gives null here and the call ends quietly, whereas RegisterVariable throws for the
    // same mismatch.
    auto* variable = dynamic_cast<Variable<T>*>(present.get());
    if (variable == nullptr)
        return;
    variable->Remove(owner);
    // The name goes only with the last setter. With two owners registered, the first call leaves
    // the variable usable and the second removes it.
    if (!variable->hasSetters()) {
        variables_.Remove(name);
        master_.Remove(name);
    }
}

template <class T>
void ConsoleBackend::UnregisterVariable(Variable<T>& variable) {
    // Copied, not referenced: the dictionaries hold shared pointers, so the removals below may
    // destroy `variable` and its name with it.
    const std::string name = variable.name();
    variables_.Remove(name);
    master_.Remove(name);
}

// The body calls members of ConsoleBackend, so it has to stand after that class is complete. The
// split text starts with the variable's name, followed by the value.
template <class T>
void Variable<T>::Execute(const std::string& parameters) {
    const std::vector<std::string> words = m_backend.CVarParameterSplit(parameters);
    // A name without a value changes nothing and writes nothing here.
    if (words.size() < 2)
        return;
    // The first word serves only for this check; the write below goes to this object, whatever the
    // word was.
    if (!m_backend.m_variableDictionary().ContainsKey(words[0]))
        return;
    // Surplus words were announced as dropped: the first value counts.
    SetFromString(words[1]);
    // Reached only if the value was accepted without an exception. For a variable `speed`, the
    // words {speed, 5} write "speed has been set to 5", while {speed, 5, 6} also set 5 but write
    // "speed is set to 5".
    if (words.size() == 2)
        m_backend.WriteLine(m_name + " has been set to " + words[1]);
    else
        m_backend.WriteLine(m_name + " is set to " + words[1]);
}

}  // namespace Core::DeveloperConsole::Scripts::Backend

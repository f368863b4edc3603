/*
 * Keeps the console's registry of named commands, runs typed lines against it and sends output to
 * subscribers. Each command sits in one dictionary for its kind and also in master_, which is the
 * one ExecuteLine searches, so a name is unique across kinds. All output passes through WriteLine,
 * which records it and then calls the handlers; engine log messages join that path through
 * LogHandler when the constructor was asked to handle logs. Commands and the log subscription
 * refer back to this object, so it must stay at one address for as long as they exist.
 */
#include "Core/DeveloperConsole/Backend/ConsoleBackend.h"

#include <utility>

#include "Core/DeveloperConsole/Common/ConsoleUtility.h"
#include "engine/Application.h"

namespace Core::DeveloperConsole::Scripts::Backend {

using Common::ConsoleUtility;

ConsoleBackend::ConsoleBackend(bool handleLogs, const Gui::ConsoleGuiOptions& options,
                               const Common::ConsoleMarks& marks) {
    OnWriteLine.push_back([](const std::string&) {});
    OnExecutedCommand.push_back([](const std::string&, Command&) {});

    commandPrefix = ConsoleUtility::ToHex(options.colors.command) + "[CMD]: ";
    errorPrefix = ConsoleUtility::ToHex(options.colors.error) + "[ERR]: ";
    warningPrefix = ConsoleUtility::ToHex(options.colors.warning) + "[WNG]: ";
    logPrefix = ConsoleUtility::ToHex(options.colors.log) + "[LOG]: ";
    greyColor = ConsoleUtility::ToHex(options.colors.suggestionGreyed);

    // The built-in commands are registered before the marked members, so a marked member named
    // "quit" is refused as a duplicate.
    RegisterCommand(
        "console.list", this, [this](const auto& words) { ListCvars(words); }, "");
    RegisterCommand(
        "quit", this, [this](const auto& words) { Quit(words); }, "");

    // This runs before the log subscription below, so duplicate-name errors logged here do not
    // come back through LogHandler.
    CollectAllData(marks);

    if (handleLogs) {
        logConnection_ = engine::Debug::messageReceived().Connect(
            [this](const std::string& message, engine::LogType type) {
                // The engine's log types are translated to the console's own numbers, which
                // LogHandler switches on.
                int number = Log;
                switch (type) {
                    case engine::LogType::Log:
                        number = Log;
                        break;
                    case engine::LogType::Warning:
                        number = Warning;
                        break;
                    case engine::LogType::Error:
                        number = Error;
                        break;
                    case engine::LogType::Exception:
                        number = Exception;
                        break;
                }
                LogHandler(message, "", number);
            });
    }
}

// The log stream outlives the console: the subscription must not.
ConsoleBackend::~ConsoleBackend() {
    // Zero is taken to mean that no subscription was made.
    if (logConnection_ != 0)
        engine::Debug::messageReceived().Disconnect(logConnection_);
}

// Callers check master_ for the name first, because Add throws for a present key. Both
// dictionaries share the same command object, so a removal has to take it out of both.
void ConsoleBackend::Register(Dictionary& kind, std::shared_ptr<Command> command) {
    const std::string name = command->name();
    kind.Add(name, command);
    master_.Add(name, command);
    // Names never leave the trie; a name registered again after removal is already there.
    if (!trie_.ContainsKey(name))
        trie_.Add(name, name);
}

void ConsoleBackend::RegisterCommand(const std::string& name, const void* owner,
                                     Command::Callback callback,
                                     const std::string& helpDescription) {
    std::shared_ptr<Command> present;
    // A name already in use gets another callback on the existing command, and the new help
    // description is dropped. AddCommand throws if this owner has added one to that command
    // before.
    if (master_.TryGetValue(name, present)) {
        present->AddCommand(owner, std::move(callback));
        return;
    }
    auto command = std::make_shared<Command>(name, helpDescription, *this);
    command->AddCommand(owner, std::move(callback));
    Register(commands_, std::move(command));
}

// Only commands_ is searched, so marked methods and variables are not removed by this call. An
// owner that never added a callback to an existing command makes RemoveCommand throw.
void ConsoleBackend::RemoveCommandIfExists(const std::string& name, const void* owner) {
    std::shared_ptr<Command> command;
    if (!commands_.TryGetValue(name, command))
        return;
    command->RemoveCommand(owner);
    // The command goes once its last callback is gone. Registering the name again creates a new
    // Command with an empty owner record, so earlier owners may add to it again.
    if (!command->hasCallbacks()) {
        commands_.Remove(name);
        master_.Remove(name);
    }
}

// For each type, methods are registered first, then fields, then properties. The first to claim a
// name keeps it, and later ones are logged and skipped. The commands keep the addresses of these
// types and members, so the marks must outlive the console.
void ConsoleBackend::CollectAllData(const Common::ConsoleMarks& marks) {
    for (const Common::MarkedType& type : marks.types()) {
        for (const auto& method : type.methods)
            RegisterAttributeCommand(type, method);
        for (const auto& field : type.fields)
            RegisterAttributeVariableField(type, field);
        for (const auto& property : type.properties)
            RegisterAttributeVariableProp(type, property);
    }
}

void ConsoleBackend::RegisterAttributeCommand(const Common::MarkedType& type,
                                              const Common::MarkedMethod& method) {
    // With PrefixOnly the mark's name is only the first part: mark "player" on method "Heal"
    // registers "player.Heal". Otherwise the mark's name is the whole name.
    const std::string name =
        method.mark.PrefixOnly ? method.mark.name + "." + method.methodName : method.mark.name;
    if (master_.ContainsKey(name)) {
        engine::Debug::LogError("Multiple Attribute ConsoleCommands with the same name: " + name +
                                " , this is not allowed.");
        return;
    }
    auto command = std::make_shared<AttributeCommand>(name, method.mark.description, *this);
    command->Initialize(type, method);
    Register(attributeCommands_, std::move(command));
}

void ConsoleBackend::RegisterAttributeVariableField(const Common::MarkedType& type,
                                                    const Common::MarkedMember& field) {
    const std::string& name = field.mark.name;
    if (master_.ContainsKey(name)) {
        engine::Debug::LogError("Multiple Attribute Variables with the same name: " + name +
                                " , this is not allowed.");
        return;
    }
    auto command = std::make_shared<FieldCommand>(name, field.mark.description, *this);
    command->Initialize(type, field);
    Register(variables_, std::move(command));
}

void ConsoleBackend::RegisterAttributeVariableProp(const Common::MarkedType& type,
                                                   const Common::MarkedMember& property) {
    const std::string& name = property.mark.name;
    if (master_.ContainsKey(name)) {
        engine::Debug::LogError("Multiple Attribute Variables with the same name: " + name +
                                " , this is not allowed.");
        return;
    }
    auto command = std::make_shared<PropertyCommand>(name, property.mark.description, *this);
    command->Initialize(type, property);
    Register(variables_, std::move(command));
}

void ConsoleBackend::ExecuteLine(const std::string& inputLine) {
    // This split serves only to find the name; the command receives the line as typed and splits
    // it its own way. A blank line leaves here and is not added to the history.
    const std::vector<std::string> words = CComParameterSplit(inputLine);
    if (words.empty())
        return;
    // The line reaches the history also when the command fails.
    struct Record {
        std::vector<std::string>& history;
        const std::string& line;
        // A destructor does the recording so that it also happens when a command or handler
        // throws. The line is added at the end, so a running command does not yet find it in the
        // history.
        ~Record() { history.push_back(line); }
    } record{commandHistory_, inputLine};

    // This shared pointer keeps the command alive while it runs and while the handlers receive it,
    // even if its callback removes it from the registry.
    std::shared_ptr<Command> command;
    if (master_.TryGetValue(words[0], command)) {
        WriteLine(ConsoleUtility::WrapInColor(commandPrefix + inputLine, ""));
        command->Execute(inputLine);
        // The loop runs over a copy, so a handler may add or remove handlers without invalidating
        // it.
        for (const auto& handler : std::vector(OnExecutedCommand))
            handler(inputLine, *command);
    } else {
        WriteLine("<color=red>Unrecognised command or variable name: " + words[0] + "</color>");
    }
}

namespace {

// The form a subscribed handler takes in OnWriteLine, so that its handle can find it again.
struct SubscribedHandler {
    // Two std::function objects cannot be compared with each other, so the id is what identifies a
    // subscription.
    std::uint64_t id;
    ConsoleBackend::WriteLineHandler handler;
    void operator()(const std::string& line) const {
        if (handler)
            handler(line);
    }
};

}  // namespace

// The subscription holds a plain pointer to the backend, and Reset reaches through it, so the
// backend must still exist whenever an active subscription is reset.
ConsoleBackend::WriteLineSubscription::WriteLineSubscription(ConsoleBackend& backend,
                                                             WriteLineHandler handler)
    : backend_(&backend), id_(++backend.lastSubscription_) {
    backend.OnWriteLine.push_back(SubscribedHandler{id_, std::move(handler)});
}

// The source is left with a null backend, so its own Reset does nothing and the handler stays
// subscribed under the new object.
ConsoleBackend::WriteLineSubscription::WriteLineSubscription(WriteLineSubscription&& other) noexcept
    : backend_(std::exchange(other.backend_, nullptr)), id_(std::exchange(other.id_, 0)) {}

ConsoleBackend::WriteLineSubscription& ConsoleBackend::WriteLineSubscription::operator=(
    WriteLineSubscription&& other) noexcept {
    if (this != &other) {
        // The subscription held so far is ended first; otherwise its handler would stay in
        // OnWriteLine with nothing left to remove it.
        Reset();
        backend_ = std::exchange(other.backend_, nullptr);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void ConsoleBackend::WriteLineSubscription::Reset() {
    if (backend_ == nullptr)
        return;
    std::erase_if(backend_->OnWriteLine, [id = id_](const WriteLineHandler& handler) {
        // target returns null for handlers that were put into OnWriteLine directly, such as the
        // one from the constructor, so those are left in place.
        const auto* subscribed = handler.target<SubscribedHandler>();
        return subscribed != nullptr && subscribed->id == id;
    });
    backend_ = nullptr;
    id_ = 0;
}

void ConsoleBackend::WriteLine(const std::string& line) {
    // The line is stored before the handlers run, so a handler that reads the history already
    // finds it there.
    outputHistory_.push_back(line);
    // Iterating over a copy lets a handler end its own subscription during the call. A handler
    // removed by an earlier one in the same pass is still called for this line.
    for (const auto& handler : std::vector(OnWriteLine))
        handler(line);
}

void ConsoleBackend::ListCvars(const std::vector<std::string>&) {
    std::string text;
    for (const auto& [name, command] : master_)
        text +=
            name + " - " + ConsoleUtility::WrapInColor(greyColor, command->description()) + "\n";
    WriteLine("All Commands : ");
    // The whole list goes out as one line of output with embedded newlines, so handlers are called
    // once for it and not once per command.
    WriteLine(text);
}

void ConsoleBackend::Quit(const std::vector<std::string>&) {
    engine::Application::Quit();
}

void ConsoleBackend::Echo(const std::vector<std::string>& parameters) {
    std::string line;
    // Index 0 is the command name. Joining with single spaces restores runs of spaces if the empty
    // words were kept: "a", "" and "b" give two spaces between a and b.
    for (std::size_t i = 1; i < parameters.size(); ++i) {
        if (i > 1)
            line += ' ';
        line += parameters[i];
    }
    WriteLine(line);
}

void ConsoleBackend::DumpCallStack(const std::string& stackString) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // The index runs one past the last character so that the final piece, which has no line break
    // after it, is closed too.
    for (std::size_t i = 0; i <= stackString.size(); ++i) {
        if (i == stackString.size() || stackString[i] == '\r' || stackString[i] == '\n') {
            pieces.push_back(stackString.substr(start, i - start));
            start = i + 1;
        }
    }
    // A text that ends in a line break leaves an empty last piece: "a\nb\n" gives "a", "b" and "",
    // and only the first two are written.
    while (!pieces.empty() && pieces.back().empty())
        pieces.pop_back();
    // Numbers start at 1. Those below 10 get a second space so that the text lines up with that of
    // two-digit numbers.
    for (std::size_t i = 0; i < pieces.size(); ++i)
        WriteLine(std::to_string(i + 1) + (i < 9 ? "  " : " ") + pieces[i]);
}

void ConsoleBackend::LogHandler(const std::string& message, const std::string&, int type) {
    const std::string* prefix = nullptr;
    switch (type) {
        case Error:
        case Exception:
            prefix = &errorPrefix;
            break;
        case Assert:
        case Warning:
            prefix = &warningPrefix;
            break;
        case Log:
            prefix = &logPrefix;
            break;
        default:
            // A type outside the known numbers is dropped without output, so prefix is not null
            // when it is used below.
            return;
    }
    WriteLine(ConsoleUtility::WrapInColor(*prefix, message));
}

std::vector<std::string> ConsoleBackend::CComParameterSplit(const std::string& parameters) {
    std::vector<std::string> words = SplitKeepingEmpty(parameters);
    // Dropping the empty words makes repeated, leading and trailing spaces harmless, so word 0 is
    // the name whenever there is a word.
    std::erase_if(words, [](const std::string& word) { return word.empty(); });
    return words;
}

std::vector<std::string> ConsoleBackend::CComParameterSplit(const std::string& parameters,
                                                            int requiredParameters) {
    std::vector<std::string> words = CComParameterSplit(parameters);
    const int n = static_cast<int>(words.size());
    // The 1 stands for the command name. A shortage is only reported, and the words are returned
    // either way, so a caller must check the size before it indexes them.
    if (n < requiredParameters + 1) {
        WriteLine("Error: not enough parameters for command. Expected " +
                  std::to_string(requiredParameters) + " found " + std::to_string(n - 1));
    } else if (n > requiredParameters + 1) {
        // With 2 required parameters, "cmd a b c" has n = 4 and extra = 1, so the loop starts at
        // index 3 and lists "c".
        const int extra = n - requiredParameters - 1;
        WriteLine("Warning: " + std::to_string(extra) + "additional parameters will be dropped:");
        for (int i = n - extra; i < n; ++i)
            WriteLine("\"" + words[i] + "\"");
    }
    return words;
}

// A variable line is a name and at most one value. The name alone passes without a message, so
// callers must check the size before they read word 1.
std::vector<std::string> ConsoleBackend::CVarParameterSplit(const std::string& parameters) {
    std::vector<std::string> words = CComParameterSplit(parameters);
    const std::size_t n = words.size();
    if (n == 0) {
        WriteLine(
            "Error: not enough parameters to set or display the value of a console variable.");
    } else if (n > 2) {
        WriteLine("Warning: " + std::to_string(n - 2) + "additional parameters will be dropped:");
        for (std::size_t i = 2; i < n; ++i)
            WriteLine("\"" + words[i] + "\"");
    }
    return words;
}

}  // namespace Core::DeveloperConsole::Scripts::Backend

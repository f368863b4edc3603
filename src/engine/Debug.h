#pragma once

#include <exception>
#include <string>
#include <vector>

#include "engine/Signal.h"

namespace engine {

enum class LogType {
    Log,
    Warning,
    Error,
    Exception,
};

// The engine log. Nothing is printed here: sinks (the headless runner, the console, tests)
// subscribe to messageReceived().
class Debug {
public:
    using MessageSignal = Signal<void(const std::string& message, LogType type)>;

    static void Log(std::string message);
    static void LogWarning(std::string message);
    static void LogError(std::string message);
    // The line is the exception's what().
    static void LogException(const std::exception& exception);

    static MessageSignal& messageReceived();

    // The line a console sink prints: plain messages as they are, the others prefixed with
    // "Warning: ", "Error: " or "Exception: ".
    static std::string FormatLine(const std::string& message, LogType type);
};

// Logs the exception being handled (call inside a catch block); non-standard exceptions get a
// fixed error line.
void LogCurrentException();

// Records every message while it lives; for tests and tools.
class LogCapture {
public:
    struct Entry {
        std::string message;
        LogType type;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Entry>& entries() const { return entries_; }
    // The messages alone, in order.
    std::vector<std::string> messages() const;
    // Messages of one type.
    std::vector<std::string> messages(LogType type) const;
    void Clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;
    Debug::MessageSignal::Connection connection_;
};

}  // namespace engine

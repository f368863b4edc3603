/*
 * Turns a log call into a text and a LogType and emits the pair on one shared signal, so the
 * connected listeners decide where output goes. LogCapture is such a listener: it connects when
 * built and stores entries until it is destroyed. FormatLine stands apart, building text for a
 * sink and emitting nothing.
 */
#include "engine/Debug.h"

#include <utility>

namespace engine {

namespace {

void Emit(const std::string& message, LogType type) {
    Debug::messageReceived().Emit(message, type);
}

}  // namespace

void Debug::Log(std::string message) {
    Emit(message, LogType::Log);
}

void Debug::LogWarning(std::string message) {
    Emit(message, LogType::Warning);
}

void Debug::LogError(std::string message) {
    Emit(message, LogType::Error);
}

void Debug::LogException(const std::exception& exception) {
    Emit(exception.what(), LogType::Exception);
}

Debug::MessageSignal& Debug::messageReceived() {
    // Built on first use, so code that logs during static initialization still finds a live
    // signal.
    static MessageSignal signal;
    return signal;
}

std::string Debug::FormatLine(const std::string& message, LogType type) {
    switch (type) {
        case LogType::Log:
            return message;
        case LogType::Warning:
            return "Warning: " + message;
        case LogType::Error:
            return "Error: " + message;
        case LogType::Exception:
            return "Exception: " + message;
    }
    // Reached only by a value outside the enumerators, which gets no prefix.
    return message;
}

void LogCurrentException() {
    try {
        // Rethrows the exception in flight to recover its type; with none being handled, this ends
        // in std::terminate.
        throw;
    } catch (const std::exception& exception) {
        Debug::LogException(exception);
    } catch (...) {
        Debug::LogError("unknown exception");
    }
}

LogCapture::LogCapture()
    : connection_(
          Debug::messageReceived().Connect([this](const std::string& message, LogType type) {
              entries_.push_back({message, type});
          })) {}

LogCapture::~LogCapture() {
    // The handler holds this object's address, so it must be gone before entries_ is.
    Debug::messageReceived().Disconnect(connection_);
}

std::vector<std::string> LogCapture::messages() const {
    std::vector<std::string> result;
    for (const Entry& entry : entries_) {
        result.push_back(entry.message);
    }
    return result;
}

std::vector<std::string> LogCapture::messages(LogType type) const {
    std::vector<std::string> result;
    for (const Entry& entry : entries_) {
        if (entry.type == type) {
            result.push_back(entry.message);
        }
    }
    return result;
}

}  // namespace engine

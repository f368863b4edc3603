#pragma once

#include <string>

#include "engine/Math.h"

// Writes a message to the engine log wrapped in the log viewer's colour markup:
// "<color=#RRGGBB>" + message + "</color>". The message is not escaped.
class Dbg {
public:
    static void Log(const std::string& message, const engine::Color& style);
    static void LogWarning(const std::string& message, const engine::Color& style);
    static void LogError(const std::string& message, const engine::Color& style);

    static void Log(const std::string& message);         // FFFFFF
    static void LogYellow(const std::string& message);   // FFEB04
    static void LogGreen(const std::string& message);    // 00FF00
    static void LogCyan(const std::string& message);     // 00FFFF
    static void LogMagenta(const std::string& message);  // FF00FF
    static void LogWarning(const std::string& message);  // FFEB04
    static void LogError(const std::string& message);    // FF0000

    // "<color=#RRGGBB>message</color>"; each channel * 255, rounded, limited to 0-255.
    static std::string Markup(const std::string& message, const engine::Color& style);
};

/*
 * Wraps messages in colour markup and hands them to the engine log at three severities. The
 * one-argument forms pick a fixed colour and forward to the two-argument forms, which all format
 * through Markup.
 */
#include "Dbg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Debug.h"

namespace {

const engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
// The fractions are 235/255 and 4/255, so they come out as EB and 04.
const engine::Color kYellow{1.0f, 0.921568632f, 0.0156862754f, 1.0f};
const engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const engine::Color kCyan{0.0f, 1.0f, 1.0f, 1.0f};
const engine::Color kMagenta{1.0f, 0.0f, 1.0f, 1.0f};
const engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

int Channel(float value) {
    // Clamping lets NaN through, and casting it to an integer is undefined. Ordinary values are
    // rounded: 0.5 gives 127.5, then 128, printed as 80.
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::clamp(std::round(value * 255.0f), 0.0f, 255.0f));
}

}  // namespace

std::string Dbg::Markup(const std::string& message, const engine::Color& style) {
    // Six digits and the terminator; this fits because Channel keeps each value within 0-255, two
    // digits at most.
    char hex[7];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", Channel(style.r), Channel(style.g),
                  Channel(style.b));
    return "<color=#" + std::string(hex) + ">" + message + "</color>";
}

void Dbg::Log(const std::string& message, const engine::Color& style) {
    engine::Debug::Log(Markup(message, style));
}

void Dbg::LogWarning(const std::string& message, const engine::Color& style) {
    engine::Debug::LogWarning(Markup(message, style));
}

void Dbg::LogError(const std::string& message, const engine::Color& style) {
    engine::Debug::LogError(Markup(message, style));
}

void Dbg::Log(const std::string& message) { Log(message, kWhite); }
void Dbg::LogYellow(const std::string& message) { Log(message, kYellow); }
void Dbg::LogGreen(const std::string& message) { Log(message, kGreen); }
void Dbg::LogCyan(const std::string& message) { Log(message, kCyan); }
void Dbg::LogMagenta(const std::string& message) { Log(message, kMagenta); }
void Dbg::LogWarning(const std::string& message) { LogWarning(message, kYellow); }
void Dbg::LogError(const std::string& message) { LogError(message, kRed); }

/*
 * Converts a boxed saved value to a 32-bit signed integer or throws ConversionError. ToInt32 picks
 * a branch by the kind the variant holds and passes whole, fractional and text values to a helper
 * each. The helpers share no state and check the range before they narrow, so a value that does
 * not fit is never wrapped or clamped.
 */
#include "Core/DataStorage/ISavableData.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <type_traits>

namespace Core::DataStorage {

namespace {

// Both limits are held in 64 bits so that comparing them with wider values, and computing kMax + 1
// in FromText, cannot overflow.
constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

[[noreturn]] void ThrowOutOfRange(const std::string& shown) {
    throw ConversionError("Value " + shown + " is outside the range of a 32-bit signed integer");
}

std::string Show(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool IsWhiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::int32_t FromWhole(std::int64_t value) {
    if (value < kMin || value > kMax) {
        ThrowOutOfRange(std::to_string(value));
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t FromFractional(double value) {
    // NaN has to stop here: both range comparisons below are false for it, so it would reach the
    // cast, which is undefined for such a value.
    if (!std::isfinite(value)) {
        throw ConversionError("Value " + Show(value) +
                              " cannot be converted to a 32-bit signed integer");
    }
    // Halves go to the even neighbour; value - floor(value) is exact in binary floating point.
    double rounded = std::floor(value);
    const double fraction = value - rounded;
    // 2.5 has the even floor 2 and stays 2; 3.5 has the odd floor 3 and becomes 4; -2.5 has the
    // odd floor -3 and becomes -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0)) {
        rounded += 1.0;
    }
    // The range applies to the rounded value: 2147483647.4 is accepted as 2147483647, while
    // 2147483647.5 rounds up to 2147483648 and throws.
    if (rounded < static_cast<double>(kMin) || rounded > static_cast<double>(kMax)) {
        ThrowOutOfRange(Show(value));
    }
    return static_cast<std::int32_t>(rounded);
}

std::int32_t FromText(const std::string& text) {
    std::string_view rest = text;
    while (!rest.empty() && IsWhiteSpace(rest.front())) {
        rest.remove_prefix(1);
    }
    while (!rest.empty() && IsWhiteSpace(rest.back())) {
        rest.remove_suffix(1);
    }
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty()) {
        throw ConversionError("Text \"" + text + "\" is not a decimal integer");
    }
    // Accumulate the magnitude; stop as soon as it cannot fit, so long digit runs are safe.
    std::int64_t magnitude = 0;
    bool tooLarge = false;
    for (const char c : rest) {
        // This check goes on after tooLarge is set, so a long digit run with a letter in it is
        // reported as not an integer, not as out of range.
        if (c < '0' || c > '9') {
            throw ConversionError("Text \"" + text + "\" is not a decimal integer");
        }
        if (!tooLarge) {
            magnitude = magnitude * 10 + (c - '0');
            // The magnitude may reach kMax + 1 because -2147483648 is valid; the check after the
            // loop rejects the same digits without the minus sign.
            tooLarge = magnitude > kMax + 1;
        }
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (tooLarge || value < kMin || value > kMax) {
        ThrowOutOfRange("\"" + text + "\"");
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

std::int32_t ToInt32(const Object& value) {
    return std::visit(
        [](const auto& v) -> std::int32_t {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return 0;
            } else if constexpr (std::is_same_v<V, bool>) {
                return v ? 1 : 0;
            } else if constexpr (std::is_same_v<V, std::int32_t>) {
                return v;
            } else if constexpr (std::is_same_v<V, std::int64_t>) {
                return FromWhole(v);
            } else if constexpr (std::is_same_v<V, std::uint64_t>) {
                // The comparison is made unsigned because FromWhole takes a signed 64-bit value,
                // in which the largest inputs would turn negative.
                if (v > static_cast<std::uint64_t>(kMax)) {
                    ThrowOutOfRange(std::to_string(v));
                }
                return static_cast<std::int32_t>(v);
            } else if constexpr (std::is_same_v<V, double>) {
                return FromFractional(v);
            } else if constexpr (std::is_same_v<V, std::string>) {
                return FromText(v);
            } else {
                static_assert(std::is_same_v<V, Unconvertible>);
                throw ConversionError("A value of kind " + v.kind +
                                      " cannot be converted to a 32-bit signed integer");
            }
        },
        value);
}

}  // namespace Core::DataStorage

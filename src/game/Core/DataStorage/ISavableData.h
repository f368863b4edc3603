#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>

namespace Core::DataStorage {

// Stands for a value of a kind that has no conversion to a number (an array, an object, ...).
struct Unconvertible {
    std::string kind;

    friend bool operator==(const Unconvertible&, const Unconvertible&) = default;
};

// A boxed saved value; std::monostate is "none".
using Object = std::variant<std::monostate, bool, std::int32_t, std::int64_t, std::uint64_t, double,
                            std::string, Unconvertible>;

class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// None gives 0, a boolean 1 or 0, a whole number in range itself; a fractional number is
// rounded half to even and then range-checked; a text must be a decimal integer in range,
// optionally signed and surrounded by white space. Anything else throws ConversionError.
std::int32_t ToInt32(const Object& value);

// A component whose value is saved and restored.
class ISavableData {
public:
    virtual ~ISavableData() = default;
    virtual Object GetValue() const = 0;
    virtual void SetValue(const Object& value) = 0;
};

}  // namespace Core::DataStorage

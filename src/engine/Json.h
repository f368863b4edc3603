#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

struct JsonParseError {
    std::size_t line = 0;    // 1-based
    std::size_t column = 0;  // 1-based, in bytes
    std::string message;     // "invalid JSON at line L, column C"
};

// A JSON value. Objects keep their members in text order; a duplicate member name keeps the
// first position and the last value. Integers that fit int64 are Integer, larger ones
// Unsigned; numbers written with a fraction or exponent are Float.
class Json {
public:
    enum class Kind { Null, Bool, Integer, Unsigned, Float, String, Array, Object };

    using Elements = std::vector<Json>;
    using Member = std::pair<std::string, Json>;
    using Members = std::vector<Member>;

    Json() = default;
    Json(std::nullptr_t) {}
    Json(bool value) : value_(value) {}
    template <std::integral I>
    requires(!std::same_as<I, bool>) Json(I value) {
        if constexpr (std::is_signed_v<I>) {
            value_ = static_cast<std::int64_t>(value);
        } else if (static_cast<std::uint64_t>(value) <= kInt64Max) {
            value_ = static_cast<std::int64_t>(value);
        } else {
            value_ = static_cast<std::uint64_t>(value);
        }
    }
    Json(double value) : value_(value) {}
    Json(float value) : value_(static_cast<double>(value)) {}
    Json(std::string value) : value_(std::move(value)) {}
    Json(std::string_view value) : value_(std::string(value)) {}
    Json(const char* value) : value_(std::string(value)) {}

    static Json MakeArray(Elements elements = {});
    static Json MakeObject(Members members = {});

    // Never throws; on failure returns nothing and fills `error` when given.
    static std::optional<Json> Parse(std::string_view text, JsonParseError* error = nullptr);

    // Compact form, no whitespace at all.
    std::string Dump() const;
    // Indented form for files people read.
    std::string Dump(int indent) const;

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    static const char* KindName(Kind kind);

    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    // Any integer, signed or not.
    bool isInteger() const { return kind() == Kind::Integer || kind() == Kind::Unsigned; }
    // An integer that is not negative.
    bool isUnsigned() const;
    bool isFloat() const { return kind() == Kind::Float; }
    bool isNumber() const { return isInteger() || isFloat(); }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }

    // Getters throw JsonError when the value has another kind (or does not fit).
    bool GetBool() const;
    std::int64_t GetInt64() const;
    std::uint64_t GetUInt64() const;
    // Any number.
    double GetDouble() const;
    const std::string& GetString() const;
    const Elements& elements() const;
    Elements& elements();
    const Members& members() const;
    Members& members();
    // An integer within the 32-bit range, else nothing.
    std::optional<std::int32_t> TryGetInt32() const;

    // Elements of an array or members of an object; 0 for other kinds.
    std::size_t size() const;
    const Json& operator[](std::size_t index) const;
    // The member's value, or nullptr when absent or when this is not an object.
    const Json* Find(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }
    // Throws JsonError when absent.
    const Json& at(std::string_view name) const;

    // Replaces the member's value in place or appends it; a null value becomes an object.
    Json& Set(std::string name, Json value);
    // Appends to an array; a null value becomes an array.
    void PushBack(Json value);

    // Structural; member order counts.
    friend bool operator==(const Json& a, const Json& b) { return a.value_ == b.value_; }

private:
    static constexpr std::uint64_t kInt64Max = 9223372036854775807ull;

    [[noreturn]] void WrongKind(const char* wanted) const;

    std::variant<std::nullptr_t, bool, std::int64_t, std::uint64_t, double, std::string, Elements,
                 Members>
        value_;
};

}  // namespace engine

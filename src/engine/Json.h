#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

struct JsonParseError {
    std::size_t line = 0;    // 1-based
    std::size_t column = 0;  // 1-based, in bytes
    // "invalid JSON at line L, column C", or what bound the text passed, at the same place.
    std::string message;
};

class Json;
class JsonMember;

// The members of an object in text order. Large objects keep a name index besides, so look-up
// and insertion stay O(log n). Names are read-only; values change through iteration or Set.
class JsonMembers {
public:
    JsonMembers();
    // A repeated name keeps its first position and its last value.
    JsonMembers(std::initializer_list<JsonMember> members);
    JsonMembers(const JsonMembers& other);
    JsonMembers(JsonMembers&& other) noexcept;
    JsonMembers& operator=(const JsonMembers& other);
    JsonMembers& operator=(JsonMembers&& other) noexcept;
    ~JsonMembers();

    std::size_t size() const;
    bool empty() const;
    const JsonMember* begin() const;
    const JsonMember* end() const;
    JsonMember* begin();
    JsonMember* end();

    const Json* Find(std::string_view name) const;
    Json* Find(std::string_view name);
    // Replaces the member's value in place or appends the member.
    Json& Set(std::string name, Json value);

private:
    friend class Json;
    using Index = std::map<std::string, std::size_t, std::less<>>;

    // Below this many members a scan is as quick as the index.
    static constexpr std::size_t kIndexedFrom = 16;

    void IndexLast();

    std::vector<JsonMember> items_;
    std::unique_ptr<Index> index_;  // null while small
};

// A JSON value. Objects keep their members in text order; a duplicate member name keeps the
// first position and the last value. Integers that fit int64 are Integer, larger ones
// Unsigned; numbers written with a fraction or exponent are Float.
//
// Parsed text nests at most kMaxDepth arrays and objects. Destroying, copying, comparing and
// writing a value use no recursion, so a deep value built in code is safe as well.
class Json {
public:
    enum class Kind { Null, Bool, Integer, Unsigned, Float, String, Array, Object };

    static constexpr std::size_t kMaxDepth = 256;

    using Elements = std::vector<Json>;
    using Member = JsonMember;
    using Members = JsonMembers;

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

    Json(const Json& other);
    Json(Json&& other) noexcept = default;
    Json& operator=(const Json& other);
    Json& operator=(Json&& other) noexcept = default;
    ~Json();

    static Json MakeArray(Elements elements = {});
    static Json MakeObject(Members members = {});

    // Never throws; on failure returns nothing and fills `error` when given. Fails on text that
    // nests deeper than kMaxDepth or holds a number beyond the double range.
    static std::optional<Json> Parse(std::string_view text, JsonParseError* error = nullptr);

    // Compact form, no whitespace at all. A float that is not finite is written as null.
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
    friend bool operator==(const Json& a, const Json& b);

private:
    static constexpr std::uint64_t kInt64Max = 9223372036854775807ull;

    [[noreturn]] void WrongKind(const char* wanted) const;
    // True when an element or member value is itself a non-empty array or object.
    bool HoldsNested() const;
    // Moves the non-empty arrays and objects it holds to `out`, leaving nulls behind.
    void MoveNestedTo(std::vector<Json>& out);
    // Equal kinds assumed; false for containers.
    static bool SameLeaf(const Json& a, const Json& b);

    std::variant<std::nullptr_t, bool, std::int64_t, std::uint64_t, double, std::string, Elements,
                 Members>
        value_;
};

// A member of an object; binds as `auto& [name, value]` with a read-only name.
class JsonMember {
public:
    JsonMember(std::string name, Json value) : name_(std::move(name)), value_(std::move(value)) {}

    const std::string& name() const { return name_; }
    const Json& value() const { return value_; }
    Json& value() { return value_; }

    template <std::size_t I>
    const auto& get() const {
        if constexpr (I == 0) {
            return name_;
        } else {
            return value_;
        }
    }
    template <std::size_t I>
    auto& get() {
        if constexpr (I == 0) {
            return std::as_const(name_);
        } else {
            return value_;
        }
    }

private:
    friend class Json;
    friend class JsonMembers;

    std::string name_;
    Json value_;
};

inline std::size_t JsonMembers::size() const {
    return items_.size();
}
inline bool JsonMembers::empty() const {
    return items_.empty();
}
inline const JsonMember* JsonMembers::begin() const {
    return items_.data();
}
inline const JsonMember* JsonMembers::end() const {
    return items_.data() + items_.size();
}
inline JsonMember* JsonMembers::begin() {
    return items_.data();
}
inline JsonMember* JsonMembers::end() {
    return items_.data() + items_.size();
}

}  // namespace engine

template <>
struct std::tuple_size<engine::JsonMember> : std::integral_constant<std::size_t, 2> {};
template <>
struct std::tuple_element<0, engine::JsonMember> {
    using type = const std::string;
};
template <>
struct std::tuple_element<1, engine::JsonMember> {
    using type = engine::Json;
};

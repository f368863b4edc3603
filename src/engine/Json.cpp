#include "engine/Json.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/EngineError.h"

namespace engine {

namespace {

using Ordered = nlohmann::ordered_json;

// Builds our tree straight from the parser's events, so no library exception or value type
// ever leaves this file.
class TreeBuilder {
public:
    using number_integer_t = Ordered::number_integer_t;
    using number_unsigned_t = Ordered::number_unsigned_t;
    using number_float_t = Ordered::number_float_t;
    using string_t = Ordered::string_t;
    using binary_t = Ordered::binary_t;

    explicit TreeBuilder(Json& root) : root_(root) {}

    bool null() { return Add(Json{}); }
    bool boolean(bool value) { return Add(Json{value}); }
    bool number_integer(number_integer_t value) { return Add(Json{value}); }
    bool number_unsigned(number_unsigned_t value) { return Add(Json{value}); }
    bool number_float(number_float_t value, const string_t&) { return Add(Json{value}); }
    bool string(string_t& value) { return Add(Json{std::move(value)}); }
    bool binary(binary_t&) { return false; }
    bool start_object(std::size_t) { return Open(Json::MakeObject()); }
    bool key(string_t& name) {
        key_ = std::move(name);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(Json::MakeArray()); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
        errorPosition_ = position;
        return false;
    }

    std::size_t errorPosition() const { return errorPosition_; }

private:
    // Returns where the value now lives.
    Json* Place(Json value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& container = *open_.back();
        if (container.isArray()) {
            container.elements().push_back(std::move(value));
            return &container.elements().back();
        }
        Json::Members& members = container.members();
        const auto existing =
            std::find_if(members.begin(), members.end(),
                         [this](const Json::Member& m) { return m.first == key_; });
        if (existing != members.end()) {
            existing->second = std::move(value);
            return &existing->second;
        }
        members.emplace_back(std::move(key_), std::move(value));
        return &members.back().second;
    }

    bool Add(Json value) {
        Place(std::move(value));
        return true;
    }

    // A container's vector only grows while it is the innermost open one, so the pointers
    // kept here stay valid.
    bool Open(Json container) {
        open_.push_back(Place(std::move(container)));
        return true;
    }

    bool Close() {
        open_.pop_back();
        return true;
    }

    Json& root_;
    std::vector<Json*> open_;
    std::string key_;
    std::size_t errorPosition_ = 0;
};

Ordered ToLibrary(const Json& value) {
    switch (value.kind()) {
        case Json::Kind::Null:
            return nullptr;
        case Json::Kind::Bool:
            return value.GetBool();
        case Json::Kind::Integer:
            return value.GetInt64();
        case Json::Kind::Unsigned:
            return value.GetUInt64();
        case Json::Kind::Float:
            return value.GetDouble();
        case Json::Kind::String:
            return value.GetString();
        case Json::Kind::Array: {
            Ordered array = Ordered::array();
            for (const Json& element : value.elements()) {
                array.push_back(ToLibrary(element));
            }
            return array;
        }
        case Json::Kind::Object: {
            Ordered object = Ordered::object();
            for (const auto& [name, member] : value.members()) {
                object[name] = ToLibrary(member);
            }
            return object;
        }
    }
    return nullptr;
}

std::string DumpWith(const Json& value, int indent) {
    // Invalid UTF-8 is replaced rather than thrown about.
    return ToLibrary(value).dump(indent, ' ', false, Ordered::error_handler_t::replace);
}

}  // namespace

Json Json::MakeArray(Elements elements) {
    Json json;
    json.value_ = std::move(elements);
    return json;
}

Json Json::MakeObject(Members members) {
    Json json;
    json.value_ = std::move(members);
    return json;
}

std::optional<Json> Json::Parse(std::string_view text, JsonParseError* error) {
    Json root;
    TreeBuilder builder(root);
    if (Ordered::sax_parse(text.begin(), text.end(), &builder)) {
        return root;
    }
    if (error != nullptr) {
        const std::size_t offset =
            std::min(builder.errorPosition() > 0 ? builder.errorPosition() - 1 : 0, text.size());
        const std::string_view before = text.substr(0, offset);
        const std::size_t lastNewline = before.rfind('\n');
        error->line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
        error->column = lastNewline == std::string_view::npos ? offset + 1 : offset - lastNewline;
        error->message = "invalid JSON at line " + std::to_string(error->line) + ", column " +
                         std::to_string(error->column);
    }
    return std::nullopt;
}

std::string Json::Dump() const {
    return DumpWith(*this, -1);
}

std::string Json::Dump(int indent) const {
    return DumpWith(*this, indent);
}

const char* Json::KindName(Kind kind) {
    switch (kind) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "bool";
        case Kind::Integer:
        case Kind::Unsigned:
            return "integer";
        case Kind::Float:
            return "float";
        case Kind::String:
            return "string";
        case Kind::Array:
            return "array";
        case Kind::Object:
            return "object";
    }
    return "unknown";
}

bool Json::isUnsigned() const {
    return kind() == Kind::Unsigned ||
           (kind() == Kind::Integer && std::get<std::int64_t>(value_) >= 0);
}

void Json::WrongKind(const char* wanted) const {
    throw JsonError(std::string("JSON value is ") + KindName(kind()) + ", not " + wanted);
}

bool Json::GetBool() const {
    if (!isBool()) {
        WrongKind("bool");
    }
    return std::get<bool>(value_);
}

std::int64_t Json::GetInt64() const {
    if (kind() == Kind::Integer) {
        return std::get<std::int64_t>(value_);
    }
    if (kind() == Kind::Unsigned) {
        throw JsonError("JSON integer " + std::to_string(std::get<std::uint64_t>(value_)) +
                        " does not fit a signed 64-bit integer");
    }
    WrongKind("integer");
}

std::uint64_t Json::GetUInt64() const {
    if (kind() == Kind::Unsigned) {
        return std::get<std::uint64_t>(value_);
    }
    if (kind() == Kind::Integer) {
        const std::int64_t value = std::get<std::int64_t>(value_);
        if (value < 0) {
            throw JsonError("JSON integer " + std::to_string(value) + " is negative");
        }
        return static_cast<std::uint64_t>(value);
    }
    WrongKind("integer");
}

double Json::GetDouble() const {
    switch (kind()) {
        case Kind::Integer:
            return static_cast<double>(std::get<std::int64_t>(value_));
        case Kind::Unsigned:
            return static_cast<double>(std::get<std::uint64_t>(value_));
        case Kind::Float:
            return std::get<double>(value_);
        default:
            WrongKind("number");
    }
}

const std::string& Json::GetString() const {
    if (!isString()) {
        WrongKind("string");
    }
    return std::get<std::string>(value_);
}

const Json::Elements& Json::elements() const {
    if (!isArray()) {
        WrongKind("array");
    }
    return std::get<Elements>(value_);
}

Json::Elements& Json::elements() {
    if (!isArray()) {
        WrongKind("array");
    }
    return std::get<Elements>(value_);
}

const Json::Members& Json::members() const {
    if (!isObject()) {
        WrongKind("object");
    }
    return std::get<Members>(value_);
}

Json::Members& Json::members() {
    if (!isObject()) {
        WrongKind("object");
    }
    return std::get<Members>(value_);
}

std::optional<std::int32_t> Json::TryGetInt32() const {
    if (kind() != Kind::Integer) {
        return std::nullopt;
    }
    const std::int64_t value = std::get<std::int64_t>(value_);
    if (value < INT32_MIN || value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::size_t Json::size() const {
    if (isArray()) {
        return std::get<Elements>(value_).size();
    }
    if (isObject()) {
        return std::get<Members>(value_).size();
    }
    return 0;
}

const Json& Json::operator[](std::size_t index) const {
    const Elements& all = elements();
    if (index >= all.size()) {
        throw JsonError("JSON array index " + std::to_string(index) + " out of range (size " +
                        std::to_string(all.size()) + ")");
    }
    return all[index];
}

const Json* Json::Find(std::string_view name) const {
    if (!isObject()) {
        return nullptr;
    }
    for (const auto& [memberName, value] : std::get<Members>(value_)) {
        if (memberName == name) {
            return &value;
        }
    }
    return nullptr;
}

const Json& Json::at(std::string_view name) const {
    if (!isObject()) {
        WrongKind("object");
    }
    if (const Json* value = Find(name)) {
        return *value;
    }
    throw JsonError("JSON object has no member '" + std::string(name) + "'");
}

Json& Json::Set(std::string name, Json value) {
    if (isNull()) {
        value_ = Members{};
    }
    Members& all = members();
    for (auto& [memberName, member] : all) {
        if (memberName == name) {
            member = std::move(value);
            return member;
        }
    }
    all.emplace_back(std::move(name), std::move(value));
    return all.back().second;
}

void Json::PushBack(Json value) {
    if (isNull()) {
        value_ = Elements{};
    }
    elements().push_back(std::move(value));
}

}  // namespace engine

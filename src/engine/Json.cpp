/*
 * Turns JSON text into Json trees and back, and implements the checked access, copying, comparison
 * and destruction of those trees. Parsing streams the library's SAX events into TreeBuilder, which
 * hangs values on the innermost open container; a failed parse is then turned into a line and
 * column by FillError. Writing walks the tree with an explicit stack, and copying, comparing and
 * destroying use work lists in the same way, so nesting depth costs heap rather than call stack.
 * Objects live in JsonMembers, a vector in text order that gains a name index once it is large,
 * and the positions in that index must keep matching the vector.
 */
#include "engine/Json.h"

#include <algorithm>
#include <charconv>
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

    // The tree is built directly in the caller's root, which must outlive the builder. After a
    // failed parse it holds whatever was read up to the failure.
    explicit TreeBuilder(Json& root) : root_(root) {}

    bool null() { return Add(Json{}); }
    bool boolean(bool value) { return Add(Json{value}); }
    bool number_integer(number_integer_t value) { return Add(Json{value}); }
    // The parser reports integers without a minus sign here, and Json's integral constructor picks
    // the kind: 42 becomes Integer, 9223372036854775808 becomes Unsigned.
    bool number_unsigned(number_unsigned_t value) { return Add(Json{value}); }
    // The parser itself refuses numbers beyond the double range.
    bool number_float(number_float_t value, const string_t&) { return Add(Json{value}); }
    // The parser hands over its own buffer by non-const reference, so the text can be moved out
    // instead of copied.
    bool string(string_t& value) { return Add(Json{std::move(value)}); }
    // JSON text has no binary values; the handler exists because the SAX interface demands it, and
    // false would stop the parse.
    bool binary(binary_t&) { return false; }
    bool start_object(std::size_t) { return Open(Json::MakeObject()); }
    // The name waits in key_ until its value arrives. One slot is enough for nested objects too,
    // because Place uses up the outer name when the inner container opens, before any inner key is
    // read.
    bool key(string_t& name) {
        key_ = std::move(name);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(Json::MakeArray()); }
    bool end_array() { return Close(); }
    // Records where and why the parse failed instead of throwing; false makes sax_parse return
    // false. A stop requested by Open does not come through here, so errorPosition_ stays 0 in
    // that case.
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& error) {
        errorPosition_ = position;
        // Lets Parse step back from the end of a number to its start: for "[1e999]" the position
        // is 6 and the token has 5 characters, which gives offset 1, column 2.
        tokenSize_ = token.size();
        // 406: a number beyond the double range.
        numberOutOfRange_ = error.id == 406;
        return false;
    }

    // One past the last character read, 0 when the parser gave no position.
    std::size_t errorPosition() const { return errorPosition_; }
    std::size_t tokenSize() const { return tokenSize_; }
    bool numberOutOfRange() const { return numberOutOfRange_; }
    bool tooDeep() const { return tooDeep_; }

private:
    // Returns where the value now lives.
    Json* Place(Json value) {
        // Nothing is open, so this is the top-level value.
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& container = *open_.back();
        if (container.isArray()) {
            container.elements().push_back(std::move(value));
            return &container.elements().back();
        }
        // Set gives a repeated name its last value at its first position. The reference it returns
        // is the slot inside the object, which Open needs when the value is itself a container.
        return &container.members().Set(std::move(key_), std::move(value));
    }

    bool Add(Json value) {
        Place(std::move(value));
        return true;
    }

    // A container's vector only grows while it is the innermost open one, so the pointers
    // kept here stay valid.
    bool Open(Json container) {
        // With 256 containers open, the next bracket is refused, so depth 256 still parses and 257
        // does not.
        if (open_.size() >= Json::kMaxDepth) {
            tooDeep_ = true;
            return false;
        }
        // The container is placed in its parent first and filled afterwards, so the pointer must
        // be to the placed value, not to the local one.
        open_.push_back(Place(std::move(container)));
        return true;
    }

    // The parser pairs its end events with start events, so a container is open here.
    bool Close() {
        open_.pop_back();
        return true;
    }

    Json& root_;
    // The chain of open containers, outermost first; new values go to the last one.
    std::vector<Json*> open_;
    std::string key_;
    std::size_t errorPosition_ = 0;
    std::size_t tokenSize_ = 0;
    bool numberOutOfRange_ = false;
    bool tooDeep_ = false;
};

// The offset of the bracket that opens one level too many. The parser accepted everything
// before it, so the strings up to there are well formed.
std::size_t TooDeepAt(std::string_view text) {
    // For 257 opening brackets in a row the result is 256, the offset of the last one. Depth
    // cannot wrap below zero, since the parser has already accepted the brackets before that point
    // as balanced.
    std::size_t depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // Brackets inside strings do not count, so the scan jumps to the closing quote.
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                // A backslash takes the following character with it, so an escaped quote does not
                // end the string.
                i += text[i] == '\\' ? 1 : 0;
            }
        } else if (c == '[' || c == '{') {
            if (++depth > Json::kMaxDepth) {
                return i;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

void FillError(std::string_view text, std::size_t offset, const std::string& what,
               JsonParseError& error) {
    // The parser's position may lie past the end of the text; clamping keeps the reported column
    // at most one past the last byte.
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const std::size_t lastNewline = before.rfind('\n');
    error.line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    error.column = lastNewline == std::string_view::npos ? offset + 1 : offset - lastNewline;
    error.message = what + " at line " + std::to_string(error.line) + ", column " +
                    std::to_string(error.column);
}

// ---- writing ---------------------------------------------------------------------------------

void WriteString(std::string& out, const std::string& text) {
    // Printable ASCII without quotes or backslashes needs no escaping and is copied as it stands.
    // Bytes from 0x80 up take the slow path because their UTF-8 has to be checked.
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
    });
    if (plain) {
        out += '"';
        out += text;
        out += '"';
        return;
    }
    // Escapes and UTF-8 checks as the library writes them; invalid UTF-8 is replaced rather
    // than thrown about.
    out += Ordered(text).dump(-1, ' ', false, Ordered::error_handler_t::replace);
}

template <class Number>
void WriteInteger(std::string& out, Number value) {
    // The longest 64-bit values, signed or unsigned, take 20 characters, so to_chars cannot run
    // out of room and its error code needs no check.
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, written.ptr);
}

// Writes a leaf or an empty container; returns false for a container with content, which the
// caller then opens.
bool WriteLeaf(std::string& out, const Json& value) {
    switch (value.kind()) {
        case Json::Kind::Null:
            out += "null";
            return true;
        case Json::Kind::Bool:
            out += value.GetBool() ? "true" : "false";
            return true;
        case Json::Kind::Integer:
            WriteInteger(out, value.GetInt64());
            return true;
        case Json::Kind::Unsigned:
            WriteInteger(out, value.GetUInt64());
            return true;
        case Json::Kind::Float:
            // The library's shortest round-trip form ("3.0", "1e+39"), null when not finite.
            out += Ordered(value.GetDouble()).dump();
            return true;
        case Json::Kind::String:
            WriteString(out, value.GetString());
            return true;
        case Json::Kind::Array:
        case Json::Kind::Object:
            // Empty containers are finished here, which keeps "[]" and "{}" on one line in the
            // indented form too.
            if (value.size() == 0) {
                out += value.isArray() ? "[]" : "{}";
                return true;
            }
            return false;
    }
    return true;
}

// Negative `indent`: compact. The layout is the library's, so files stay as they were written.
std::string Write(const Json& root, int indent) {
    // A container being written and the index of its next child; the stack of these replaces
    // recursion. The pointers refer to the tree itself, which does not change during the writing.
    struct Open {
        const Json* container;
        std::size_t next;
    };
    std::string out;
    std::vector<Open> open;
    auto newline = [&out, &open, indent] {
        if (indent >= 0) {
            out += '\n';
            // The stack size is the current depth, so callers must push or pop before asking for a
            // new line.
            out.append(open.size() * static_cast<std::size_t>(indent), ' ');
        }
    };
    auto begin = [&out, &open](const Json& value) {
        if (!WriteLeaf(out, value)) {
            out += value.isArray() ? '[' : '{';
            open.push_back({&value, 0});
        }
    };
    // A leaf or empty root is written completely here and the loop does not run. With indent 2,
    // {"a":[1]} puts "a" after 2 spaces, 1 after 4, the closing square bracket after 2 and the
    // closing brace after none.
    begin(root);
    while (!open.empty()) {
        const Json& container = *open.back().container;
        const std::size_t index = open.back().next++;
        if (index == container.size()) {
            // Popping first puts the closing bracket at the depth of the line that opened it. The
            // container reference stays usable, as it points into the tree and not into the stack.
            open.pop_back();
            newline();
            out += container.isArray() ? ']' : '}';
            continue;
        }
        if (index > 0) {
            out += ',';
        }
        newline();
        if (container.isArray()) {
            begin(container.elements()[index]);
        } else {
            const JsonMember& member = container.members().begin()[index];
            WriteString(out, member.name());
            out += indent >= 0 ? ": " : ":";
            begin(member.value());
        }
    }
    return out;
}

}  // namespace

// ---- members ---------------------------------------------------------------------------------

JsonMembers::JsonMembers() = default;

// Going through Set merges repeated names and builds the index once there are enough members.
JsonMembers::JsonMembers(std::initializer_list<JsonMember> members) {
    for (const JsonMember& member : members) {
        Set(member.name(), member.value());
    }
}

// The index maps names to positions, not to addresses, so a plain copy of it fits the copied
// items.
JsonMembers::JsonMembers(const JsonMembers& other)
    : items_(other.items_),
      index_(other.index_ ? std::make_unique<Index>(*other.index_) : nullptr) {}

JsonMembers::JsonMembers(JsonMembers&& other) noexcept = default;

// The copy is complete before anything here is replaced, so an exception leaves this object as it
// was, and `other` may be nested inside it.
JsonMembers& JsonMembers::operator=(const JsonMembers& other) {
    if (this != &other) {
        JsonMembers copy(other);
        *this = std::move(copy);
    }
    return *this;
}

JsonMembers& JsonMembers::operator=(JsonMembers&& other) noexcept = default;

// Like the other special members, defined here because JsonMember is still incomplete in the class
// body, and the vector needs the complete type to destroy its items.
JsonMembers::~JsonMembers() = default;

// The index compares transparently, so looking up a string_view builds no temporary string.
const Json* JsonMembers::Find(std::string_view name) const {
    if (index_) {
        const auto found = index_->find(name);
        return found == index_->end() ? nullptr : &items_[found->second].value_;
    }
    for (const JsonMember& member : items_) {
        if (member.name_ == name) {
            return &member.value_;
        }
    }
    return nullptr;
}

// Casting the const away is sound because this overload runs on a non-const object.
Json* JsonMembers::Find(std::string_view name) {
    return const_cast<Json*>(std::as_const(*this).Find(name));
}

// Replacing keeps the member's position and name, so the index needs no update. The returned
// reference lasts until a later append makes the vector reallocate.
Json& JsonMembers::Set(std::string name, Json value) {
    if (Json* existing = Find(name)) {
        *existing = std::move(value);
        return *existing;
    }
    items_.emplace_back(std::move(name), std::move(value));
    IndexLast();
    return items_.back().value_;
}

// Must run right after each append. Up to 15 members there is no index; the 16th builds it from
// all the items, and later ones add a single entry.
void JsonMembers::IndexLast() {
    if (index_) {
        index_->emplace(items_.back().name_, items_.size() - 1);
    } else if (items_.size() >= kIndexedFrom) {
        index_ = std::make_unique<Index>();
        for (std::size_t i = 0; i < items_.size(); ++i) {
            index_->emplace(items_[i].name_, i);
        }
    }
}

// ---- values ----------------------------------------------------------------------------------

Json::Json(const Json& other) {
    // Copies level by level through a work list instead of recursing. Every container is
    // sized before its slots are queued, so the slots do not move.
    std::vector<std::pair<const Json*, Json*>> work{{&other, this}};
    while (!work.empty()) {
        // Taken by value, because the entry is popped at once and the pushes below may reallocate
        // the list.
        const auto [from, to] = work.back();
        work.pop_back();
        if (from->isArray()) {
            const Elements& source = from->elements();
            // Creates all the elements as nulls up front; the queued pointers are filled in later,
            // in whatever order the list yields them.
            Elements& target = to->value_.emplace<Elements>(source.size());
            for (std::size_t i = 0; i < source.size(); ++i) {
                work.emplace_back(&source[i], &target[i]);
            }
        } else if (from->isObject()) {
            const Members& source = from->members();
            Members& target = to->value_.emplace<Members>();
            // Without the reserve, a later emplace_back could move the items and leave the queued
            // value pointers dangling.
            target.items_.reserve(source.size());
            for (const JsonMember& member : source) {
                // Names in the source are already distinct, so the search that Set makes is
                // skipped. The index is copied below for the same reason: order and positions are
                // equal.
                target.items_.emplace_back(member.name_, Json());
                work.emplace_back(&member.value_, &target.items_.back().value_);
            }
            if (source.index_) {
                target.index_ = std::make_unique<Members::Index>(*source.index_);
            }
        } else {
            // Leaves hold no further values, so copying the variant does not recurse.
            to->value_ = from->value_;
        }
    }
}

// Copying first also covers assigning a value from inside this tree to the tree itself, where
// replacing in place would destroy the source.
Json& Json::operator=(const Json& other) {
    if (this != &other) {
        Json copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Json::~Json() {
    // Leaves and containers of leaves, the common case, are left to the variant's own destructor
    // and need no list.
    if (!HoldsNested()) {
        return;
    }
    // Nested containers are taken out one level at a time, so each one is destroyed holding
    // only leaves and no destructor recurses.
    std::vector<Json> pending;
    // For [[[1]]] this queues [[1]] and leaves [null] here; the loop then takes [1] out of [[1]]
    // before that one is destroyed, and so on inwards.
    MoveNestedTo(pending);
    while (!pending.empty()) {
        Json value = std::move(pending.back());
        pending.pop_back();
        value.MoveNestedTo(pending);
    }
}

// Empty containers do not count, as destroying them goes no deeper: [[],{}] gives false, [[1]]
// gives true.
bool Json::HoldsNested() const {
    auto nested = [](const Json& value) {
        return (value.isArray() || value.isObject()) && value.size() > 0;
    };
    if (isArray()) {
        return std::any_of(std::get<Elements>(value_).begin(), std::get<Elements>(value_).end(),
                           nested);
    }
    if (isObject()) {
        const Members& members = std::get<Members>(value_);
        return std::any_of(members.begin(), members.end(),
                           [&nested](const JsonMember& member) { return nested(member.value_); });
    }
    return false;
}

void Json::MoveNestedTo(std::vector<Json>& out) {
    auto take = [&out](Json& value) {
        if ((value.isArray() || value.isObject()) && value.size() > 0) {
            out.push_back(std::move(value));
            // A moved-from variant still holds its container alternative, so the slot is reset to
            // null explicitly.
            value.value_ = nullptr;
        }
    };
    if (isArray()) {
        for (Json& element : std::get<Elements>(value_)) {
            take(element);
        }
    } else if (isObject()) {
        for (JsonMember& member : std::get<Members>(value_)) {
            take(member.value_);
        }
    }
}

// The kinds must have been compared already; with different ones std::get would throw.
bool Json::SameLeaf(const Json& a, const Json& b) {
    switch (a.kind()) {
        case Kind::Null:
            return true;
        case Kind::Bool:
            return std::get<bool>(a.value_) == std::get<bool>(b.value_);
        case Kind::Integer:
            return std::get<std::int64_t>(a.value_) == std::get<std::int64_t>(b.value_);
        case Kind::Unsigned:
            return std::get<std::uint64_t>(a.value_) == std::get<std::uint64_t>(b.value_);
        case Kind::Float:
            // Floating-point comparison: a tree holding NaN is unequal even to its own copy, while
            // 0.0 and -0.0 are equal.
            return std::get<double>(a.value_) == std::get<double>(b.value_);
        case Kind::String:
            return std::get<std::string>(a.value_) == std::get<std::string>(b.value_);
        case Kind::Array:
        case Kind::Object:
            break;
    }
    return false;
}

bool operator==(const Json& a, const Json& b) {
    std::vector<std::pair<const Json*, const Json*>> work{{&a, &b}};
    while (!work.empty()) {
        const auto [left, right] = work.back();
        work.pop_back();
        // Integer 1 and Float 1.0 are therefore different. Equal integers do share a kind, since
        // the constructor uses Unsigned only above the int64 range.
        if (left->kind() != right->kind()) {
            return false;
        }
        if (left->isArray()) {
            const Json::Elements& l = left->elements();
            const Json::Elements& r = right->elements();
            // Sizes must match before the loop, which indexes both sides with the left one's
            // count.
            if (l.size() != r.size()) {
                return false;
            }
            for (std::size_t i = 0; i < l.size(); ++i) {
                work.emplace_back(&l[i], &r[i]);
            }
        } else if (left->isObject()) {
            const Json::Members& l = left->members();
            const Json::Members& r = right->members();
            if (l.size() != r.size()) {
                return false;
            }
            for (std::size_t i = 0; i < l.size(); ++i) {
                // Members are paired by position, so {"a":1,"b":2} differs from {"b":2,"a":1}.
                if (l.begin()[i].name() != r.begin()[i].name()) {
                    return false;
                }
                work.emplace_back(&l.begin()[i].value(), &r.begin()[i].value());
            }
        } else if (!Json::SameLeaf(*left, *right)) {
            return false;
        }
    }
    return true;
}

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

// The tree is built in a local, so a partial result is dropped on failure. `error` is written only
// when the parse fails.
std::optional<Json> Json::Parse(std::string_view text, JsonParseError* error) {
    Json root;
    TreeBuilder builder(root);
    if (Ordered::sax_parse(text.begin(), text.end(), &builder)) {
        return root;
    }
    if (error == nullptr) {
        return std::nullopt;
    }
    const std::size_t position = builder.errorPosition();
    // Checked first because a depth stop leaves the builder without a position; TooDeepAt scans
    // the text again to find it.
    if (builder.tooDeep()) {
        FillError(text, TooDeepAt(text),
                  "JSON nested deeper than " + std::to_string(kMaxDepth) + " levels", *error);
    } else if (builder.numberOutOfRange()) {
        // At the number's first character.
        FillError(text, position - std::min(position, builder.tokenSize()),
                  "JSON number beyond the double range", *error);
    } else {
        // The position is one past the offending character: for "[1,]" it is 4, so the offset is 3
        // and the column 4.
        FillError(text, position > 0 ? position - 1 : 0, "invalid JSON", *error);
    }
    return std::nullopt;
}

std::string Json::Dump() const {
    // A negative indent switches off line breaks and the space after colons.
    return Write(*this, -1);
}

// An indent of 0 still breaks lines but adds no leading spaces.
std::string Json::Dump(int indent) const {
    return Write(*this, indent);
}

// Both integer kinds share one name, because the split between them is a matter of storage that
// error messages need not show.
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

// Small non-negative numbers are stored as Integer, so the kind alone does not answer this.
bool Json::isUnsigned() const {
    return kind() == Kind::Unsigned ||
           (kind() == Kind::Integer && std::get<std::int64_t>(value_) >= 0);
}

// Gives messages such as "JSON value is string, not integer". As it does not return, the getters
// may end with a call to it.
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
    // Unsigned is used just for values above the int64 maximum, so no such value can fit. Floats
    // are refused further down, even whole ones like 3.0.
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

// Integers beyond 2^53 may be rounded: 9007199254740993 comes back as 9007199254740992.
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

// Unsigned values are too large by definition, and floats are not converted, so both give nothing.
// The limits themselves are accepted: 2147483647 is returned, 2147483648 is not.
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
    // Throws for anything but an array, so the bounds check below deals with elements alone.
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
    return std::get<Members>(value_).Find(name);
}

const Json& Json::at(std::string_view name) const {
    // Find returns nullptr both for a missing member and for a non-object; checking the kind first
    // gives the two cases different messages.
    if (!isObject()) {
        WrongKind("object");
    }
    if (const Json* value = Find(name)) {
        return *value;
    }
    throw JsonError("JSON object has no member '" + std::string(name) + "'");
}

Json& Json::Set(std::string name, Json value) {
    // The switch to an object has to come before members(), which throws for null as for any other
    // non-object.
    if (isNull()) {
        value_ = Members{};
    }
    return members().Set(std::move(name), std::move(value));
}

// `value` is a separate object by now, so appending a copy of one of this array's own elements
// survives the vector's reallocation. Kinds other than null and array throw JsonError.
void Json::PushBack(Json value) {
    if (isNull()) {
        value_ = Elements{};
    }
    elements().push_back(std::move(value));
}

}  // namespace engine

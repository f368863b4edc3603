/*
 * Fills object members from JSON and copies them between objects, driven by type descriptions
 * registered at startup. Each TypeInfo points to its base, and name lookups walk that chain. Each
 * FieldInfo carries type-erased read and copy functions, which need a pointer already cast to the
 * class that declared the field. ReadFields finds a field by name, casts the object and calls the
 * read function, which comes back here for numbers, vectors, references and nested records. One
 * FieldReader goes through all those calls and holds the growing field path, so an error deep
 * inside names its place.
 */
#include "engine/TypeRegistry.h"

#include <array>
#include <cmath>
#include <limits>

#include "engine/Behaviour.h"
#include "engine/Animator.h"
#include "engine/AudioTypes.h"
#include "engine/Gui.h"
#include "engine/Navigation.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"
#include "engine/UiTypes.h"

namespace engine {

// ---- FieldReader ----------------------------------------------------------------------------

FieldReader::FieldReader(const TypeRegistry& types, std::string file, LocalResolver resolveLocal,
                         AssetLoader loadAsset)
    : types_(types),
      file_(std::move(file)),
      resolveLocal_(std::move(resolveLocal)),
      loadAsset_(std::move(loadAsset)) {}

// Keeps the path length from before the append, so guards must end in reverse order of creation.
// With the path "Enemy.items" (11 characters) and the piece "[2]", the path becomes
// "Enemy.items[2]" and the destructor cuts it back to 11.
FieldReader::Scope::Scope(FieldReader& reader, const std::string& piece)
    : reader_(reader), size_(reader.path_.size()) {
    reader_.path_ += piece;
}

// Also runs while an exception unwinds; Fail has copied the full path into its message by then.
FieldReader::Scope::~Scope() {
    reader_.path_.resize(size_);
}

void FieldReader::Fail(const std::string& problem) const {
    throw AssetError(file_ + ": field '" + path_ + "': " + problem);
}

// Callers test the kind here before they call the matching getter. The message names only the kind
// found, not the value.
void FieldReader::Expect(bool ok, const char* wanted, const Json& value) const {
    if (!ok) {
        Fail(std::string("expected ") + wanted + ", found " + Json::KindName(value.kind()));
    }
}

namespace {

// The single member of {"ref": ...} or {"asset": ...}.
const Json& Tagged(const Json& value, const char* tag, const char* wanted, FieldReader& reader) {
    const Json* inner = value.Find(tag);
    // The size test refuses extra members instead of ignoring them: {"ref": 3, "note": 1} fails.
    if (!value.isObject() || value.size() != 1 || inner == nullptr) {
        reader.Fail(std::string("expected ") + wanted + ", found " + value.Dump());
    }
    return *inner;
}

}  // namespace

// Null fails here, so callers deal with it first. The target's class is not checked either: the
// Ref reader narrows the result with ReferencedAs.
Object& FieldReader::ResolveLocal(const Json& value) {
    const Json& id = Tagged(value, "ref", "{\"ref\": id} or null", *this);
    Expect(id.isInteger(), "an integer id", id);
    // Tested after the shape and the id, so a malformed value is reported as such even where
    // references are refused.
    if (!resolveLocal_) {
        Fail("references to objects are allowed only in templates");
    }
    Object* target = resolveLocal_(id.GetInt64());
    if (target == nullptr) {
        Fail("no object, transform or component with id " + id.Dump() + " in this file");
    }
    return *target;
}

std::shared_ptr<Object> FieldReader::LoadAsset(const Json& value) {
    const Json& path = Tagged(value, "asset", "{\"asset\": path} or null", *this);
    Expect(path.isString(), "an asset path", path);
    // A reader without a loader and a loader that returns null end in the same "not found" error.
    // The caller casts the result to the asset class it wants.
    std::shared_ptr<Object> asset = loadAsset_ ? loadAsset_(path.GetString()) : nullptr;
    if (!asset) {
        Fail("asset '" + path.GetString() + "' not found");
    }
    return asset;
}

// ---- FieldInfo and TypeInfo -----------------------------------------------------------------

std::shared_ptr<Object> FieldInfo::ReadAsset(const Object& instance) const {
    // asset_ is set only for asset fields, and cast_ only for classes derived from Object, so
    // plain records end here too.
    if (!asset_ || !owner_->cast_) {
        return nullptr;
    }
    // The const_cast is there because cast_ takes a mutable pointer; asset_ takes the result as
    // const again. The cast gives null when the instance is not of the declaring class.
    const void* self = owner_->cast_(const_cast<Object*>(&instance));
    if (self == nullptr) {
        throw EngineError("FieldInfo::ReadAsset: the object is not a " + owner_->name_);
    }
    return asset_(self);
}

// Collects the chain from derived to base, then walks it backwards to put base fields first. The
// pointers lead into the fields_ vectors, so registering another field on one of these types can
// invalidate them.
std::vector<const FieldInfo*> TypeInfo::allFields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* type = this; type != nullptr; type = type->base_) {
        chain.push_back(type);
    }
    std::vector<const FieldInfo*> result;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (const FieldInfo& field : (*it)->fields_) {
            result.push_back(&field);
        }
    }
    return result;
}

// The nearest type wins: a derived field hides a base field of the same name, whereas allFields
// lists both.
const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (const TypeInfo* type = this; type != nullptr; type = type->base_) {
        for (const FieldInfo& field : type->fields_) {
            if (field.name_ == name) {
                return &field;
            }
        }
    }
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* type = this; type != nullptr; type = type->base_) {
        // Comparing addresses is enough because Add allows one TypeInfo per C++ type in a
        // registry.
        if (type == &other) {
            return true;
        }
    }
    return false;
}

std::shared_ptr<Object> TypeInfo::Create() const {
    if (!factory_) {
        throw EngineError("TypeRegistry: " + name_ + " cannot be created (abstract or built in)");
    }
    return factory_();
}

// ---- TypeRegistry ---------------------------------------------------------------------------

TypeRegistry::TypeRegistry() {
    // Register throws when the base is missing, so each base comes before the types derived from
    // it.
    Register<Object>("Object").Abstract();
    Register<Component, Object>("Component").Abstract();
    // Made with their GameObject, never by a factory.
    Register<Transform, Component>("Transform").NoFactory();
    Register<Behaviour, Component>("Behaviour").Abstract();
    Register<GameObject, Object>("GameObject");
    Register<ScriptableObject, Object>("ScriptableObject").Abstract();
    Register<Prefab, Object>("Prefab");
    // The core types must be in place by now, since the types added by these calls can name them
    // as bases.
    RegisterUiTypes(*this);
    RegisterGuiTypes(*this);
    RegisterAudioTypes(*this);
    RegisterPhysicsTypes(*this);
    RegisterNavigationTypes(*this);
    RegisterAnimatorTypes(*this);
    RegisterRendererTypes(*this);
}

TypeInfo& TypeRegistry::Add(std::string name, std::type_index type, const TypeInfo* base) {
    // All checks come before the first change, so a refused registration leaves the registry as it
    // was.
    if (name.empty()) {
        throw EngineError("TypeRegistry: empty type name");
    }
    if (byName_.contains(name)) {
        throw EngineError("TypeRegistry: type " + name + " registered twice");
    }
    if (byType_.contains(type)) {
        throw EngineError("TypeRegistry: " + name + " is already registered as " +
                          byType_.at(type)->name_);
    }
    // Each TypeInfo has its own heap block, so the pointers in both maps, in base_ and in
    // FieldInfo::owner_ stay valid while types_ grows. Plain new is used because make_unique
    // cannot reach the private constructor.
    auto info = std::unique_ptr<TypeInfo>(new TypeInfo(type));
    info->name_ = std::move(name);
    info->base_ = base;
    TypeInfo& result = *info;
    byName_[result.name_] = &result;
    byType_.emplace(type, &result);
    types_.push_back(std::move(info));
    return result;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    // The map is keyed by std::string, so the view is copied into one for the lookup.
    const auto found = byName_.find(std::string(name));
    return found == byName_.end() ? nullptr : found->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    const auto found = byType_.find(type);
    return found == byType_.end() ? nullptr : found->second;
}

const TypeInfo& TypeRegistry::Require(std::type_index type) const {
    if (const TypeInfo* info = Find(type)) {
        return *info;
    }
    throw EngineError(std::string("TypeRegistry: type ") + type.name() + " is not registered");
}

bool TypeRegistry::IsA(std::string_view type, std::string_view baseType) const {
    const TypeInfo* derived = Find(type);
    const TypeInfo* base = Find(baseType);
    return derived != nullptr && base != nullptr && derived->IsA(*base);
}

std::string TypeRegistry::DirectBase(std::string_view type) const {
    const TypeInfo* info = Find(type);
    return info != nullptr && info->base_ != nullptr ? info->base_->name_ : std::string();
}

const std::vector<FieldInfo>& TypeRegistry::FieldsOf(std::string_view type) const {
    if (const TypeInfo* info = Find(type)) {
        return info->fields_;
    }
    throw EngineError("TypeRegistry: unknown type " + std::string(type));
}

std::string TypeRegistry::NameFor(std::type_index type) const {
    const TypeInfo* info = Find(type);
    return info != nullptr ? info->name_ : std::string("?");
}

std::string TypeRegistry::EnumName(std::type_index type) const {
    const auto found = enumNames_.find(type);
    return found == enumNames_.end() ? std::string("enum") : found->second;
}

// Members absent from the JSON keep their current values, and null changes nothing. The type must
// be the object's own class or one of its bases. Fields are written one by one, so those before a
// failing one stay changed.
void TypeRegistry::ReadFields(Object& object, const TypeInfo& type, const Json& fields,
                              FieldReader& reader) const {
    if (fields.isNull()) {
        return;
    }
    if (!fields.isObject()) {
        throw AssetError(reader.file() + ": fields of " + type.name_ +
                         " must be an object, found " + Json::KindName(fields.kind()));
    }
    for (const auto& [name, value] : fields.members()) {
        const FieldInfo* field = type.FindField(name);
        if (field == nullptr) {
            throw AssetError(reader.file() + ": type '" + type.name_ + "' has no field '" + name +
                             "'");
        }
        // The field may belong to a base class, and read_ turns the void pointer straight back
        // into that class. The pointer therefore has to come from the owner's cast, not from the
        // type passed in.
        void* self = field->owner_->cast_(&object);
        // The path starts with the type passed in, even for an inherited field.
        const FieldReader::Scope scope(reader, type.name_ + "." + name);
        field->read_(self, value, reader);
    }
}

// The record pointer goes to read_ without a cast, as plain structs have no cast_. Members missing
// from the JSON keep what the struct already holds.
void TypeRegistry::ReadRecord(void* record, const TypeInfo& type, const Json& value,
                              FieldReader& reader) const {
    reader.Expect(value.isObject(), "an object", value);
    for (const auto& [name, member] : value.members()) {
        const FieldInfo* field = type.FindField(name);
        if (field == nullptr) {
            // No scope is open for the unknown name yet, so the path shows the record and the
            // message the name.
            reader.Fail("record type '" + type.name_ + "' has no field '" + name + "'");
        }
        const FieldReader::Scope scope(reader, "." + name);
        field->read_(record, member, reader);
    }
}

// Each copy_ assigns the value, then swaps references found in the remap table. References to
// objects outside the table still point to the original target, so the table must be filled
// beforehand.
void TypeRegistry::CopyFields(const Object& from, Object& to, const TypeInfo& type,
                              const RemapTable& remap) const {
    const RemapContext context{*this, remap};
    for (const FieldInfo* field : type.allFields()) {
        void* target = field->owner_->cast_(&to);
        const void* source = field->owner_->cast_(const_cast<Object*>(&from));
        field->copy_(target, source, context);
    }
}

// Reached from copy_ of a record field or an array of records, after assignment has brought the
// struct over with its old references. Nested records recurse the same way.
void TypeRegistry::RemapRecord(void* record, const TypeInfo& type,
                               const RemapContext& remap) const {
    for (const FieldInfo& field : type.fields_) {
        // Copying a value onto itself leaves it as it is and remaps its references.
        field.copy_(record, record, remap);
    }
}

// ---- value readers --------------------------------------------------------------------------

namespace detail {

namespace {

// Reads {"x": .., "y": ..} or [x, y, ...] with exactly the given names.
template <std::size_t N>
std::array<float, N> ReadFloats(const Json& value, FieldReader& reader,
                                const std::array<const char*, N>& names, std::size_t minimum,
                                const std::array<float, N>& defaults, const char* wanted) {
    // Starting from the defaults lets optional trailing components be left out.
    std::array<float, N> result = defaults;
    if (value.isArray()) {
        if (value.size() < minimum || value.size() > N) {
            reader.Fail(std::string("expected ") + wanted + ", found " + value.Dump());
        }
        for (std::size_t i = 0; i < value.size(); ++i) {
            result[i] = ReadFloat(value[i], reader);
        }
        return result;
    }
    if (value.isObject()) {
        std::size_t seen = 0;
        for (std::size_t i = 0; i < N; ++i) {
            if (const Json* component = value.Find(names[i])) {
                result[i] = ReadFloat(*component, reader);
                ++seen;
            } else if (i < minimum) {
                reader.Fail(std::string("expected ") + wanted + ", found " + value.Dump());
            }
        }
        // Catches unknown names: {"x": 1, "y": 2, "z": 3} read as a Vector2 gives seen 2 against
        // size 3.
        if (seen != value.size()) {
            reader.Fail(std::string("expected ") + wanted + ", found " + value.Dump());
        }
        return result;
    }
    // Fail does not return, so no value is needed after it.
    reader.Fail(std::string("expected ") + wanted + ", found " + Json::KindName(value.kind()));
}

}  // namespace

float ReadFloat(const Json& value, FieldReader& reader) {
    reader.Expect(value.isNumber(), "a number", value);
    const double number = value.GetDouble();
    // Checked as a double, because converting an out-of-range double to float is undefined. 1e39
    // is refused, as the float limit is about 3.4e38.
    if (std::abs(number) > std::numeric_limits<float>::max()) {
        reader.Fail("value " + value.Dump() + " is beyond the float range");
    }
    return static_cast<float>(number);
}

Vector2 ReadVector2(const Json& value, FieldReader& reader) {
    const auto v = ReadFloats<2>(value, reader, {"x", "y"}, 2, {0, 0}, "a Vector2 [x, y]");
    return {v[0], v[1]};
}

Vector3 ReadVector3(const Json& value, FieldReader& reader) {
    const auto v =
        ReadFloats<3>(value, reader, {"x", "y", "z"}, 3, {0, 0, 0}, "a Vector3 [x, y, z]");
    return {v[0], v[1], v[2]};
}

Quaternion ReadQuaternion(const Json& value, FieldReader& reader) {
    // An "euler" member with others beside it falls through to ReadFloats, which refuses it as an
    // unknown name or for a missing component.
    if (const Json* euler = value.Find("euler"); euler != nullptr && value.size() == 1) {
        const FieldReader::Scope scope(reader, ".euler");
        return Quaternion::Euler(ReadVector3(*euler, reader));
    }
    const auto q = ReadFloats<4>(value, reader, {"x", "y", "z", "w"}, 4, {0, 0, 0, 1},
                                 "a Quaternion [x, y, z, w] or {\"euler\": [x, y, z]}");
    return Quaternion{q[0], q[1], q[2], q[3]}.normalized();
}

// Alpha is optional: [1, 0.5, 0] gives (1, 0.5, 0, 1). Components are not clamped to 0..1.
Color ReadColor(const Json& value, FieldReader& reader) {
    const auto c = ReadFloats<4>(value, reader, {"r", "g", "b", "a"}, 3, {0, 0, 0, 1},
                                 "a Color [r, g, b] or [r, g, b, a]");
    return {c[0], c[1], c[2], c[3]};
}

// The lower bound is signed and the upper unsigned, so one function serves every integer width.
// For an 8-bit unsigned field, -1 is below 0 and fails with the range [0, 255].
std::int64_t ReadInteger(const Json& value, FieldReader& reader, std::int64_t min,
                         std::uint64_t max) {
    reader.Expect(value.isInteger(), "an integer", value);
    const bool tooLow = value.kind() == Json::Kind::Integer && value.GetInt64() < min;
    const bool tooHigh = value.isUnsigned() && value.GetUInt64() > max;
    if (tooLow || tooHigh) {
        reader.Fail("value " + value.Dump() + " out of range [" + std::to_string(min) + ", " +
                    std::to_string(max) + "]");
    }
    // An unsigned value above the int64 maximum wraps to a negative one, and the caller's cast
    // restores it: 18446744073709551615 returns as -1 and becomes the same number again as uint64.
    return value.kind() == Json::Kind::Unsigned ? static_cast<std::int64_t>(value.GetUInt64())
                                                : value.GetInt64();
}

}  // namespace detail

}  // namespace engine

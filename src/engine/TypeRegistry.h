#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/EngineError.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/LayerMask.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Prefab.h"
#include "engine/Ref.h"
#include "engine/ScriptableObject.h"
#include "engine/Transform.h"

namespace engine {

class TypeRegistry;
class TypeInfo;

// Old object -> new object, for copies whose inner references must follow the copy.
using RemapTable = std::unordered_map<const Object*, Object*>;

struct RemapContext {
    const TypeRegistry& types;
    const RemapTable& table;
};

enum class FieldKind {
    Value,      // number, bool, string, vector, quaternion, colour, layer mask
    Enum,       // stored as its integer
    Record,     // a registered plain struct
    Array,      // std::vector of any kind
    ObjectRef,  // Ref<GameObject>, Ref<Transform>, Ref<SomeComponent>
    AssetRef,   // std::shared_ptr<SomeAsset>, const Prefab*
};

// Reads field values out of one file: knows where it is, for error messages, and how to
// resolve references.
class FieldReader {
public:
    using LocalResolver = std::function<Object*(std::int64_t id)>;
    using AssetLoader = std::function<std::shared_ptr<Object>(const std::string& path)>;

    // Without a resolver, references to objects of the file are refused (data assets).
    FieldReader(const TypeRegistry& types, std::string file, LocalResolver resolveLocal,
                AssetLoader loadAsset);

    const TypeRegistry& types() const { return types_; }
    const std::string& file() const { return file_; }
    // "Type.field[2].inner", as far as the reader has gone.
    const std::string& fieldPath() const { return path_; }

    // Appends to the field path until the guard goes.
    class Scope {
    public:
        Scope(FieldReader& reader, const std::string& piece);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        FieldReader& reader_;
        std::size_t size_;
    };

    // Throws AssetError "<file>: field '<path>': <problem>".
    [[noreturn]] void Fail(const std::string& problem) const;
    // Fails unless the value has the kind; `wanted` is the article and noun, e.g. "a number".
    void Expect(bool ok, const char* wanted, const Json& value) const;

    Object& ResolveLocal(const Json& value);
    std::shared_ptr<Object> LoadAsset(const Json& value);

private:
    const TypeRegistry& types_;
    std::string file_;
    std::string path_;
    LocalResolver resolveLocal_;
    AssetLoader loadAsset_;
};

class FieldInfo {
public:
    const std::string& name() const { return name_; }
    FieldKind kind() const { return kind_; }
    // The declared type as the registry names it: "int", "float", "Vector3", "GameConfig",
    // "Prefab", "Transform", "GameLevel[]", ...
    std::string typeName() const { return typeNameOf_(*registry_); }
    const TypeInfo& owner() const { return *owner_; }

    // The current value of an asset field of `instance` (empty for other kinds or when unset).
    std::shared_ptr<Object> ReadAsset(const Object& instance) const;

private:
    friend class TypeRegistry;
    friend class TypeInfo;
    template <class C>
    friend class TypeBuilder;

    std::string name_;
    FieldKind kind_ = FieldKind::Value;
    const TypeRegistry* registry_ = nullptr;
    const TypeInfo* owner_ = nullptr;
    std::string (*typeNameOf_)(const TypeRegistry&) = nullptr;
    std::function<void(void* instance, const Json& value, FieldReader& reader)> read_;
    std::function<void(void* to, const void* from, const RemapContext& remap)> copy_;
    std::function<std::shared_ptr<Object>(const void* instance)> asset_;
};

class TypeInfo {
public:
    const std::string& name() const { return name_; }
    const TypeInfo* base() const { return base_; }
    bool isAbstract() const { return abstract_; }
    // Has a factory: not abstract and default constructible.
    bool canCreate() const { return static_cast<bool>(factory_); }
    std::type_index type() const { return type_; }
    bool isObject() const { return isObject_; }
    bool isComponent() const { return isComponent_; }
    bool isDataAsset() const { return isDataAsset_; }

    // Own fields in declaration order.
    const std::vector<FieldInfo>& fields() const { return fields_; }
    // Base class fields first.
    std::vector<const FieldInfo*> allFields() const;
    // Own fields, then the bases'.
    const FieldInfo* FindField(std::string_view name) const;
    bool IsA(const TypeInfo& other) const;

    std::shared_ptr<Object> Create() const;

private:
    friend class TypeRegistry;
    template <class C>
    friend class TypeBuilder;
    friend class FieldInfo;

    explicit TypeInfo(std::type_index type) : type_(type) {}

    void* Cast(Object& object) const { return cast_(&object); }

    std::string name_;
    const TypeInfo* base_ = nullptr;
    std::type_index type_;
    bool abstract_ = false;
    bool isObject_ = false;
    bool isComponent_ = false;
    bool isDataAsset_ = false;
    std::function<std::shared_ptr<Object>()> factory_;
    std::function<void*(Object*)> cast_;
    std::vector<FieldInfo> fields_;
};

// How a field type is read from JSON, copied and described. Specialised below for every
// supported kind; anything else is a registered record.
template <class M, class = void>
struct FieldTraits;

// One registration line per field: registry.Register<MyConfig, Config>("MyConfig")
//     .Field("_speed", &MyConfig::_speed)
//     .Field("_target", &MyConfig::_target);
template <class C>
class TypeBuilder {
public:
    TypeBuilder(TypeRegistry& registry, TypeInfo& info) : registry_(registry), info_(info) {}

    template <class M>
    TypeBuilder& Field(std::string name, M C::*member);

    // Marks a class abstract that C++ does not (no factory, LoadAll still finds derived ones).
    TypeBuilder& Abstract() {
        info_.abstract_ = true;
        info_.factory_ = nullptr;
        return *this;
    }

    // Made elsewhere (e.g. with its GameObject), never by the registry.
    TypeBuilder& NoFactory() {
        info_.factory_ = nullptr;
        return *this;
    }

    const TypeInfo& info() const { return info_; }

private:
    TypeRegistry& registry_;
    TypeInfo& info_;
};

// Explicit registration of the classes that files may name, instead of run-time reflection.
// The engine's own classes (Object, Component, Transform, Behaviour, GameObject,
// ScriptableObject, Prefab) are registered from the start.
class TypeRegistry {
public:
    TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // `name` is the full dotted type name. Base (the direct base class) must be registered
    // first; void for none. Plain structs registered this way are records for fields.
    template <class C, class Base = void>
    TypeBuilder<C> Register(std::string name);

    // Optional: names an enum type for DeclaredType queries ("enum" otherwise).
    template <class E>
    requires std::is_enum_v<E>
    void RegisterEnum(std::string name) {
        enumNames_[std::type_index(typeid(E))] = std::move(name);
    }

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    template <class T>
    const TypeInfo* Find() const {
        return Find(std::type_index(typeid(T)));
    }
    // The registered type of an object's run-time class, or nullptr.
    const TypeInfo* TypeOf(const Object& object) const {
        return Find(std::type_index(typeid(object)));
    }
    // Throws EngineError when T is not registered.
    template <class T>
    const std::string& NameOf() const {
        return Require(std::type_index(typeid(T))).name();
    }
    const TypeInfo& Require(std::type_index type) const;

    // Same type or derived from it; false when either is unknown.
    bool IsA(std::string_view type, std::string_view baseType) const;
    // Name of the direct base, "" when there is none or the type is unknown.
    std::string DirectBase(std::string_view type) const;
    // Own fields of a registered type; throws EngineError for an unknown one.
    const std::vector<FieldInfo>& FieldsOf(std::string_view type) const;

    // Name for a C++ type in declared-type strings; "?" when not registered.
    std::string NameFor(std::type_index type) const;
    std::string EnumName(std::type_index type) const;

    // Applies the members of a "fields" object to an object of the given registered type.
    // Throws AssetError naming the file and the field.
    void ReadFields(Object& object, const TypeInfo& type, const Json& fields,
                    FieldReader& reader) const;
    void ReadRecord(void* record, const TypeInfo& type, const Json& value,
                    FieldReader& reader) const;
    // Copies every registered field (the bases' too), remapping references.
    void CopyFields(const Object& from, Object& to, const TypeInfo& type,
                    const RemapTable& remap) const;
    void RemapRecord(void* record, const TypeInfo& type, const RemapContext& remap) const;

private:
    TypeInfo& Add(std::string name, std::type_index type, const TypeInfo* base);

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    std::unordered_map<std::type_index, std::string> enumNames_;
};

// ---- field traits --------------------------------------------------------------------------

namespace detail {

template <class T>
T* ReferencedAs(Object& object) {
    if (T* match = dynamic_cast<T*>(&object)) {
        return match;
    }
    if constexpr (std::is_base_of_v<Component, T>) {
        if (auto* gameObject = dynamic_cast<GameObject*>(&object)) {
            return gameObject->GetComponent<T>();
        }
    }
    if constexpr (std::is_same_v<T, GameObject>) {
        if (auto* component = dynamic_cast<Component*>(&object)) {
            return &component->gameObject();
        }
    }
    return nullptr;
}

template <class T>
std::string IntegerName() {
    if constexpr (std::is_same_v<T, int>) {
        return "int";
    } else {
        return std::string(std::is_signed_v<T> ? "int" : "uint") + std::to_string(sizeof(T) * 8);
    }
}

float ReadFloat(const Json& value, FieldReader& reader);
Vector2 ReadVector2(const Json& value, FieldReader& reader);
Vector3 ReadVector3(const Json& value, FieldReader& reader);
Quaternion ReadQuaternion(const Json& value, FieldReader& reader);
Color ReadColor(const Json& value, FieldReader& reader);
std::int64_t ReadInteger(const Json& value, FieldReader& reader, std::int64_t min,
                         std::uint64_t max);

}  // namespace detail

// Plain values: copied as they are, never hold references.
template <class M>
struct ValueTraits {
    static constexpr FieldKind kind = FieldKind::Value;
    static constexpr bool mayHoldReferences = false;
    static void Remap(M&, const RemapContext&) {}
};

template <>
struct FieldTraits<bool> : ValueTraits<bool> {
    static std::string TypeName(const TypeRegistry&) { return "bool"; }
    static void Read(bool& out, const Json& value, FieldReader& reader) {
        reader.Expect(value.isBool(), "a bool", value);
        out = value.GetBool();
    }
};

template <std::integral M>
requires(!std::is_same_v<M, bool>) struct FieldTraits<M> : ValueTraits<M> {
    static std::string TypeName(const TypeRegistry&) { return detail::IntegerName<M>(); }
    static void Read(M& out, const Json& value, FieldReader& reader) {
        out = static_cast<M>(detail::ReadInteger(
            value, reader, static_cast<std::int64_t>(std::numeric_limits<M>::min()),
            static_cast<std::uint64_t>(std::numeric_limits<M>::max())));
    }
};

template <std::floating_point M>
struct FieldTraits<M> : ValueTraits<M> {
    static std::string TypeName(const TypeRegistry&) {
        return std::is_same_v<M, float> ? "float" : "double";
    }
    static void Read(M& out, const Json& value, FieldReader& reader) {
        if constexpr (std::is_same_v<M, float>) {
            out = detail::ReadFloat(value, reader);
        } else {
            reader.Expect(value.isNumber(), "a number", value);
            out = static_cast<M>(value.GetDouble());
        }
    }
};

template <>
struct FieldTraits<std::string> : ValueTraits<std::string> {
    static std::string TypeName(const TypeRegistry&) { return "string"; }
    static void Read(std::string& out, const Json& value, FieldReader& reader) {
        reader.Expect(value.isString(), "a string", value);
        out = value.GetString();
    }
};

template <>
struct FieldTraits<Vector2> : ValueTraits<Vector2> {
    static std::string TypeName(const TypeRegistry&) { return "Vector2"; }
    static void Read(Vector2& out, const Json& value, FieldReader& reader) {
        out = detail::ReadVector2(value, reader);
    }
};

template <>
struct FieldTraits<Vector3> : ValueTraits<Vector3> {
    static std::string TypeName(const TypeRegistry&) { return "Vector3"; }
    static void Read(Vector3& out, const Json& value, FieldReader& reader) {
        out = detail::ReadVector3(value, reader);
    }
};

template <>
struct FieldTraits<Quaternion> : ValueTraits<Quaternion> {
    static std::string TypeName(const TypeRegistry&) { return "Quaternion"; }
    static void Read(Quaternion& out, const Json& value, FieldReader& reader) {
        out = detail::ReadQuaternion(value, reader);
    }
};

template <>
struct FieldTraits<Color> : ValueTraits<Color> {
    static std::string TypeName(const TypeRegistry&) { return "Color"; }
    static void Read(Color& out, const Json& value, FieldReader& reader) {
        out = detail::ReadColor(value, reader);
    }
};

template <>
struct FieldTraits<LayerMask> : ValueTraits<LayerMask> {
    static std::string TypeName(const TypeRegistry&) { return "LayerMask"; }
    static void Read(LayerMask& out, const Json& value, FieldReader& reader) {
        // Masks are bit sets: the full unsigned range is allowed and wraps into int32.
        out.value = static_cast<std::int32_t>(static_cast<std::uint32_t>(
            detail::ReadInteger(value, reader, std::numeric_limits<std::int32_t>::min(),
                                std::numeric_limits<std::uint32_t>::max())));
    }
};

template <class E>
requires std::is_enum_v<E>
struct FieldTraits<E> {
    using Underlying = std::underlying_type_t<E>;
    static constexpr FieldKind kind = FieldKind::Enum;
    static constexpr bool mayHoldReferences = false;
    static std::string TypeName(const TypeRegistry& types) {
        return types.EnumName(std::type_index(typeid(E)));
    }
    static void Read(E& out, const Json& value, FieldReader& reader) {
        out = static_cast<E>(detail::ReadInteger(
            value, reader, static_cast<std::int64_t>(std::numeric_limits<Underlying>::min()),
            static_cast<std::uint64_t>(std::numeric_limits<Underlying>::max())));
    }
    static void Remap(E&, const RemapContext&) {}
};

template <class E>
struct FieldTraits<std::vector<E>> {
    using Element = FieldTraits<E>;
    static constexpr FieldKind kind = FieldKind::Array;
    static constexpr bool mayHoldReferences = Element::mayHoldReferences;
    static std::string TypeName(const TypeRegistry& types) {
        return Element::TypeName(types) + "[]";
    }
    static void Read(std::vector<E>& out, const Json& value, FieldReader& reader) {
        reader.Expect(value.isArray(), "an array", value);
        std::vector<E> result;
        result.reserve(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            const FieldReader::Scope scope(reader, "[" + std::to_string(i) + "]");
            E element{};
            Element::Read(element, value[i], reader);
            result.push_back(std::move(element));
        }
        out = std::move(result);
    }
    static void Remap(std::vector<E>& values, const RemapContext& remap) {
        if constexpr (mayHoldReferences) {
            for (E& element : values) {
                Element::Remap(element, remap);
            }
        }
    }
};

// {"ref": id} names an object, its transform or a component of the same file; null is empty.
// An object id given for a component type means that object's first such component.
template <class T>
struct FieldTraits<Ref<T>> {
    static_assert(std::is_base_of_v<Object, T>, "Ref fields point to engine objects");
    static constexpr FieldKind kind = FieldKind::ObjectRef;
    static constexpr bool mayHoldReferences = true;
    static std::string TypeName(const TypeRegistry& types) {
        return types.NameFor(std::type_index(typeid(T)));
    }
    static void Read(Ref<T>& out, const Json& value, FieldReader& reader) {
        if (value.isNull()) {
            out = nullptr;
            return;
        }
        Object& target = reader.ResolveLocal(value);
        T* match = detail::ReferencedAs<T>(target);
        if (match == nullptr) {
            reader.Fail("reference " + value.Dump() + " is not a " + TypeName(reader.types()));
        }
        out = RefTo(*match);
    }
    static void Remap(Ref<T>& value, const RemapContext& remap) {
        if (T* target = value.get()) {
            const auto found = remap.table.find(static_cast<const Object*>(target));
            if (found != remap.table.end()) {
                value = RefTo(*dynamic_cast<T*>(found->second));
            }
        }
    }
};

// {"asset": "path/under/the/resource/root.json"}; null is empty.
template <class T>
struct FieldTraits<std::shared_ptr<T>> {
    static_assert(std::is_base_of_v<Object, T>, "asset fields point to engine objects");
    static constexpr FieldKind kind = FieldKind::AssetRef;
    static constexpr bool mayHoldReferences = false;
    static std::string TypeName(const TypeRegistry& types) {
        return types.NameFor(std::type_index(typeid(T)));
    }
    static void Read(std::shared_ptr<T>& out, const Json& value, FieldReader& reader) {
        if (value.isNull()) {
            out = nullptr;
            return;
        }
        std::shared_ptr<Object> asset = reader.LoadAsset(value);
        out = std::dynamic_pointer_cast<T>(asset);
        if (!out) {
            reader.Fail("asset " + value.Dump() + " is not a " + TypeName(reader.types()));
        }
    }
    static void Remap(std::shared_ptr<T>&, const RemapContext&) {}
    static std::shared_ptr<Object> AsAsset(const std::shared_ptr<T>& value) { return value; }
};

template <>
struct FieldTraits<const Prefab*> {
    static constexpr FieldKind kind = FieldKind::AssetRef;
    static constexpr bool mayHoldReferences = false;
    static std::string TypeName(const TypeRegistry&) { return "Prefab"; }
    static void Read(const Prefab*& out, const Json& value, FieldReader& reader) {
        std::shared_ptr<Prefab> prefab;
        FieldTraits<std::shared_ptr<Prefab>>::Read(prefab, value, reader);
        // The resource cache keeps it alive.
        out = prefab.get();
    }
    static void Remap(const Prefab*&, const RemapContext&) {}
    static std::shared_ptr<Object> AsAsset(const Prefab* value) {
        return value ? std::const_pointer_cast<Prefab>(
                           std::static_pointer_cast<const Prefab>(value->shared_from_this()))
                     : nullptr;
    }
};

// Anything else: a plain struct registered with TypeRegistry::Register, read from a JSON
// object of its fields.
template <class R>
requires std::is_class_v<R>
struct FieldTraits<R> {
    static constexpr FieldKind kind = FieldKind::Record;
    static constexpr bool mayHoldReferences = true;
    static std::string TypeName(const TypeRegistry& types) {
        return types.NameFor(std::type_index(typeid(R)));
    }
    static void Read(R& out, const Json& value, FieldReader& reader) {
        const TypeInfo* type = reader.types().Find(std::type_index(typeid(R)));
        if (type == nullptr) {
            reader.Fail("record type is not registered");
        }
        reader.types().ReadRecord(&out, *type, value, reader);
    }
    static void Remap(R& value, const RemapContext& remap) {
        if (const TypeInfo* type = remap.types.Find(std::type_index(typeid(R)))) {
            remap.types.RemapRecord(&value, *type, remap);
        }
    }
};

// ---- builder and registry templates ---------------------------------------------------------

template <class C>
template <class M>
TypeBuilder<C>& TypeBuilder<C>::Field(std::string name, M C::*member) {
    using Traits = FieldTraits<M>;
    for (const FieldInfo& existing : info_.fields_) {
        if (existing.name_ == name) {
            throw EngineError("TypeRegistry: field '" + name + "' of " + info_.name_ +
                              " registered twice");
        }
    }
    FieldInfo field;
    field.name_ = std::move(name);
    field.kind_ = Traits::kind;
    field.registry_ = &registry_;
    field.owner_ = &info_;
    field.typeNameOf_ = &Traits::TypeName;
    field.read_ = [member](void* instance, const Json& value, FieldReader& reader) {
        Traits::Read(static_cast<C*>(instance)->*member, value, reader);
    };
    field.copy_ = [member](void* to, const void* from, const RemapContext& remap) {
        M& target = static_cast<C*>(to)->*member;
        target = static_cast<const C*>(from)->*member;
        Traits::Remap(target, remap);
    };
    if constexpr (Traits::kind == FieldKind::AssetRef) {
        field.asset_ = [member](const void* instance) {
            return Traits::AsAsset(static_cast<const C*>(instance)->*member);
        };
    }
    info_.fields_.push_back(std::move(field));
    return *this;
}

template <class C, class Base>
TypeBuilder<C> TypeRegistry::Register(std::string name) {
    const TypeInfo* base = nullptr;
    if constexpr (!std::is_void_v<Base>) {
        static_assert(std::is_base_of_v<Base, C>, "Base must be a base class of C");
        base = Find(std::type_index(typeid(Base)));
        if (base == nullptr) {
            throw EngineError("TypeRegistry: base of " + name + " is not registered");
        }
    }
    TypeInfo& info = Add(std::move(name), std::type_index(typeid(C)), base);
    info.abstract_ = std::is_abstract_v<C>;
    if constexpr (std::is_base_of_v<Object, C>) {
        info.isObject_ = true;
        info.isComponent_ = std::is_base_of_v<Component, C>;
        info.isDataAsset_ = std::is_base_of_v<ScriptableObject, C>;
        info.cast_ = [](Object* object) -> void* { return dynamic_cast<C*>(object); };
        if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>) {
            info.factory_ = [] { return std::static_pointer_cast<Object>(std::make_shared<C>()); };
        }
    }
    return TypeBuilder<C>(*this, info);
}

}  // namespace engine

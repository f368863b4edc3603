/*
 * Turns a JSON template into a tree of TemplateObject values held by a Prefab, or throws an
 * AssetError whose message starts with the source path. FromText parses raw text and hands the
 * document to Parse, which runs one TemplateParser over it. The parser descends depth first, from
 * the root list through each object to its components and children, and stops at the first
 * problem, so no partial template gets out. Names, types and ids are settled here, while component
 * field values stay as JSON.
 */
#include "engine/Prefab.h"

#include <filesystem>
#include <initializer_list>
#include <set>
#include <utility>

#include "engine/Engine.h"
#include "engine/EngineError.h"
#include "engine/TypeRegistry.h"

namespace engine {

namespace {

// Object levels of a template. Parsed text cannot nest deeper (every object and every list of
// children is a JSON level); this bounds the walks over templates for documents built in code.
constexpr std::size_t kMaxObjectLevels = 128;

// Meant for a single document: ids_ is never cleared, so a second document parsed with the same
// instance would collide with the ids of the first.
class TemplateParser {
public:
    TemplateParser(const std::string& path, const TypeRegistry& types)
        : path_(path), types_(types), values_(types, path, nullptr, nullptr) {}

    // "type" is accepted at the top level but its value is not examined. An empty "objects" list
    // is refused, so a parsed template has at least one root.
    std::vector<TemplateObject> ParseDocument(const Json& document) {
        if (!document.isObject()) {
            Fail("a template must be a JSON object");
        }
        CheckMembers(document, {"type", "objects"}, "the template");
        const Json* objects = document.Find("objects");
        if (objects == nullptr || !objects->isArray() || objects->size() == 0) {
            Fail("\"objects\" must be a non-empty array of objects");
        }
        std::vector<TemplateObject> roots;
        // Roots are level 1, so the level passed down counts the objects on the path from the
        // root, including the current one.
        for (const Json& node : objects->elements()) {
            roots.push_back(ParseObject(node, 1));
        }
        return roots;
    }

private:
    // Throws, and being noreturn lets callers use a pointer or value right after the check that
    // guards it.
    [[noreturn]] void Fail(const std::string& problem) const {
        throw AssetError(path_ + ": " + problem);
    }

    // Compares exact, case-sensitive names, so a misspelled "postion" is an error instead of a
    // silently kept default. It looks at names only: callers first make sure that node is an
    // object, and check required members and value kinds themselves.
    void CheckMembers(const Json& node, std::initializer_list<const char*> allowed,
                      const std::string& where) const {
        for (const auto& [name, value] : node.members()) {
            bool known = false;
            for (const char* candidate : allowed) {
                known = known || name == candidate;
            }
            if (!known) {
                Fail(where + ": unknown member '" + name + "'");
            }
        }
    }

    // Returns 0 when there is no id, which is why a written 0 is refused: it could not be told
    // from a missing one. The tests rely on short circuit, so GetUInt64 runs only on a value
    // already found to be an unsigned integer.
    std::int64_t ParseId(const Json& node, const std::string& where) {
        const Json* id = node.Find("id");
        if (id == nullptr) {
            return 0;
        }
        if (!id->isInteger() || !id->isUnsigned() || id->GetUInt64() == 0 ||
            id->kind() == Json::Kind::Unsigned) {
            Fail(where + ": \"id\" must be a positive integer, found " + id->Dump());
        }
        // Objects, transforms and components share one id space across all roots: an object with
        // id 7 and a component with id 7 clash, wherever they stand. The insert reports false for
        // the second one met.
        if (!ids_.insert(id->GetInt64()).second) {
            Fail(where + ": id " + id->Dump() + " is used twice");
        }
        return id->GetInt64();
    }

    // An absent member gives the fallback; a present one is read over a copy of it. The scope
    // lives until the return, so the read runs under a label such as "Player.transform.position"
    // for prefix "Player.transform" and name "position".
    template <class T>
    T Optional(const Json& node, const char* name, T fallback, const std::string& where) {
        const Json* value = node.Find(name);
        if (value == nullptr) {
            return fallback;
        }
        const FieldReader::Scope scope(values_, where + "." + name);
        T result = fallback;
        FieldTraits<T>::Read(result, *value, values_);
        return result;
    }

    // Takes the name first because the later messages quote it. Ids are then registered in the
    // order object, transform, components, children, which decides which of two equal ids is
    // reported as the repeat.
    TemplateObject ParseObject(const Json& node, std::size_t level) {
        if (!node.isObject()) {
            Fail("every object must be a JSON object, found " + node.Dump());
        }
        const Json* name = node.Find("name");
        if (name == nullptr || !name->isString()) {
            Fail("every object needs a \"name\" string");
        }
        TemplateObject object;
        object.name = name->GetString();
        const std::string where = "object '" + object.name + "'";
        CheckMembers(node,
                     {"id", "name", "tag", "layer", "active", "transform", "rectTransform",
                      "components", "children"},
                     where);
        object.id = ParseId(node, where);
        // The fallbacks are the values the struct was initialized with, so defaults are defined in
        // one place: without "tag" the object stays "Untagged".
        object.tag = Optional<std::string>(node, "tag", object.tag, object.name);
        object.layer = Optional<int>(node, "layer", object.layer, object.name);
        object.active = Optional<bool>(node, "active", object.active, object.name);

        if (const Json* transform = node.Find("transform")) {
            const std::string at = where + " transform";
            if (!transform->isObject()) {
                Fail(at + " must be an object");
            }
            CheckMembers(*transform, {"id", "position", "rotation", "scale"}, at);
            object.transformId = ParseId(*transform, at);
            const std::string prefix = object.name + ".transform";
            object.position = Optional<Vector3>(*transform, "position", object.position, prefix);
            object.rotation = Optional<Quaternion>(*transform, "rotation", object.rotation, prefix);
            object.scale = Optional<Vector3>(*transform, "scale", object.scale, prefix);
        }

        if (const Json* rect = node.Find("rectTransform")) {
            const std::string at = where + " rectTransform";
            // Tests for presence, not content, so even an empty "transform" conflicts. That block
            // has already been parsed by now, so an error inside it is reported before the
            // conflict.
            if (node.Find("transform") != nullptr) {
                Fail(where + ": give either \"transform\" or \"rectTransform\", not both");
            }
            if (!rect->isObject()) {
                Fail(at + " must be an object");
            }
            CheckMembers(*rect,
                         {"id", "anchorMin", "anchorMax", "pivot", "sizeDelta", "anchoredPosition",
                          "rotation", "scale"},
                         at);
            object.transformId = ParseId(*rect, at);
            const std::string prefix = object.name + ".rectTransform";
            // Starts from the struct's defaults. An empty "rectTransform" object therefore still
            // sets object.rect, with centred anchors and a 100 by 100 sizeDelta. Here
            // object.position keeps its default, since the placement is in anchoredPosition.
            TemplateRect layout;
            layout.anchorMin = Optional<Vector2>(*rect, "anchorMin", layout.anchorMin, prefix);
            layout.anchorMax = Optional<Vector2>(*rect, "anchorMax", layout.anchorMax, prefix);
            layout.pivot = Optional<Vector2>(*rect, "pivot", layout.pivot, prefix);
            layout.sizeDelta = Optional<Vector2>(*rect, "sizeDelta", layout.sizeDelta, prefix);
            layout.anchoredPosition =
                Optional<Vector2>(*rect, "anchoredPosition", layout.anchoredPosition, prefix);
            object.rotation = Optional<Quaternion>(*rect, "rotation", object.rotation, prefix);
            object.scale = Optional<Vector3>(*rect, "scale", object.scale, prefix);
            object.rect = layout;
        }

        if (const Json* components = node.Find("components")) {
            if (!components->isArray()) {
                Fail(where + ": \"components\" must be an array");
            }
            for (const Json& component : components->elements()) {
                object.components.push_back(ParseComponent(component, where));
            }
        }

        if (const Json* children = node.Find("children")) {
            if (!children->isArray()) {
                Fail(where + ": \"children\" must be an array");
            }
            // Checked before recursing, which bounds the call depth. An object at level 127 may
            // have children, which are level 128; one at level 128 may carry an empty list but no
            // child.
            if (level == kMaxObjectLevels && children->size() > 0) {
                Fail(where + ": \"children\" nest deeper than " + std::to_string(kMaxObjectLevels) +
                     " levels");
            }
            for (const Json& child : children->elements()) {
                object.children.push_back(ParseObject(child, level + 1));
            }
        }
        return object;
    }

    // Resolves the type in the registry before looking at the fields, because the set of valid
    // field names depends on it. `owner` is the description of the enclosing object and serves
    // only the messages.
    TemplateComponent ParseComponent(const Json& node, const std::string& owner) {
        if (!node.isObject()) {
            Fail(owner + ": every component must be a JSON object, found " + node.Dump());
        }
        const Json* type = node.Find("type");
        if (type == nullptr || !type->isString()) {
            Fail(owner + ": every component needs a \"type\" string");
        }
        TemplateComponent component;
        component.type = type->GetString();
        const std::string where = owner + " component " + component.type;
        CheckMembers(node, {"id", "type", "enabled", "fields"}, where);
        component.id = ParseId(node, where);

        // The null test must come first, as the two checks after it go through info. Each failure
        // has its own message: a name the registry lacks, a type that is no component, and a
        // component that cannot be created.
        const TypeInfo* info = types_.Find(component.type);
        if (info == nullptr) {
            Fail(owner + ": unknown type '" + component.type + "'");
        }
        if (!info->isComponent()) {
            Fail(owner + ": type '" + component.type + "' is not a component");
        }
        if (!info->canCreate()) {
            Fail(owner + ": type '" + component.type + "' cannot be added (abstract or built in)");
        }
        component.enabled = Optional<bool>(node, "enabled", true, component.type);

        if (const Json* fields = node.Find("fields")) {
            if (!fields->isObject()) {
                Fail(where + ": \"fields\" must be an object");
            }
            // Rejects an unknown field name while the path and type are at hand. The values are
            // not looked at here; the whole object is stored for the time the template is built.
            for (const auto& [name, value] : fields->members()) {
                if (info->FindField(name) == nullptr) {
                    Fail("type '" + component.type + "' has no field '" + name + "'");
                }
            }
            component.fields = *fields;
        }
        return component;
    }

    // References to the arguments of the constructor, so the parser must not outlive them. Parse
    // meets this by keeping its parser local.
    const std::string& path_;
    const TypeRegistry& types_;
    FieldReader values_;
    std::set<std::int64_t> ids_;
};

}  // namespace

Prefab::Prefab(std::string name, std::string path, std::vector<TemplateObject> roots)
    : Object(std::move(name)), path_(std::move(path)), roots_(std::move(roots)) {}

// The name is the path without its directories and last extension: "ui/Menu.prefab.json" gives
// "Menu.prefab". The full path is stored beside it.
std::shared_ptr<Prefab> Prefab::Parse(const Json& document, const std::string& path,
                                      const TypeRegistry& types) {
    TemplateParser parser(path, types);
    std::vector<TemplateObject> roots = parser.ParseDocument(document);
    return std::make_shared<Prefab>(std::filesystem::path(path).stem().string(), path,
                                    std::move(roots));
}

// Needs a current engine, whose registry supplies the component types, but only once the text has
// parsed: malformed JSON is reported before the engine is asked.
std::shared_ptr<Prefab> Prefab::FromText(std::string_view text, const std::string& path) {
    JsonParseError error;
    const std::optional<Json> document = Json::Parse(text, &error);
    if (!document) {
        throw AssetError(path + ": " + error.message);
    }
    return Parse(*document, path, Engine::current().types());
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Json.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class TypeRegistry;

// A component as written in a template file; fields are applied when it is built.
struct TemplateComponent {
    std::int64_t id = 0;  // 0: not referable
    std::string type;
    bool enabled = true;
    Json fields;  // an object, or null for none
};

// The layout of an object whose transform is a RectTransform.
struct TemplateRect {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};
    Vector2 anchoredPosition{};
};

struct TemplateObject {
    std::int64_t id = 0;
    std::int64_t transformId = 0;
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vector3 position{};
    Quaternion rotation = Quaternion::identity();
    Vector3 scale = Vector3::one();
    std::optional<TemplateRect> rect;  // set for "rectTransform"
    std::vector<TemplateComponent> components;
    std::vector<TemplateObject> children;
};

// A parsed template (prefab or scene file). Parsing checks the structure, the ids, the
// component types and the field names; field values are checked when the template is built.
class Prefab : public Object {
public:
    Prefab(std::string name, std::string path, std::vector<TemplateObject> roots);

    // `path` names the source in error messages; the name is its base name.
    static std::shared_ptr<Prefab> Parse(const Json& document, const std::string& path,
                                         const TypeRegistry& types);
    // Parses text with the current engine's registry; throws AssetError.
    static std::shared_ptr<Prefab> FromText(std::string_view text,
                                            const std::string& path = "<memory>");

    const std::string& path() const { return path_; }
    const std::vector<TemplateObject>& roots() const { return roots_; }

private:
    std::string path_;
    std::vector<TemplateObject> roots_;
};

}  // namespace engine

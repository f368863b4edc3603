#pragma once

// The game over its own content with the main scene changed as a test needs it, and the
// user interface's objects found once the scene stands.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Core/UI/UIScreen.h"
#include "UI/UIPlayerMoneyView.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/TypeRegistry.h"
#include "game/Core/CoreTestSupport.h"

namespace uitest {

// The five screens, in the order the scene lists them.
inline const std::vector<std::string> kScreens = {"LoadingScreen", "MainMenuScreen", "GameScreen",
                                                  "VictoryScreen", "DefeatScreen"};

// Every list of components of a scene template, depth first.
inline void ForEachComponentList(engine::Json& node,
                                 const std::function<void(engine::Json::Elements&)>& visit) {
    if (node.isArray()) {
        for (engine::Json& element : node.elements())
            ForEachComponentList(element, visit);
        return;
    }
    if (!node.isObject())
        return;
    for (auto& [name, value] : node.members()) {
        if (name == "components")
            visit(value.elements());
        else if (name == "objects" || name == "children")
            ForEachComponentList(value, visit);
    }
}

// The first object of that name, depth first.
inline engine::Json* ObjectNamed(engine::Json& node, const std::string& name) {
    if (node.isArray()) {
        for (engine::Json& element : node.elements()) {
            if (engine::Json* found = ObjectNamed(element, name))
                return found;
        }
        return nullptr;
    }
    if (!node.isObject())
        return nullptr;
    if (const engine::Json* n = node.Find("name"); n != nullptr && n->GetString() == name)
        return &node;
    for (auto& [member, value] : node.members()) {
        if (member == "objects" || member == "children") {
            if (engine::Json* found = ObjectNamed(value, name))
                return found;
        }
    }
    return nullptr;
}

// The "fields" of the first component of that type (made when it has none).
inline engine::Json& FieldsOf(engine::Json& scene, const std::string& type) {
    engine::Json* found = nullptr;
    ForEachComponentList(scene, [&](engine::Json::Elements& components) {
        for (engine::Json& component : components) {
            if (found != nullptr || component.at("type").GetString() != type)
                continue;
            for (auto& [name, value] : component.members()) {
                if (name == "fields")
                    found = &value;
            }
            if (found == nullptr)
                found = &component.Set("fields", engine::Json::MakeObject());
        }
    });
    if (found == nullptr)
        throw std::runtime_error("the scene has no " + type);
    return *found;
}

// Takes every component of that type out of the scene.
inline void RemoveComponents(engine::Json& scene, const std::string& type) {
    ForEachComponentList(scene, [&](engine::Json::Elements& components) {
        std::erase_if(components, [&](const engine::Json& component) {
            return component.at("type").GetString() == type;
        });
    });
}

class UiWorld {
public:
    using Edit = std::function<void(engine::Json& scene)>;

    // The main scene, after `edit`. Components of types that are not registered (yet) are
    // left out; `missingTypes` names them.
    explicit UiWorld(const Edit& edit = {}, const std::string& stored = "") {
        Core::UI::UIScreen::ResetCurrentOpenScreen();
        world.CopyGameAssets();
        std::optional<engine::Json> scene =
            engine::Json::Parse(world.ReadAsset("Scenes/Main.json"));
        if (!scene)
            throw std::runtime_error("Scenes/Main.json is not JSON");
        DropUnregistered(*scene);
        if (edit)
            edit(*scene);
        world.WriteAsset("Scenes/Main.json", scene->Dump(2));
        if (!stored.empty())
            coretest::World::Store(stored);
        core = &world.LoadMain();
        // Before pass 1 every object of the scene is active and can be found.
        for (auto* screen : world.engine().scene().FindObjectsOfType<Core::UI::UIScreen>())
            screens.push_back(engine::RefTo(screen->gameObject()));
        if (auto* view = world.engine().scene().FindObjectOfType<UI::UIPlayerMoneyView>())
            moneyView = engine::RefTo(*view);
    }
    ~UiWorld() { Core::UI::UIScreen::ResetCurrentOpenScreen(); }
    UiWorld(const UiWorld&) = delete;
    UiWorld& operator=(const UiWorld&) = delete;

    engine::GameObject& Screen(const std::string& name) const {
        for (const auto& screen : screens) {
            if (screen && screen->name() == name)
                return *screen;
        }
        throw std::runtime_error("no screen " + name);
    }
    // The names of the screens that are active, in scene order.
    std::vector<std::string> ActiveScreens() const {
        std::vector<std::string> out;
        for (const auto& screen : screens) {
            if (screen && screen->activeSelf())
                out.push_back(screen->name());
        }
        return out;
    }
    std::string OpenScreen() const {
        const Core::UI::UIScreen* open = Core::UI::UIScreen::currentOpenScreen();
        return open == nullptr ? "" : open->gameObject().name();
    }

    StateEntity& app() { return *world.contexts().state().appStateEntity(); }
    GameEntity& user() { return *world.contexts().game().userDataEntity(); }

    coretest::World world{coretest::World::Assets::Own};
    Core::GameCore* core = nullptr;
    std::vector<engine::Ref<engine::GameObject>> screens;
    engine::Ref<UI::UIPlayerMoneyView> moneyView;
    std::vector<std::string> missingTypes;

private:
    void DropUnregistered(engine::Json& scene) {
        const engine::TypeRegistry& types = world.engine().types();
        ForEachComponentList(scene, [&](engine::Json::Elements& components) {
            std::erase_if(components, [&](const engine::Json& component) {
                const std::string& type = component.at("type").GetString();
                if (types.Find(type) != nullptr)
                    return false;
                missingTypes.push_back(type);
                return true;
            });
        });
    }
};

}  // namespace uitest

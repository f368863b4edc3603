#pragma once

// A user interface built from a scene template the test writes: a root canvas, the joystick
// view with its background and handle, buttons, and the root behaviour last, so the root
// group finds all of it when it is built. Input goes through the engine's driver.

#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Core/Input/AxisOptions.h"
#include "Core/UI/UIButton.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/RectTransform.h"
#include "engine/RectTransformUtility.h"
#include "engine/Scene.h"
#include "game/Core/CoreTestSupport.h"

namespace inputtest {

using engine::Vector2;

inline std::string Num(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

inline std::string Vec(Vector2 v) {
    return "[" + Num(v.x) + ", " + Num(v.y) + "]";
}

struct JoystickSetup {
    float handleRange = 1.0f;
    float deadZone = 0.1f;
    float moveThreshold = 1.0f;
    Core::Input::AxisOptions axisOptions = Core::Input::AxisOptions::Both;
    bool snapX = false;
    bool snapY = false;
    bool isDynamic = false;
    // The view's own rectangle: off-centre on purpose.
    Vector2 basePivot{0.25f, 0.75f};
    Vector2 baseSize{400.0f, 600.0f};
    // The background: its pivot is forced to the centre, its anchors are kept.
    Vector2 backgroundAnchor{0.2f, 0.3f};
    Vector2 backgroundSize{100.0f, 100.0f};
    bool withBackground = true;
    bool withHandle = true;
    bool underCanvas = true;
};

struct ButtonSetup {
    std::string name;
    // Left out of the file when empty.
    std::optional<std::string> componentName;
    Core::UI::UIButton::ActionType reactOn = Core::UI::UIButton::ActionType::PointerUp;
    // Canvas units from the canvas centre; the button is 100 x 100 units.
    Vector2 at;
};

struct SceneSetup {
    // A file value; the engine uses 1 for values that are not positive.
    float scaleFactor = 2.0f;
    std::optional<JoystickSetup> joystick = JoystickSetup{};
    std::vector<ButtonSetup> buttons = {{"StartButton", "ButtonStartGame", {}, {-200, -400}}};
};

inline std::string SceneText(const SceneSetup& setup) {
    std::string joystick;
    if (setup.joystick) {
        const JoystickSetup& j = *setup.joystick;
        std::string fields =
            R"("handleRange": )" + Num(j.handleRange) + R"(, "deadZone": )" + Num(j.deadZone) +
            R"(, "moveThreshold": )" + Num(j.moveThreshold) + R"(, "axisOptions": )" +
            std::to_string(static_cast<int>(j.axisOptions)) + R"(, "snapX": )" +
            (j.snapX ? "true" : "false") + R"(, "snapY": )" + (j.snapY ? "true" : "false") +
            R"(, "isDynamic": )" + (j.isDynamic ? "true" : "false");
        if (j.withBackground)
            fields += R"(, "background": {"ref": 21})";
        if (j.withHandle)
            fields += R"(, "handle": {"ref": 31})";
        joystick = R"({"id": 10, "name": "Joystick", "rectTransform": {"id": 11, "pivot": )" +
                   Vec(j.basePivot) + R"(, "sizeDelta": )" + Vec(j.baseSize) +
                   R"(}, "components": [{"id": 12, "type": "Core.Input.Joystick", "fields": {)" +
                   fields +
                   R"(}}], "children": [{"id": 20, "name": "Background", "rectTransform": )"
                   R"({"id": 21, "anchorMin": )" +
                   Vec(j.backgroundAnchor) + R"(, "anchorMax": )" + Vec(j.backgroundAnchor) +
                   R"(, "pivot": [0, 0], "sizeDelta": )" + Vec(j.backgroundSize) +
                   R"(}, "children": [{"id": 30, "name": "Handle", "rectTransform": {"id": 31, )"
                   R"("anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 1], )"
                   R"("sizeDelta": [40, 40]}}]}]})";
    }
    std::string canvasChildren;
    const auto addChild = [&canvasChildren](const std::string& child) {
        if (!canvasChildren.empty())
            canvasChildren += ", ";
        canvasChildren += child;
    };
    if (!joystick.empty() && setup.joystick->underCanvas)
        addChild(joystick);
    int id = 100;
    for (const ButtonSetup& b : setup.buttons) {
        std::string fields = R"("reactOn": )" + std::to_string(static_cast<int>(b.reactOn));
        if (b.componentName)
            fields += R"(, "componentName": ")" + *b.componentName + "\"";
        addChild(R"({"id": )" + std::to_string(id) + R"(, "name": ")" + b.name +
                 R"(", "rectTransform": {"id": )" + std::to_string(id + 1) +
                 R"(, "anchoredPosition": )" + Vec(b.at) + R"(}, "components": [{"id": )" +
                 std::to_string(id + 2) + R"(, "type": "Image"}, {"id": )" +
                 std::to_string(id + 3) + R"(, "type": "Core.UI.UIButton", "fields": {)" + fields +
                 "}}]}");
        id += 10;
    }
    std::string objects = R"({"id": 1, "name": "Canvas", "rectTransform": {"id": 2}, )"
                          R"("components": [{"id": 3, "type": "Canvas", "fields": )"
                          R"({"scaleFactor": )" +
                          Num(setup.scaleFactor) + R"(}}], "children": [)" + canvasChildren + "]}";
    if (!joystick.empty() && !setup.joystick->underCanvas)
        objects += ", " + joystick;
    objects += R"(, {"id": 90, "name": "GameCore", "components": [{"id": 91, "type": )"
               R"("Core.GameCore"}]})";
    return R"({"type": "Prefab", "objects": [)" + objects + "]}";
}

inline engine::RectTransform* RectOf(engine::GameObject* object) {
    return object == nullptr ? nullptr : dynamic_cast<engine::RectTransform*>(&object->transform());
}

class InputWorld {
public:
    // `before` runs on the empty scene, before the template is built (a UI camera, say).
    explicit InputWorld(const SceneSetup& setup = {},
                        const std::function<void(engine::Scene&)>& before = {}) {
        engine::Scene& scene = world.engine().scene();
        if (before)
            before(scene);
        const auto prefab = engine::Prefab::FromText(SceneText(setup), "Scenes/InputTest.json");
        scene.Load(*prefab, engine::LoadMode::Additive);
        canvas = scene.Find("Canvas")->GetComponent<engine::Canvas>();
        view = RectOf(scene.Find("Joystick"));
        background = RectOf(scene.Find("Background"));
        handle = RectOf(scene.Find("Handle"));
        for (const ButtonSetup& b : setup.buttons) {
            buttons.push_back(scene.Find(b.name)->GetComponent<Core::UI::UIButton>());
        }
    }

    engine::Scene& scene() { return world.engine().scene(); }
    engine::InputDriver& driver() { return world.engine().input(); }
    Contexts& contexts() { return world.contexts(); }

    void Pass() { world.Pass(); }
    void Passes(int count) { world.Passes(count); }

    // Each of these is followed by one frame, which is one pass.
    void Down(Vector2 at, int finger = 0) {
        driver().TouchDown(finger, at);
        Pass();
    }
    void Move(Vector2 to, int finger = 0) {
        driver().TouchMove(finger, to);
        Pass();
    }
    void Up(int finger = 0) {
        driver().TouchUp(finger);
        Pass();
    }
    void Cancel(int finger = 0) {
        driver().TouchCancel(finger);
        Pass();
    }
    void Tap(Vector2 at) {
        Down(at);
        Up();
    }

    // Where button i sits on the screen.
    Vector2 ButtonCentre(std::size_t i) const {
        return engine::RectTransformUtility::WorldToScreenPoint(
            camera, buttons.at(i)->transform().position());
    }

    // Start-up, then the start button (the first one) tapped: the Game transition is raised in
    // the pass of the lift.
    void StartGame() {
        Passes(2);
        Tap(ButtonCentre(0));
    }
    // And the pass that wakes the joystick: a finger going down from now on shows it.
    void StartGameAndWakeJoystick() {
        StartGame();
        Pass();
    }

    InputEntity& touch() { return *contexts().input().touchDataEntity(); }
    GameEntity* joystick() {
        return contexts().game().GetGroup(GameMatcher::Joystick()).GetSingleEntity();
    }

    // The background's centre on the screen.
    Vector2 BackgroundOnScreen() const {
        return engine::RectTransformUtility::WorldToScreenPoint(camera, background->position());
    }

    engine::LogCapture log;  // from before the root group is built
    coretest::World world;
    engine::Canvas* canvas = nullptr;
    engine::RectTransform* view = nullptr;
    engine::RectTransform* background = nullptr;
    engine::RectTransform* handle = nullptr;
    std::vector<Core::UI::UIButton*> buttons;
    // The camera that draws the canvas, when it is not an overlay.
    const engine::Camera* camera = nullptr;
};

// Error lines that mention a piece of text.
inline std::vector<std::string> ErrorsAbout(const engine::LogCapture& log,
                                            const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& m : log.messages(engine::LogType::Error)) {
        if (m.find(text) != std::string::npos)
            out.push_back(m);
    }
    return out;
}

}  // namespace inputtest

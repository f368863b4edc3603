#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Gui.h"
#include "engine/Input.h"
#include "engine/KeyCode.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class GameObject;
class Scene;

// Feeds the engine's polled input: tests and the headless runner call it directly, the
// desktop backend calls it from its window events (the mouse acting as finger 0). Calls are
// queued and applied in the input step of the next frame, in call order, at most one change
// (down, lift or cancel) per finger and per key and frame: what follows such a change waits for
// the next frame, so a tap that goes down and up between two frames still shows a Began frame
// and then an Ended frame.
//
// Touch phases: Began in the frame the finger went down; then Moved when its position differs
// from the previous frame's, else Stationary; Ended (TouchUp) or Canceled (TouchCancel) in the
// frame it left, in which it still counts in touchCount(); gone the frame after.
//
// Mouse button 0 mirrors the first finger: it goes down in a frame whose touch 0 began and
// up in the frame that finger ends or is cancelled (a cancel releases the button, so it never
// sticks); fingers that go down while another is down do not press it. mousePosition() is
// touch 0's position while any finger is down and keeps its last value after the lift.
//
// The same step sends the fingers' pointer events to the user interface (see EventSystem.h).
class InputDriver {
public:
    InputDriver() = default;
    InputDriver(const InputDriver&) = delete;
    InputDriver& operator=(const InputDriver&) = delete;

    // Throw EngineError for a finger already down (TouchDown) or not down (the others), as
    // it will be once the queued calls are applied, and for a position that is not finite.
    void TouchDown(int fingerId, Vector2 position);
    void TouchMove(int fingerId, Vector2 position);
    void TouchUp(int fingerId);
    void TouchCancel(int fingerId);
    // A down for a key already held and an up for a key not held are ignored (key repeat).
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    // Typed text for the GUI's text fields, one character event per code point in the next
    // frame (U+FFFD for each byte that is no UTF-8), in call order with the keys; it presses
    // no key.
    void TypeText(std::string text);

    // The GUI input events of the current frame, in call order: the first finger's down and
    // lift as mouse down and up (GUI space, y down), key presses, typed characters.
    const std::vector<GuiEvent>& guiEvents() const { return guiEvents_; }

    // Whether the finger is down once the queued calls are applied.
    bool IsFingerDown(int fingerId) const { return fingersDown_.contains(fingerId); }

    // The state of the current frame, as Input gives it.
    int touchCount() const { return static_cast<int>(fingers_.size()); }
    Touch GetTouch(int index) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    bool GetMouseButton(int button) const;
    Vector3 mousePosition() const { return {pointer_.x, pointer_.y, 0.0f}; }
    bool GetKeyDown(KeyCode key) const { return keysDown_.contains(key); }
    bool GetKeyUp(KeyCode key) const { return keysUp_.contains(key); }
    bool GetKey(KeyCode key) const { return keysHeld_.contains(key); }

private:
    friend class Engine;

    enum class EventKind { TouchDown, TouchMove, TouchUp, TouchCancel, KeyDown, KeyUp, Text };

    struct Event {
        EventKind kind;
        int fingerId = 0;
        Vector2 position;
        KeyCode key = KeyCode::None;
        std::string text;
    };

    struct Finger {
        Touch touch;
        Vector2 previous;
    };

    struct Press {
        Ref<GameObject> target;
        Vector2 pressPosition;
    };

    // The frame's input step, called by Engine::RunFrame.
    void Step(Scene& scene);
    void ApplyEvents();
    void MirrorPointer();
    void DispatchPointerEvents(Scene& scene);
    Finger* FindFinger(int fingerId);
    void RequireDown(int fingerId, const char* call) const;

    std::vector<Event> queue_;
    // Scratch of ApplyEvents, kept so that a frame allocates nothing.
    std::vector<Event> later_;
    std::vector<int> changedFingers_;
    std::vector<KeyCode> changedKeys_;
    std::set<int> fingersDown_;  // after the queue
    std::vector<Finger> fingers_;
    std::set<KeyCode> keysHeld_;
    std::set<KeyCode> keysDown_;
    std::set<KeyCode> keysUp_;
    std::optional<int> primaryFinger_;
    bool buttonDown_ = false;
    bool buttonUp_ = false;
    bool primaryCancelled_ = false;
    Vector2 pointer_;
    std::map<int, Press> presses_;
    std::vector<GuiEvent> guiEvents_;
};

}  // namespace engine

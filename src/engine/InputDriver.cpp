/*
 * Turns queued touches, keys and text into input state that is fixed for a frame, GUI events and
 * pointer callbacks on scene objects. The queueing calls change nothing that can be polled until
 * the next Step. Step applies the queue, mirrors one finger as mouse button 0, adds its GUI events
 * and then calls the handlers; the order matters because each stage reads what the one before it
 * left. A finger or key goes down or up at most once per step, and further events for it wait for
 * the next. The Input functions at the end read this state from the current engine.
 */
#include "engine/InputDriver.h"

#include <cmath>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Canvas.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/EngineError.h"
#include "engine/EventSystem.h"
#include "engine/Graphic.h"
#include "engine/Screen.h"
#include "engine/Utf8.h"

namespace engine {

namespace {

// Runs before anything is stored, so a refused position leaves the driver unchanged.
void RequireFinite(Vector2 position, const char* call) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
        throw EngineError(std::string("InputDriver::") + call + ": the position must be finite");
    }
}

void RequireButton(int button) {
    if (button < 0 || button > 2) {
        throw EngineError("Input: there is no mouse button " + std::to_string(button));
    }
}

// The first object from `start` up with an active and enabled behaviour implementing H.
template <class H>
GameObject* HandlerObject(GameObject& start) {
    // The handler interface is looked for by a cast from the component, so implementing it is
    // enough to be found. The start object itself is tried before its parents.
    for (Transform* t = &start.transform(); t != nullptr; t = t->parent()) {
        for (Component* component : t->gameObject().components()) {
            auto* behaviour = dynamic_cast<Behaviour*>(component);
            if (behaviour != nullptr && behaviour->isActiveAndEnabled() &&
                dynamic_cast<H*>(component) != nullptr) {
                return &t->gameObject();
            }
        }
    }
    return nullptr;
}

// Calls every active and enabled H on the object, in component order; a handler may destroy
// or disable the others on the way.
template <class H, class F>
void Execute(GameObject& object, F&& call) {
    // The handlers are collected before any is called, because a call may change the object's
    // component list while it would be walked.
    std::vector<Ref<Behaviour>> handlers;
    for (Component* component : object.components()) {
        if (auto* behaviour = dynamic_cast<Behaviour*>(component);
            behaviour != nullptr && dynamic_cast<H*>(component) != nullptr) {
            handlers.push_back(RefTo(*behaviour));
        }
    }
    for (const Ref<Behaviour>& handler : handlers) {
        Behaviour* behaviour = handler.get();
        // Checked right before each call and not while collecting, as an earlier handler may have
        // just destroyed or disabled this one.
        if (behaviour == nullptr || !behaviour->isActiveAndEnabled()) {
            continue;
        }
        try {
            call(*dynamic_cast<H*>(behaviour));
        } catch (...) {
            // An exception ends only the handler that threw it; the remaining handlers and the
            // rest of the step go on.
            LogCurrentException();
        }
    }
}

}  // namespace

// ---- queue ----------------------------------------------------------------------------------

void InputDriver::RequireDown(int fingerId, const char* call) const {
    // fingersDown_ follows the queueing calls and not the frame: a finger counts as down as soon
    // as TouchDown returns, before any Step has run.
    if (!fingersDown_.contains(fingerId)) {
        throw EngineError(std::string("InputDriver::") + call + ": finger " +
                          std::to_string(fingerId) + " is not down");
    }
}

void InputDriver::TouchDown(int fingerId, Vector2 position) {
    RequireFinite(position, "TouchDown");
    if (fingersDown_.contains(fingerId)) {
        throw EngineError("InputDriver::TouchDown: finger " + std::to_string(fingerId) +
                          " is already down");
    }
    fingersDown_.insert(fingerId);
    queue_.push_back({EventKind::TouchDown, fingerId, position, KeyCode::None, {}});
}

void InputDriver::TouchMove(int fingerId, Vector2 position) {
    RequireFinite(position, "TouchMove");
    RequireDown(fingerId, "TouchMove");
    queue_.push_back({EventKind::TouchMove, fingerId, position, KeyCode::None, {}});
}

void InputDriver::TouchUp(int fingerId) {
    RequireDown(fingerId, "TouchUp");
    // The id is free again at once, so the finger may be queued as down anew before the next Step.
    // ApplyEvents spreads such a series over several steps.
    fingersDown_.erase(fingerId);
    queue_.push_back({EventKind::TouchUp, fingerId, {}, KeyCode::None, {}});
}

void InputDriver::TouchCancel(int fingerId) {
    RequireDown(fingerId, "TouchCancel");
    fingersDown_.erase(fingerId);
    queue_.push_back({EventKind::TouchCancel, fingerId, {}, KeyCode::None, {}});
}

void InputDriver::KeyDown(KeyCode key) {
    // Keys are not checked here; ApplyEvents ignores a press of a key already held and a release
    // of one that is not.
    queue_.push_back({EventKind::KeyDown, 0, {}, key, {}});
}

void InputDriver::KeyUp(KeyCode key) {
    queue_.push_back({EventKind::KeyUp, 0, {}, key, {}});
}

void InputDriver::TypeText(std::string text) {
    queue_.push_back({EventKind::Text, 0, {}, KeyCode::None, std::move(text)});
}

// ---- polled state ---------------------------------------------------------------------------

Touch InputDriver::GetTouch(int index) const {
    // An index is a place in the list and not a finger id: with fingers 4 and 7 down, index 0
    // means 7 once 4 has been lifted and removed.
    if (index < 0 || index >= touchCount()) {
        throw EngineError("Input.GetTouch: index " + std::to_string(index) + " out of range with " +
                          std::to_string(touchCount()) + " touches");
    }
    return fingers_[static_cast<std::size_t>(index)].touch;
}

bool InputDriver::GetMouseButtonDown(int button) const {
    RequireButton(button);
    return button == 0 && buttonDown_;
}

bool InputDriver::GetMouseButtonUp(int button) const {
    RequireButton(button);
    return button == 0 && buttonUp_;
}

bool InputDriver::GetMouseButton(int button) const {
    RequireButton(button);
    // Already false in the frame of the lift, where GetMouseButtonUp is true.
    return button == 0 && primaryFinger_.has_value();
}

// ---- the input step -------------------------------------------------------------------------

InputDriver::Finger* InputDriver::FindFinger(int fingerId) {
    // The result points into fingers_, so it must not be kept across a TouchDown being applied,
    // which may move the list.
    for (Finger& finger : fingers_) {
        if (finger.touch.fingerId == fingerId) {
            return &finger;
        }
    }
    return nullptr;
}

void InputDriver::Step(Scene& scene) {
    Canvas::ForceUpdateCanvases(scene);
    ApplyEvents();
    MirrorPointer();
    // The pointer's events come first (up, then down): the key events of the frame are
    // already listed.
    const Vector2 guiPointer{pointer_.x, static_cast<float>(Screen::height()) - pointer_.y};
    // GUI space counts y from the top, so on a screen 800 high a pointer at y 100 becomes 700.
    // Each insertion goes to the front, which is why MouseDown is inserted first and MouseUp,
    // meant to precede it, second.
    if (buttonDown_)
        guiEvents_.insert(guiEvents_.begin(),
                          {GuiEventType::MouseDown, KeyCode::None, 0, guiPointer});
    // A cancelled touch sends no MouseUp, so it cannot click a GUI button, though GetMouseButtonUp
    // still reports it.
    if (buttonUp_ && !primaryCancelled_)
        guiEvents_.insert(guiEvents_.begin(), {GuiEventType::MouseUp, KeyCode::None, 0, guiPointer});
    DispatchPointerEvents(scene);
}

void InputDriver::ApplyEvents() {
    // A lifted finger stays listed for the one frame that shows its Ended or Canceled phase and
    // goes at the start of the next step.
    std::erase_if(fingers_, [](const Finger& finger) {
        return finger.touch.phase == TouchPhase::Ended ||
               finger.touch.phase == TouchPhase::Canceled;
    });
    for (Finger& finger : fingers_) {
        // Saved before the moves are applied, as the frame's movement is measured from here.
        finger.previous = finger.touch.position;
        finger.touch.phase = TouchPhase::Stationary;
    }
    keysDown_.clear();
    keysUp_.clear();
    guiEvents_.clear();

    changedFingers_.clear();
    changedKeys_.clear();
    later_.clear();
    const auto contains = [](const auto& list, auto value) {
        return std::find(list.begin(), list.end(), value) != list.end();
    };
    for (const Event& event : queue_) {
        // Text changes no finger or key state, so it is never postponed, and each character
        // becomes a key event of its own.
        if (event.kind == EventKind::Text) {
            for (const char32_t character : DecodeUtf8(event.text))
                guiEvents_.push_back({GuiEventType::KeyDown, KeyCode::None, character, {}});
            continue;
        }
        const bool isKey = event.kind == EventKind::KeyDown || event.kind == EventKind::KeyUp;
        // A tap queued as down, move and up between two steps shows Began in the first step; the
        // move and the up follow in the second, which shows Ended at the new position. Without the
        // delay, polling code would never see the press. Once one event of a finger or key waits,
        // its later ones do too, which keeps them in order.
        if (isKey ? contains(changedKeys_, event.key) : contains(changedFingers_, event.fingerId)) {
            later_.push_back(event);
            continue;
        }
        switch (event.kind) {
            case EventKind::TouchDown:
                // The previous position starts equal to the current one, so a new finger has no
                // movement in its first frame.
                fingers_.push_back(
                    {{event.fingerId, event.position, {}, TouchPhase::Began}, event.position});
                changedFingers_.push_back(event.fingerId);
                break;
            case EventKind::TouchMove:
                // The finger is present, because TouchMove refuses one that is not down and a
                // finger's events keep their order. A move does not mark the finger as changed, so
                // several moves merge and a lift can follow in the same step.
                FindFinger(event.fingerId)->touch.position = event.position;
                break;
            case EventKind::TouchUp:
            case EventKind::TouchCancel:
                // A lift carries no position, so the finger ends where it was last seen.
                FindFinger(event.fingerId)->touch.phase =
                    event.kind == EventKind::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
                changedFingers_.push_back(event.fingerId);
                break;
            case EventKind::KeyDown:
                // insert reports false for a key already held, so a repeated press raises neither
                // a new GetKeyDown nor a GUI event.
                if (keysHeld_.insert(event.key).second) {
                    keysDown_.insert(event.key);
                    changedKeys_.push_back(event.key);
                    guiEvents_.push_back({GuiEventType::KeyDown, event.key, 0, {}});
                }
                break;
            case EventKind::Text:
                break;
            case EventKind::KeyUp:
                // erase returns 0 when the key was not held, and the release is then dropped.
                if (keysHeld_.erase(event.key) != 0) {
                    keysUp_.insert(event.key);
                    changedKeys_.push_back(event.key);
                }
                break;
        }
    }
    // The postponed events become the start of the next step's queue, and input queued by handlers
    // later in this step lands behind them. The applied events end up in later_ and are cleared by
    // the next step.
    queue_.swap(later_);

    for (Finger& finger : fingers_) {
        Touch& touch = finger.touch;
        // Merged moves count once: from (10, 10) to (30, 10) and on to (25, 10) gives (15, 0).
        touch.deltaPosition = touch.position - finger.previous;
        // Began, Ended and Canceled stay as they are even when the finger also moved.
        if (touch.phase == TouchPhase::Stationary && touch.deltaPosition != Vector2::zero()) {
            touch.phase = TouchPhase::Moved;
        }
    }
}

void InputDriver::MirrorPointer() {
    buttonDown_ = false;
    buttonUp_ = false;
    primaryCancelled_ = false;
    if (primaryFinger_) {
        const Finger* primary = FindFinger(*primaryFinger_);
        if (primary == nullptr || primary->touch.phase == TouchPhase::Ended ||
            primary->touch.phase == TouchPhase::Canceled) {
            primaryCancelled_ = primary == nullptr || primary->touch.phase == TouchPhase::Canceled;
            primaryFinger_.reset();
            buttonUp_ = true;
        }
    }
    // Only a finger that goes down while no older one is listed becomes the button. With fingers 1
    // and 2 down, lifting 1 releases the button and 2 does not take it over.
    if (!primaryFinger_ && !fingers_.empty() && fingers_.front().touch.phase == TouchPhase::Began) {
        primaryFinger_ = fingers_.front().touch.fingerId;
        buttonDown_ = true;
    }
    if (!fingers_.empty()) {
        // Follows the first listed finger even when that one is not the button, and keeps its last
        // value when the list is empty.
        pointer_ = fingers_.front().touch.position;
    }
}

void InputDriver::DispatchPointerEvents(Scene& scene) {
    // Handlers can only queue input, so the fingers stay as they are during the loop.
    for (const Finger& finger : fingers_) {
        const Touch& touch = finger.touch;
        // The press position is a placeholder here; a lift replaces it with the stored one.
        PointerEventData data{touch.fingerId, touch.position, touch.position, touch.deltaPosition};
        if (touch.phase == TouchPhase::Began) {
            presses_.erase(touch.fingerId);
            Graphic* hit = EventSystem::RaycastTopmost(scene, touch.position);
            if (hit == nullptr) {
                continue;
            }
            GameObject* pressed = HandlerObject<IPointerDownHandler>(hit->gameObject());
            if (pressed != nullptr) {
                // Stored before the handlers run, since one of them may destroy the object; the
                // reference then yields null at the lift.
                presses_[touch.fingerId] = {RefTo(*pressed), touch.position};
                Execute<IPointerDownHandler>(*pressed, [&data](IPointerDownHandler& handler) {
                    handler.OnPointerDown(data);
                });
            } else if ((pressed = HandlerObject<IPointerUpHandler>(hit->gameObject()))) {
                // Nothing handles the press itself, but the object is still remembered so that it
                // hears of the lift.
                presses_[touch.fingerId] = {RefTo(*pressed), touch.position};
            }
        } else if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
            const auto found = presses_.find(touch.fingerId);
            if (found == presses_.end()) {
                continue;
            }
            // Copied because erasing the entry invalidates the iterator.
            const Press press = found->second;
            presses_.erase(found);
            GameObject* target = press.target.get();
            // The press is already forgotten at this point, so a cancelled touch or a target that
            // is gone or inactive simply gets no OnPointerUp.
            if (touch.phase == TouchPhase::Canceled || target == nullptr ||
                !target->activeInHierarchy()) {
                continue;
            }
            data.pressPosition = press.pressPosition;
            // The search starts from the pressed object and not from what lies under the finger
            // now, so a press dragged elsewhere still reports its lift there or to a parent.
            if (GameObject* receiver = HandlerObject<IPointerUpHandler>(*target)) {
                Execute<IPointerUpHandler>(
                    *receiver, [&data](IPointerUpHandler& handler) { handler.OnPointerUp(data); });
            }
        }
    }
}

// ---- facade ---------------------------------------------------------------------------------

namespace {

const InputDriver* CurrentInput() {
    // Null stands for no running engine, which the functions below turn into an absence of input.
    return Engine::hasCurrent() ? &Engine::current().input() : nullptr;
}

}  // namespace

int Input::touchCount() {
    const InputDriver* input = CurrentInput();
    return input != nullptr ? input->touchCount() : 0;
}

Touch Input::GetTouch(int index) {
    const InputDriver* input = CurrentInput();
    if (input == nullptr) {
        // The same error the driver gives for a frame without touches, so callers need not tell
        // the two cases apart.
        throw EngineError("Input.GetTouch: index " + std::to_string(index) +
                          " out of range with 0 touches");
    }
    return input->GetTouch(index);
}

bool Input::GetMouseButtonDown(int button) {
    // Checked before the engine is looked up, so a wrong button number throws even when none is
    // running.
    RequireButton(button);
    const InputDriver* input = CurrentInput();
    return input != nullptr && input->GetMouseButtonDown(button);
}

bool Input::GetMouseButtonUp(int button) {
    RequireButton(button);
    const InputDriver* input = CurrentInput();
    return input != nullptr && input->GetMouseButtonUp(button);
}

bool Input::GetMouseButton(int button) {
    RequireButton(button);
    const InputDriver* input = CurrentInput();
    return input != nullptr && input->GetMouseButton(button);
}

Vector3 Input::mousePosition() {
    const InputDriver* input = CurrentInput();
    return input != nullptr ? input->mousePosition() : Vector3::zero();
}

bool Input::GetKeyDown(KeyCode key) {
    const InputDriver* input = CurrentInput();
    return input != nullptr && input->GetKeyDown(key);
}

bool Input::GetKeyUp(KeyCode key) {
    // A key pressed and released between two steps reads as down in the first and as up in the
    // second, because ApplyEvents postpones the release.
    const InputDriver* input = CurrentInput();
    return input != nullptr && input->GetKeyUp(key);
}

bool Input::GetKey(KeyCode key) {
    const InputDriver* input = CurrentInput();
    return input != nullptr && input->GetKey(key);
}

}  // namespace engine

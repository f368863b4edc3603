#pragma once

#include "engine/KeyCode.h"
#include "engine/Math.h"
#include "engine/TouchPhase.h"

namespace engine {

// One finger in the current frame. Positions are pixels, origin at the bottom left, y up.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    // Movement since the previous frame.
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// Polled input of the current engine, fixed for the whole frame (set in the frame's input
// step, see InputDriver). Without a running engine there is no input: no touches, no button
// or key down.
class Input {
public:
    // Fingers down this frame, including those whose phase is Ended or Canceled.
    static int touchCount();
    // In the order the fingers went down; throws EngineError for an index outside
    // [0, touchCount()).
    static Touch GetTouch(int index);

    // Button 0 is the first finger (see InputDriver); buttons 1 and 2 are never down on a
    // touch screen. Other buttons throw EngineError.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetMouseButton(int button);
    // The first finger's position; it stays where the last finger was lifted. z is 0.
    static Vector3 mousePosition();

    // Went down / up in this frame; held.
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetKey(KeyCode key);
};

}  // namespace engine

/*
 * Turns the frame's touch into data on one shared touch-data entity, then derives swipes from it.
 * TouchSystem writes the phase and the matching position; replacing the phase is what wakes
 * SwipeSystem, which compares the down and up positions once the phase is Ended. The two systems
 * meet only through that entity, so TouchSystem is built first and creates it.
 */
#include "Core/Input/TouchDetectSystems.h"

#include <cmath>
#include <memory>

#include "engine/Input.h"

namespace Core::Input {

namespace {

// Reads the mouse position rather than the touch's own and drops z; this fits one pointer, which
// is why Execute insists on a single touch.
engine::Vector2 PointerPosition() {
    const engine::Vector3 position = engine::Input::mousePosition();
    return {position.x, position.y};
}

}  // namespace

TouchSystem::TouchSystem(InputContext& inputContext)
    : _inputDataEntity([&inputContext] {
          // Raising the flag comes first, because the touch-data entity fetched next is the one
          // that carries it.
          inputContext.isTouchData(true);
          return inputContext.touchDataEntity();
      }()) {
    // Seeding all three positions lets readers fetch any of them before the first touch. The phase
    // is left unset, so SwipeSystem's filter has to ask whether it exists.
    _inputDataEntity->ReplaceTouchDownPosition(engine::Vector2::zero());
    _inputDataEntity->ReplaceTouchMovePosition(engine::Vector2::zero());
    _inputDataEntity->ReplaceTouchUpPosition(engine::Vector2::zero());
}

void TouchSystem::Execute() {
    if (engine::Input::touchCount() != 1)
        return;
    switch (engine::Input::GetTouch(0).phase) {
        case engine::TouchPhase::Began:
            Began();
            break;
        case engine::TouchPhase::Moved:
        case engine::TouchPhase::Stationary:
            Moved();
            break;
        case engine::TouchPhase::Ended:
            Ended();
            break;
        case engine::TouchPhase::Canceled:
            break;
    }
}

void TouchSystem::Began() {
    _inputDataEntity->ReplaceTouchPhase(engine::TouchPhase::Began);
    _inputDataEntity->ReplaceTouchDownPosition(PointerPosition());
}

// A resting finger counts as moving, so the joystick keeps following it.
void TouchSystem::Moved() {
    _inputDataEntity->ReplaceTouchPhase(engine::TouchPhase::Moved);
    _inputDataEntity->ReplaceTouchMovePosition(PointerPosition());
}

// Phase and position are both written within this call, so a system that runs afterwards sees the
// up position belonging to this Ended.
void TouchSystem::Ended() {
    _inputDataEntity->ReplaceTouchPhase(engine::TouchPhase::Ended);
    _inputDataEntity->ReplaceTouchUpPosition(PointerPosition());
}

SwipeSystem::SwipeSystem(InputContext& inputContext)
    : ecs::ReactiveSystem<InputEntity>(inputContext.CreateCollector(InputMatcher::TouchPhase())),
      _inputContext(inputContext) {}

// The collected entity is ignored in favour of the context's touch-data entity, whose phase is
// checked as it stands now, not as it was when collected.
bool SwipeSystem::Filter(InputEntity&) {
    InputEntity* touch = _inputContext.touchDataEntity();
    return touch != nullptr && touch->hasTouchPhase() &&
           touch->touchPhase().value == engine::TouchPhase::Ended;
}

void SwipeSystem::Execute(const std::vector<InputEntity*>&) {
    // Must be set before the distance helpers run: they read the touch through this field, which
    // starts as null.
    _inputDataEntity = _inputContext.touchDataEntity();
    // A touch that is too short leaves any earlier direction as it was.
    if (!SwipeDistanceCheckMet())
        return;

    const engine::Vector2 down = _inputDataEntity->touchDownPosition().value;
    const engine::Vector2 up = _inputDataEntity->touchUpPosition().value;
    SwipeDirection direction;
    // The direction names the side the finger came from; a tie counts as horizontal.
    if (VerticalMovementDistance() > HorizontalMovementDistance()) {
        // Down at (300, 500) and up at (280, 350) moves 150 vertically and 20 horizontally; 500 -
        // 350 is positive, so the result is Up.
        direction = down.y - up.y > 0.0f ? SwipeDirection::Up : SwipeDirection::Down;
    } else {
        direction = down.x - up.x > 0.0f ? SwipeDirection::Right : SwipeDirection::Left;
    }
    _inputDataEntity->ReplaceTouchSwipeDirection(direction);
}

bool SwipeSystem::SwipeDistanceCheckMet() const {
    // Each axis is measured alone and must exceed the minimum: 100 exactly is not enough, and a
    // diagonal of 90 by 90 is no swipe although it is about 127 long.
    return VerticalMovementDistance() > MinSwipeDist || HorizontalMovementDistance() > MinSwipeDist;
}

bool SwipeSystem::IsVerticalSwipe() const {
    return VerticalMovementDistance() > HorizontalMovementDistance();
}

float SwipeSystem::VerticalMovementDistance() const {
    return std::fabs(_inputDataEntity->touchDownPosition().value.y -
                     _inputDataEntity->touchUpPosition().value.y);
}

float SwipeSystem::HorizontalMovementDistance() const {
    return std::fabs(_inputDataEntity->touchDownPosition().value.x -
                     _inputDataEntity->touchUpPosition().value.x);
}

TouchDetectSystems::TouchDetectSystems(InputContext& inputContext) {
    Add(std::make_unique<TouchSystem>(inputContext));
    Add(std::make_unique<SwipeSystem>(inputContext));
}

}  // namespace Core::Input

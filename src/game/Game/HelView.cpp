/*
 * Moves the helicopter by easing it towards one stored point, _downPosition. Init takes that point
 * from the landing target, each move-down event makes one step towards it, and the move-up event
 * starts a coroutine that lifts the point and steps once a frame until arrival. Descent and rise
 * share the same step method and differ in the divisor k.
 */
#include "Game/HelView.h"

#include <algorithm>

#include "ContentError.h"
#include "Core/Configs/ConfigsCatalogsManager.h"
#include "Generated/Contexts.h"
#include "engine/Debug.h"
#include "engine/Time.h"

namespace {

// Positions closer than this count as equal.
constexpr float kSamePositionSqr = 9.9999994e-11f;
// Near a far point a float step can round to nothing before the test above holds.
constexpr float kCloseEnough = 1e-4f;

}  // namespace

void HelView::Init(ecs::Entity& iEntity) {
    VistelAdvGameLevelCleanup::Init(iEntity);
    GameEntity& entity = *gameEntity();
    entity.isHelicopter(true);
    if (engine::Transform* target = _downTarget.get()) {
        _downPosition = target->position();
    } else {
        // Without a landing point it hovers where it is; the level can still be won.
        LogContentError("HelView", name(), "_downTarget is not set", "it hovers where it is");
        _downPosition = transform().position();
    }
    Listen<IHelicopterMoveDownListener>(entity, this);
    _gameConfig = &Core::Configs::ConfigsCatalogsManager::GetConfig<GameConfig>();
    Listen<IHelicopterMoveUpListener>(entity, this);
}

void HelView::OnHelicopterMoveDown(GameEntity&, const engine::Vector3&) {
    MoveTowardsTarget();
}

void HelView::OnHelicopterMoveUp(GameEntity&) {
    StartCoroutine(MoveUp());
}

engine::Routine HelView::MoveUp() {
    k = 3;
    // The rise is measured from the landing point, not from the present height: landing at y = 2
    // gives a goal of y = 32.
    _downPosition = _downPosition + engine::Vector3{0, 30, 0};
    {
        // The inner block ends the life of contexts before the coroutine first suspends. Victory
        // is flagged here, before the rise begins.
        auto contexts = Contexts::sharedInstance();
        if (GameEntity* level = contexts->game().currentGameLevelEntity())
            level->ReplaceHVisible(false);
        if (StateEntity* app = contexts->state().appStateEntity())
            app->transitionVictory(true);
    }
    while ((transform().position() - _downPosition).sqrMagnitude() >= kSamePositionSqr) {
        co_await engine::NextFrame{};
        if (MoveTowardsTarget()) {
            transform().position(_downPosition);
            break;
        }
    }
}

bool HelView::MoveTowardsTarget() {
    const float speed = _gameConfig != nullptr ? _gameConfig->_speedDownHel : 0.0f;
    // The share of the remaining way covered in this step. With a speed of 3 and a frame of 0.02 s
    // it is 0.06 when k is 1, and 0.02 when k is 3. The clamp stops a long frame from
    // overshooting.
    const float f = std::clamp(speed / k * engine::Time::deltaTime(), 0.0f, 1.0f);
    const engine::Vector3 position = transform().position();
    transform().position(position + (_downPosition - position) * f);
    const engine::Vector3 moved = transform().position();
    // A zero share moves nothing, so it must not count as arrival, or the rise would jump to its
    // end.
    return f > 0 && (moved == position || (moved - _downPosition).magnitude() <= kCloseEnough);
}

/*
 * Turns touches into joystick state kept on one game entity. Start-up checks the scene view and
 * builds the entity; later systems place, move and hide the joystick as the touch phase changes.
 * Each of them writes JoystickInput, and that change alone makes the refresh system derive the
 * axes and the direction, while the view's listeners carry the display components to the scene.
 * Ordinary touches count only once the game state has made the joystick active, and a separate
 * system shows it for a finger already down at that moment.
 */
#include "Core/Input/JoystickSystems.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "ContentError.h"
#include "Core/Input/JoystickTools.h"
#include "Core/UI/UICamera.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Debug.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/RectTransformUtility.h"
#include "engine/Scene.h"

namespace Core::Input {

namespace {

// Meant for divisors: zero, infinity and NaN fail, while a negative value passes.
bool IsFiniteNonZero(float value) {
    return std::isfinite(value) && value != 0.0f;
}

// Six significant digits at most, so the buffer has room for any float, including inf and nan.
std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// Places the background under a screen point and shows the joystick, centred.
void ShowAt(GameEntity& joystick, engine::Vector2 screenPoint) {
    const engine::RectTransform* baseRect = joystick.joystickBaseRect().value.get();
    const engine::RectTransform* background = joystick.joystickBackground().value.get();
    if (baseRect == nullptr || background == nullptr)
        return;  // its scene objects are gone
    const engine::Vector2 p = JoystickTools::ScreenPointToAnchoredPosition(
        screenPoint, *baseRect, joystick.joystickCamera().value.get(), *background);
    // Writing the input also sends the joystick through JoystickRefreshAxisSystem, so no direction
    // from the previous touch survives into the new one.
    joystick.ReplaceJoystickInput(engine::Vector2::zero());
    joystick.ReplaceJoystickBackgroundAnchoredPosition(p);
    joystick.ReplaceJoystickBackgroundSetActive(true);
    joystick.ReplaceJoystickHandleSetActive(true);
    joystick.ReplaceJoystickHandleAnchoredPosition(engine::Vector2::zero());
}

}  // namespace

// The scene is searched once, during construction, so a joystick that appears later is not picked
// up. _initialized is computed from _joystick and relies on that member being declared before it.
JoystickInitializeSystem::JoystickInitializeSystem(GameContext& gameContext)
    : _gameContext(gameContext),
      _joystick(engine::RefTo(engine::Object::FindObjectOfType<Joystick>())),
      _initialized(static_cast<bool>(_joystick)) {}

// All refusals come before CreateEntity, so a rejected joystick leaves no half-built entity
// behind; the joystick groups then stay empty and the touch systems have nothing to do.
void JoystickInitializeSystem::Initialize() {
    if (!_initialized)
        return;
    Joystick* view = _joystick.get();
    if (view == nullptr)
        return;  // destroyed before the first pass

    // Settings that would divide by zero later are refused here, where the content is named.
    const std::string& name = view->gameObject().name();
    // Holds the name by reference, which is enough because it is used only within this call. It
    // returns nothing, so a check can log and leave in one statement.
    const auto refuse = [&name](const std::string& problem) {
        LogContentError("Joystick", name, problem, "the joystick is not made");
    };
    auto* baseRect = dynamic_cast<engine::RectTransform*>(&view->transform());
    engine::RectTransform* background = view->Background();
    engine::RectTransform* handle = view->Handle();
    engine::Canvas* canvas = view->gameObject().GetComponentInParent<engine::Canvas>();
    if (baseRect == nullptr)
        return refuse("the object has no rectangle transform");
    if (background == nullptr)
        return refuse("no background");
    if (handle == nullptr)
        return refuse("no handle");
    if (canvas == nullptr)
        return refuse("not under a canvas");
    // Half of this size times the canvas scale is what finger distances are divided by when a
    // touch moves, so both sides must be usable.
    const engine::Vector2 size = background->sizeDelta();
    if (!IsFiniteNonZero(size.x) || !IsFiniteNonZero(size.y)) {
        return refuse("the background has no size (" + Number(size.x) + " x " + Number(size.y) +
                      ")");
    }
    const float scale = canvas->scaleFactor();
    // The negated comparison also catches NaN, for which every comparison is false; infinity needs
    // the second test.
    if (!(scale > 0.0f) || !std::isfinite(scale)) {
        return refuse("canvas scale factor " + Number(scale));
    }

    // Without a UI camera, screen points are taken as the canvas's own pixels.
    engine::Camera* camera = nullptr;
    if (auto* uiCamera = engine::Object::FindObjectOfType<UI::UICamera>()) {
        camera = uiCamera->GetCamera();
        if (camera == nullptr) {
            LogContentError("Joystick", name,
                            "UICamera '" + uiCamera->gameObject().name() + "' has no camera",
                            "screen points are used as they are");
        }
    } else {
        LogContentError("Joystick", name, "the scene has no UICamera",
                        "screen points are used as they are");
    }

    GameEntity* entity = _gameContext.CreateEntity();
    view->Init(*entity);

    entity->isJoystick(true);
    // Exactly one of the two type flags is set, and the dynamic one decides whether the background
    // may follow the finger.
    entity->isJoystickFloatingType(!view->IsDynamic());
    entity->isJoystickDynamicType(view->IsDynamic());

    entity->AddJoystickHandleRange(view->HandleRange());
    entity->AddJoystickDeadZone(view->DeadZone());
    entity->AddJoystickMoveThreshold(view->MoveThreshold());
    entity->AddJoystickBaseRect(engine::RefTo(*baseRect));
    entity->AddJoystickCanvas(engine::RefTo(*canvas));
    entity->AddJoystickBackground(engine::RefTo(*background));
    entity->AddJoystickHandle(engine::RefTo(*handle));
    entity->AddJoystickInput(engine::Vector2::zero());
    // (1, 1), not the centre: the first value the view applies to the handle.
    entity->AddJoystickHandleAnchoredPosition(engine::Vector2::one());
    entity->AddJoystickAxisOptions(view->AxisOptions());
    entity->AddJoystickSnapX(view->SnapX());
    entity->AddJoystickSnapY(view->SnapY());
    entity->AddJoystickBackgroundSetActive(false);
    entity->AddJoystickHandleSetActive(false);
    // A starting value that holds until JoystickRefreshAxisSystem first handles this entity and
    // replaces both axes with ones computed from JoystickInput.
    entity->AddJoystickHorizontalAxis(0.5f);
    entity->AddJoystickVerticalAxis(0.5f);
    entity->AddJoystickDirection(engine::Vector2::zero());
    // Added even when there is no camera, because the touch groups require the component; without
    // it the joystick would never match them and touches would have no effect.
    entity->AddJoystickCamera(engine::RefTo(camera));

    // Each display component needs its own registration, or its changes would stay on the entity
    // and not reach the images.
    view->Listen<IJoystickHandleAnchoredPositionListener>(*entity, view);
    view->Listen<IJoystickBackgroundAnchoredPositionListener>(*entity, view);
    view->Listen<IJoystickHandleSetActiveListener>(*entity, view);
    view->Listen<IJoystickBackgroundSetActiveListener>(*entity, view);
}

// Requiring JoystickActive keeps touches made before the game starts from bringing up the
// joystick.
JoystickTouchBeganReactSystem::JoystickTouchBeganReactSystem(InputContext& inputContext,
                                                             GameContext& gameContext)
    : ecs::ReactiveSystem<InputEntity>(inputContext.CreateCollector(InputMatcher::TouchPhase())),
      _joystickGroup(gameContext.GetGroup(GameMatcher::AllOf(
          {GameMatcher::Joystick(), GameMatcher::JoystickBaseRect(), GameMatcher::JoystickCamera(),
           GameMatcher::JoystickBackground(), GameMatcher::JoystickActive()}))) {}

// The position is checked along with the phase because Execute reads it without a further test.
bool JoystickTouchBeganReactSystem::Filter(InputEntity& entity) {
    return entity.hasTouchPhase() && entity.touchPhase().value == engine::TouchPhase::Began &&
           entity.hasTouchDownPosition();
}

void JoystickTouchBeganReactSystem::Execute(const std::vector<InputEntity*>& entities) {
    for (InputEntity* e : entities) {
        const engine::Vector2 down = e->touchDownPosition().value;
        // Members are copied into the buffer first, so the component writes in ShowAt cannot
        // disturb the list being walked.
        _joystickGroup.GetEntities(_buffer);
        for (GameEntity* joystick : _buffer)
            ShowAt(*joystick, down);
    }
}

// This group does not ask for JoystickActive: the system that sets it runs later in the pass, so
// requiring it would miss a finger held down while the game state changes.
JoystickBeganReactSystem::JoystickBeganReactSystem(InputContext& inputContext,
                                                   GameContext& gameContext,
                                                   StateContext& stateContext)
    : Core::Extension::AcceptAllReactiveSystem<StateEntity>(
          stateContext.CreateCollector(StateMatcher::Game())),
      _joystickGroup(gameContext.GetGroup(
          GameMatcher::AllOf({GameMatcher::Joystick(), GameMatcher::JoystickBaseRect(),
                              GameMatcher::JoystickCamera(), GameMatcher::JoystickBackground()}))),
      _inputGroup(inputContext.GetGroup(
          InputMatcher::AllOf({InputMatcher::TouchPhase(), InputMatcher::TouchMovePosition()}))),
      inputContext(inputContext),
      gameContext(gameContext),
      stateContext(stateContext) {}

void JoystickBeganReactSystem::ExecuteCollected(const std::vector<StateEntity*>&) {
    for (InputEntity* touch : _inputGroup.GetEntities()) {
        const engine::TouchPhase phase = touch->touchPhase().value;
        if (phase != engine::TouchPhase::Began && phase != engine::TouchPhase::Moved)
            return;
        // Also for Began: where the finger went down has not been seen as a move yet.
        const engine::Vector2 at = touch->touchMovePosition().value;
        _joystickGroup.GetEntities(_buffer);
        for (GameEntity* joystick : _buffer)
            ShowAt(*joystick, at);
    }
}

JoystickTouchMovedReactSystem::JoystickTouchMovedReactSystem(InputContext& inputContext,
                                                             GameContext& gameContext)
    : ecs::ReactiveSystem<InputEntity>(
          inputContext.CreateCollector(InputMatcher::TouchMovePosition())),
      _joystickGroup(gameContext.GetGroup(
          GameMatcher::AllOf({GameMatcher::Joystick(), GameMatcher::JoystickBackground(),
                              GameMatcher::JoystickCanvas(), GameMatcher::JoystickAxisOptions(),
                              GameMatcher::JoystickHandleRange(), GameMatcher::JoystickDeadZone(),
                              GameMatcher::JoystickCamera(), GameMatcher::JoystickMoveThreshold(),
                              GameMatcher::JoystickActive()}))) {}

// A position recorded while the phase is still Began is left out; ShowAt has just centred the
// joystick for that touch.
bool JoystickTouchMovedReactSystem::Filter(InputEntity& entity) {
    return entity.hasTouchMovePosition() && entity.hasTouchPhase() &&
           entity.touchPhase().value == engine::TouchPhase::Moved;
}

void JoystickTouchMovedReactSystem::Execute(const std::vector<InputEntity*>& entities) {
    for (InputEntity* e : entities) {
        const engine::Vector2 m = e->touchMovePosition().value;
        _joystickGroup.GetEntities(_buffer);
        for (GameEntity* joystick : _buffer) {
            engine::RectTransform* background = joystick->joystickBackground().value.get();
            const engine::Canvas* canvas = joystick->joystickCanvas().value.get();
            if (background == nullptr || canvas == nullptr)
                continue;  // scene objects gone

            // The background's position is its centre only because Joystick::Init set the pivot to
            // (0.5, 0.5); another pivot would offset every input.
            const engine::Vector2 c = engine::RectTransformUtility::WorldToScreenPoint(
                joystick->joystickCamera().value.get(), background->position());
            // In canvas units; multiplying by the scale factor gives screen pixels, the unit of
            // the touch and of c.
            const engine::Vector2 radius = background->sizeDelta() * 0.5f;
            const float scale = canvas->scaleFactor();
            // Refused at start-up; a background resized to nothing since is skipped likewise.
            if (!IsFiniteNonZero(radius.x * scale) || !IsFiniteNonZero(radius.y * scale))
                continue;

            // For a background 200 wide the radius is 100; at scale 2 a finger 100 pixels right of
            // the centre gives 100 / (100 * 2) = 0.5.
            engine::Vector2 input{(m.x - c.x) / (radius.x * scale),
                                  (m.y - c.y) / (radius.y * scale)};
            // Done before the length is taken, so the threshold and dead-zone steps work on the
            // input as the axis option shapes it.
            JoystickTools::FormatInput(joystick->joystickAxisOptions().value, input);

            const float magnitude = input.magnitude();
            const float threshold = joystick->joystickMoveThreshold().value;
            // Moves the background by the excess over the threshold, back in canvas units. With
            // input (1.5, 0), threshold 1 and radius 100 it shifts 50 to the right, which leaves
            // the finger at exactly the threshold. The rest of this pass still uses the input
            // measured before the shift.
            if (joystick->isJoystickDynamicType() && magnitude > threshold) {
                const engine::Vector2 difference =
                    engine::Vector2::Scale(input.normalized() * (magnitude - threshold), radius);
                background->anchoredPosition(background->anchoredPosition() + difference);
            }

            // Length and direction are handed over separately because input is also where the
            // result goes.
            JoystickTools::HandleInput(magnitude, input.normalized(),
                                       joystick->joystickDeadZone().value, input);
            joystick->ReplaceJoystickInput(input);
            const float handleRange = joystick->joystickHandleRange().value;
            // Canvas units again, so the scale factor is left out: input (0.5, 0) with radius 100
            // and range 1 puts the handle at (50, 0).
            joystick->ReplaceJoystickHandleAnchoredPosition(
                {input.x * radius.x * handleRange, input.y * radius.y * handleRange});
        }
    }
}

// The group asks for Joystick alone, so one that was shown before its active flag was set is
// hidden as well.
JoystickTouchEndedReactSystem::JoystickTouchEndedReactSystem(InputContext& inputContext,
                                                             GameContext& gameContext)
    : ecs::ReactiveSystem<InputEntity>(inputContext.CreateCollector(InputMatcher::TouchPhase())),
      _joystickGroup(gameContext.GetGroup(GameMatcher::Joystick())) {}

bool JoystickTouchEndedReactSystem::Filter(InputEntity& entity) {
    return entity.hasTouchPhase() && entity.touchPhase().value == engine::TouchPhase::Ended;
}

void JoystickTouchEndedReactSystem::Execute(const std::vector<InputEntity*>&) {
    _joystickGroup.GetEntities(_buffer);
    for (GameEntity* joystick : _buffer) {
        joystick->ReplaceJoystickBackgroundSetActive(false);
        joystick->ReplaceJoystickHandleSetActive(false);
        // Without this reset the last direction would remain after the finger is lifted. The
        // background keeps its position, as the next ShowAt sets a new one.
        joystick->ReplaceJoystickInput(engine::Vector2::zero());
        joystick->ReplaceJoystickHandleAnchoredPosition(engine::Vector2::zero());
    }
}

JoystickRefreshAxisSystem::JoystickRefreshAxisSystem(GameContext& context)
    : ecs::ReactiveSystem<GameEntity>(context.CreateCollector(GameMatcher::JoystickInput())) {}

// Checks each component Execute reads, since the collector only promises that JoystickInput
// changed.
bool JoystickRefreshAxisSystem::Filter(GameEntity& entity) {
    return entity.isJoystick() && entity.hasJoystickInput() && entity.hasJoystickAxisOptions() &&
           entity.hasJoystickSnapX() && entity.hasJoystickSnapY();
}

void JoystickRefreshAxisSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) {
        const engine::Vector2 input = e->joystickInput().value;
        const AxisOptions options = e->joystickAxisOptions().value;
        // Snapping is chosen per axis, and both calls receive the unsnapped input, so the
        // horizontal result cannot influence the vertical one.
        const float h = e->joystickSnapX().value ? JoystickTools::SnapFloat(input.x, input, options,
                                                                            AxisOptions::Horizontal)
                                                 : input.x;
        const float v = e->joystickSnapY().value ? JoystickTools::SnapFloat(input.y, input, options,
                                                                            AxisOptions::Vertical)
                                                 : input.y;
        e->ReplaceJoystickHorizontalAxis(h);
        e->ReplaceJoystickVerticalAxis(v);
        // Direction repeats the two axes as one vector: with no snapping, input (0.5, -0.2) gives
        // axes 0.5 and -0.2 and the same direction. It is not normalised here.
        e->ReplaceJoystickDirection({h, v});
    }
}

JoystickActivateOnGameStartReactSystem::JoystickActivateOnGameStartReactSystem(
    StateContext& stateContext, GameContext& gameContext)
    : Core::Extension::AcceptAllReactiveSystem<StateEntity>(
          stateContext.CreateCollector(StateMatcher::Game())),
      _joystickGroup(gameContext.GetGroup(GameMatcher::Joystick())) {}

// Reacts to a change of the Game state component, whatever its value; no system in this group
// lowers the flag again.
void JoystickActivateOnGameStartReactSystem::ExecuteCollected(const std::vector<StateEntity*>&) {
    _joystickGroup.GetEntities(_buffer);
    for (GameEntity* joystick : _buffer)
        joystick->isJoystickActive(true);
}

// The refresh system follows those that write JoystickInput, so axes and direction match the touch
// within the same pass. Activation comes last, which is why JoystickBeganReactSystem has to work
// without the active flag.
JoystickSystems::JoystickSystems(GameContext& gameContext, InputContext& inputContext,
                                 StateContext& stateContext, UiContext&) {
    Add(std::make_unique<JoystickInitializeSystem>(gameContext));
    Add(std::make_unique<JoystickTouchBeganReactSystem>(inputContext, gameContext));
    Add(std::make_unique<JoystickBeganReactSystem>(inputContext, gameContext, stateContext));
    Add(std::make_unique<JoystickTouchMovedReactSystem>(inputContext, gameContext));
    Add(std::make_unique<JoystickTouchEndedReactSystem>(inputContext, gameContext));
    Add(std::make_unique<JoystickRefreshAxisSystem>(gameContext));
    Add(std::make_unique<JoystickActivateOnGameStartReactSystem>(stateContext, gameContext));
}

}  // namespace Core::Input

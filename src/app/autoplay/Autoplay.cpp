#include "autoplay/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "Core/GameLevels/LevelSchema.h"
#include "Core/UI/UIButton.h"
#include "Game/DeadSquareView.h"
#include "Game/FinishLogick.h"
#include "Game/GunView.h"
#include "Generated/Contexts.h"
#include "autoplay/TransitionListener.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/InputDriver.h"
#include "engine/RectTransformUtility.h"
#include "engine/Rigidbody.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace app {

namespace {

constexpr int kFinger = 0;
// Where the joystick finger goes down: below the screens' buttons, clear of the game
// screen's labels.
constexpr engine::Vector2 kJoystickAnchor{540.0f, 380.0f};
// How far the finger is pushed from where it went down, in pixels.
constexpr float kPush = 120.0f;
// Close enough to a point to stop there.
constexpr float kArrive = 0.6f;
// Chasers farther than this are waited for, so they do not give up the chase.
constexpr float kLead = 6.0f;
// The lose plan stops this close to the nearest enemy and lets them come.
constexpr float kBait = 3.0f;
// Below this stamina the player rests (when nobody is close) until it is back above the
// second figure.
constexpr float kTired = 12.0f;
constexpr float kRested = 45.0f;
// Frames to wait after a state is entered before the joystick is touched.
constexpr int kSettle = 3;

float GroundDistance(engine::Vector3 a, engine::Vector3 b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

engine::Vector3 PositionOf(GameEntity& e) {
    if (e.hasRigidbody()) {
        if (const engine::Rigidbody* body = e.rigidbody().value.get())
            return body->position();
    }
    if (e.hasTransform()) {
        if (const engine::Transform* t = e.transform().value.get())
            return t->position();
    }
    return engine::Vector3::zero();
}

bool IsLive(GameEntity& e) {
    return !(e.hasUnitDead() && e.unitDead().value);
}

// The nearest of `points` to `to`; `found` false without any.
engine::Vector3 Nearest(const std::vector<engine::Vector3>& points, engine::Vector3 to,
                        bool& found) {
    found = false;
    engine::Vector3 best = to;
    float bestDistance = std::numeric_limits<float>::max();
    for (const engine::Vector3& p : points) {
        const float d = GroundDistance(p, to);
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
            found = true;
        }
    }
    return best;
}

// Where enemies die: inside a kill zone, or next to a gun.
std::vector<engine::Vector3> KillSpots(engine::Scene& scene) {
    std::vector<engine::Vector3> spots;
    for (DeadSquareView* zone : scene.FindObjectsOfType<DeadSquareView>())
        spots.push_back(zone->transform().position());
    for (GunView* gun : scene.FindObjectsOfType<GunView>())
        spots.push_back(gun->transform().position());
    return spots;
}

std::string CurrentLevelName(engine::Scene& scene) {
    for (auto* schema : scene.FindObjectsOfType<Core::GameLevels::LevelSchema>())
        return schema->GameObjectName();
    return "";
}

}  // namespace

const char* ToString(AutoplayGoal goal) {
    return goal == AutoplayGoal::Win ? "win" : "lose";
}

Autoplay::Autoplay(engine::Engine& engine, AutoplayGoal goal, int levels)
    : _engine(engine), _goal(goal), _levels(levels) {
    _listener = std::make_unique<TransitionListener>(
        Contexts::sharedInstance()->state(), [this](const std::string& state) { OnState(state); });
}

Autoplay::~Autoplay() = default;

void Autoplay::Continue(AutoplayGoal goal, int levels) {
    _goal = goal;
    _levels = levels;
    _wins = 0;
    _defeatsThisLevel = 0;
    _finished = false;
    _pressedSerial = -1;  // the button of the state the game is in
}

void Autoplay::WalkFirst(std::vector<engine::Vector3> points) {
    _walkFirst = std::move(points);
    _walkIndex = 0;
}

void Autoplay::OnState(const std::string& state) {
    if (onState)
        onState(state);
    // Restart and CompleteLevel pass on to the main menu, heard in the same pass in
    // either order; the driver acts only on the screens it stops at.
    if (state == "Restart" || state == "CompleteLevel" || state == "Loading")
        return;
    _state = state;
    ++_stateSerial;
    _stateFrame = engine::Time::frameCount();
    if (state != "Victory" && state != "Defeat")
        return;
    LevelResult result;
    result.level = CurrentLevelName(_engine.scene());
    result.levelIndex =
        Contexts::sharedInstance()->game().userDataEntity()->userDataCurrentGameLevel().value;
    result.won = state == "Victory";
    result.frame = engine::Time::frameCount() + 1;
    _results.push_back(result);
    _walkFirst.clear();
    _walkIndex = 0;
    if (result.won) {
        ++_wins;
        _defeatsThisLevel = 0;
        if (_goal == AutoplayGoal::Lose || _wins >= _levels)
            _finished = true;
    } else {
        ++_defeatsThisLevel;
        if (_goal == AutoplayGoal::Lose || _defeatsThisLevel > retriesPerLevel)
            _finished = true;
    }
    if (onResult)
        onResult(result);
}

void Autoplay::BeforeFrame() {
    if (_finished) {
        Rest();
        return;
    }
    if (_state == "MainMenu") {
        PressButton("ButtonStartGame");
    } else if (_state == "Victory") {
        PressButton("ButtonCompleteGame");
    } else if (_state == "Defeat") {
        PressButton("ButtonRestartGame");
    } else if (_state == "Game") {
        Play();
    }
}

void Autoplay::PressButton(const char* componentName) {
    Rest();
    if (_pressedSerial == _stateSerial || _engine.input().IsFingerDown(kFinger))
        return;
    for (auto* button : _engine.scene().FindObjectsOfType<Core::UI::UIButton>()) {
        if (button->componentName != componentName || !button->isActiveAndEnabled())
            continue;
        const engine::Canvas* canvas = button->gameObject().GetComponentInParent<engine::Canvas>();
        const engine::Camera* camera = canvas != nullptr ? canvas->eventCamera() : nullptr;
        const engine::Vector2 at = engine::RectTransformUtility::WorldToScreenPoint(
            camera, button->transform().position());
        // Down in the next frame, lifted in the one after: the press acts on the lift.
        _engine.input().TouchDown(kFinger, at);
        _engine.input().TouchUp(kFinger);
        _pressedSerial = _stateSerial;
        return;
    }
}

void Autoplay::Rest() {
    if (_fingerDown && _engine.input().IsFingerDown(kFinger))
        _engine.input().TouchUp(kFinger);
    _fingerDown = false;
}

void Autoplay::SteerTowards(engine::Vector3 from, engine::Vector3 to) {
    engine::Vector2 dir{to.x - from.x, to.z - from.z};
    const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    if (length <= 0.0f) {
        Rest();
        return;
    }
    // The screen's up is the world's forward (z): the camera looks along it.
    dir = {dir.x / length, dir.y / length};
    const engine::Vector2 at{kJoystickAnchor.x + dir.x * kPush, kJoystickAnchor.y + dir.y * kPush};
    // Lifted by somebody else (a mouse in the desktop program): start again.
    if (_fingerDown && !_engine.input().IsFingerDown(kFinger))
        _fingerDown = false;
    if (!_fingerDown) {
        if (_engine.input().IsFingerDown(kFinger))
            return;  // a button tap still being lifted
        _engine.input().TouchDown(kFinger, kJoystickAnchor);
        _fingerDown = true;
        _fingerAt = kJoystickAnchor;
    }
    if (std::abs(at.x - _fingerAt.x) > 0.5f || std::abs(at.y - _fingerAt.y) > 0.5f) {
        _engine.input().TouchMove(kFinger, at);
        _fingerAt = at;
    }
}

void Autoplay::Play() {
    // The joystick wakes with the game; a finger put down before it is not seen.
    if (engine::Time::frameCount() - _stateFrame < kSettle) {
        Rest();
        return;
    }
    GameContext& game = Contexts::sharedInstance()->game();
    GameEntity* player = nullptr;
    for (GameEntity* e : game.GetGroup(GameMatcher::Player()).GetEntities()) {
        player = e;
        break;
    }
    if (player == nullptr) {
        Rest();
        return;
    }
    const engine::Vector3 at = PositionOf(*player);

    std::vector<engine::Vector3> live;
    std::vector<engine::Vector3> chasers;
    for (GameEntity* e : game.GetGroup(GameMatcher::Enemy()).GetEntities()) {
        if (!IsLive(*e))
            continue;
        live.push_back(PositionOf(*e));
        if (e->isActivateMove())
            chasers.push_back(live.back());
    }
    float nearestChaser = std::numeric_limits<float>::max();
    for (const engine::Vector3& c : chasers)
        nearestChaser = std::min(nearestChaser, GroundDistance(c, at));

    // Scripted points first.
    if (_walkIndex < _walkFirst.size()) {
        if (GroundDistance(at, _walkFirst[_walkIndex]) < kArrive) {
            ++_walkIndex;
            Rest();
        } else {
            SteerTowards(at, _walkFirst[_walkIndex]);
        }
        return;
    }

    // Out of breath: rest while nobody is close, or the player crawls and gets caught.
    const float stamina = game.userDataEntity()->hasStaminaRate()
                              ? game.userDataEntity()->staminaRate().value
                              : kRested;
    if (stamina < kTired)
        _resting = true;
    if (_resting && stamina > kRested)
        _resting = false;

    bool found = false;
    if (_goal == AutoplayGoal::Lose) {
        const engine::Vector3 enemy = Nearest(live, at, found);
        if (!found || GroundDistance(enemy, at) < kBait) {
            Rest();
            return;
        }
        SteerTowards(at, enemy);
        return;
    }

    if (live.empty()) {
        std::vector<engine::Vector3> finishes;
        for (FinishLogick* finish : _engine.scene().FindObjectsOfType<FinishLogick>())
            finishes.push_back(finish->transform().position());
        const engine::Vector3 finish = Nearest(finishes, at, found);
        if (found)
            SteerTowards(at, finish);
        else
            Rest();
        return;
    }
    if (_resting && nearestChaser > kLead) {
        Rest();
        return;
    }
    if (chasers.empty()) {
        const engine::Vector3 enemy = Nearest(live, at, found);
        SteerTowards(at, enemy);
        return;
    }
    // Lead the chasers into the kill spot nearest to them, and wait there.
    engine::Vector3 centre = engine::Vector3::zero();
    for (const engine::Vector3& c : chasers)
        centre = centre + c;
    centre = centre * (1.0f / static_cast<float>(chasers.size()));
    const engine::Vector3 spot = Nearest(KillSpots(_engine.scene()), centre, found);
    if (!found || GroundDistance(spot, at) < kArrive || nearestChaser > kLead) {
        Rest();
        return;
    }
    SteerTowards(at, spot);
}

}  // namespace app

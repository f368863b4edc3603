#pragma once

// Plays the game through its real input path: the start, complete and restart buttons are
// tapped with pointer events, and the player is steered with a finger on the joystick.
// Shared by the headless runner and the end-to-end tests.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {
class Engine;
class InputDriver;
}  // namespace engine

namespace app {

class TransitionListener;

enum class AutoplayGoal { Win, Lose };

struct LevelResult {
    std::string level;   // the level object's name
    int levelIndex = 0;  // the saved level index when the level ended
    bool won = false;
    int frame = 0;  // the frame whose pass raised the result (1-based)
};

class Autoplay {
public:
    // Ends after `levels` results of the wanted kind (a defeat always ends a Lose run).
    Autoplay(engine::Engine& engine, AutoplayGoal goal, int levels);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    // Goes on from where the game stands with a new goal: `levels` more results of it.
    void Continue(AutoplayGoal goal, int levels);

    // Queues this frame's input; call before every frame.
    void BeforeFrame();

    bool finished() const { return _finished; }
    const std::string& state() const { return _state; }
    const std::vector<LevelResult>& results() const { return _results; }

    // Heard in the pass that raises it.
    std::function<void(const std::string& state)> onState;
    std::function<void(const LevelResult& result)> onResult;

    // Ground points the player walks to, in order, before the level's own plan; used by
    // tests to take the player through a particular place. Cleared when a level ends.
    void WalkFirst(std::vector<engine::Vector3> points);
    // How many of those points have been reached.
    std::size_t walked() const { return _walkIndex; }

    // Defeats tolerated per level in a Win run before giving up.
    int retriesPerLevel = 3;

private:
    void OnState(const std::string& state);
    void PressButton(const char* componentName);
    void Play();
    void SteerTowards(engine::Vector3 from, engine::Vector3 to);
    void Rest();

    engine::Engine& _engine;
    AutoplayGoal _goal;
    int _levels;
    std::unique_ptr<TransitionListener> _listener;
    std::string _state;
    // A state's button is tapped once per time it is entered.
    int _stateSerial = 0;
    int _pressedSerial = -1;
    int _stateFrame = 0;
    std::vector<LevelResult> _results;
    int _wins = 0;
    int _defeatsThisLevel = 0;
    bool _finished = false;
    std::vector<engine::Vector3> _walkFirst;
    std::size_t _walkIndex = 0;
    // The joystick finger: where it went down and where it was last moved to.
    bool _fingerDown = false;
    engine::Vector2 _fingerAt;
    bool _resting = false;
};

const char* ToString(AutoplayGoal goal);

}  // namespace app

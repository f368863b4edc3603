#pragma once

#include <functional>
#include <string>

#include "Generated/State/State.h"

namespace app {

// Hears every application state transition on a State entity of its own, as
// the screens do, and hands each one on by name ("MainMenu", "Game", ...). For the runner,
// the autoplay driver and the tests; the game itself has no use for it.
class TransitionListener final : public IAnyMainMenuListener,
                                 public IAnyGameListener,
                                 public IAnyVictoryListener,
                                 public IAnyDefeatListener,
                                 public IAnyRestartListener,
                                 public IAnyCompleteLevelListener,
                                 public IAnyLoadingListener {
public:
    using Handler = std::function<void(const std::string& state)>;

    TransitionListener(StateContext& state, Handler handler) : _handler(std::move(handler)) {
        StateEntity* e = state.CreateEntity();
        e->AddAnyMainMenuListener(this);
        e->AddAnyGameListener(this);
        e->AddAnyVictoryListener(this);
        e->AddAnyDefeatListener(this);
        e->AddAnyRestartListener(this);
        e->AddAnyCompleteLevelListener(this);
        e->AddAnyLoadingListener(this);
    }

    void OnAnyMainMenu(StateEntity&) override { _handler("MainMenu"); }
    void OnAnyGame(StateEntity&) override { _handler("Game"); }
    void OnAnyVictory(StateEntity&) override { _handler("Victory"); }
    void OnAnyDefeat(StateEntity&) override { _handler("Defeat"); }
    void OnAnyRestart(StateEntity&) override { _handler("Restart"); }
    void OnAnyCompleteLevel(StateEntity&) override { _handler("CompleteLevel"); }
    void OnAnyLoading(StateEntity&) override { _handler("Loading"); }

private:
    Handler _handler;
};

}  // namespace app

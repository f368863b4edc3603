#pragma once

#include <memory>
#include <string>

#include "Generated/Contexts.h"
#include "ecs/Signal.h"
#include "ecs/Systems.h"
#include "engine/Behaviour.h"

namespace Core {

// The root group: every group of the system at its fixed place.
class GameCoreSystems final : public ecs::Systems {
public:
    explicit GameCoreSystems(Contexts& contexts);
};

// The one scene behaviour that owns the world and drives the root group.
class GameCore final : public engine::Behaviour {
public:
    using OnAppFocus = ecs::Signal<bool>;
    using OnAppPause = ecs::Signal<bool>;

    // Static events: subscribers attach to the class for the life of the process.
    static OnAppFocus& AppFocus();
    static OnAppPause& AppPause();

    // Empty until start-up has built the root group; a failed start-up (building the root
    // group, or its initialize step when the scene starts) keeps its message here and no
    // pass ever runs.
    GameCoreSystems* systems() const { return _gameCoreSystems.get(); }
    const std::string& startupError() const { return _startupError; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool pauseStatus) override;

private:
    void FailStartUp(const std::string& error);

    std::shared_ptr<Contexts> _contexts;
    std::unique_ptr<GameCoreSystems> _gameCoreSystems;
    std::string _startupError;
};

}  // namespace Core

#pragma once

#include "Generated/Contexts.h"
#include "ecs/Systems.h"

namespace Core::DeveloperMode {

// Developer hot keys, active in every build: 1, 2 and 3 force the Game, Victory and Defeat
// transitions in the frame the key goes down. Nothing else is checked, on purpose: the keys
// must work from any state.
class EditorInputSystem final : public ecs::IExecuteSystem {
public:
    explicit EditorInputSystem(Contexts& contexts);
    void Execute() override;

private:
    Contexts& _contexts;
};

}  // namespace Core::DeveloperMode

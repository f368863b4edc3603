#pragma once

#include <vector>

#include "Generated/Input/Input.h"
#include "ecs/ReactiveSystem.h"
#include "ecs/Systems.h"

namespace Core::Input {

// Records the single touch of the frame on the touch-data entity. Several fingers at once
// record nothing, and neither does a cancel.
class TouchSystem final : public ecs::IExecuteSystem {
public:
    explicit TouchSystem(InputContext& inputContext);
    void Execute() override;

private:
    void Began();
    void Moved();
    void Ended();

    InputEntity* const _inputDataEntity;
};

// A touch that ends far enough from where it went down is a swipe.
class SwipeSystem final : public ecs::ReactiveSystem<InputEntity> {
public:
    static constexpr float MinSwipeDist = 100.0f;

    explicit SwipeSystem(InputContext& inputContext);
    using ecs::ReactiveSystem<InputEntity>::Execute;

protected:
    bool Filter(InputEntity& entity) override;
    void Execute(const std::vector<InputEntity*>& entities) override;

private:
    bool SwipeDistanceCheckMet() const;
    bool IsVerticalSwipe() const;
    float VerticalMovementDistance() const;
    float HorizontalMovementDistance() const;

    InputContext& _inputContext;
    InputEntity* _inputDataEntity = nullptr;
};

class TouchDetectSystems final : public ecs::Systems {
public:
    explicit TouchDetectSystems(InputContext& inputContext);
};

}  // namespace Core::Input

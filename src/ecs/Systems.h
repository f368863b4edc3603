#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ecs {

class ISystem {
public:
    virtual ~ISystem() = default;
};

class IInitializeSystem : public virtual ISystem {
public:
    virtual void Initialize() = 0;
};

class IExecuteSystem : public virtual ISystem {
public:
    virtual void Execute() = 0;
};

class ICleanupSystem : public virtual ISystem {
public:
    virtual void Cleanup() = 0;
};

class ITearDownSystem : public virtual ISystem {
public:
    virtual void TearDown() = 0;
};

class IReactiveSystem : public IExecuteSystem {
public:
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    virtual void Clear() = 0;
};

// An ordered group of systems: each step runs that step of its children in
// add order, depth first. The group owns its children.
class Systems : public IInitializeSystem,
                public IExecuteSystem,
                public ICleanupSystem,
                public ITearDownSystem {
public:
    explicit Systems(std::string name = {}) : name_(std::move(name)) {}

    Systems& Add(std::unique_ptr<ISystem> system);

    template <class T, class... Args>
    T& Emplace(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *system;
        Add(std::move(system));
        return ref;
    }

    void Initialize() override;
    void Execute() override;
    void Cleanup() override;
    void TearDown() override;

    void ActivateReactiveSystems();
    void DeactivateReactiveSystems();
    void ClearReactiveSystems();

    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<ISystem>>& children() const { return children_; }

    // Profiling: when set, hears how long each direct child's execute and cleanup step
    // took. Unset (the default) the steps run without a clock.
    enum class Step { Execute, Cleanup };
    using StepObserver =
        std::function<void(const ISystem& child, Step step, std::chrono::nanoseconds spent)>;
    void stepObserver(StepObserver observer) { observer_ = std::move(observer); }

private:
    std::string name_;
    StepObserver observer_;
    std::vector<std::unique_ptr<ISystem>> children_;
    std::vector<IInitializeSystem*> initialize_;
    std::vector<IExecuteSystem*> execute_;
    std::vector<ICleanupSystem*> cleanup_;
    std::vector<ITearDownSystem*> tearDown_;
};

}  // namespace ecs

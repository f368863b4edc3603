/*
 * Runs a tree of systems one step at a time. Add sorts each child into a list for every step it
 * implements, and the steps then walk those lists without casting; the reactive calls walk the
 * owned children instead. A group implements the four step interfaces itself, so a nested group
 * runs as an ordinary child.
 */
#include "ecs/Systems.h"

namespace ecs {

Systems& Systems::Add(std::unique_ptr<ISystem> system) {
    ISystem* s = system.get();
    // The lists hold plain pointers, valid as long as `children_` owns the system. ISystem is a
    // virtual base, so only dynamic_cast can go down from it.
    if (auto* i = dynamic_cast<IInitializeSystem*>(s)) initialize_.push_back(i);
    if (auto* e = dynamic_cast<IExecuteSystem*>(s)) execute_.push_back(e);
    if (auto* c = dynamic_cast<ICleanupSystem*>(s)) cleanup_.push_back(c);
    if (auto* t = dynamic_cast<ITearDownSystem*>(s)) tearDown_.push_back(t);
    children_.push_back(std::move(system));
    return *this;
}

void Systems::Initialize() {
    for (auto* s : initialize_) s->Initialize();
}

void Systems::Execute() {
    if (!observer_) {
        for (auto* s : execute_) s->Execute();
        return;
    }
    for (auto* s : execute_) {
        const auto start = std::chrono::steady_clock::now();
        s->Execute();
        // A nested group is reported as one child with its total time. A step that throws is not
        // reported, and the children after it do not run.
        observer_(*s, Step::Execute, std::chrono::steady_clock::now() - start);
    }
}

void Systems::Cleanup() {
    if (!observer_) {
        for (auto* s : cleanup_) s->Cleanup();
        return;
    }
    for (auto* s : cleanup_) {
        const auto start = std::chrono::steady_clock::now();
        s->Cleanup();
        observer_(*s, Step::Cleanup, std::chrono::steady_clock::now() - start);
    }
}

void Systems::TearDown() {
    for (auto* s : tearDown_) s->TearDown();
}

void Systems::ActivateReactiveSystems() {
    for (auto& child : children_) {
        if (auto* r = dynamic_cast<IReactiveSystem*>(child.get())) r->Activate();
        // A group is not an IReactiveSystem, so the reactive systems inside it are reached only by
        // this recursion.
        if (auto* g = dynamic_cast<Systems*>(child.get())) g->ActivateReactiveSystems();
    }
}

void Systems::DeactivateReactiveSystems() {
    for (auto& child : children_) {
        if (auto* r = dynamic_cast<IReactiveSystem*>(child.get())) r->Deactivate();
        if (auto* g = dynamic_cast<Systems*>(child.get())) g->DeactivateReactiveSystems();
    }
}

void Systems::ClearReactiveSystems() {
    for (auto& child : children_) {
        if (auto* r = dynamic_cast<IReactiveSystem*>(child.get())) r->Clear();
        if (auto* g = dynamic_cast<Systems*>(child.get())) g->ClearReactiveSystems();
    }
}

}  // namespace ecs

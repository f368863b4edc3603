/*
 * Supplies the components, matchers, entity and context that the tests are built on. The lookup's
 * indices tie it together: matchers select by them, entity accessors create and fetch components
 * by them, and the context passes their count, names and types to its base. The accessors that
 * change an entity return it, so calls can be chained. Adding or replacing fills a new component
 * before handing it over, so groups and their observers never see a half-filled one.
 */
#pragma once

// A small hand-written context for the framework's own tests, shaped like the
// generated ones: a components lookup, an entity class with accessors and a
// context class.

#include <memory>
#include <string>
#include <vector>

#include "ecs/Ecs.h"

// Its own namespace: the game's generated classes share the test binary.
namespace ecstest {

// Declared early because the listener interface below takes a reference to it.
class TestEntity;

struct IHealthListener {
    virtual ~IHealthListener() = default;
    virtual void OnHealth(TestEntity& entity, int value) = 0;
};

struct HealthComponent : ecs::IComponent {
    int value = 0;
};

struct HealthListenerComponent : ecs::IComponent {
    // Copies of this pointer share one list. The listeners in it are plain pointers that the
    // component does not own, and the list is null until AddHealthListener sets it.
    std::shared_ptr<std::vector<IHealthListener*>> value;
};

struct NameComponent : ecs::IComponent {
    std::string value;
};

struct PositionComponent : ecs::IComponent {
    float x = 0;
    float y = 0;
};

// Has no data: being present on an entity is its whole meaning, read and set through isTagged.
struct TagComponent : ecs::IComponent {};

namespace TestComponentsLookup {

// Indices run from 0 to 4, which makes TotalComponents 5. The enum is unscoped, so values convert
// to int where an index is wanted. A new component goes before TotalComponents and needs an entry
// at the same position in both lists below.
enum : int { Health, HealthListener, Name, Position, Tag, TotalComponents };

// Looked up by index, so the order must follow the enum; a swapped pair would make matchers print
// the wrong names.
inline const std::vector<std::string> componentNames = {"Health", "HealthListener", "Name",
                                                        "Position", "Tag"};

// Also in enum order, so that each index leads to the type its accessors cast to.
inline const std::vector<ecs::ComponentType> componentTypes = {
    ecs::ComponentTypeOf<HealthComponent>("Test.HealthComponent"),
    ecs::ComponentTypeOf<HealthListenerComponent>("Test.HealthListenerComponent"),
    ecs::ComponentTypeOf<NameComponent>("Test.NameComponent"),
    ecs::ComponentTypeOf<PositionComponent>("Test.PositionComponent"),
    ecs::ComponentTypeOf<TagComponent>("Test.TagComponent"),
};

}  // namespace TestComponentsLookup

namespace TestMatcher {

// Single-index matchers that carry the lookup names, as generated ones do.
inline ecs::Matcher Named(int index) {
    ecs::Matcher m = ecs::AllOf({index});
    // Hands over the address of the list, not a copy. The list is an inline variable at namespace
    // scope, so it is one object for the whole program and lives until exit.
    m.componentNames(&TestComponentsLookup::componentNames);
    return m;
}
inline ecs::Matcher Health() {
    return Named(TestComponentsLookup::Health);
}
inline ecs::Matcher Name() {
    return Named(TestComponentsLookup::Name);
}
inline ecs::Matcher Position() {
    return Named(TestComponentsLookup::Position);
}
inline ecs::Matcher Tag() {
    return Named(TestComponentsLookup::Tag);
}

}  // namespace TestMatcher

class TestEntity : public ecs::Entity {
public:
    bool hasHealth() const { return HasComponent(TestComponentsLookup::Health); }
    HealthComponent& health() const {
        return GetComponentAs<HealthComponent>(TestComponentsLookup::Health);
    }
    TestEntity& AddHealth(int value) {
        auto* c = CreateComponent<HealthComponent>(TestComponentsLookup::Health);
        c->value = value;
        AddComponent(TestComponentsLookup::Health, c);
        return *this;
    }
    TestEntity& ReplaceHealth(int value) {
        // Makes a new component instead of changing the old one in place, so that an update can
        // report both, as in 5 to 7.
        auto* c = CreateComponent<HealthComponent>(TestComponentsLookup::Health);
        c->value = value;
        ReplaceComponent(TestComponentsLookup::Health, c);
        return *this;
    }
    TestEntity& RemoveHealth() {
        RemoveComponent(TestComponentsLookup::Health);
        return *this;
    }

    TestEntity& AddHealthListener(std::vector<IHealthListener*> listeners) {
        auto* c = CreateComponent<HealthListenerComponent>(TestComponentsLookup::HealthListener);
        // The list is taken by value and moved into a shared one, so later changes to the caller's
        // vector have no effect here.
        c->value = std::make_shared<std::vector<IHealthListener*>>(std::move(listeners));
        AddComponent(TestComponentsLookup::HealthListener, c);
        return *this;
    }
    bool hasHealthListener() const { return HasComponent(TestComponentsLookup::HealthListener); }
    HealthListenerComponent& healthListener() const {
        return GetComponentAs<HealthListenerComponent>(TestComponentsLookup::HealthListener);
    }

    bool hasName() const { return HasComponent(TestComponentsLookup::Name); }
    NameComponent& name() const {
        return GetComponentAs<NameComponent>(TestComponentsLookup::Name);
    }
    TestEntity& AddName(std::string value) {
        // The same steps as for health, with the string moved in to spare a second copy.
        auto* c = CreateComponent<NameComponent>(TestComponentsLookup::Name);
        c->value = std::move(value);
        AddComponent(TestComponentsLookup::Name, c);
        return *this;
    }
    TestEntity& ReplaceName(std::string value) {
        auto* c = CreateComponent<NameComponent>(TestComponentsLookup::Name);
        c->value = std::move(value);
        ReplaceComponent(TestComponentsLookup::Name, c);
        return *this;
    }
    TestEntity& RemoveName() {
        RemoveComponent(TestComponentsLookup::Name);
        return *this;
    }

    bool hasPosition() const { return HasComponent(TestComponentsLookup::Position); }
    PositionComponent& position() const {
        return GetComponentAs<PositionComponent>(TestComponentsLookup::Position);
    }
    TestEntity& AddPosition(float x, float y) {
        auto* c = CreateComponent<PositionComponent>(TestComponentsLookup::Position);
        c->x = x;
        c->y = y;
        AddComponent(TestComponentsLookup::Position, c);
        return *this;
    }
    TestEntity& ReplacePosition(float x, float y) {
        // Both coordinates go into a new component, so a replace always sets the pair together.
        auto* c = CreateComponent<PositionComponent>(TestComponentsLookup::Position);
        c->x = x;
        c->y = y;
        ReplaceComponent(TestComponentsLookup::Position, c);
        return *this;
    }

    bool isTagged() const { return HasComponent(TestComponentsLookup::Tag); }
    TestEntity& isTagged(bool value) {
        // Setting the state it already has does nothing, so no second tag is added, no absent one
        // is removed and no group hears of it.
        if (value == isTagged())
            return *this;
        if (value) {
            // Created by index alone, without the typed form, as there is no field to fill in.
            AddComponent(TestComponentsLookup::Tag, CreateComponent(TestComponentsLookup::Tag));
        } else {
            RemoveComponent(TestComponentsLookup::Tag);
        }
        return *this;
    }
};

class TestContext : public ecs::ContextT<TestEntity> {
public:
    // With the default start index the first entity gets creation index 0, which the event strings
    // in the group tests rely on.
    explicit TestContext(std::string name = "Test", int startCreationIndex = 0,
                         ecs::AercFactory aercFactory = &ecs::MakeSafeAERC)
        : ecs::ContextT<TestEntity>(
              TestComponentsLookup::TotalComponents, startCreationIndex,
              ecs::ContextInfo{std::move(name), &TestComponentsLookup::componentNames,
                               &TestComponentsLookup::componentTypes},
              aercFactory, &MakeEntity) {}

private:
    // The context asks for entities through this function. It must build a TestEntity, because the
    // base hands entities out as that type.
    static std::unique_ptr<ecs::Entity> MakeEntity() { return std::make_unique<TestEntity>(); }
};

}  // namespace ecstest

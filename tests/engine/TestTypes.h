/*
 * Defines the data types that the tests load from JSON and the function that makes them known to
 * an engine's type registry. Unit carries fields of many kinds and reports from Awake what it can
 * see at that moment, through a static journal that a test may supply. The config classes form a
 * small inheritance tree of data assets that refer to one another. RegisterTestTypes has to run on
 * an engine's registry before content naming these types is read.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Prefab.h"
#include "engine/ScriptableObject.h"
#include "engine/TypeRegistry.h"

// Small registered types shared by the template, registry and resource tests.
namespace enginetest {

// Files store the number, so 2 is read as Angry. The values leave a gap: 1 names no mood.
enum class Mood { Calm = 0, Angry = 2 };

// A plain struct, neither component nor asset, that serves as the element of Unit::route and holds
// a reference of its own.
struct Waypoint {
    engine::Vector3 point;
    float wait = 0.0f;
    engine::Ref<engine::Transform> marker;
};

// Data assets: an abstract base with two direct descendants and one further down.
class BaseConfig : public engine::ScriptableObject {};
class AlphaConfig : public BaseConfig {
public:
    int lives = 0;
};
class BetaConfig : public BaseConfig {
public:
    std::shared_ptr<AlphaConfig> alpha;
    // A plain pointer that owns nothing, unlike the shared alpha above.
    const engine::Prefab* enemy = nullptr;
};
// Adds no members; being a BetaConfig, it can also stand where one is expected.
class FurtherConfig : public BetaConfig {};

class Catalog : public engine::ScriptableObject {
public:
    std::shared_ptr<AlphaConfig> alpha;
    std::shared_ptr<BetaConfig> beta;
    std::shared_ptr<FurtherConfig> further;
    int count = 0;
};

// The initial values matter: a field the file leaves out keeps them.
class Unit : public engine::Behaviour {
public:
    int hp = 0;
    float speed = 0.0f;
    bool boss = false;
    std::string title;
    std::uint8_t level = 0;
    engine::Vector2 size;
    engine::Vector3 offset;
    engine::Quaternion turn = engine::Quaternion::identity();
    engine::Color tint;
    engine::LayerMask mask;
    Mood mood = Mood::Calm;
    std::vector<int> scores;
    std::vector<Waypoint> route;
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::Transform> anchor;
    engine::Ref<Unit> buddy;
    std::shared_ptr<AlphaConfig> settings;
    std::shared_ptr<engine::Prefab> drop;

    // Missing from the registration below, so a copy starts with 0 whatever the original holds.
    int notSerialized = 0;

    // Awake notes what it can already see.
    static inline std::vector<std::string>* journal = nullptr;

protected:
    // Without a journal nothing is recorded, so units also work in tests that do not set one.
    void Awake() override {
        if (journal == nullptr) {
            return;
        }
        const Unit* other = buddy.get();
        // A typical line is "first.Awake buddy=third buddyHp=7 roots=3"; an unset buddy gives
        // "none" and "-". Seeing the buddy's hp shows that its fields were filled before this
        // Awake.
        journal->push_back(name() + ".Awake buddy=" + (other ? other->name() : "none") +
                           " buddyHp=" + (other ? std::to_string(other->hp) : "-") +
                           " roots=" + std::to_string(gameObject().scene().rootObjects().size()));
    }
};

// Bases are registered before their descendants, and Mood and Waypoint before Unit, whose fields
// use them.
inline void RegisterTestTypes(engine::TypeRegistry& types) {
    types.RegisterEnum<Mood>("Mood");
    types.Register<Waypoint>("Waypoint")
        .Field("point", &Waypoint::point)
        .Field("wait", &Waypoint::wait)
        .Field("marker", &Waypoint::marker);
    // Registered as abstract: it serves as the common base of the configs.
    types.Register<BaseConfig, engine::ScriptableObject>("Test.BaseConfig").Abstract();
    types.Register<AlphaConfig, BaseConfig>("Test.AlphaConfig").Field("lives", &AlphaConfig::lives);
    types.Register<BetaConfig, BaseConfig>("Test.BetaConfig")
        .Field("alpha", &BetaConfig::alpha)
        .Field("enemy", &BetaConfig::enemy);
    types.Register<FurtherConfig, BetaConfig>("Test.FurtherConfig");
    types.Register<Catalog, engine::ScriptableObject>("Test.Catalog")
        .Field("alpha", &Catalog::alpha)
        .Field("beta", &Catalog::beta)
        .Field("further", &Catalog::further)
        .Field("count", &Catalog::count);
    // These strings are the keys used in the JSON and in messages such as 'Unit.hp', so renaming
    // one breaks the test content.
    types.Register<Unit, engine::Behaviour>("Unit")
        .Field("hp", &Unit::hp)
        .Field("speed", &Unit::speed)
        .Field("boss", &Unit::boss)
        .Field("title", &Unit::title)
        .Field("level", &Unit::level)
        .Field("size", &Unit::size)
        .Field("offset", &Unit::offset)
        .Field("turn", &Unit::turn)
        .Field("tint", &Unit::tint)
        .Field("mask", &Unit::mask)
        .Field("mood", &Unit::mood)
        .Field("scores", &Unit::scores)
        .Field("route", &Unit::route)
        .Field("target", &Unit::target)
        .Field("anchor", &Unit::anchor)
        .Field("buddy", &Unit::buddy)
        .Field("settings", &Unit::settings)
        .Field("drop", &Unit::drop);
}

}  // namespace enginetest

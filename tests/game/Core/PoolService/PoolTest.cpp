// The pool of views: released objects come back first in, first out, before new copies.
#include <gtest/gtest.h>

#include <string>

#include "Core/Extension/VistelAdv.h"
#include "Core/PoolService/Pool.h"
#include "engine/Object.h"
#include "game/Core/CoreTestSupport.h"

namespace {

using Core::PoolService::Pool;
using coretest::World;

class Coin : public Core::Extension::VistelAdv {
public:
    int value = 0;
};

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The field must be registered before anything is copied, since that is how a copy
        // receives its value. The 7 set below differs from the default 0, so a copy that lost the
        // field is noticed.
        world.engine()
            .types()
            .Register<Coin, engine::Behaviour>("Tests.Coin")
            .Field("value", &Coin::value);
        original.value = 7;
    }

    engine::Scene& scene() { return world.engine().scene(); }
    const engine::Transform& parentOf(const Coin& coin) { return *coin.transform().parent(); }

    // Must stay above original, whose initialiser uses it: members are built in the order of
    // declaration.
    World world{World::Assets::Own};
    Coin& original = world.engine().scene().CreateGameObject("Coin").AddComponent<Coin>();
};

// The pool makes its root object when it is constructed, before the first copy is asked for.
TEST_F(PoolTest, AnEmptyPoolCopiesTheOriginalUnderItsOwnRootObject) {
    Pool<Coin> pool("Coins");
    engine::GameObject* parent = scene().Find("Coins");
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->transform().parent(), nullptr) << "at the scene root";

    Coin& copy = pool.Instantiate(original);
    EXPECT_NE(&copy, &original);
    EXPECT_EQ(copy.value, 7);
    EXPECT_EQ(copy.gameObject().name(), "Coin");
    EXPECT_EQ(&parentOf(copy), &parent->transform());
}

TEST_F(PoolTest, ReleasedObjectsComeBackInReleaseOrderAndUnchanged) {
    Pool<Coin> pool("Coins");
    Coin& a = pool.Instantiate(original);
    Coin& b = pool.Instantiate(original);
    // Puts a into an unusual state, inactive and without a parent, to show that neither Release
    // nor Instantiate resets an object. Callers must do that themselves.
    a.gameObject().SetActive(false);
    a.transform().SetParent(nullptr);

    pool.Release(a);
    pool.Release(b);
    EXPECT_EQ(&pool.Instantiate(original), &a);
    EXPECT_FALSE(a.gameObject().activeSelf()) << "handed out as it was released";
    EXPECT_EQ(a.transform().parent(), nullptr);
    EXPECT_EQ(&pool.Instantiate(original), &b);

    // Both released objects are out again, so the pool is empty and has to copy the original, this
    // time under its own root.
    Coin& fresh = pool.Instantiate(original);
    EXPECT_NE(&fresh, &a);
    EXPECT_NE(&fresh, &b);
    EXPECT_EQ(&parentOf(fresh), &scene().Find("Coins")->transform());
}

TEST_F(PoolTest, ObjectsDestroyedWhileReleasedAreSkipped) {
    // Destroy only marks the object, and the pass after it frees it. The pool must get past its
    // stale entry in both states.
    for (const bool freed : {false, true}) {
        SCOPED_TRACE(freed ? "destroyed and freed" : "destroyed");
        Pool<Coin> pool(freed ? "Freed" : "Destroyed");
        Coin& a = pool.Instantiate(original);
        Coin& b = pool.Instantiate(original);
        a.value = 1;
        b.value = 2;
        pool.Release(a);
        pool.Release(b);
        engine::Object::Destroy(a.gameObject());
        if (freed)
            world.Pass();

        Coin& first = pool.Instantiate(original);
        // Compared by value and not by address, because a new copy could be given the address of
        // the freed one. The 2 identifies b, so a was passed over.
        EXPECT_EQ(first.value, 2);
        Coin& second = pool.Instantiate(original);
        EXPECT_EQ(second.value, 7) << "a new copy, not the destroyed one";
        EXPECT_FALSE(second.isDestroyed());
        // The entry of the destroyed coin was dropped on the way and does not stay behind in the
        // count.
        EXPECT_EQ(pool.count(), 0);
    }
}

}  // namespace

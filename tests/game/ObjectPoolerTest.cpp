// The object pooler: pools filled at start, handed out first in first out.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Game/ObjectPooler.h"
#include "GameTypes.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

namespace {

using Kind = ObjectPooler::ObjectInfo::ObjectType;

class PooledSphere final : public engine::Behaviour, public IPooledObject {
public:
    Kind Type() const override { return Kind::Sphere; }
};

class ObjectPoolerTest : public ::testing::Test {
protected:
    // The type name registered here must match the one in the prefab text below, which names its
    // component by that string. The object name "Ball" in the text is also the stem of the names
    // the tests expect, such as Ball0.
    ObjectPoolerTest() {
        RegisterGameTypes(engine.types());
        engine.types().Register<PooledSphere, engine::Behaviour>("Test.PooledSphere");
        sphere = engine::Prefab::FromText(
            R"({"type":"Prefab","objects":[{"id":1,"name":"Ball",)"
            R"("components":[{"id":2,"type":"Test.PooledSphere"}]}]})",
            "Test/Ball");
    }

    ObjectPooler& MakePooler(int startCount) {
        // Configured while inactive, as a scene file would: Awake fills the pools.
        engine::GameObject& object = engine.scene().CreateGameObject("Pooler");
        // Switching the object off first holds back Awake until objectsInfo has its entry; on an
        // active object the pools would be filled from a list that is still empty.
        object.SetActive(false);
        ObjectPooler& pooler = object.AddComponent<ObjectPooler>();
        pooler.objectsInfo.push_back({Kind::Sphere, sphere, startCount});
        object.SetActive(true);
        return pooler;
    }

    // Declared before the prefab and so destroyed after it, since members go in reverse order.
    engine::Engine engine;
    std::shared_ptr<engine::Prefab> sphere;
};

TEST_F(ObjectPoolerTest, PoolsAreFilledAtStartAndRefilledOnDemand) {
    ObjectPooler& pooler = MakePooler(2);
    engine::Transform* container = pooler.transform().Find("Sphere");
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->childCount(), 2);
    EXPECT_EQ(container->GetChild(0)->gameObject().name(), "Ball0");
    EXPECT_FALSE(container->GetChild(1)->gameObject().activeSelf());
    EXPECT_EQ(ObjectPooler::Instance(), &pooler);

    // Two objects are queued, so the first two requests empty the pool and the third has to make
    // one. The container holds two children by then, which puts the number 2 in the new name.
    engine::GameObject* a = pooler.GetObject(Kind::Sphere);
    engine::GameObject* b = pooler.GetObject(Kind::Sphere);
    engine::GameObject* c = pooler.GetObject(Kind::Sphere);  // the pool of two runs out
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(a->name(), "Ball0");
    EXPECT_EQ(b->name(), "Ball1");
    EXPECT_EQ(c->name(), "Ball2") << "named after the container's child count";
    EXPECT_TRUE(c->activeSelf());
    EXPECT_EQ(pooler.lastType(), Kind::Sphere);

    // The three objects are all in use at this point, so the released one is alone in the queue
    // and the next request must return it.
    pooler.DestroyObject(*a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->transform().position(), (engine::Vector3{1000.0f, 1000.0f, 1000.0f}));
    EXPECT_EQ(pooler.GetObject(Kind::Sphere), a) << "the released object comes back first";

    pooler.RefreshAllPoolQueue();  // every child is queued again, in use or not
    EXPECT_EQ(pooler.GetObject(Kind::Sphere), &container->GetChild(0)->gameObject());
}

TEST_F(ObjectPoolerTest, AnEmptyPoolMakesItsFirstObjectOnRequestAndUnknownKindsAreRefused) {
    ObjectPooler& pooler = MakePooler(0);
    // A start count of zero leaves the container without children, so the object made on request
    // is numbered 0.
    engine::GameObject* first = pooler.GetObject(Kind::Sphere);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "Ball0");
    EXPECT_EQ(pooler.GetObject(Kind::Virus), nullptr) << "no pool for that kind";
    engine::GameObject& plain = engine.scene().CreateGameObject("Plain");
    pooler.DestroyObject(plain);  // not pooled: left alone
    EXPECT_TRUE(plain.activeSelf());
}

}  // namespace

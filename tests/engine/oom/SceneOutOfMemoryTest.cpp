// Running out of memory in the frame's free step: whatever allocation fails, the scene stays
// whole, the next frames free what was destroyed and the engine shuts down cleanly. A program
// of its own, since it replaces the global allocation functions.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "CountingAllocator.h"
#include "EngineTestSupport.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

namespace {

struct Probe : engine::Behaviour {
    int updates = 0;

protected:
    void Update() override { ++updates; }
};

using counting_allocator::FailingAt;

TEST(SceneOutOfMemory, AFailedFreeStepLeavesTheSceneWholeAndFreesLater) {
    // Each round fails one more allocation of the frame in, until a frame gets through.
    bool gotThrough = false;
    for (long n = 0; n < 64 && !gotThrough; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        enginetest::TempDir dir;
        engine::Engine engine(enginetest::OptionsIn(dir));
        engine::Scene& scene = engine.scene();
        std::vector<Probe*> kept;
        std::vector<engine::GameObject*> doomed;
        for (int i = 0; i < 6; ++i) {
            engine::GameObject& object = scene.CreateGameObject("Object" + std::to_string(i));
            scene.CreateGameObject("Child", &object.transform());
            Probe& probe = object.AddComponent<Probe>();
            if (i % 2 == 0) {
                doomed.push_back(&object);
            } else {
                kept.push_back(&probe);
            }
        }
        engine.RunFrames(3);  // every list at its size
        for (engine::GameObject* object : doomed) {
            scene.Destroy(*object);
        }
        try {
            FailingAt failing(n);
            engine.RunFrame();
            gotThrough = !failing.failed();
        } catch (const std::bad_alloc&) {
        }
        // Whatever happened, the live objects go on and the dead ones go.
        engine.RunFrames(2);
        EXPECT_EQ(scene.rootObjects().size(), 3u);
        EXPECT_EQ(scene.FindObjectsOfType<Probe>().size(), 3u);
        for (Probe* probe : kept) {
            EXPECT_GE(probe->updates, 5);
            EXPECT_EQ(probe->transform().childCount(), 1);
        }
        EXPECT_EQ(scene.Find("Object0"), nullptr);
        EXPECT_NE(scene.Find("Object1"), nullptr);
    }
    EXPECT_TRUE(gotThrough);
}

}  // namespace

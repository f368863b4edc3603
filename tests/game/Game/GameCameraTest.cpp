// The game camera: its view publishes the rendering camera; its systems serve virtual cameras.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/GameCamera/CameraHelper.h"
#include "Game/GameCamera/CameraMover.h"
#include "Game/GameCamera/CameraRaycastExecuteSysytem.h"
#include "Game/GameCamera/GameCameraSystems.h"
#include "Game/GameCamera/GameCameraView.h"
#include "Game/GameSystems.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Object.h"
#include "engine/Prefab.h"
#include "engine/Renderer.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "game/Core/CoreTestSupport.h"
#include "game/Game/GameplayTestSupport.h"

namespace {

using coretest::World;
using GameCamera::GameCameraView;

// Compares axis by axis, so a failure names the component that is off. The slack of 1e-4 absorbs
// float rounding in the transform maths.
void ExpectNear(engine::Vector3 actual, engine::Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// A quaternion and its negation describe the same turn, so two equal rotations can have a dot
// product of 1 or of -1; the absolute value accepts both. The dot product is the cosine of half
// the angle between them: a result 30 degrees off gives about 0.966 and fails.
void ExpectSameRotation(engine::Quaternion actual, engine::Quaternion expected) {
    EXPECT_NEAR(std::abs(engine::Quaternion::Dot(actual, expected)), 1.0f, 1e-4f);
}

std::vector<GameEntity*> Cameras(GameContext& game) {
    return game.GetGroup(GameMatcher::GameCamera()).GetEntities();
}

// Runs against the real game content with the main scene loaded, so a pass drives the game's own
// system tree. The tests here make views and look at what reached their entities, without calling
// a system themselves.
class GameCameraViewTest : public ::testing::Test {
protected:
    void SetUp() override { world.LoadMain(); }

    // The view's fields are set before it wakes, as a scene file would have them.
    GameCameraView& MakeCamera(const std::string& name, bool cleanup, engine::Transform* parent) {
        engine::GameObject& object = world.engine().scene().CreateGameObject(name, parent);
        // Components added to an inactive object do not wake, which leaves time to fill in the
        // view's fields. If the object were active, the view would wake inside AddComponent with
        // no camera reference set.
        object.SetActive(false);
        engine::Camera& camera = object.AddComponent<engine::Camera>();
        GameCameraView& view = object.AddComponent<GameCameraView>();
        view.gameRendererCamera = engine::RefTo(camera);
        view.isCleanupOnLevelDestroy = cleanup;
        // Activation wakes the view at once, not in the next pass: the first test reads MainCamera
        // straight after this helper returns and already finds the camera there.
        object.SetActive(true);
        return view;
    }

    // The world must stay declared above the context reference, because members are initialised in
    // declaration order and the reference is taken from the world.
    World world{World::Assets::Game};
    GameContext& game = world.contexts().game();
};

TEST_F(GameCameraViewTest, StartPublishesTheCameraAndMovesItToTheConfiguredOffset) {
    // Both rounds share one world, and the player and camera objects of the first round stay in
    // the scene for the second.
    for (bool cleanup : {false, true}) {
        SCOPED_TRACE(cleanup);
        engine::GameObject& player = world.engine().scene().CreateGameObject("Player");
        player.transform().position({5.0f, 0.0f, 3.0f});
        GameCameraView& view = MakeCamera("Camera", cleanup, &player.transform());
        // A starting place that differs from the configured offset on y and z, so the checks below
        // can pass only if the view was really moved.
        view.transform().localPosition({1.0f, 2.0f, 3.0f});
        EXPECT_EQ(GameCameraView::MainCamera().get(), view.gameRendererCamera.get());

        // The passes let the view start and make its entity, and let the camera position set on
        // that entity come back to the view's transform. The entity is not read before both are
        // done.
        world.Pass();
        world.Pass();

        // The entity is asked for only after the passes and asserted, since the checks that follow
        // dereference it.
        GameEntity* entity = view.gameEntity();
        ASSERT_NE(entity, nullptr);
        EXPECT_TRUE(entity->isGameCamera());
        EXPECT_EQ(entity->isGameLevelCleanup(), cleanup);
        EXPECT_EQ(entity->transform().value.get(), &view.transform());
        EXPECT_EQ(entity->gameRendererCamera().value.get(), view.gameRendererCamera.get());
        const engine::Vector3 offset{0.0f, 14.0f, -9.0f};  // the shipped config's offset
        ExpectNear(entity->cameraPosition().value, offset);
        ExpectNear(view.transform().localPosition(), offset);
        // The offset is local to the parent. The player stands unrotated at (5, 0, 3), so adding
        // (0, 14, -9) gives (5, 14, -6) in the world.
        ExpectNear(view.transform().position(), engine::Vector3{5.0f, 14.0f, -6.0f});
        // Removes this round's entity before the next view is made, so only one of the two is
        // alive at a time.
        entity->Destroy();
    }
}

TEST_F(GameCameraViewTest, TheLastCreatedViewOwnsTheMainCameraEvenAfterItIsGone) {
    // Both views wake before the first pass. Waking is what sets the shared main camera, so the
    // second view has already replaced the first one's camera by the time either of them starts.
    GameCameraView& first = MakeCamera("First", false, nullptr);
    GameCameraView& second = MakeCamera("Second", false, nullptr);
    engine::Camera* secondCamera = second.gameRendererCamera.get();
    world.Pass();
    ASSERT_EQ(Cameras(game).size(), 2u);
    // The first view's entity therefore carries the second view's camera and not the one in its
    // own gameRendererCamera field. Code that reads the component must not assume that it belongs
    // to the entity's own view.
    EXPECT_EQ(GameCameraView::MainCamera().get(), secondCamera);
    // Both entities hold the camera that was main when they started.
    for (GameEntity* entity : Cameras(game))
        EXPECT_EQ(entity->gameRendererCamera().value.get(), secondCamera);
    (void)first;
}

TEST_F(GameCameraViewTest, TheCameraGroupRunsLastInTheGameplayGroupInItsOrder) {
    Core::GameCore& core = *world.engine().scene().FindObjectOfType<Core::GameCore>();
    ASSERT_NE(core.systems(), nullptr) << core.startupError();
    const ecs::Systems* gameplay = nullptr;
    // The gameplay group is found by type and not by index, so systems placed around it in the
    // core's list do not disturb this test.
    for (const auto& child : core.systems()->children()) {
        if (const auto* group = dynamic_cast<const GameSystems*>(child.get()))
            gameplay = group;
    }
    ASSERT_NE(gameplay, nullptr);
    // Only the last child is looked at. If another system is appended to the gameplay group after
    // the cameras, the cast yields null and the assertion below fails.
    const auto* cameras =
        dynamic_cast<const GameCamera::GameCameraSystems*>(gameplay->children().back().get());
    ASSERT_NE(cameras, nullptr);
    EXPECT_EQ(cameras->name(), "GameCameraSystems");
    const auto& children = cameras->children();
    // Has to be an assertion that stops the test, because the lines below index the children up to
    // 3.
    ASSERT_EQ(children.size(), 4u);
    // The expected order is target assignment, tilt, camera requests, then live requests. Each
    // cast gives null when a different system stands in that place, so swapping two of them fails
    // here.
    EXPECT_NE(dynamic_cast<const GameCamera::VirtualCameraSetTargetReactSystem*>(children[0].get()),
              nullptr);
    EXPECT_NE(
        dynamic_cast<const GameCamera::CalculateXAxisAngleFromCameraSystem*>(children[1].get()),
        nullptr);
    EXPECT_NE(
        dynamic_cast<const GameCamera::WantToGetGameRendererCameraReactSystem*>(children[2].get()),
        nullptr);
    EXPECT_NE(dynamic_cast<const GameCamera::VirtualCameraLiveReactSystem*>(children[3].get()),
              nullptr);
}

TEST_F(GameCameraViewTest, AViewGoneBeforeItsEntityNoLongerListens) {
    GameCameraView& view = MakeCamera("Camera", false, nullptr);
    world.Pass();
    // The entity pointer is taken while the view still exists. The entity outlives the view, which
    // is why it can be used after the view's object is destroyed, while the view reference cannot.
    GameEntity* entity = view.gameEntity();
    ASSERT_NE(entity, nullptr);
    engine::Object::Destroy(view.gameObject());
    // The destruction is carried through by this pass, so the view has had its chance to take
    // itself off the entity before the listener is checked.
    world.Pass();
    EXPECT_FALSE(entity->hasCameraPositionListener());
    // Changing the position is what would notify a listener, and the following pass gives the
    // systems the chance to do so.
    entity->ReplaceCameraPosition({1.0f, 1.0f, 1.0f});
    world.Pass();  // would call into the freed view
}

TEST_F(GameCameraViewTest, ASceneFileConfiguresTheView) {
    // The view's camera field refers to id 2, the Camera component in the same text. Once
    // instantiated it must point at the new object's own camera, which the check below compares by
    // address.
    auto prefab = engine::Prefab::FromText(
        R"({"type":"Prefab","objects":[{"id":1,"name":"GameCamera","components":[)"
        R"({"id":2,"type":"Camera"},)"
        R"({"id":3,"type":"GameCamera.GameCameraView",)"
        R"("fields":{"gameRendererCamera":{"ref":2},"isCleanupOnLevelDestroy":true}}]}]})",
        "Test/GameCamera");
    engine::GameObject& object = engine::Object::Instantiate(*prefab);
    const auto* view = object.GetComponent<GameCameraView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->gameRendererCamera.get(), object.GetComponent<engine::Camera>());
    EXPECT_TRUE(view->isCleanupOnLevelDestroy);
    // No pass has run, so instantiating alone wakes the view and publishes its camera.
    EXPECT_EQ(GameCameraView::MainCamera().get(), object.GetComponent<engine::Camera>());
}

// Holds the camera group directly and runs it by calling Execute, without loading the main scene.
// What a test puts into the context is therefore what the systems find, and a world pass is needed
// only where the engine has work to finish.
class GameCameraSystemsTest : public ::testing::Test {
protected:
    // Pure data: an entity with the flag, an index and a priority, and no scene object behind it.
    // Creation order matters to the tests that expect the first match to win.
    GameEntity* VirtualCamera(int index, int priority) {
        GameEntity* camera = game.CreateEntity();
        camera->isVirtualCamera(true);
        camera->AddVirtualCameraIndex(index);
        camera->AddVirtualCameraPriority(priority);
        return camera;
    }
    engine::Camera& RenderingCamera(const std::string& name) {
        return world.engine().scene().CreateGameObject(name).AddComponent<engine::Camera>();
    }

    // The order of these three members is a dependency chain: the context comes from the world,
    // and the systems are built on the context. Destruction runs backwards, so the systems go
    // before the world they refer to.
    World world{World::Assets::Own};
    GameContext& game = world.contexts().game();
    GameCamera::GameCameraSystems systems{game};
};

// The tilt is the full angle of the camera's rotation, whatever its axis, applied about x. A
// camera turned 30 degrees about y has no pitch at all, yet the holders still receive 30 degrees
// about x.
TEST_F(GameCameraSystemsTest, TheTiltIsTheSizeOfTheCameraRotationAboutX) {
    struct Case {
        const char* name;
        engine::Vector3 axis;
        float degrees;
    };
    // The order helps the check: after four rows of 30 degrees, the unturned row expects the tilt
    // back at zero, so a value left over from the previous row would be caught.
    const Case cases[] = {
        {"about x", {1, 0, 0}, 30},       {"about y", {0, 1, 0}, 30}, {"about z", {0, 0, 1}, 30},
        {"about a slant", {1, 1, 1}, 30}, {"unturned", {0, 1, 0}, 0}, {"half turn", {0, 1, 0}, 180},
    };
    engine::Camera& camera = RenderingCamera("Camera");
    game.CreateEntity()->AddGameRendererCamera(engine::RefTo(camera));
    GameEntity* first = game.CreateEntity();
    // The component has to be there beforehand, since the system updates existing holders and does
    // not add it. Two holders show that the update does not stop at the first one.
    first->AddXAxisRotation(engine::Quaternion::identity());
    GameEntity* second = game.CreateEntity();
    second->AddXAxisRotation(engine::Quaternion::identity());
    GameEntity* bystander = game.CreateEntity();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera.transform().rotation(engine::Quaternion::AngleAxis(c.degrees, c.axis));
        systems.Execute();
        const engine::Quaternion expected = engine::Quaternion::AngleAxis(c.degrees, {1, 0, 0});
        ExpectSameRotation(first->xAxisRotation().value, expected);
        ExpectSameRotation(second->xAxisRotation().value, expected);
        EXPECT_FALSE(bystander->hasXAxisRotation()) << "only holders are given the tilt";
    }
}

TEST_F(GameCameraSystemsTest, ADestroyedRenderingCameraIsSkipped) {
    engine::Camera& camera = RenderingCamera("Camera");
    // The turn makes a wrong read visible. Had the camera's rotation still been used, the element
    // would end up 30 degrees about x instead of at identity.
    camera.transform().rotation(engine::Quaternion::AngleAxis(30, {0, 1, 0}));
    game.CreateEntity()->AddGameRendererCamera(engine::RefTo(camera));
    GameEntity* element = game.CreateEntity();
    element->AddXAxisRotation(engine::Quaternion::identity());
    // Only the scene object goes. The entity holding the reference stays in the context, so the
    // system still finds a holder, but one whose camera no longer exists.
    engine::Object::Destroy(camera.gameObject());
    world.Pass();
    systems.Execute();
    ExpectSameRotation(element->xAxisRotation().value, engine::Quaternion::identity());
}

TEST_F(GameCameraSystemsTest, ARendererCameraRequestGetsTheFirstHoldersCamera) {
    // A request made while there is no holder is used up and not kept for later: the flag is
    // cleared although no camera is given. Whoever still needs one has to ask again.
    GameEntity* early = game.CreateEntity();
    early->isWantToGetGameRendererCamera(true);
    systems.Execute();
    EXPECT_FALSE(early->isWantToGetGameRendererCamera());
    EXPECT_FALSE(early->hasGameRendererCamera()) << "nobody holds a camera yet";

    engine::Camera& camera = RenderingCamera("Camera");
    game.CreateEntity()->AddGameRendererCamera(engine::RefTo(camera));
    GameEntity* late = game.CreateEntity();
    late->isWantToGetGameRendererCamera(true);
    systems.Execute();
    EXPECT_FALSE(late->isWantToGetGameRendererCamera());
    ASSERT_TRUE(late->hasGameRendererCamera());
    EXPECT_EQ(late->gameRendererCamera().value.get(), &camera);
}

TEST_F(GameCameraSystemsTest, LiveRequestsPickTheCameraWithThatIndex) {
    struct Case {
        const char* name;
        std::vector<int> requests;
        std::vector<int> priorities;  // of cameras 0 and 1
        std::vector<bool> live;
    };
    // For the requests {0, 1} the first gives priorities 1 and 0, then the second turns them into
    // 0 and 1. An index of -1 matches neither camera, so both drop to 0. An index of 2 is past the
    // last of two cameras: it writes nothing and also stops the requests behind it, so {2, 0}
    // leaves both at 5.
    const Case cases[] = {
        {"index 1", {1}, {0, 1}, {false, true}},
        {"index 0", {0}, {1, 0}, {true, false}},
        {"too large changes nothing", {2}, {5, 5}, {false, false}},
        {"too large ends the pass's requests", {2, 0}, {5, 5}, {false, false}},
        {"later requests win", {0, 1}, {0, 1}, {false, true}},
        {"negative makes none live", {-1}, {0, 0}, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting at 5 tells an untouched camera from one that was written, because a handled
        // request leaves only 0 or 1.
        GameEntity* cameras[] = {VirtualCamera(0, 5), VirtualCamera(1, 5)};
        for (int index : c.requests)
            game.CreateEntity()->AddRequestSetVirtualCameraLive(index);
        systems.Execute();
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(cameras[i]->virtualCameraPriority().value, c.priorities[i]) << i;
            EXPECT_EQ(cameras[i]->isVirtualCameraLive(), c.live[i]) << i;
        }
        // Clears cameras and requests alike. Otherwise the next row would run with four cameras
        // and repeated indices, and 2 would no longer be past the end.
        for (GameEntity* e : game.GetEntities())
            e->Destroy();
    }
}

TEST_F(GameCameraSystemsTest, ATargetGoesToTheFirstCameraWithIndexZero) {
    // Index 1 is created first, so taking simply the first camera would fail, and the second
    // camera with index 0 shows that the search ends at the first match.
    GameEntity* other = VirtualCamera(1, 0);
    GameEntity* zero = VirtualCamera(0, 0);
    GameEntity* laterZero = VirtualCamera(0, 0);
    engine::GameObject& a = world.engine().scene().CreateGameObject("A");
    engine::GameObject& b = world.engine().scene().CreateGameObject("B");
    // The earliest target has no transform and must be passed over. Of the two usable ones the
    // first wins, so the camera ends up with A and not B.
    GameEntity* noTransform = game.CreateEntity();
    noTransform->isVirtualCameraTarget(true);
    GameEntity* first = game.CreateEntity();
    first->AddTransform(engine::RefTo(a.transform()));
    first->isVirtualCameraTarget(true);
    GameEntity* second = game.CreateEntity();
    second->AddTransform(engine::RefTo(b.transform()));
    second->isVirtualCameraTarget(true);

    systems.Execute();

    ASSERT_TRUE(zero->hasVirtualCameraFollowTarget());
    EXPECT_EQ(zero->virtualCameraFollowTarget().value.get(), &a.transform());
    // The same transform is used both to follow and to look at; the system sets the two together.
    EXPECT_EQ(zero->virtualCameraLookAtTarget().value.get(), &a.transform());
    EXPECT_FALSE(laterZero->hasVirtualCameraFollowTarget());
    EXPECT_FALSE(other->hasVirtualCameraFollowTarget());
}

// Nothing in the game builds this system; built by hand it casts from each game camera through
// the pointer while the gate is open and keeps the last ray and hit.
TEST(CameraRaycastExecuteSysytemTest, ItCastsFromEachCameraThroughThePointerWhileTheGateIsOpen) {
    gameplaytest::Field field;
    field.Camera();  // at the origin looking along +z
    // The box is one unit deep and centred at z = 10, so its near face lies at 9.5, the depth
    // expected below.
    engine::GameObject& wall = field.Object("Wall", {0, 0, 10});
    engine::Collider& collider = wall.AddComponent<engine::BoxCollider>();

    GameCamera::CameraRaycastExecuteSysytem system;
    // Initialize fills in the context, the config and the camera group, and Execute depends on
    // them, so it has to come first.
    system.Initialize();
    EXPECT_EQ(system._gameContext, &field.game);
    EXPECT_EQ(system._gameConfig, &field.config);
    ASSERT_NE(system._cameraGroup, nullptr);
    EXPECT_EQ(system._cameraGroup->count(), 1);

    // Press also runs a frame, so the pointer is already down when the system reads it.
    field.Press();  // the screen's centre
    system.Execute();
    EXPECT_NEAR(system.ray.direction.z, 1.0f, 1e-4f);
    EXPECT_EQ(system.hit.collider(), &collider);
    EXPECT_NEAR(system.hit.point.z, 9.5f, 1e-3f);  // the unit box's near face

    field.Gate(false);
    // Moving the wall makes the closed gate observable: a new hit would read 19.5, so a depth
    // still at 9.5 means that the old result was kept.
    wall.transform().position({0, 0, 20});
    system.Execute();
    EXPECT_NEAR(system.hit.point.z, 9.5f, 1e-3f) << "a closed gate casts nothing";

    field.Gate(true);
    field.Release();
    // Press always touches the centre, so the corner is set up by hand and needs its own frame.
    // With a view 60 degrees high, this ray is about 11 units below the axis at a depth of 20, far
    // outside a wall that reaches only 0.5.
    field.world.engine().input().TouchDown(0, {10.0f, 10.0f});  // a corner, past the wall
    field.Frame();
    system.Execute();
    EXPECT_EQ(system.hit.collider(), nullptr) << "a miss leaves no stale hit";
    EXPECT_LT(system.ray.direction.x, 0.0f);
    EXPECT_LT(system.ray.direction.y, 0.0f);
}

TEST(CameraMoverTest, ThePullGrowsWithTimeSinceStartUpUntilItSitsOnTheTarget) {
    World world{World::Assets::Own};
    engine::Scene& scene = world.engine().scene();
    engine::GameObject& target = scene.CreateGameObject("Target");
    target.transform().position({10.0f, 0.0f, 0.0f});
    // Has no target and must stay exactly at the origin, which is why it is compared without
    // tolerance.
    CameraMover& idle = scene.CreateGameObject("Idle").AddComponent<CameraMover>();
    CameraMover& mover = scene.CreateGameObject("Mover").AddComponent<CameraMover>();
    mover._target = engine::RefTo(target.transform());

    world.Pass();
    world.Pass();
    const float early = mover.transform().position().x;
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, 10.0f) << "still on its way so soon after start-up";
    EXPECT_EQ(idle.transform().position(), (engine::Vector3{0.0f, 0.0f, 0.0f}));

    // The pull depends on the time since start-up, so the clock has to be run forward. The extra
    // pass after the loop makes sure that the mover has updated with the time at ten seconds or
    // more.
    while (engine::Time::time() < 10.0f)
        world.Pass();
    world.Pass();
    EXPECT_NEAR(mover.transform().position().x, 10.0f, 1e-4f);
    // The target jumps far away and a single pass closes the whole distance, which shows that no
    // smoothing is left by then.
    target.transform().position({-4.0f, 2.0f, 1.0f});
    world.Pass();
    EXPECT_NEAR(mover.transform().position().x, -4.0f, 1e-4f)
        << "from then on it sits on the target";
}

// The handlers are called directly, so no physics step or real overlap is involved. Entering hides
// the renderer and shows the first child, and leaving reverses both. Either part may be absent,
// and the other must still be switched.
TEST(CameraHelperTest, AnOverlappingObjectSwapsItsLookForItsFirstChild) {
    struct Case {
        const char* name;
        bool renderer;
        bool child;
    };
    const Case cases[] = {
        {"renderer and child", true, true},
        {"no renderer", false, true},
        {"no child", true, false},
    };
    World world{World::Assets::Own};
    engine::Scene& scene = world.engine().scene();
    CameraHelper& helper = scene.CreateGameObject("Helper").AddComponent<CameraHelper>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& wall = scene.CreateGameObject("Wall");
        engine::Collider& collider = wall.AddComponent<engine::BoxCollider>();
        engine::Renderer* renderer = c.renderer ? &wall.AddComponent<engine::Renderer>() : nullptr;
        engine::GameObject* inside = nullptr;
        if (c.child) {
            inside = &scene.CreateGameObject("Inside", &wall.transform());
            // The child starts hidden so that entering has something to change.
            inside->SetActive(false);
        }
        helper.OnTriggerEnter(collider);
        if (renderer != nullptr) {
            EXPECT_FALSE(renderer->enabled());
        }
        if (inside != nullptr) {
            EXPECT_TRUE(inside->activeSelf());
        }
        helper.OnTriggerExit(collider);
        if (renderer != nullptr) {
            EXPECT_TRUE(renderer->enabled());
        }
        if (inside != nullptr) {
            EXPECT_FALSE(inside->activeSelf());
        }
    }
}

}  // namespace

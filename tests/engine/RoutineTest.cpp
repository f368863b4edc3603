/*
 * Checks when coroutines started on a behaviour resume, and what ends them. The Host behaviour
 * offers small routines that write lines to a shared journal, and the tests compare that journal
 * after running a known number of frames. A routine runs up to its first wait inside
 * StartCoroutine, then continues as frames pass. Some lines carry the frame number, so a resume
 * that comes one frame early or late shows up as a mismatch.
 */
#include "engine/Routine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Debug.h"
#include "engine/Time.h"

namespace {

using Journal = std::vector<std::string>;

// Notes when its frame is destroyed, to show a stopped routine is cleaned up.
struct FrameGuard {
    // Not owned; the journal must outlive the coroutine frame that holds this guard.
    Journal* journal;
    ~FrameGuard() { journal->push_back("frame destroyed"); }
};

// The journal must be set before any routine or Note runs, since it is written to without a null
// check.
class Host : public engine::Behaviour {
public:
    Journal* journal = nullptr;
    // The negative default means that Start launches nothing, so tests can start their routines by
    // hand.
    float waitInStart = -1.0f;  // >= 0: Start runs Wait(waitInStart)

    void Note(const std::string& what) {
        journal->push_back(what + " @" + std::to_string(engine::Time::frameCount()));
    }

    // The parameter is taken by value and so copied into the coroutine frame, where it stays valid
    // after the caller has returned.
    engine::Routine Wait(float seconds) {
        Note("begin");
        co_await engine::WaitForSeconds{seconds};
        Note("resumed");
    }

    engine::Routine Forever() {
        // Lives in the coroutine frame. The loop below has no exit, so the guard's line can appear
        // only when the frame itself is destroyed.
        FrameGuard guard{journal};
        for (int tick = 0;; ++tick) {
            journal->push_back("tick " + std::to_string(tick));
            co_await engine::NextFrame{};
        }
    }

    engine::Routine Failing() {
        Note("before");
        co_await engine::NextFrame{};
        // Thrown on the first resume, so the error arises while a frame runs and not inside
        // StartCoroutine.
        throw std::runtime_error("routine failed");
    }

    engine::Routine Immediate() {
        journal->push_back("done");
        // Makes this function a coroutine even though it waits for nothing.
        co_return;
    }

protected:
    void Start() override {
        if (waitInStart >= 0.0f) {
            StartCoroutine(Wait(waitInStart));
        }
    }
};

class RoutineTest : public ::testing::Test {
protected:
    RoutineTest() : object_(engine_.scene().CreateGameObject("host")) {
        host_ = &object_.AddComponent<Host>();
        host_->journal = &journal_;
    }

    // Declared first so that it is destroyed last: routines still suspended when the engine goes
    // down hold guards that write into it.
    Journal journal_;
    enginetest::TempDir dir_;
    // Must come before object_, which the constructor initializes from this engine's scene.
    engine::Engine engine_{enginetest::OptionsIn(dir_)};
    engine::GameObject& object_;
    Host* host_;
};

TEST_F(RoutineTest, WaitForSecondsResumesInTheFrameWhoseTimeHasReachedIt) {
    struct Case {
        float seconds;
        int framesLater;
    };
    // 60 frames a second: frame n starts at n / 60 s.
    const Case cases[] = {
        {0.05f, 3},  // exactly three frames
        {0.04f, 3},  // 2.4 frames: the first frame past it
        {0.0f, 1},   // still waits for the next frame
        {1.0f, 60},
    };
    // The cases share one engine, so the frame numbers run on. The first begins at frame 0 and
    // resumes at 3; the second begins at frame 4 and resumes at 7. Earlier waiters have finished
    // by then and add no lines.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        journal_.clear();
        Host& host = engine_.scene().CreateGameObject("waiter").AddComponent<Host>();
        host.journal = &journal_;
        host.waitInStart = c.seconds;
        // Read before RunFrame, which advances the count once the frame is over.
        const int startFrame = engine::Time::frameCount();
        engine_.RunFrame();
        // Ran to its first wait inside Start.
        EXPECT_EQ(journal_, (Journal{"begin @" + std::to_string(startFrame)}));
        engine_.RunFrames(c.framesLater);
        EXPECT_EQ(journal_, (Journal{"begin @" + std::to_string(startFrame),
                                     "resumed @" + std::to_string(startFrame + c.framesLater)}));
    }
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrameAndARoutineWithoutWaitsEndsAtOnce) {
    // Started between frames: the first resume is in the next frame that runs.
    host_->StartCoroutine(host_->Immediate());
    host_->StartCoroutine(host_->Forever());
    // Both routines have already run here, before any frame: one to its end, the other to its
    // first wait.
    EXPECT_EQ(journal_, (Journal{"done", "tick 0"}));
    engine_.RunFrames(2);
    EXPECT_EQ(journal_, (Journal{"done", "tick 0", "tick 1", "tick 2"}));
}

TEST_F(RoutineTest, RoutineEndsWithItsBehaviourOrObject) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below cannot capture anything and receive what
        // they act on as arguments.
        void (*end)(engine::Engine&, engine::GameObject&, Host&, engine::RoutineHandle);
    };
    const Case cases[] = {
        {"object destroyed", [](engine::Engine& e, engine::GameObject& o, Host&,
                                engine::RoutineHandle) { e.scene().Destroy(o); }},
        {"behaviour destroyed", [](engine::Engine& e, engine::GameObject&, Host& h,
                                   engine::RoutineHandle) { e.scene().Destroy(h); }},
        {"object deactivated", [](engine::Engine&, engine::GameObject& o, Host&,
                                  engine::RoutineHandle) { o.SetActive(false); }},
        {"stopped", [](engine::Engine&, engine::GameObject&, Host& h,
                       engine::RoutineHandle r) { h.StopCoroutine(r); }},
        {"all stopped", [](engine::Engine&, engine::GameObject&, Host& h,
                           engine::RoutineHandle) { h.StopAllCoroutines(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own engine, since ending a routine may destroy its host. The journal
        // is declared before the engine to outlive it.
        Journal journal;
        enginetest::TempDir dir;
        engine::Engine engine(enginetest::OptionsIn(dir));
        engine::GameObject& object = engine.scene().CreateGameObject("host");
        Host& host = object.AddComponent<Host>();
        host.journal = &journal;
        const engine::RoutineHandle routine = host.StartCoroutine(host.Forever());
        engine.RunFrame();
        c.end(engine, object, host, routine);
        engine.RunFrames(2);
        // "tick 0" comes from the start and "tick 1" from the single frame before the end. The two
        // later frames add no tick, and the guard reports exactly once.
        EXPECT_EQ(journal, (Journal{"tick 0", "tick 1", "frame destroyed"}));
    }
}

TEST_F(RoutineTest, DisablingTheBehaviourDoesNotStopItsRoutines) {
    host_->StartCoroutine(host_->Forever());
    // Unlike deactivating the object, this leaves the routine running.
    host_->enabled(false);
    engine_.RunFrame();
    EXPECT_EQ(journal_, (Journal{"tick 0", "tick 1"}));
}

TEST_F(RoutineTest, ExceptionIsLoggedAndEndsOnlyThatRoutine) {
    engine::LogCapture log;
    host_->StartCoroutine(host_->Failing());
    host_->StartCoroutine(host_->Forever());
    engine_.RunFrames(3);
    // The failing routine is started first, so its exception comes ahead of the other routine's
    // resume in the same frame and must not cut it short.
    EXPECT_EQ(journal_, (Journal{"before @0", "tick 0", "tick 1", "tick 2", "tick 3"}));
    EXPECT_EQ(log.messages(engine::LogType::Exception),
              (std::vector<std::string>{"routine failed"}));
}

TEST_F(RoutineTest, StartIsRefusedOnAnInactiveObject) {
    engine::LogCapture log;
    object_.SetActive(false);
    const engine::RoutineHandle handle = host_->StartCoroutine(host_->Forever());
    EXPECT_FALSE(handle);
    // The guard inside Forever is not constructed either, so dropping the refused routine adds no
    // "frame destroyed" line.
    EXPECT_TRUE(journal_.empty());  // never ran
    EXPECT_EQ(log.messages(engine::LogType::Error),
              (std::vector<std::string>{"StartCoroutine: 'host' is inactive"}));
}

}  // namespace

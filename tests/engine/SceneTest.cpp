/*
 * Pins down how a scene finds, updates, activates and destroys its objects and behaviours. Most
 * tests build a small hierarchy, run whole frames and compare a shared journal in which behaviours
 * note their callbacks, so both the set of calls and their order are checked. Destruction has two
 * stages: lookups and Ref handles drop an object at once, while its memory is freed at the end of
 * the frame. Starts come before the updates of a frame, routines after them. Test code must not
 * touch a destroyed object once a frame has run.
 */
#include "engine/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/EngineError.h"

namespace {

using enginetest::AddRecorder;
using enginetest::Recorder;
using Journal = std::vector<std::string>;

// Has no callbacks, so it serves lookups without writing to a journal. The subclass below shows
// that a search for a base type also finds derived ones.
class Marker : public engine::Behaviour {};
class SpecialMarker : public Marker {};

class SceneTest : public ::testing::Test {
protected:
    engine::Scene& scene() { return engine_.scene(); }

    // Declared first: the engine's teardown still writes OnDestroy lines into it.
    Journal journal_;
    enginetest::TempDir dir_;
    engine::Engine engine_{enginetest::OptionsIn(dir_)};
};

TEST_F(SceneTest, ComponentLookupsFollowAddAndChildOrder) {
    // root [Marker#1, SpecialMarker#2]
    //   a (inactive) [Marker#3]
    //   b [SpecialMarker#4]
    //     c [Marker#5]
    engine::GameObject& root = scene().CreateGameObject("root");
    Marker& m1 = root.AddComponent<Marker>();
    SpecialMarker& m2 = root.AddComponent<SpecialMarker>();
    engine::GameObject& a = scene().CreateGameObject("a", &root.transform());
    Marker& m3 = a.AddComponent<Marker>();
    a.SetActive(false);
    engine::GameObject& b = scene().CreateGameObject("b", &root.transform());
    SpecialMarker& m4 = b.AddComponent<SpecialMarker>();
    engine::GameObject& c = scene().CreateGameObject("c", &b.transform());
    Marker& m5 = c.AddComponent<Marker>();

    // The first match in add order wins, although the second component is a Marker too.
    EXPECT_EQ(root.GetComponent<Marker>(), &m1);
    EXPECT_EQ(root.GetComponent<SpecialMarker>(), &m2);
    EXPECT_EQ(root.GetComponents<Marker>(), (std::vector<Marker*>{&m1, &m2}));
    EXPECT_EQ(root.GetComponent<engine::Transform>(), &root.transform());
    // Lists the object's own components first, then walks the children depth first: c comes right
    // after its parent b. The inactive a is left out unless true is passed, as in the next check.
    EXPECT_EQ(root.GetComponentsInChildren<Marker>(), (std::vector<Marker*>{&m1, &m2, &m4, &m5}));
    EXPECT_EQ(root.GetComponentsInChildren<Marker>(true),
              (std::vector<Marker*>{&m1, &m2, &m3, &m4, &m5}));
    EXPECT_EQ(b.GetComponentInChildren<Marker>(), &m4);
    // The search begins at the object itself, so an inactive starting object finds nothing, not
    // even its own component.
    EXPECT_EQ(a.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(a.GetComponentInChildren<Marker>(true), &m3);
    // The upward search also begins at the own object. Object c has just a plain Marker, so the
    // match comes from b; on the next line m5 itself already fits.
    EXPECT_EQ(m5.GetComponentInParent<SpecialMarker>(), &m4);
    EXPECT_EQ(c.GetComponentInParent<engine::Behaviour>(), &m5);

    EXPECT_EQ(scene().FindObjectOfType<Marker>(), &m1);
    EXPECT_EQ(scene().FindObjectsOfType<SpecialMarker>(), (std::vector<SpecialMarker*>{&m2, &m4}));
    // Scene-wide searches skip disabled behaviours, so the first result moves on from m1 to m2.
    m1.enabled(false);
    EXPECT_EQ(engine::Object::FindObjectOfType<Marker>(), &m2);
    EXPECT_EQ(scene().FindObjectsOfType<Marker>(), (std::vector<Marker*>{&m2, &m4, &m5}));
    EXPECT_EQ(scene().rootObjects(), (std::vector<engine::GameObject*>{&root}));
}

TEST_F(SceneTest, LookupsSkipDestroyedObjectsAtOnce) {
    engine::GameObject& root = scene().CreateGameObject("root");
    Marker& first = root.AddComponent<Marker>();
    engine::GameObject& child = scene().CreateGameObject("child", &root.transform());
    Marker& inChild = child.AddComponent<Marker>();
    child.tag("Player");
    engine::GameObject& other = scene().CreateGameObject("other");
    Marker& inOther = other.AddComponent<Marker>();

    // No frame runs between here and the lookups below, so they must go by the destroyed mark and
    // not wait for the memory to be freed.
    scene().Destroy(first);
    EXPECT_EQ(root.GetComponent<Marker>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), &inChild);
    EXPECT_EQ(scene().FindObjectOfType<Marker>(), &inChild);

    // Destroying an object also hides the component on it, and it disappears from searches by
    // type, by name and by tag.
    engine::Object::Destroy(child);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(scene().FindObjectsOfType<Marker>(), (std::vector<Marker*>{&inOther}));
    EXPECT_EQ(root.transform().Find("child"), nullptr);
    EXPECT_EQ(scene().FindGameObjectWithTag("Player"), nullptr);
    EXPECT_EQ(scene().Find("child"), nullptr);
    EXPECT_EQ(scene().Find("other"), &other);
    // Still listed until the end of the frame, so index loops over children stay valid.
    EXPECT_EQ(root.transform().childCount(), 1);
    engine_.RunFrame();
    EXPECT_EQ(root.transform().childCount(), 0);
}

TEST_F(SceneTest, DestroyMarksTheSubtreeOnceAndFreesAtTheEndOfTheFrame) {
    engine::GameObject& root = scene().CreateGameObject("root");
    Recorder& top = AddRecorder(root, journal_, "top");
    engine::GameObject& child = scene().CreateGameObject("child", &root.transform());
    AddRecorder(child, journal_, "child");
    engine::GameObject& keep = scene().CreateGameObject("keep");
    AddRecorder(keep, journal_, "keep");

    const engine::Ref<engine::GameObject> childRef = engine::RefTo(child);
    const engine::Ref<Recorder> topRef = engine::RefTo(top);
    // A weak_ptr follows the memory, whereas the two Refs above follow the destroyed mark. Having
    // both lets the test tell marking from freeing.
    const std::weak_ptr<engine::Object> freed = child.weak_from_this();
    // Gets Awake, Start and a first Update out of the way, so the journal below holds nothing but
    // the effects of Destroy.
    engine_.RunFrame();
    journal_.clear();

    // The second call on root and the call on its child find objects that are already marked, and
    // must not repeat OnDestroy. The parent's callback comes before the child's.
    scene().Destroy(root);
    scene().Destroy(root);
    scene().Destroy(child);
    EXPECT_EQ(journal_, (Journal{"top.OnDestroy", "child.OnDestroy"}));
    EXPECT_TRUE(root.isDestroyed());
    EXPECT_TRUE(child.transform().isDestroyed());
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(topRef);
    EXPECT_FALSE(freed.expired());  // marked, not yet freed

    journal_.clear();
    // Frees the marked objects, so root, child and top are dangling references from here on.
    engine_.RunFrame();
    EXPECT_TRUE(freed.expired());
    EXPECT_EQ(journal_, (Journal{"keep.Update"}));
    EXPECT_EQ(scene().rootObjects(), (std::vector<engine::GameObject*>{&keep}));
}

TEST_F(SceneTest, DestroyingOneComponentLeavesItsObject) {
    engine::GameObject& object = scene().CreateGameObject("object");
    Recorder& gone = AddRecorder(object, journal_, "gone");
    AddRecorder(object, journal_, "stays");
    engine_.RunFrame();
    journal_.clear();

    engine::Object::Destroy(gone);
    engine_.RunFrame();
    EXPECT_EQ(journal_, (Journal{"gone.OnDestroy", "stays.Update"}));
    EXPECT_EQ(object.components().size(), 2u);  // its Transform and "stays"
    // An object cannot exist without its Transform, so destroying that component alone is refused
    // with an exception.
    EXPECT_THROW(scene().Destroy(object.transform()), engine::EngineError);
}

TEST_F(SceneTest, StartComesBeforeTheFirstUpdateAndUpdatesRunInCreationOrder) {
    // The object named b is created before a, so sorting by name would give a different order from
    // the expected one. What counts is when each recorder was added: b1, a1, then b2, even though
    // b1 and b2 share an object.
    engine::GameObject& b = scene().CreateGameObject("b");
    engine::GameObject& a = scene().CreateGameObject("a");
    AddRecorder(b, journal_, "b1");
    AddRecorder(a, journal_, "a1");
    Recorder& disabled = AddRecorder(b, journal_, "b2");
    // The recorder is disabled after it was added, so it has already had its Awake. Start is held
    // back until it is enabled again.
    disabled.enabled(false);
    EXPECT_EQ(journal_, (Journal{"b1.Awake", "a1.Awake", "b2.Awake"}));
    journal_.clear();

    engine_.RunFrame();
    EXPECT_EQ(journal_, (Journal{"b1.Start", "a1.Start", "b1.Update", "a1.Update"}));
    journal_.clear();

    disabled.enabled(true);
    a.SetActive(false);
    engine_.RunFrame();
    // b2 starts before b1 updates: the starts of a frame are finished before its first update. a1
    // is silent because its object is inactive.
    EXPECT_EQ(journal_, (Journal{"b2.Start", "b1.Update", "b2.Update"}));
}

// Adds a recorder from inside Update: it wakes at once and starts next frame.
class Spawner : public engine::Behaviour {
public:
    Journal* journal = nullptr;

protected:
    void Update() override {
        // Without this flag a new recorder would be added in each frame.
        if (!spawned_) {
            spawned_ = true;
            AddRecorder(gameObject(), *journal, "late");
        }
    }

private:
    bool spawned_ = false;
};

TEST_F(SceneTest, BehaviourAddedDuringAFrameStartsInTheNextOne) {
    engine::GameObject& object = scene().CreateGameObject("object");
    object.AddComponent<Spawner>().journal = &journal_;
    engine_.RunFrame();
    // The new recorder wakes inside AddRecorder, but the starts of this frame are already past, so
    // Start and Update both wait for the next one.
    EXPECT_EQ(journal_, (Journal{"late.Awake"}));
    engine_.RunFrame();
    EXPECT_EQ(journal_, (Journal{"late.Awake", "late.Start", "late.Update"}));
}

// Behaviours with some of the callbacks: the scene visits a class only for what it has.
class StartOnly : public engine::Behaviour {
public:
    Journal* journal = nullptr;

protected:
    void Start() override { journal->push_back(name() + ".Start"); }
};

class UpdateOnly : public engine::Behaviour {
public:
    Journal* journal = nullptr;
    // Not owned; null means that Update disables nothing.
    engine::Behaviour* disables = nullptr;  // in its Update, as an enemy's death does

protected:
    void Update() override {
        journal->push_back(name() + ".Update");
        if (disables != nullptr) {
            disables->enabled(false);
        }
    }
};

// Its Update and OnGUI come from classes above it, both protected.
class Inherited : public UpdateOnly {};
class WithGui : public Inherited {
protected:
    void OnGUI() override { journal->push_back(name() + ".OnGUI"); }
};

// Creates an object with one behaviour of type T and connects it to the journal. The pointer is
// set after AddComponent returns, so it is still null during Awake; the types used here have no
// Awake of their own.
template <class T>
T& AddJournaled(engine::Scene& scene, const char* name, Journal& journal) {
    T& behaviour = scene.CreateGameObject(name).AddComponent<T>();
    behaviour.journal = &journal;
    return behaviour;
}

TEST_F(SceneTest, PerFrameCallbacksReachEveryClassThatHasThemInCreationOrder) {
    AddJournaled<StartOnly>(scene(), "s1", journal_);
    auto& u1 = AddJournaled<UpdateOnly>(scene(), "u1", journal_);
    AddJournaled<Inherited>(scene(), "i1", journal_);
    AddJournaled<WithGui>(scene(), "g1", journal_);
    // Has none of the callbacks, so it must add nothing to the journal.
    scene().CreateGameObject("bare").AddComponent<Marker>();
    engine_.RunFrame();
    // The OnGUI line comes after the last Update, so the callbacks run as separate passes over the
    // scene and not object by object.
    EXPECT_EQ(journal_, (Journal{"s1.Start", "u1.Update", "i1.Update", "g1.Update", "g1.OnGUI"}));

    // Classes seen without a callback before: later ones of theirs still start, and
    // every class with the callback is still visited, each in its place.
    journal_.clear();
    AddJournaled<StartOnly>(scene(), "s2", journal_);
    auto& u2 = AddJournaled<UpdateOnly>(scene(), "u2", journal_);
    AddJournaled<WithGui>(scene(), "g2", journal_);
    engine_.RunFrame();
    EXPECT_EQ(journal_, (Journal{"s2.Start", "u1.Update", "i1.Update", "g1.Update", "u2.Update",
                                 "g2.Update", "g1.OnGUI", "g2.OnGUI"}));

    // Disabled during the pass by an earlier Update: skipped this frame, back when enabled.
    journal_.clear();
    // u2 comes later than u1 in creation order, so it is switched off before its turn in the same
    // pass. g2, which stands behind it, must still be visited.
    u1.disables = &u2;
    engine_.RunFrame();
    EXPECT_EQ(journal_, (Journal{"u1.Update", "i1.Update", "g1.Update", "g2.Update", "g1.OnGUI",
                                 "g2.OnGUI"}));
    journal_.clear();
    // Cleared before u2 is enabled, or u1 would switch it off again in the next frame.
    u1.disables = nullptr;
    u2.enabled(true);
    engine_.RunFrame();
    EXPECT_EQ(journal_, (Journal{"u1.Update", "i1.Update", "g1.Update", "u2.Update", "g2.Update",
                                 "g1.OnGUI", "g2.OnGUI"}));
}

TEST_F(SceneTest, ABehaviourWithoutStartOfItsOwnUpdatesOnlyOnceItIsStartable) {
    // The two behaviours are held back in different ways: this one by its inactive object, the
    // second by its own enabled flag.
    engine::GameObject& later = AddJournaled<UpdateOnly>(scene(), "later", journal_).gameObject();
    later.SetActive(false);
    auto& second = AddJournaled<UpdateOnly>(scene(), "now", journal_);
    second.enabled(false);
    engine_.RunFrames(2);
    EXPECT_TRUE(journal_.empty());

    second.enabled(true);
    engine_.RunFrame();
    EXPECT_EQ(journal_, (Journal{"now.Update"}));
    journal_.clear();
    later.SetActive(true);
    engine_.RunFrame();
    // The first behaviour became active last, yet it updates first: becoming ready late does not
    // cost it its place.
    EXPECT_EQ(journal_, (Journal{"later.Update", "now.Update"})) << "creation order";
}

TEST_F(SceneTest, AHierarchyVersionChangesOnlyWithItsObjectAndItsAncestors) {
    // root
    //   child
    //     leaf
    // other
    engine::GameObject& root = scene().CreateGameObject("root");
    engine::GameObject& child = scene().CreateGameObject("child", &root.transform());
    engine::GameObject& leaf = scene().CreateGameObject("leaf", &child.transform());
    engine::GameObject& other = scene().CreateGameObject("other");
    // Kept out of the compared list, because one of the cases destroys it.
    engine::GameObject& gone = scene().CreateGameObject("gone");
    gone.AddComponent<Marker>();
    const std::vector<engine::GameObject*> all{&root, &child, &leaf, &other};
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<bool> changed;  // root, child, leaf, other
    };
    // Filled in by the first case and used by the second, so the order of the cases matters.
    Marker* onChild = nullptr;
    // The cases build on one another. A change to the child also shows in leaf below it, but not
    // in root above it. Moving the child changes neither its old parent root nor its new parent
    // other.
    const Case cases[] = {
        {"a component on the child",
         [&] { onChild = &child.AddComponent<Marker>(); },
         {false, true, true, false}},
        {"that component destroyed",
         [&] { scene().Destroy(*onChild); },
         {false, true, true, false}},
        {"a component on another object",
         [&] { other.AddComponent<Marker>(); },
         {false, false, false, true}},
        {"the child under another parent",
         [&] { child.transform().SetParent(&other.transform()); },
         {false, true, true, false}},
        {"another object destroyed", [&] { scene().Destroy(gone); }, {false, false, false, false}},
        {"the end of the frame", [&] { engine_.RunFrame(); }, {false, false, false, false}},
        {"a new object", [&] { scene().CreateGameObject("new"); }, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken again just before each change, so a case measures its own effect and not that of
        // the cases before it.
        std::vector<std::uint64_t> before;
        for (const engine::GameObject* object : all) {
            before.push_back(object->hierarchyVersion());
        }
        c.change();
        for (std::size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(all[i]->hierarchyVersion() != before[i], c.changed[i]) << all[i]->name();
        }
    }
}

TEST_F(SceneTest, AwakeWaitsUntilTheObjectIsActive) {
    engine::GameObject& parent = scene().CreateGameObject("parent");
    parent.SetActive(false);
    engine::GameObject& child = scene().CreateGameObject("child", &parent.transform());
    AddRecorder(child, journal_, "child");
    engine_.RunFrame();
    EXPECT_TRUE(journal_.empty());

    // Activating the parent wakes the child's behaviour at once, without waiting for a frame.
    // Start and Update follow in the next frame.
    parent.SetActive(true);
    EXPECT_EQ(journal_, (Journal{"child.Awake"}));
    engine_.RunFrame();
    EXPECT_EQ(journal_, (Journal{"child.Awake", "child.Start", "child.Update"}));

    // A behaviour that never woke gets no OnDestroy.
    engine::GameObject& sleeper = scene().CreateGameObject("sleeper");
    sleeper.SetActive(false);
    AddRecorder(sleeper, journal_, "sleeper");
    scene().Destroy(sleeper);
    // The last line is still the one from before, so the sleeper added neither an Awake nor an
    // OnDestroy.
    EXPECT_EQ(journal_.back(), "child.Update");
}

// Records its callbacks and starts a routine, to show the phases of a frame.
class PhaseProbe : public Recorder {
protected:
    void Start() override {
        // Keeps the "p.Start" line that the override would otherwise lose.
        Recorder::Start();
        StartCoroutine(Tick());
    }

private:
    engine::Routine Tick() {
        for (;;) {
            // Waits before it notes anything, so a routine begun in Start writes its first line
            // one frame later, after that frame's updates.
            co_await engine::NextFrame{};
            Note("Routine");
        }
    }
};

TEST_F(SceneTest, FrameRunsAppEventsStartsUpdatesRoutinesThenAdvancesTheClock) {
    engine::GameObject& object = scene().CreateGameObject("probe");
    auto& probe = object.AddComponent<PhaseProbe>();
    // Set after AddComponent, and so after Awake has run. This is why the expected lines hold
    // "second.Awake" but none for p.
    probe.journal = &journal_;
    probe.label = "p";
    AddRecorder(object, journal_, "second");

    engine_.SetPause(true);
    engine_.SetFocus(false);
    engine_.RunFrame();
    // Pause and focus reach both behaviours before either has started. Each event goes to both of
    // them before the next one is delivered.
    EXPECT_EQ(journal_, (Journal{"second.Awake", "p.Pause(true)", "second.Pause(true)",
                                 "p.Focus(false)", "second.Focus(false)", "p.Start", "second.Start",
                                 "p.Update", "second.Update"}));
    EXPECT_FALSE(engine::Application::isFocused());
    EXPECT_EQ(engine::Time::frameCount(), 1);

    journal_.clear();
    engine_.SetFocus(true);
    engine_.RunFrame();
    EXPECT_EQ(journal_, (Journal{"p.Focus(true)", "second.Focus(true)", "p.Update", "second.Update",
                                 "p.Routine"}));
    EXPECT_TRUE(engine::Application::isFocused());
    EXPECT_EQ(engine::Time::frameCount(), 2);
    // Each frame advances the clock by 1/60 s, so two frames give 2/60 s. The count likewise reads
    // 2 once the second frame is over.
    EXPECT_FLOAT_EQ(engine::Time::time(), 2.0f / 60.0f);
}

class Thrower : public Recorder {
protected:
    void Update() override {
        // Notes the call before throwing, so the journal proves that Update was reached.
        Recorder::Update();
        throw std::runtime_error("broken " + label);
    }
};

TEST_F(SceneTest, ExceptionInOneUpdateIsLoggedAndTheOthersStillRun) {
    engine::GameObject& object = scene().CreateGameObject("object");
    AddRecorder(object, journal_, "before");
    auto& thrower = object.AddComponent<Thrower>();
    thrower.journal = &journal_;
    thrower.label = "thrower";
    AddRecorder(object, journal_, "after");
    // Drops the Awake lines, so the comparison begins with the first frame.
    journal_.clear();

    engine::LogCapture log;
    engine_.RunFrames(2);
    EXPECT_EQ(journal_, (Journal{"before.Start", "thrower.Start", "after.Start", "before.Update",
                                 "thrower.Update", "after.Update", "before.Update",
                                 "thrower.Update", "after.Update"}));
    const engine::LogCapture::Entry line{"broken thrower", engine::LogType::Exception};
    // Two frames give two identical entries: the exception neither disables the behaviour nor is
    // merged with the earlier one.
    EXPECT_EQ(log.entries(), (std::vector<engine::LogCapture::Entry>{line, line}));
}

}  // namespace

namespace {

TEST_F(SceneTest, ActiveInHierarchyFollowsEveryChangeAboveAnObject) {
    // a - b - c, and d beside them; each step changes one thing, then every object's state
    // is compared with the one worked out by hand.
    engine::GameObject& a = scene().CreateGameObject("a");
    engine::GameObject& b = scene().CreateGameObject("b", &a.transform());
    engine::GameObject& c = scene().CreateGameObject("c", &b.transform());
    engine::GameObject& d = scene().CreateGameObject("d");
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<bool> expected;  // a, b, c, d
    };
    // The steps add up, each starting from the state the last one left. An object is active when
    // its own switch and those of its ancestors are on. After "a on, b still off", c is inactive
    // because of b; moved under the active d it becomes active, although its own switch was not
    // touched.
    const Step steps[] = {
        {"all active", [] {}, {true, true, true, true}},
        {"a off", [&] { a.SetActive(false); }, {false, false, false, true}},
        {"b off under an inactive a", [&] { b.SetActive(false); }, {false, false, false, true}},
        {"a on, b still off", [&] { a.SetActive(true); }, {true, false, false, true}},
        {"c moves under d",
         [&] { c.transform().SetParent(&d.transform()); },
         {true, false, true, true}},
        {"d off", [&] { d.SetActive(false); }, {true, false, false, false}},
        {"c back under the inactive b",
         [&] { c.transform().SetParent(&b.transform()); },
         {true, false, false, false}},
        {"b on", [&] { b.SetActive(true); }, {true, true, true, false}},
        {"b becomes a root", [&] { b.transform().SetParent(nullptr); }, {true, true, true, false}},
        {"b under d",
         [&] { b.transform().SetParent(&d.transform()); },
         {true, false, false, false}},
        {"d on", [&] { d.SetActive(true); }, {true, true, true, true}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // Reads the four states in the same order as the expected values: a, b, c, d.
        const std::vector<bool> actual = {a.activeInHierarchy(), b.activeInHierarchy(),
                                          c.activeInHierarchy(), d.activeInHierarchy()};
        EXPECT_EQ(actual, step.expected);
    }
}

TEST_F(SceneTest, ObjectsBuiltOrCopiedUnderAnInactiveObjectAreInactive) {
    engine::GameObject& parent = scene().CreateGameObject("parent");
    engine::GameObject& child = scene().CreateGameObject("child", &parent.transform());
    parent.SetActive(false);
    // Its own switch is on, but the inactive ancestor is two levels up, so the state must come
    // from the whole chain and not just from the direct parent.
    engine::GameObject& late = scene().CreateGameObject("late", &child.transform());
    EXPECT_FALSE(late.activeInHierarchy());

    // A copy keeps the original's own switches; at the root it is active unless it is off.
    engine::GameObject& copy = scene().Instantiate(child);
    EXPECT_TRUE(copy.activeInHierarchy());
    EXPECT_TRUE(copy.transform().GetChild(0)->gameObject().activeInHierarchy());
    engine::GameObject& copyOfParent = scene().Instantiate(parent);
    EXPECT_FALSE(copyOfParent.activeInHierarchy());
    EXPECT_FALSE(copyOfParent.transform().GetChild(0)->gameObject().activeInHierarchy());
    // One switch is enough to bring back the two levels below, because their own switches were
    // copied as on.
    copyOfParent.SetActive(true);
    EXPECT_TRUE(copyOfParent.transform().Find("child/late")->gameObject().activeInHierarchy());
}

TEST_F(SceneTest, TypeLookupsKeepAddOrderForObjectsAddedAndFreedAfterTheFirstLookUp) {
    EXPECT_EQ(scene().FindObjectOfType<Marker>(), nullptr);  // the type's list starts empty
    engine::GameObject& one = scene().CreateGameObject("one");
    Marker& m1 = one.AddComponent<Marker>();
    engine::GameObject& two = scene().CreateGameObject("two");
    SpecialMarker& m2 = two.AddComponent<SpecialMarker>();
    // Added to the first object after the second one got its component. The expected order m1, m2,
    // m3 therefore follows the time of adding and does not group by object.
    Marker& m3 = one.AddComponent<Marker>();
    EXPECT_EQ(scene().FindObjectsOfType<Marker>(), (std::vector<Marker*>{&m1, &m2, &m3}));
    EXPECT_EQ(scene().FindObjectsOfType<SpecialMarker>(), (std::vector<SpecialMarker*>{&m2}));

    scene().Destroy(m1);
    engine_.RunFrame();  // freed
    // Added after m1 was freed. It must go to the end of both type lists and not into the gap m1
    // left, even though it sits on the first object.
    SpecialMarker& m4 = one.AddComponent<SpecialMarker>();
    EXPECT_EQ(scene().FindObjectsOfType<Marker>(), (std::vector<Marker*>{&m2, &m3, &m4}));
    EXPECT_EQ(scene().FindObjectsOfType<SpecialMarker>(), (std::vector<SpecialMarker*>{&m2, &m4}));
    // Transforms are components too, one per object in creation order.
    EXPECT_EQ(scene().FindObjectsOfType<engine::Transform>(),
              (std::vector<engine::Transform*>{&one.transform(), &two.transform()}));
}

}  // namespace

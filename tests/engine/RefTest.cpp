/*
 * Checks a handle that refers to an engine object without keeping it alive. The tests create the
 * object under a shared_ptr, take a handle from it, then end the object's life in different ways
 * and look at what the handle reports. An empty handle and one whose object is gone must look
 * alike in tests and comparisons, and differ only in the message thrown on access.
 */
#include "engine/Ref.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/Object.h"

namespace {

// Never completed in this file, like the view types seen by generated components.
struct NeverDefined;

// Exposes the base class's destroyed mark, so a test can mark an object destroyed while its memory
// is still owned.
class Thing : public engine::Object {
public:
    using Object::Object;
    void Destroy() { MarkDestroyed(); }
    int hp = 7;
};

class Boss : public Thing {
public:
    using Thing::Thing;
};

TEST(RefTest, LiveHandleReachesTheObject) {
    const auto owner = std::make_shared<Thing>("player");
    const engine::Ref<Thing> ref = owner;
    EXPECT_TRUE(ref);
    EXPECT_EQ(ref.get(), owner.get());
    EXPECT_EQ(ref->hp, 7);
    (*ref).hp = 3;
    EXPECT_EQ(owner->hp, 3);
    EXPECT_EQ(ref.lock(), owner);
    EXPECT_NE(ref, nullptr);
}

TEST(RefTest, GoneHandleReadsEmptyAndThrowsOnAccess) {
    struct Case {
        const char* name;
        // Takes the owner by reference so that a case can reset it. Marking leaves the object
        // allocated, whereas the reset drops the last owner and frees it; the handle must read
        // empty both ways.
        std::function<engine::Ref<Thing>(std::shared_ptr<Thing>&)> make;
        const char* message;
    };
    const Case cases[] = {
        {"default", [](std::shared_ptr<Thing>&) { return engine::Ref<Thing>{}; },
         "engine::Ref: access through an empty handle"},
        {"nullptr", [](std::shared_ptr<Thing>&) { return engine::Ref<Thing>{nullptr}; },
         "engine::Ref: access through an empty handle"},
        {"marked destroyed",
         [](std::shared_ptr<Thing>& owner) {
             engine::Ref<Thing> ref = owner;
             owner->Destroy();
             return ref;
         },
         "engine::Ref: access to an object that has been destroyed"},
        {"freed",
         [](std::shared_ptr<Thing>& owner) {
             engine::Ref<Thing> ref = owner;
             owner.reset();
             return ref;
         },
         "engine::Ref: access to an object that has been destroyed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto owner = std::make_shared<Thing>("enemy");
        const engine::Ref<Thing> ref = c.make(owner);
        EXPECT_FALSE(ref);
        EXPECT_EQ(ref.get(), nullptr);
        EXPECT_EQ(ref.lock(), nullptr);
        EXPECT_EQ(ref, nullptr);
        // Two empty handles are equal whatever made them empty.
        EXPECT_EQ(ref, engine::Ref<Thing>{});
        try {
            (void)ref->hp;
            ADD_FAILURE() << "operator-> did not throw";
        } catch (const engine::EngineError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        EXPECT_THROW((void)*ref, engine::EngineError);
    }
}

TEST(RefTest, ComparesObjectIdentity) {
    // Both objects carry the same name, so a comparison by name would wrongly find them equal.
    const auto first = std::make_shared<Boss>("same name");
    const auto second = std::make_shared<Thing>("same name");
    const engine::Ref<Boss> boss = first;
    // Converts from a derived handle, while the next line goes through a base shared_ptr; both
    // must lead to the same identity.
    const engine::Ref<Thing> asThing = boss;
    const engine::Ref<Thing> direct = std::shared_ptr<Thing>(first);

    EXPECT_EQ(asThing, direct);
    EXPECT_NE(asThing, engine::Ref<Thing>(second));
    EXPECT_NE(asThing, engine::Ref<Thing>{});

    // Once destroyed, the handle is empty like any other.
    first->Destroy();
    EXPECT_EQ(asThing, engine::Ref<Thing>{});
    EXPECT_FALSE(boss);
}

// Mostly a compile-time check: storing, copying, comparing and testing the handle must not need
// the full type. Access through it is left out, as that would.
TEST(RefTest, HandleToIncompleteTypeIsStoredCopiedAndCompared) {
    struct Holder {
        engine::Ref<NeverDefined> ref;
    };
    Holder holder;
    holder.ref = nullptr;
    const Holder copy = holder;
    EXPECT_EQ(copy.ref, nullptr);
    EXPECT_EQ(copy.ref, holder.ref);
    EXPECT_FALSE(copy.ref);
    EXPECT_EQ(copy.ref.get(), nullptr);
}

}  // namespace

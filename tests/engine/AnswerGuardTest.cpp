// Answers bound to their receiver's lifetime: called while it lives, dropped after.
#include "engine/AnswerGuard.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/DelayedAnswers.h"

namespace {

// A receiver that asks a service and keeps what it hears.
struct Receiver {
    // Only a reference: the list must outlive the receiver, so that a test can read it once the
    // receiver is gone.
    std::vector<std::string>& heard;
    engine::AnswerGuard answers;

    // The lambda writes through `this`; binding it to `answers`, a member of the same object, ties
    // it to exactly the lifetime it needs.
    std::function<void(const std::string&)> Ask() {
        return answers.Bind([this](const std::string& what) { heard.push_back(what); });
    }
};

TEST(AnswerGuardTest, AnswersReachALiveReceiverAndAreDroppedOnceItIsGone) {
    std::vector<std::string> heard;
    // Declared outside the block, so the bound function outlives its receiver.
    std::function<void(const std::string&)> answer;
    {
        Receiver receiver{heard, {}};
        answer = receiver.Ask();
        answer("first");
        answer("second");  // an answer may come more than once
    }
    answer("after");  // would write through a dangling `this` without the guard
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
}

TEST(AnswerGuardTest, RevokeDropsTheAnswersBoundSoFarButNotLaterOnes) {
    engine::AnswerGuard guard;
    int calls = 0;
    auto before = guard.Bind([&calls] { ++calls; });
    guard.Revoke();
    // Adds 10 and not 1, so the sum tells which answers ran: 10 is the later one alone, 11 would
    // be both, 1 only the revoked one.
    auto after = guard.Bind([&calls] { calls += 10; });
    before();
    after();
    EXPECT_EQ(calls, 10);
}

TEST(AnswerGuardTest, ACopyIsAnotherReceiver) {
    int calls = 0;
    // An optional lets the test end the guard's lifetime by reset() while its copies live on.
    std::optional<engine::AnswerGuard> original{std::in_place};
    auto bound = original->Bind([&calls] { ++calls; });
    engine::AnswerGuard copy = *original;
    engine::AnswerGuard assigned;
    assigned = *original;
    original.reset();
    bound();  // the copies do not keep the original's answers alive
    EXPECT_EQ(calls, 0);
    // The copy is a working guard of its own and still delivers what is bound to it after the
    // original has gone.
    auto ofCopy = copy.Bind([&calls] { ++calls; });
    ofCopy();
    EXPECT_EQ(calls, 1);
}

TEST(AnswerGuardTest, AnAnswerBoundToAnotherLifetimeNeedsBothAlive) {
    struct Case {
        const char* name;
        bool endGuard;
        bool endOther;
        bool emptyOther;
        bool called;
    };
    const Case cases[] = {
        {"both alive", false, false, false, true},
        {"receiver gone", true, false, false, false},
        {"other gone", false, true, false, false},
        {"both gone", true, true, false, false},
        {"no other to watch", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<engine::AnswerGuard> guard{std::in_place};
        auto other = std::make_shared<int>(0);
        std::weak_ptr<void> watched;
        // An empty weak pointer counts as a lifetime already over, so that answer is dropped
        // although the guard lives.
        if (!c.emptyOther)
            watched = other;
        bool called = false;
        // The argument is handed through: `called` becomes true only if the function runs and
        // receives the `true` passed below.
        std::function<void(bool)> answer =
            guard->Bind(watched, [&called](bool value) { called = value; });
        if (c.endGuard)
            guard.reset();
        if (c.endOther)
            other.reset();
        answer(true);
        EXPECT_EQ(called, c.called);
    }
}

TEST(AnswerGuardTest, ADelayedAnswerForAGoneReceiverIsDroppedWhenDelivered) {
    engine::DelayedAnswers answers;
    std::vector<std::string> heard;
    {
        Receiver receiver{heard, {}};
        // The delayed function holds only the bound answer, not the receiver, which is gone by the
        // end of this block.
        answers.Answer(1, [deliver = receiver.Ask()] { deliver("late"); });
    }
    answers.Step();
    // The answer is used up even though nobody heard it: the outer function ran, and the guard
    // stopped the call inside it.
    EXPECT_EQ(answers.pendingCount(), 0);
    EXPECT_TRUE(heard.empty());
}

}  // namespace

/*
 * Checks two engine facilities: a signal whose handler list changes while it is emitting, and a
 * log capture that collects lines for as long as it exists. The signal test writes handler calls
 * into a vector and compares their order after two emissions. The capture test copies the entries
 * out before the capture is destroyed and compares them afterwards.
 */
#include "engine/Signal.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Debug.h"

namespace {

TEST(SignalTest, HandlersRunInOrderAndChangesDuringAnEmissionAreSafe) {
    engine::Signal<void(int)> signal;
    std::vector<std::string> calls;
    // Declared ahead of the lambdas that capture them by reference; Connect fills in the ids
    // before Emit makes the handlers read them.
    engine::Signal<void(int)>::Connection second = 0;
    engine::Signal<void(int)>::Connection third = 0;

    signal.Connect([&](int v) {
        calls.push_back("first " + std::to_string(v));
        // Removes a handler that has not run yet and adds one for the next emission.
        signal.Disconnect(third);
        signal.Connect([&](int w) { calls.push_back("late " + std::to_string(w)); });
    });
    second = signal.Connect([&](int v) {
        calls.push_back("second " + std::to_string(v));
        signal.Disconnect(second);  // itself
    });
    third = signal.Connect([&](int v) { calls.push_back("third " + std::to_string(v)); });

    signal.Emit(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1"}));
    calls.clear();
    // The first handler connects another late one during this emission too, yet just the one from
    // Emit(1) answers.
    signal.Emit(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "late 2"}));
    signal.Disconnect(12345);  // unknown: ignored
}

TEST(SignalTest, LogCaptureSeesEveryLineWithItsTypeWhileItLives) {
    std::vector<engine::LogCapture::Entry> outer;
    {
        engine::LogCapture log;
        engine::Debug::Log("plain");
        engine::Debug::LogWarning("careful");
        engine::Debug::LogError("bad");
        engine::Debug::LogException(std::runtime_error("thrown"));
        outer = log.entries();
    }
    using engine::LogType;
    EXPECT_EQ(outer, (std::vector<engine::LogCapture::Entry>{{"plain", LogType::Log},
                                                             {"careful", LogType::Warning},
                                                             {"bad", LogType::Error},
                                                             {"thrown", LogType::Exception}}));
    // The captured entries hold the bare message; the type prefix appears when a line is
    // formatted.
    EXPECT_EQ(engine::Debug::FormatLine("bad", LogType::Error), "Error: bad");
}

}  // namespace

// The coloured log lines: markup, colour and severity of each operation.
#include "Dbg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Debug.h"

namespace {

using engine::LogType;

// Runs a table of calls through the logger and compares the captured output with the expected
// markup and severity. Each case pairs a lambda, which hides the differing signatures behind one,
// with a message, the full line and its type. An empty message still yields the colour tags, and
// tags inside a message pass through unescaped.
TEST(DbgTest, EachOperationWritesOneLineInItsColourAndSeverity) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> log;
        std::string message;
        std::string line;
        LogType type;
    };
    const Case cases[] = {
        {"Log", [](const std::string& m) { Dbg::Log(m); }, "saved", "<color=#FFFFFF>saved</color>",
         LogType::Log},
        {"Log of nothing", [](const std::string& m) { Dbg::Log(m); }, "", "<color=#FFFFFF></color>",
         LogType::Log},
        {"LogWarning", [](const std::string& m) { Dbg::LogWarning(m); }, "careful",
         "<color=#FFEB04>careful</color>", LogType::Warning},
        {"LogError", [](const std::string& m) { Dbg::LogError(m); }, "broken",
         "<color=#FF0000>broken</color>", LogType::Error},
        {"LogYellow", [](const std::string& m) { Dbg::LogYellow(m); }, "y",
         "<color=#FFEB04>y</color>", LogType::Log},
        {"LogGreen", [](const std::string& m) { Dbg::LogGreen(m); }, "g",
         "<color=#00FF00>g</color>", LogType::Log},
        {"LogCyan", [](const std::string& m) { Dbg::LogCyan(m); }, "c", "<color=#00FFFF>c</color>",
         LogType::Log},
        {"LogMagenta", [](const std::string& m) { Dbg::LogMagenta(m); }, "m",
         "<color=#FF00FF>m</color>", LogType::Log},
        {"markup inside is kept", [](const std::string& m) { Dbg::Log(m); },
         "<color=#00FF00>x</color>", "<color=#FFFFFF><color=#00FF00>x</color></color>",
         LogType::Log},
        {"own colour, rounded and limited",
         [](const std::string& m) {
             // Channels are limited to 0..1, scaled by 255 and rounded: 0.5 gives 127.5, so 80;
             // 1.2 gives FF; -0.1 gives 00. The alpha of 0 leaves no trace in the tag.
             Dbg::LogWarning(m, engine::Color{0.5f, 1.2f, -0.1f, 0.0f});
         },
         "c", "<color=#80FF00>c</color>", LogType::Warning},
        {"own colour, error",
         [](const std::string& m) {
             // 0.1 gives 25.5 and so 1A, 0.2 gives 51 or 33, and 0.3 gives 76.5 and so 4D.
             Dbg::LogError(m, {0.1f, 0.2f, 0.3f});
         },
         "c", "<color=#1A334D>c</color>", LogType::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture per case keeps earlier lines out, so the size check below means one line
        // per call.
        engine::LogCapture log;
        c.log(c.message);
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].message, c.line);
        EXPECT_EQ(log.entries()[0].type, c.type);
    }
}

}  // namespace

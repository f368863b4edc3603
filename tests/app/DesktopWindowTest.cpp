// The desktop program in a real window on a virtual X screen: what a player sees after the
// start tap, the code it ends with, and its standard descriptors.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "DescriptorProbe.h"
#include "engine/EngineTestSupport.h"
#include "engine/Json.h"

#ifndef TA_TEST_DESKTOP
#define TA_TEST_DESKTOP "desktop"
#endif

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

// A 24-bit bottom-up BMP as the desktop program writes it, rows top down here.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    const Rgb& At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

std::uint32_t Read32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

bool ReadBmp(const fs::path& path, Picture& picture) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0 || bytes[28] != 24)
        return false;
    const std::uint32_t offset = Read32(bytes, 10);
    picture.width = static_cast<int>(Read32(bytes, 18));
    picture.height = static_cast<int>(Read32(bytes, 22));
    const std::size_t row = (static_cast<std::size_t>(picture.width) * 3 + 3) & ~std::size_t{3};
    if (picture.width <= 0 || picture.height <= 0 ||
        bytes.size() < offset + row * static_cast<std::size_t>(picture.height))
        return false;
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        const std::size_t start = offset + row * static_cast<std::size_t>(picture.height - 1 - y);
        for (int x = 0; x < picture.width; ++x) {
            const std::size_t at = start + static_cast<std::size_t>(x) * 3;
            picture.pixels[static_cast<std::size_t>(y) * picture.width + x] = {
                static_cast<unsigned char>(bytes[at + 2]),
                static_cast<unsigned char>(bytes[at + 1]), static_cast<unsigned char>(bytes[at])};
        }
    }
    return true;
}

bool Installed(const char* command) {
    return std::system(("command -v " + std::string(command) + " >/dev/null 2>&1").c_str()) == 0;
}

// xvfb-run cannot start a server without xauth.
#define SKIP_WITHOUT_XVFB()                                                                     \
    if (!Installed("xvfb-run") || !Installed("xauth"))                                          \
    GTEST_SKIP() << "xvfb-run or xauth is not installed (xvfb, xauth): the desktop program is " \
                    "not run in a window"

// `command` on a virtual X screen, ended by force after two minutes. Each test process
// looks for a free display from a number of its own, so that tests run side by side do not
// race for one. The server does not reset when the program leaves: a reset signals xvfb-run,
// which can break its clean-up and change the exit code. Under the address sanitizer the
// program's run is not leak-checked: the sound and window libraries keep memory to the end.
std::string OnVirtualScreen(const std::string& command) {
    return "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
           "timeout -s KILL 120 xvfb-run -a -n " +
           std::to_string(100 + ::getpid() % 800) + " -s '-screen 0 600x1000x24 -noreset' " +
           command;
}

bool Contains(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DesktopWindowTest, AfterTheStartTapTheFrameShowsTheGameAndTheEnemyCounter) {
    SKIP_WITHOUT_XVFB();
    const fs::path dir =
        fs::temp_directory_path() /
        ("touch-arena-window-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(dir);
    const fs::path shot = dir / "shot.bmp";
    // The start button is at (540, 460) of the 1080 x 1920 screen; the level is on by frame 150.
    // Under the address sanitizer the program's run is not leak-checked: the sound and
    // window libraries keep memory to the end.
    const std::string command =
        "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
        "timeout 120 xvfb-run -a -s '-screen 0 600x1000x24' '" +
        std::string(TA_TEST_DESKTOP) + "' --frames 150 --tap 540,460,60 --screenshot '" +
        shot.string() + "' --data-dir '" + (dir / "data").string() + "' > '" +
        (dir / "out.log").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream logFile(dir / "out.log");
    const std::string log{std::istreambuf_iterator<char>(logFile),
                          std::istreambuf_iterator<char>()};
    ASSERT_EQ(status, 0) << log;
    Picture picture;
    ASSERT_TRUE(ReadBmp(shot, picture)) << log;
    ASSERT_EQ(picture.width, 540);
    ASSERT_EQ(picture.height, 960);

    // Not blank: besides the ground's colour, its grid, the boxes and the user interface
    // (the grid alone is about 5% of the window).
    std::map<int, std::size_t> colours;
    for (const Rgb& p : picture.pixels)
        ++colours[p.r << 16 | p.g << 8 | p.b];
    std::size_t mostCommon = 0;
    for (const auto& [colour, count] : colours)
        mostCommon = std::max(mostCommon, count);
    EXPECT_GE(colours.size(), 5u);
    EXPECT_GT(picture.pixels.size() - mostCommon, picture.pixels.size() / 20);

    // The counter's box: 400 x 120 at the top centre, 60 below the edge of the 1080 x 1920
    // screen, so (170, 30) to (370, 90) in the half-size window; its text is white.
    int inkLeft = 540;
    int inkRight = -1;
    int inkTop = 960;
    int inkBottom = -1;
    int ink = 0;
    for (int y = 30; y < 90; ++y) {
        for (int x = 170; x < 370; ++x) {
            const Rgb& p = picture.At(x, y);
            if (p.r < 235 || p.g < 235 || p.b < 235)
                continue;
            ++ink;
            inkLeft = std::min(inkLeft, x);
            inkRight = std::max(inkRight, x);
            inkTop = std::min(inkTop, y);
            inkBottom = std::max(inkBottom, y);
        }
    }
    // "0/3" at a 64 font size, a 32 pixel em in the window, centred in the box: the slash
    // reaches from below the baseline to above the digits, about 0.8 of the em.
    ASSERT_GT(ink, 60) << "no text where the enemy counter is";
    EXPECT_NEAR((inkLeft + inkRight) / 2.0, 270.0, 6.0);
    EXPECT_NEAR(inkBottom - inkTop + 1, 26, 5);
    EXPECT_GT(inkRight - inkLeft + 1, 30);
    fs::remove_all(dir);
}

// Each way the program ends, as a shell script run on the virtual screen: DESKTOP, OPTIONS
// (more options, no spaces within one), DATA and LOG are set, the program's output goes to
// LOG, and the script exits with its code.
struct Ending {
    const char* name;
    const char* script;
    bool needsXdotool;
};

// Waits for the first pass's data load, which has tried the first save.
#define TA_AFTER_START "until grep -q LoadDataSystem \"$LOG\"; do sleep 0.1; done\n"

const Ending kEndings[] = {
    {"--frames", "\"$DESKTOP\" $OPTIONS --frames 30 --data-dir \"$DATA\" > \"$LOG\" 2>&1\n", false},
    // SDL turns a closed window and a SIGTERM alike into its quit event.
    {"the quit event",
     "\"$DESKTOP\" $OPTIONS --data-dir \"$DATA\" > \"$LOG\" 2>&1 &\n"
     "p=$!\n" TA_AFTER_START "kill -TERM $p\n"
     "wait $p\n",
     false},
    // Typed until it lands: text sent before the console's field has focus is dropped.
    {"the console's quit",
     "\"$DESKTOP\" $OPTIONS --data-dir \"$DATA\" > \"$LOG\" 2>&1 &\n"
     "p=$!\n"
     "w=$(xdotool search --sync --name 'Touch Arena' | head -n 1)\n" TA_AFTER_START
     "xdotool key --window \"$w\" grave\n"
     "for i in $(seq 60); do\n"
     "  sleep 1; kill -0 $p 2>/dev/null || break\n"
     "  xdotool type --window \"$w\" quit; xdotool key --window \"$w\" Return\n"
     "done\n"
     "wait $p\n",
     true},
};

struct Ended {
    int exitCode = -1;
    std::string log;
};

Ended EndTheProgram(const Ending& ending, const fs::path& dir, const fs::path& data,
                    const std::string& extraOptions = "") {
    const fs::path script = dir / "end.sh";
    // A script that waits for a line must not find it in an earlier run's log.
    fs::remove(dir / "out.log");
    std::ofstream(script) << "DESKTOP='" << TA_TEST_DESKTOP << "'\nOPTIONS='" << extraOptions
                          << "'\nDATA='" << data.string() << "'\nLOG='"
                          << (dir / "out.log").string() << "'\n"
                          << ending.script;
    const int status = std::system(
        (OnVirtualScreen("sh '" + script.string() + "'") + " > /dev/null 2>&1").c_str());
    return {testsupport::ExitCodeOf(status), ReadFile(dir / "out.log")};
}

TEST(DesktopWindowTest, ProgressThatCannotBeSavedEndsWithCodeFourHoweverTheProgramEnds) {
    SKIP_WITHOUT_XVFB();
    const bool xdotool = Installed("xdotool");
    for (const Ending& ending : kEndings) {
        SCOPED_TRACE(ending.name);
        if (ending.needsXdotool && !xdotool) {
            std::fprintf(stderr, "xdotool is not installed: the console's quit is not typed\n");
            continue;
        }
        // The data folder is a regular file: nothing can be created in it.
        const enginetest::TempDir dir;
        dir.Write("not-a-dir", "x");
        const Ended run = EndTheProgram(ending, dir.path(), dir.path() / "not-a-dir");
        EXPECT_EQ(run.exitCode, 4) << run.log;
        EXPECT_TRUE(Contains(run.log, "Error: PlayerPrefs: cannot create ")) << run.log;
        EXPECT_TRUE(Contains(run.log, "desktop: the progress could not be saved to " +
                                          (dir.path() / "not-a-dir/prefs.json").string() + "\n"))
            << run.log;

        // Saved, the same ending is a success.
        const Ended saved = EndTheProgram(ending, dir.path(), dir.path() / "data");
        EXPECT_EQ(saved.exitCode, 0) << saved.log;
        EXPECT_FALSE(Contains(saved.log, "could not be saved")) << saved.log;
    }
}

TEST(DesktopWindowTest, AnUnreadablePrefsFileEndsWithCodeFourAndAFailedScreenshotWithOne) {
    SKIP_WITHOUT_XVFB();
    const enginetest::TempDir dir;
    // A directory where prefs.json should be: left alone, never written.
    fs::create_directories(dir.path() / "data/prefs.json/inside");
    const Ended unreadable = EndTheProgram(kEndings[0], dir.path(), dir.path() / "data");
    EXPECT_EQ(unreadable.exitCode, 4) << unreadable.log;
    EXPECT_TRUE(Contains(unreadable.log, "(not a regular file)")) << unreadable.log;
    EXPECT_TRUE(fs::is_directory(dir.path() / "data/prefs.json/inside"));

    // The screenshot's failure ends the run as a failure, the unsaved progress still said.
    const Ended shot =
        EndTheProgram(kEndings[0], dir.path(), dir.path() / "data",
                      "--screenshot " + (dir.path() / "no/such/dir/shot.bmp").string());
    EXPECT_EQ(shot.exitCode, 1) << shot.log;
    EXPECT_TRUE(Contains(shot.log, "desktop: screenshot: ")) << shot.log;
    EXPECT_TRUE(Contains(shot.log, "desktop: the progress could not be saved")) << shot.log;
}

TEST(DesktopWindowTest, RefusedOptionsEndWithCodeTwoBeforeAWindowOpens) {
    // Without --frames the window stays until it is closed, so no count of frames is 0.
    for (const char* arguments : {"--frames 0", "--frames -1", "--screenshot", "--tap 1,2"}) {
        SCOPED_TRACE(arguments);
        const enginetest::TempDir dir;
        const std::string command = "DISPLAY= '" + std::string(TA_TEST_DESKTOP) + "' " + arguments +
                                    " > '" + (dir.path() / "out.log").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        const std::string log = ReadFile(dir.path() / "out.log");
        EXPECT_EQ(testsupport::ExitCodeOf(status), 2) << log;
        EXPECT_TRUE(Contains(log, "usage: desktop")) << log;
        EXPECT_FALSE(Contains(log, "cannot open a window")) << log;
    }
}

TEST(DesktopWindowTest, AClosedStandardDescriptorIsOpenedOnDevNullAndTheRunGoesOnAsUsual) {
    SKIP_WITHOUT_XVFB();
    // Closed, descriptor 1 went to the display's connection, and the log lines into its
    // stream, which hung the program.
    for (const int fd : {0, 1, 2}) {
        SCOPED_TRACE("descriptor " + std::to_string(fd) + " closed");
        const enginetest::TempDir dir;
        const fs::path log = dir.path() / "out.log";
        const std::string program = std::string("\"") + TA_TEST_DESKTOP +
                                    "\" --frames 120 --data-dir \"" +
                                    (dir.path() / "data").string() + "\"";
        const testsupport::DescriptorWatch watch = testsupport::WatchClosedDescriptor(
            fd, program, dir.path() / "pid",
            [&log](const std::string& inner) {
                return OnVirtualScreen(inner) + " > '" + log.string() + "' 2>&1";
            },
            std::chrono::seconds(120));
        const std::string output = ReadFile(log);
        EXPECT_TRUE(watch.sawDevNull) << "last seen on '" << watch.lastSeen << "'\n" << output;
        EXPECT_EQ(testsupport::ExitCodeOf(watch.status), 0) << output;
        const std::string saved = dir.Read("data/prefs.json");
        const std::optional<engine::Json> prefs = engine::Json::Parse(saved);
        ASSERT_TRUE(prefs && prefs->isObject()) << saved;
        EXPECT_NE(prefs->Find("playerData"), nullptr) << saved;
    }
}

}  // namespace

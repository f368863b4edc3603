// A long play: the autoplay driver wins N levels in one process, as a player who never
// quits would, and every 100 levels a line gives the resident memory and the frame times of
// those levels. Growth of memory or frame time over the run is what it looks for.
//
//   soak [--levels 2000] [--every 100] [--assets DIR] [--seed N]
//
// Saved data goes to a fresh folder that is removed at the end. Exits 1 when the game does
// not start or a level is lost for good.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "ProcessMemory.h"
#include "autoplay/Autoplay.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "shared/GameOptions.h"
#include "shared/GameStartUp.h"

#ifndef TA_DEFAULT_ASSETS
#define TA_DEFAULT_ASSETS "assets"
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void Usage() {
    std::fprintf(stderr, "usage: soak [--levels N] [--every N] [--assets DIR] [--seed N]\n");
}

void Refuse(const std::string& error) {
    std::fprintf(stderr, "soak: %s\n", error.c_str());
    Usage();
}

}  // namespace

int main(int argc, char** argv) {
    int levels = 2000;
    int every = 100;
    int seed = 0;
    fs::path assets = TA_DEFAULT_ASSETS;
    std::string error;
    const int most = std::numeric_limits<int>::max();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--levels" && hasValue) {
            if (!app::ParseInt(arg, argv[++i], 1, most, levels, error))
                return Refuse(error), 2;
        } else if (arg == "--every" && hasValue) {
            if (!app::ParseInt(arg, argv[++i], 1, most, every, error))
                return Refuse(error), 2;
        } else if (arg == "--seed" && hasValue) {
            if (!app::ParseInt(arg, argv[++i], std::numeric_limits<int>::min(), most, seed,
                               error))
                return Refuse(error), 2;
        } else if (arg == "--assets" && hasValue) {
            assets = argv[++i];
        } else {
            Usage();
            return 2;
        }
    }

    const fs::path data = fs::temp_directory_path() / ("soak_" + std::to_string(::getpid()));
    fs::remove_all(data);
    int errors = 0;
    auto counter = engine::Debug::messageReceived().Connect(
        [&errors](const std::string& message, engine::LogType type) {
            if (type != engine::LogType::Log && errors++ < 5)
                std::fprintf(stderr, "%s\n", engine::Debug::FormatLine(message, type).c_str());
        });
    (void)counter;

    int exitCode = 0;
    {
        engine::EngineOptions options;
        options.resourceRoot = assets;
        options.dataDirectory = data;
        options.seed = seed;
        engine::Engine engine(options);
        if (std::string error; !app::StartGame(engine, "Scenes/Main", error)) {
            std::fprintf(stderr, "soak: %s\n", error.c_str());
            return 1;
        }
        const double startMiB = ResidentMiB();
        std::printf("soak: %d levels, rss at start %.1f MiB\n", levels, startMiB);

        app::Autoplay autoplay(engine, app::AutoplayGoal::Win, levels);
        int won = 0;
        autoplay.onResult = [&won](const app::LevelResult& result) { won += result.won ? 1 : 0; };
        std::vector<double> frameMs;  // of the levels since the last report
        int reported = 0;
        const auto started = Clock::now();
        // Far more frames than the levels need: a run that gets nowhere still ends.
        const long frameCap = 36000L * levels;
        for (long frame = 0; frame < frameCap && !autoplay.finished(); ++frame) {
            autoplay.BeforeFrame();
            const auto before = Clock::now();
            engine.RunFrame();
            frameMs.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - before).count());
            if (won >= reported + every || (autoplay.finished() && won > reported)) {
                std::sort(frameMs.begin(), frameMs.end());
                double sum = 0;
                for (double ms : frameMs)
                    sum += ms;
                const auto at = [&frameMs](double p) {
                    return frameMs[static_cast<std::size_t>(p * (frameMs.size() - 1) + 0.5)];
                };
                std::printf(
                    "levels %d: rss %.1f MiB, frame mean %.3f ms, p99 %.3f ms, max %.3f ms"
                    " (%zu frames)\n",
                    won, ResidentMiB(), sum / frameMs.size(), at(0.99), frameMs.back(),
                    frameMs.size());
                std::fflush(stdout);
                frameMs.clear();
                reported = won;
            }
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        std::printf("soak: %d levels won in %.0f s, rss %.1f MiB at start, %.1f MiB at the end\n",
                    won, seconds, startMiB, ResidentMiB());
        if (won < levels) {
            std::fprintf(stderr, "soak: only %d of %d levels won\n", won, levels);
            exitCode = 1;
        }
    }
    std::error_code ignored;
    fs::remove_all(data, ignored);
    return exitCode;
}

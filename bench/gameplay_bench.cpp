// Gameplay under load: a level is played by the autoplay driver for a fixed number of
// frames while the time of each pass is taken apart: the gameplay group, the event groups,
// the physics step and the whole frame. Prints median and 99th percentile per part, and
// the peak memory of the process.
//
//   gameplay_bench [--level Levels/Benchmark] [--frames 1800] [--assets DIR]
//
// The level is loaded as the only entry of the level list, on a copy of the content.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Core/GameCore.h"
#include "Game/GameSystems.h"
#include "GameTypes.h"
#include "Generated/Advertisement/AdvertisementEventSystems.h"
#include "Generated/Analytic/AnalyticEventSystems.h"
#include "Generated/Contexts.h"
#include "Generated/Game/GameEventSystems.h"
#include "Generated/InAppPurchase/InAppPurchaseEventSystems.h"
#include "Generated/Input/InputEventSystems.h"
#include "Generated/State/StateEventSystems.h"
#include "Generated/Ui/UiEventSystems.h"
#include "autoplay/Autoplay.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Prefab.h"
#include "engine/Resources.h"
#include "engine/Scene.h"

#ifndef TA_DEFAULT_ASSETS
#define TA_DEFAULT_ASSETS "assets"
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Series {
    std::vector<double> ms;
    void Add(std::chrono::nanoseconds t) { ms.push_back(t.count() / 1e6); }
    double Percentile(double p) const {
        if (ms.empty())
            return 0;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t i =
            std::min(sorted.size() - 1, static_cast<std::size_t>(p * (sorted.size() - 1) + 0.5));
        return sorted[i];
    }
};

void Usage() {
    std::fprintf(stderr, "usage: gameplay_bench [--level PATH] [--frames N] [--assets DIR]\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string level = "Levels/Benchmark";
    int frames = 1800;
    fs::path assets = TA_DEFAULT_ASSETS;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--level" && i + 1 < argc) {
            level = argv[++i];
        } else if (arg == "--frames" && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
            if (frames < 1) {
                Usage();
                return 2;
            }
        } else if (arg == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else {
            Usage();
            return 2;
        }
    }

    // A copy of the content whose level list holds only the level to measure.
    const fs::path work =
        fs::temp_directory_path() / ("gameplay_bench_" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy(assets, work / "assets", fs::copy_options::recursive);
    {
        std::ofstream list(work / "assets" / "Configs" / "GameLevelsConfig.json");
        list << R"({"type": "GameLevelsConfig", "fields": {"gameLevels": [)"
             << R"({"levelSchema": {"asset": ")" << level << R"("}, "reusable": true}]}})";
    }

    int errors = 0;
    auto counter = engine::Debug::messageReceived().Connect(
        [&errors](const std::string& message, engine::LogType type) {
            if (type != engine::LogType::Log && errors++ < 5)
                std::fprintf(stderr, "%s\n", engine::Debug::FormatLine(message, type).c_str());
        });
    (void)counter;

    Series frame, gameplay, events, physics;
    std::size_t enemies = 0;
    {
        engine::EngineOptions options;
        options.resourceRoot = work / "assets";
        options.dataDirectory = work / "data";
        engine::Engine engine(options);
        RegisterGameTypes(engine.types());
        auto scene = engine::Resources::Load<engine::Prefab>("Scenes/Main");
        if (!scene) {
            std::fprintf(stderr, "gameplay_bench: no Scenes/Main under %s\n", assets.c_str());
            return 1;
        }
        engine.scene().Load(*scene);
        auto* core = engine.scene().FindObjectOfType<Core::GameCore>();
        if (core == nullptr || !core->startupError().empty()) {
            std::fprintf(stderr, "gameplay_bench: start-up failed\n");
            return 1;
        }

        // The gameplay group and the generated event groups, by name.
        ecs::Systems& root = *core->systems();
        std::map<const ecs::ISystem*, std::string> names;
        for (const auto& child : root.children()) {
            const ecs::ISystem* system = child.get();
            if (dynamic_cast<const GameSystems*>(system) != nullptr)
                names[system] = "GameSystems";
            else if (dynamic_cast<const AdvertisementEventSystems*>(system) != nullptr ||
                     dynamic_cast<const AnalyticEventSystems*>(system) != nullptr ||
                     dynamic_cast<const InAppPurchaseEventSystems*>(system) != nullptr ||
                     dynamic_cast<const GameEventSystems*>(system) != nullptr ||
                     dynamic_cast<const InputEventSystems*>(system) != nullptr ||
                     dynamic_cast<const StateEventSystems*>(system) != nullptr ||
                     dynamic_cast<const UiEventSystems*>(system) != nullptr)
                names[system] = "EventSystems";
        }
        std::chrono::nanoseconds gameplayThisPass{0}, eventsThisPass{0};
        root.stepObserver(
            [&](const ecs::ISystem& child, ecs::Systems::Step, std::chrono::nanoseconds spent) {
                const auto it = names.find(&child);
                if (it == names.end())
                    return;
                if (it->second == "GameSystems")
                    gameplayThisPass += spent;
                else
                    eventsThisPass += spent;
            });

        app::Autoplay autoplay(engine, app::AutoplayGoal::Win, 1000000);
        // Into play first: the menu, the level build, the start button.
        for (int i = 0; i < 600 && autoplay.state() != "Game"; ++i) {
            autoplay.BeforeFrame();
            engine.RunFrame();
        }
        if (autoplay.state() != "Game") {
            std::fprintf(stderr, "gameplay_bench: the level did not start\n");
            return 1;
        }
        enemies = Contexts::sharedInstance()->game().GetGroup(GameMatcher::Enemy()).count();
        for (int i = 0; i < frames; ++i) {
            gameplayThisPass = eventsThisPass = std::chrono::nanoseconds{0};
            autoplay.BeforeFrame();
            const auto start = Clock::now();
            engine.RunFrame();
            frame.Add(Clock::now() - start);
            gameplay.Add(gameplayThisPass);
            events.Add(eventsThisPass);
            physics.Add(engine.lastPhysicsStep());
        }
        root.stepObserver({});
    }
    fs::remove_all(work);

    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("level %s, %zu enemies, %d frames\n", level.c_str(), enemies, frames);
    std::printf("%-22s %10s %10s\n", "part of a frame", "median ms", "p99 ms");
    const auto row = [](const char* name, const Series& s) {
        std::printf("%-22s %10.3f %10.3f\n", name, s.Percentile(0.5), s.Percentile(0.99));
    };
    row("GameSystems", gameplay);
    row("event groups", events);
    row("physics step", physics);
    row("whole frame", frame);
    std::printf("peak memory %.1f MiB\n", usage.ru_maxrss / 1024.0);
    if (errors > 0)
        std::printf("%d warnings or errors were logged\n", errors);
    return 0;
}

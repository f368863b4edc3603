// Gameplay under load: a level is played by the autoplay driver for a fixed number of
// frames while the time of each pass is taken apart: the gameplay group, the event groups,
// the physics step, the other behaviours' updates, the rest of the frame's phases and the
// whole frame. Prints median and 99th percentile per part, the heap allocations made inside
// the measured frames and the peak memory of the process.
//
//   gameplay_bench [--level Levels/Benchmark] [--frames 1800] [--assets DIR] [--trace]
//   gameplay_bench --scaling DIR [--frames N] [--trace]
//
// --trace also prints what the play did, to compare two builds: every level result and, every
// 100 frames, a hash of every enemy's position and death (times vary, these must not).
//
// The level is loaded as the only entry of the level list, on a copy of the content.
// --scaling plays every level of DIR/Levels (as tools/make_levels.py --enemies writes them),
// smallest first, on a copy of the content with DIR laid over it, and prints one row per
// level with each part's median and its growth from the row before.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Core/Configs/ConfigsCatalogsManager.h"
#include "Core/GameCore.h"
#include "Core/UI/UIScreen.h"
#include "CountingAllocator.h"
#include "Game/GameSystems.h"
#include "Game/GameplayHelpers.h"
#include "GameTypes.h"
#include "Generated/Advertisement/AdvertisementEventSystems.h"
#include "Generated/Analytic/AnalyticEventSystems.h"
#include "Generated/Contexts.h"
#include "Generated/Game/GameEventSystems.h"
#include "Generated/InAppPurchase/InAppPurchaseEventSystems.h"
#include "Generated/Input/InputEventSystems.h"
#include "Generated/State/StateEventSystems.h"
#include "Generated/Ui/UiEventSystems.h"
#include "ProcessMemory.h"
#include "autoplay/Autoplay.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Prefab.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "shared/GameOptions.h"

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

// The parts of a frame, in the order they are printed.
enum Part { kGameSystems, kEvents, kPhysics, kUpdates, kOther, kRest, kWhole, kParts };
const char* const kPartNames[kParts] = {"GameSystems",   "event groups", "physics step",
                                        "other updates", "other phases", "unaccounted",
                                        "whole frame"};

struct Result {
    std::string level;
    std::size_t enemies = 0;
    int frames = 0;
    Series parts[kParts];
    long allocations = 0;
    long lateAllocations = 0;  // in the second half of the frames, the steady state
    std::vector<long> latePerFrame;
    long maxAllocationsInAFrame = 0;
    int framesWithAllocations = 0;
    double rssMiB = 0;  // resident at the end of play
};

void Usage() {
    std::fprintf(stderr,
                 "usage: gameplay_bench [--level PATH] [--frames N] [--assets DIR] [--trace]\n"
                 "       gameplay_bench --scaling DIR [--frames N] [--assets DIR] [--trace]\n");
}

bool tracing = false;

// FNV-1a over the bits of every enemy's position and its death, in the group's order.
std::uint64_t EnemyStateHash() {
    std::uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash = (hash ^ bytes[i]) * 1099511628211ull;
        }
    };
    for (GameEntity* enemy :
         Contexts::sharedInstance()->game().GetGroup(GameMatcher::Enemy()).GetEntities()) {
        const engine::Transform* at = TransformOf(*enemy);
        const engine::Vector3 p = at != nullptr ? at->position() : engine::Vector3{};
        float xyz[3] = {p.x, p.y, p.z};
        mix(xyz, sizeof xyz);
        const bool dead = enemy->hasUnitDead() && enemy->unitDead().value;
        mix(&dead, sizeof dead);
    }
    return hash;
}

// Plays `level` for `frames` frames on a copy of `assets` (with `overlay` laid over it).
std::optional<Result> Measure(const std::string& level, int frames, const fs::path& assets,
                              const fs::path& overlay) {
    const fs::path work =
        fs::temp_directory_path() / ("gameplay_bench_" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy(assets, work / "assets", fs::copy_options::recursive);
    if (!overlay.empty())
        fs::copy(overlay, work / "assets",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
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

    // Each level starts from a fresh game, as a new process would.
    Contexts::sharedInstance(nullptr);
    Core::Configs::ConfigsCatalogsManager::Reset();
    Core::UI::UIScreen::ResetCurrentOpenScreen();

    Result result;
    result.level = level;
    result.frames = frames;
    bool ok = true;
    {
        engine::EngineOptions options;
        options.resourceRoot = work / "assets";
        options.dataDirectory = work / "data";
        engine::Engine engine(options);
        RegisterGameTypes(engine.types());
        auto scene = engine::Resources::Load<engine::Prefab>("Scenes/Main");
        if (!scene) {
            std::fprintf(stderr, "gameplay_bench: no Scenes/Main under %s\n", assets.c_str());
            return std::nullopt;
        }
        engine.scene().Load(*scene);
        auto* core = engine.scene().FindObjectOfType<Core::GameCore>();
        if (core == nullptr || !core->startupError().empty()) {
            std::fprintf(stderr, "gameplay_bench: start-up failed\n");
            return std::nullopt;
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
        if (tracing)
            autoplay.onResult = [&level](const app::LevelResult& r) {
                std::printf("trace %s: %s\n", level.c_str(), app::ResultLine(r).c_str());
            };
        // Into play first: the menu, the level build, the start button.
        for (int i = 0; i < 600 && autoplay.state() != "Game"; ++i) {
            autoplay.BeforeFrame();
            engine.RunFrame();
        }
        if (autoplay.state() != "Game") {
            std::fprintf(stderr, "gameplay_bench: the level did not start\n");
            ok = false;
        }
        result.enemies = Contexts::sharedInstance()->game().GetGroup(GameMatcher::Enemy()).count();
        for (int i = 0; ok && i < frames; ++i) {
            gameplayThisPass = eventsThisPass = std::chrono::nanoseconds{0};
            autoplay.BeforeFrame();
            // Only the frame itself counts: the driver's look-ups are not the game's.
            counting_allocator::allocations = 0;
            counting_allocator::counting = true;
            const auto start = Clock::now();
            engine.RunFrame();
            const auto whole = Clock::now() - start;
            counting_allocator::counting = false;
            const long allocated = counting_allocator::allocations;
            result.allocations += allocated;
            if (i >= frames / 2) {
                result.lateAllocations += allocated;
                result.latePerFrame.push_back(allocated);
            }
            result.maxAllocationsInAFrame = std::max(result.maxAllocationsInAFrame, allocated);
            result.framesWithAllocations += allocated > 0 ? 1 : 0;

            const engine::Engine::FrameTimes& t = engine.lastFrame();
            const auto other = t.start + t.input + t.routines + t.free + t.gui;
            const auto updates = t.updates - gameplayThisPass - eventsThisPass;
            result.parts[kGameSystems].Add(gameplayThisPass);
            result.parts[kEvents].Add(eventsThisPass);
            result.parts[kPhysics].Add(t.physics);
            result.parts[kUpdates].Add(updates);
            result.parts[kOther].Add(other);
            result.parts[kRest].Add(whole - t.physics - t.updates - other);
            result.parts[kWhole].Add(whole);
            if (tracing && (i + 1) % 100 == 0)
                std::printf("trace %s: frame %d, %zu enemies, state %016llx\n", level.c_str(),
                            i + 1, result.enemies,
                            static_cast<unsigned long long>(EnemyStateHash()));
        }
        result.rssMiB = ResidentMiB();
        root.stepObserver({});
    }
    fs::remove_all(work);
    if (errors > 0)
        std::printf("%d warnings or errors were logged\n", errors);
    if (!ok)
        return std::nullopt;
    return result;
}

void PrintAllocations(const Result& r) {
    std::printf(
        "heap allocations in the measured frames: %ld (%.2f per frame, at most %ld in "
        "one, %d of %d frames allocated); in the second half %.2f per frame\n",
        r.allocations, static_cast<double>(r.allocations) / r.frames, r.maxAllocationsInAFrame,
        r.framesWithAllocations, r.frames,
        static_cast<double>(r.lateAllocations) / (r.frames - r.frames / 2));
    std::vector<long> late = r.latePerFrame;
    if (late.empty())
        return;
    std::sort(late.begin(), late.end());
    const std::size_t framesWith = static_cast<std::size_t>(
        std::count_if(late.begin(), late.end(), [](long n) { return n > 0; }));
    std::printf(
        "heap allocations per frame in the second half: min %ld, median %ld, max %ld (%zu of "
        "%zu frames allocated)\n",
        late.front(), late[late.size() / 2], late.back(), framesWith, late.size());
}

int Scaling(const fs::path& dir, int frames, const fs::path& assets) {
    // Levels named by their enemy count sort by it once the count is read back.
    std::vector<std::string> levels;
    for (const auto& entry : fs::directory_iterator(dir / "Levels")) {
        if (entry.path().extension() == ".json")
            levels.push_back("Levels/" + entry.path().stem().string());
    }
    std::vector<Result> rows;
    for (const std::string& level : levels) {
        auto result = Measure(level, frames, assets, dir);
        if (!result)
            return 1;
        rows.push_back(std::move(*result));
    }
    std::sort(rows.begin(), rows.end(),
              [](const Result& a, const Result& b) { return a.enemies < b.enemies; });
    std::printf(
        "scaling at constant density, %d frames each: median ms (growth from the row "
        "before)\n",
        frames);
    std::printf("%8s", "enemies");
    for (int p = 0; p < kParts; ++p)
        std::printf(" %20s", kPartNames[p]);
    std::printf(" %16s %10s\n", "ms per 1k enemies", "allocs/fr");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::printf("%8zu", rows[i].enemies);
        for (int p = 0; p < kParts; ++p) {
            const double now = rows[i].parts[p].Percentile(0.5);
            if (i == 0 || p == kRest) {
                std::printf(" %20.3f", now);
            } else {
                const double before = rows[i - 1].parts[p].Percentile(0.5);
                char cell[64];
                std::snprintf(cell, sizeof cell, "%.3f (x%.1f)", now,
                              before > 0 ? now / before : 0.0);
                std::printf(" %20s", cell);
            }
        }
        // Flat when each enemy costs the same however many there are.
        const double perThousand = rows[i].enemies > 0
                                       ? rows[i].parts[kWhole].Percentile(0.5) * 1000.0 /
                                             static_cast<double>(rows[i].enemies)
                                       : 0.0;
        std::printf(" %16.3f %10.2f\n", perThousand,
                    static_cast<double>(rows[i].allocations) / rows[i].frames);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string level = "Levels/Benchmark";
    int frames = 1800;
    fs::path assets = TA_DEFAULT_ASSETS;
    fs::path scaling;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--level" && i + 1 < argc) {
            level = argv[++i];
        } else if (arg == "--frames" && i + 1 < argc) {
            std::string error;
            if (!app::ParseInt(arg, argv[++i], 1, std::numeric_limits<int>::max(), frames, error)) {
                std::fprintf(stderr, "gameplay_bench: %s\n", error.c_str());
                Usage();
                return 2;
            }
        } else if (arg == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else if (arg == "--scaling" && i + 1 < argc) {
            scaling = argv[++i];
        } else if (arg == "--trace") {
            tracing = true;
        } else {
            Usage();
            return 2;
        }
    }
    if (!scaling.empty())
        return Scaling(scaling, frames, assets);

    const auto result = Measure(level, frames, assets, {});
    if (!result)
        return 1;
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("level %s, %zu enemies, %d frames\n", level.c_str(), result->enemies, frames);
    std::printf("%-22s %10s %10s\n", "part of a frame", "median ms", "p99 ms");
    for (int p = 0; p < kParts; ++p) {
        std::printf("%-22s %10.3f %10.3f\n", kPartNames[p], result->parts[p].Percentile(0.5),
                    result->parts[p].Percentile(0.99));
    }
    PrintAllocations(*result);
    std::printf("peak memory %.1f MiB, %.1f MiB resident at the end of play\n",
                usage.ru_maxrss / 1024.0, result->rssMiB);
    return 0;
}

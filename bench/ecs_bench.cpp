// Timings of the entity framework's hot paths. Each case also reports the
// heap allocations it makes per iteration, which must be zero after warm-up
// for replace, reactive runs and event dispatch, and its time per element
// (entity, event, change) divided by the baseline's time per float of a plain
// vector sum, measured in the same run, so that figures compare across runs
// and machines.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Generated/Contexts.h"
#include "ecs/Ecs.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

// Out of line, so that the compiler does not pair an inlined free with the
// allocation it sees and warn about a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    return ::operator new(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

// The game's generated classes share the binary: keep ours out of their way.
namespace {

// A tiny context shaped like the generated ones.
class BenchEntity;

struct IHealthListener {
    virtual ~IHealthListener() = default;
    virtual void OnHealth(BenchEntity& entity, int value) = 0;
};

struct HealthComponent : ecs::IComponent {
    int value = 0;
};
struct HealthListenerComponent : ecs::IComponent {
    std::shared_ptr<std::vector<IHealthListener*>> value;
};
struct NameComponent : ecs::IComponent {
    std::string value;
};
struct PositionComponent : ecs::IComponent {
    float x = 0;
    float y = 0;
};

enum : int { Health, HealthListener, Name, Position, TotalComponents };

const std::vector<std::string> componentNames = {"Health", "HealthListener", "Name", "Position"};
const std::vector<ecs::ComponentType> componentTypes = {
    ecs::ComponentTypeOf<HealthComponent>("Bench.HealthComponent"),
    ecs::ComponentTypeOf<HealthListenerComponent>("Bench.HealthListenerComponent"),
    ecs::ComponentTypeOf<NameComponent>("Bench.NameComponent"),
    ecs::ComponentTypeOf<PositionComponent>("Bench.PositionComponent"),
};

// Accessors written as the generator writes them.
class BenchEntity : public ecs::Entity {
public:
    bool hasHealth() const { return HasAt(Health); }
    HealthComponent& health() const { return ComponentAt<HealthComponent>(Health); }
    void AddHealth(int value) { AddTaken(Health, Make<HealthComponent>(Health, value)); }
    void ReplaceHealth(int value) { ReplaceTaken(Health, Make<HealthComponent>(Health, value)); }
    void RemoveHealth() { RemoveAt(Health); }

    bool hasHealthListener() const { return HasAt(HealthListener); }
    HealthListenerComponent& healthListener() const {
        return ComponentAt<HealthListenerComponent>(HealthListener);
    }
    void AddHealthListener(std::vector<IHealthListener*> listeners) {
        auto* c = TakeComponent<HealthListenerComponent>(HealthListener);
        c->value = std::make_shared<std::vector<IHealthListener*>>(std::move(listeners));
        AddTaken(HealthListener, c);
    }

    void AddName(const char* value) {
        auto* c = TakeComponent<NameComponent>(Name);
        c->value = value;
        AddTaken(Name, c);
    }

    PositionComponent& position() const { return ComponentAt<PositionComponent>(Position); }
    void AddPosition(float x, float y) {
        auto* c = TakeComponent<PositionComponent>(Position);
        c->x = x;
        c->y = y;
        AddTaken(Position, c);
    }

private:
    template <class T>
    T* Make(int index, int value) {
        auto* c = TakeComponent<T>(index);
        c->value = value;
        return c;
    }
};

class BenchContext : public ecs::ContextT<BenchEntity> {
public:
    BenchContext()
        : ecs::ContextT<BenchEntity>(TotalComponents, 0,
                                     ecs::ContextInfo{"Bench", &componentNames, &componentTypes},
                                     &ecs::MakeSafeAERC, &MakeEntity) {}

private:
    static std::unique_ptr<ecs::Entity> MakeEntity() { return std::make_unique<BenchEntity>(); }
};

ecs::Matcher Only(int index) {
    return ecs::AllOf({index});
}

// Counts allocations over the timed loop; call after the warm-up.
class AllocationCounter {
public:
    AllocationCounter() {
        allocations = 0;
        counting = true;
    }
    ~AllocationCounter() { counting = false; }
    void Report(benchmark::State& state) {
        counting = false;
        state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(allocations.load()),
                                                           benchmark::Counter::kAvgIterations);
    }
};

class SumHealth final : public ecs::ReactiveSystem<BenchEntity> {
public:
    explicit SumHealth(BenchContext& ctx) : ReactiveSystem(ctx.CreateCollector(Only(Health))) {}
    long sum = 0;

protected:
    bool Filter(BenchEntity& e) override { return e.hasHealth(); }
    void Execute(const std::vector<BenchEntity*>& entities) override {
        for (BenchEntity* e : entities)
            sum += e->health().value;
    }
};

// Shaped like a generated event system.
class HealthEventSystem final : public ecs::ReactiveSystem<BenchEntity> {
public:
    explicit HealthEventSystem(BenchContext& ctx)
        : ReactiveSystem(ctx.CreateCollector(Only(Health))) {}

protected:
    bool Filter(BenchEntity& e) override { return e.hasHealth() && e.hasHealthListener(); }
    void Execute(const std::vector<BenchEntity*>& entities) override {
        for (BenchEntity* e : entities) {
            auto& component = e->health();
            listenerBuffer_.clear();
            const auto& list = e->healthListener().value;
            if (list)
                listenerBuffer_.insert(listenerBuffer_.end(), list->begin(), list->end());
            for (IHealthListener* listener : listenerBuffer_)
                listener->OnHealth(*e, component.value);
        }
    }

private:
    std::vector<IHealthListener*> listenerBuffer_;
};

struct SinkListener final : IHealthListener {
    int last = 0;
    void OnHealth(BenchEntity&, int value) override {
        last = value;
        benchmark::DoNotOptimize(last);
    }
};

void Run(ecs::IExecuteSystem& system) {
    system.Execute();
}

// How many elements one iteration of a case handles.
void Elements(benchmark::State& state, double n) {
    state.counters["elements"] = n;
}

// Times one round per iteration, after `warmUps` untimed ones (the pools fill and the lists
// reach their size), counting the allocations of the timed ones.
template <class Round>
void TimeRounds(benchmark::State& state, Round&& round, int warmUps) {
    for (int i = 0; i < warmUps; ++i)
        round();
    AllocationCounter counter;
    for (auto _ : state)
        round();
    counter.Report(state);
    Elements(state, 1);
}

// The yardstick: a plain sum over 10,000 floats.
void BM_BaselineSumOfAVectorOf10000Floats(benchmark::State& state) {
    std::vector<float> values(10000);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<float>(i);
    for (auto _ : state) {
        float sum = 0;
        for (float v : values)
            sum += v;
        benchmark::DoNotOptimize(sum);
    }
    Elements(state, 10000);
}
BENCHMARK(BM_BaselineSumOfAVectorOf10000Floats);

void BM_CreateAndDestroyEntityWithThreeComponents(benchmark::State& state) {
    BenchContext ctx;
    auto round = [&ctx] {
        BenchEntity* e = ctx.CreateEntity();
        e->AddHealth(10);
        e->AddPosition(1, 2);
        e->AddName("enemy");
        e->Destroy();
    };
    // After one round the entity and its components come from the pools.
    TimeRounds(state, round, 1);
}
BENCHMARK(BM_CreateAndDestroyEntityWithThreeComponents);

void BM_ReplaceOnWatchedEntity(benchmark::State& state) {
    BenchContext ctx;
    auto& group = ctx.GetGroup(Only(Health));
    auto collector = ctx.CreateCollector(Only(Health));
    BenchEntity* e = ctx.CreateEntity();
    e->AddHealth(0);
    int value = 0;
    auto round = [&] {
        e->ReplaceHealth(++value);
        collector->ClearCollectedEntities();
    };
    TimeRounds(state, round, 3);
    benchmark::DoNotOptimize(group.count());
}
BENCHMARK(BM_ReplaceOnWatchedEntity);

void BM_IterateGroupOf10000(benchmark::State& state) {
    BenchContext ctx;
    for (int i = 0; i < 10000; ++i)
        ctx.CreateEntity()->AddPosition(static_cast<float>(i), 1);
    auto& group = ctx.GetGroup(Only(Position));
    AllocationCounter counter;
    for (auto _ : state) {
        float sum = 0;
        for (BenchEntity* e : group)
            sum += e->position().x;
        benchmark::DoNotOptimize(sum);
    }
    counter.Report(state);
    Elements(state, group.count());
}
BENCHMARK(BM_IterateGroupOf10000);

void BM_ReactiveRunOver1000Gathered(benchmark::State& state) {
    BenchContext ctx;
    SumHealth system(ctx);
    std::vector<BenchEntity*> entities;
    for (int i = 0; i < 1000; ++i) {
        entities.push_back(ctx.CreateEntity());
        entities.back()->AddHealth(i);
    }
    auto gather = [&] {
        for (BenchEntity* e : entities)
            e->ReplaceHealth(e->health().value);
    };
    for (int i = 0; i < 3; ++i) {
        gather();
        Run(system);
    }
    AllocationCounter counter;
    for (auto _ : state) {
        state.PauseTiming();
        gather();
        state.ResumeTiming();
        Run(system);
    }
    counter.Report(state);
    benchmark::DoNotOptimize(system.sum);
    Elements(state, 1000);
}
BENCHMARK(BM_ReactiveRunOver1000Gathered);

void BM_DispatchEventToTwoListeners(benchmark::State& state) {
    BenchContext ctx;
    HealthEventSystem system(ctx);
    SinkListener first, second;
    BenchEntity* e = ctx.CreateEntity();
    e->AddHealthListener({&first, &second});
    e->AddHealth(0);
    int value = 0;
    // One event: the replace that raises it and the event system's run that delivers it.
    auto round = [&] {
        e->ReplaceHealth(++value);
        Run(system);
    };
    TimeRounds(state, round, 3);
}
BENCHMARK(BM_DispatchEventToTwoListeners);

// Every member leaves in the order it entered: each removal must cost the same
// however many are left, so the time per entity stays flat as the group grows.
void BM_RemoveEveryMemberOfAGroup(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    BenchContext ctx;
    auto& group = ctx.GetGroup(Only(Health));
    std::vector<BenchEntity*> entities;
    for (int i = 0; i < n; ++i)
        entities.push_back(ctx.CreateEntity());
    for (auto _ : state) {
        state.PauseTiming();
        for (BenchEntity* e : entities)
            e->AddHealth(1);
        state.ResumeTiming();
        for (BenchEntity* e : entities)
            e->RemoveHealth();
    }
    benchmark::DoNotOptimize(group.count());
    Elements(state, n);
}
BENCHMARK(BM_RemoveEveryMemberOfAGroup)->Arg(1000)->Arg(5000)->Arg(20000);

// The same paths on the game's own Game context (187 indices), with entities shaped like its
// enemies and the groups its systems keep over them.
struct GameWorld {
    std::shared_ptr<Contexts> contexts = std::make_shared<Contexts>();
    GameContext& game = contexts->game();
    ecs::Group<GameEntity>& enemies = game.GetGroup(GameMatcher::Enemy());
    ecs::Group<GameEntity>& living =
        game.GetGroup(GameMatcher::AnyOf({GameMatcher::Enemy()}).NoneOf({GameMatcher::UnitDead()}));
    ecs::Group<GameEntity>& speeds = game.GetGroup(GameMatcher::MaxSpeed());
    int next = 0;

    GameEntity* MakeEnemy() {
        GameEntity* e = game.CreateEntity();
        e->AddHashCode(++next);
        e->isGameLevelCleanup(true);
        e->isEnemy(true);
        e->AddMaxSpeed(3.5f);
        e->AddPosition(engine::Vector3{static_cast<float>(next), 0, 0});
        return e;
    }
};

void BM_GameIterateEnemyGroupOf10000(benchmark::State& state) {
    GameWorld world;
    for (int i = 0; i < 10000; ++i)
        world.MakeEnemy();
    AllocationCounter counter;
    for (auto _ : state) {
        float sum = 0;
        for (GameEntity* e : world.enemies)
            sum += e->position().value.x;
        benchmark::DoNotOptimize(sum);
    }
    counter.Report(state);
    Elements(state, world.enemies.count());
}
BENCHMARK(BM_GameIterateEnemyGroupOf10000);

void BM_GameCreateAndDestroyEnemy(benchmark::State& state) {
    GameWorld world;
    TimeRounds(
        state, [&world] { world.MakeEnemy()->Destroy(); }, 1);
}
BENCHMARK(BM_GameCreateAndDestroyEnemy);

void BM_GameReplaceOnWatchedEnemy(benchmark::State& state) {
    GameWorld world;
    auto collector = world.game.CreateCollector(GameMatcher::Position());
    GameEntity* e = world.MakeEnemy();
    float x = 0;
    auto round = [&] {
        e->ReplacePosition(engine::Vector3{++x, 0, 0});
        collector->ClearCollectedEntities();
    };
    TimeRounds(state, round, 3);
}
BENCHMARK(BM_GameReplaceOnWatchedEnemy);

// Prints beside each case its time per element over the baseline's.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& reports) override {
        std::vector<Run> runs = reports;
        for (Run& run : runs) {
            auto elements = run.counters.find("elements");
            if (elements == run.counters.end())
                continue;
            const double perElement = run.GetAdjustedCPUTime() /
                                      benchmark::GetTimeUnitMultiplier(run.time_unit) /
                                      elements->second.value;
            run.counters.erase(elements);
            const bool isBaseline =
                run.run_name.function_name.find("Baseline") != std::string::npos;
            if (isBaseline)
                baseline_[run.aggregate_name] = perElement;
            auto base = baseline_.find(run.aggregate_name);
            if (base != baseline_.end() && run.aggregate_name != "stddev" &&
                run.aggregate_name != "cv") {
                run.counters["ns/elem"] = perElement * 1e9;
                run.counters["x_baseline"] = perElement / base->second;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    std::map<std::string, double> baseline_;  // per-element seconds, by aggregate
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

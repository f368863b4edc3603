// Builds the world and prints what it holds: the nine contexts in creation
// order, their component counts and their generated event and cleanup groups.
#include <cstdio>
#include <memory>

#include "Generated/Contexts.h"

namespace {

// Counts direct children only; a child that is itself a group of systems counts as one. The cast
// matches the %2d it is printed with.
int CountChildren(const ecs::Systems& systems) { return static_cast<int>(systems.children().size()); }

}  // namespace

int main() {
    auto contexts = Contexts::sharedInstance();
    Contexts& c = *contexts;

    std::printf("World entity model\n");
    for (ecs::Context* context : c.allContexts()) {
        std::printf("  %-14s %3d components\n", context->name().c_str(),
                    context->totalComponents());
    }

    std::printf("Generated groups\n");
    // Each group is a temporary built on the same contexts only to be counted; it is not run here,
    // and it is gone once its printf statement ends. The longest label,
    // AdvertisementCleanupSystems, has 27 characters, so a width of 28 keeps the numbers in one
    // column.
    std::printf("  %-28s %2d systems\n", "AdvertisementEventSystems",
                CountChildren(AdvertisementEventSystems(c)));
    std::printf("  %-28s %2d systems\n", "AdvertisementCleanupSystems",
                CountChildren(AdvertisementCleanupSystems(c)));
    std::printf("  %-28s %2d systems\n", "AnalyticEventSystems", CountChildren(AnalyticEventSystems(c)));
    std::printf("  %-28s %2d systems\n", "AnalyticCleanupSystems",
                CountChildren(AnalyticCleanupSystems(c)));
    // The list is written out by hand, so a newly generated group needs its own line. Audio has
    // only a cleanup line and InAppPurchase only an event line.
    std::printf("  %-28s %2d systems\n", "AudioCleanupSystems", CountChildren(AudioCleanupSystems(c)));
    std::printf("  %-28s %2d systems\n", "GameEventSystems", CountChildren(GameEventSystems(c)));
    std::printf("  %-28s %2d systems\n", "GameCleanupSystems", CountChildren(GameCleanupSystems(c)));
    std::printf("  %-28s %2d systems\n", "InAppPurchaseEventSystems",
                CountChildren(InAppPurchaseEventSystems(c)));
    std::printf("  %-28s %2d systems\n", "InputCleanupSystems", CountChildren(InputCleanupSystems(c)));
    std::printf("  %-28s %2d systems\n", "InputEventSystems", CountChildren(InputEventSystems(c)));
    std::printf("  %-28s %2d systems\n", "StateEventSystems", CountChildren(StateEventSystems(c)));
    std::printf("  %-28s %2d systems\n", "StateCleanupSystems", CountChildren(StateCleanupSystems(c)));
    std::printf("  %-28s %2d systems\n", "UiEventSystems", CountChildren(UiEventSystems(c)));
    std::printf("  %-28s %2d systems\n", "UiCleanupSystems", CountChildren(UiCleanupSystems(c)));

    // The unique accessors create and find their holders.
    c.game().isUserData(true);
    // All three flags must be set before the print below, which dereferences the holders without a
    // null check.
    c.game().isStaticCurrentGame(true);
    c.state().isStaticAppState(true);
    // Each context counts creation indices for itself, so the app state may show the same number
    // as an entity of the game context.
    std::printf("Unique entities: user data %d, current game %d, app state %d\n",
                c.game().userDataEntity()->creationIndex(),
                c.game().currentGameEntity()->creationIndex(),
                c.state().appStateEntity()->creationIndex());
    std::printf("The game itself comes with the application core.\n");
    // No count is compared with an expected one: 0 says only that the world was built and printed.
    return 0;
}

#include "GameTypes.h"

#include "engine/TypeRegistry.h"

// The analytics flow, its adapters, the adapters' configuration bases and their catalog.
void RegisterAnalyticsTypes(engine::TypeRegistry& types) {
    (void)types;
}

#include "GameTypes.h"

#include "engine/TypeRegistry.h"

// The advertisement flow and the ad network adapter.
void RegisterAdvertisementTypes(engine::TypeRegistry& types) {
    (void)types;
}

#include "GameTypes.h"

#include "engine/TypeRegistry.h"

// The in-app purchase flow and the store adapter.
void RegisterInAppPurchasesTypes(engine::TypeRegistry& types) {
    (void)types;
}

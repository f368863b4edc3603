#pragma once

namespace engine {
class TypeRegistry;
}

// Registers every class of the game that asset and scene files may name.
void RegisterGameTypes(engine::TypeRegistry& types);

// Parts of the above, one per area of the gameplay code.
void RegisterGameplayTypes(engine::TypeRegistry& types);
void RegisterTrapTypes(engine::TypeRegistry& types);
// The analytics one registers the adapters' configuration bases, so it comes first.
void RegisterAnalyticsTypes(engine::TypeRegistry& types);
void RegisterAdvertisementTypes(engine::TypeRegistry& types);
void RegisterInAppPurchasesTypes(engine::TypeRegistry& types);
void RegisterDeveloperConsoleTypes(engine::TypeRegistry& types);

#pragma once

namespace engine {
class TypeRegistry;
}

// Registers every class of the game that asset and scene files may name.
void RegisterGameTypes(engine::TypeRegistry& types);

// Parts of the above, one per area of the gameplay code.
void RegisterGameplayTypes(engine::TypeRegistry& types);
void RegisterTrapTypes(engine::TypeRegistry& types);

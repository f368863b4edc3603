#pragma once

namespace engine {
class TypeRegistry;
}

// Registers every class of the game that asset and scene files may name.
void RegisterGameTypes(engine::TypeRegistry& types);

#include "GameTypes.h"

#include "engine/TypeRegistry.h"

// The developer console and the hot keys.
void RegisterDeveloperConsoleTypes(engine::TypeRegistry& types) {
    (void)types;
}

// The content loader over an asset file it has never seen, placed among the game's own
// content. The file is loaded; a template is instantiated, a configs catalog starts the game
// that reads it; then three frames run. Content errors are reported as exceptions or log
// lines, never as a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "Core/Configs/Config.h"
#include "FuzzSupport.h"
#include "engine/Object.h"
#include "game/Core/CoreTestSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    coretest::World world(coretest::World::Assets::Own);
    world.CopyGameAssets();
    world.WriteAsset("Fuzz.json", text);
    try {
        const std::shared_ptr<engine::Object> asset = engine::Resources::Load("Fuzz");
        if (auto prefab = std::dynamic_pointer_cast<engine::Prefab>(asset)) {
            engine::Object::Instantiate(*prefab);
        } else if (std::dynamic_pointer_cast<Core::Configs::ConfigsCatalog>(asset)) {
            world.LoadMain();
        }
        world.Passes(3);
    } catch (const std::exception&) {
        // A content error: the programs report it and stop.
    }
    return 0;
}

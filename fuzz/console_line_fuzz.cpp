// The developer console of the running game taking a typed line it has never seen: the
// game's own commands and variables get whatever words the line holds. Bad words are
// reported in the console, never a crash or a hang; the game goes on for three frames.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Core/DeveloperConsole/Common/Console.h"
#include "FuzzSupport.h"
#include "game/Core/CoreTestSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One typed line: the window's input field takes no line break.
    std::string line(reinterpret_cast<const char*>(data), size);
    if (line.find_first_of("\r\n") != std::string::npos)
        return -1;

    coretest::World world;
    world.LoadMain();
    world.Passes(2);
    using Core::DeveloperConsole::Scripts::Common::Console;
    fuzz::Check(Console::instance() != nullptr && Console::instance()->backend() != nullptr,
                "the game has no console");
    Console::ExecuteLine(line);
    world.Passes(3);
    return 0;
}

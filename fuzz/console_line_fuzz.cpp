// The developer console of the running game taking a typed line it has never seen: the
// game's own commands and variables get whatever words the line holds. Bad words are
// reported (in the console, or as an exception the frame loop logs), never a crash or a
// hang; the game goes on for three frames. One game serves the whole run (a start costs far
// more than a line); a line that breaks it breaks a fresh one too when replayed alone.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "Core/DeveloperConsole/Common/Console.h"
#include "FuzzSupport.h"
#include "game/Core/CoreTestSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One typed line: the window's input field takes no line break.
    std::string line(reinterpret_cast<const char*>(data), size);
    if (line.find_first_of("\r\n") != std::string::npos)
        return -1;

    static coretest::World* world = [] {
        auto* started = new coretest::World;  // lives to the end of the process
        started->LoadMain();
        started->Passes(2);
        return started;
    }();
    using Core::DeveloperConsole::Scripts::Common::Console;
    fuzz::Check(Console::instance() != nullptr && Console::instance()->backend() != nullptr,
                "the game has no console");
    try {
        Console::ExecuteLine(line);
    } catch (const std::exception&) {
        // A value that does not convert throws; in the game the frame loop logs it and the
        // window stays usable.
    }
    world->Passes(3);
    return 0;
}

// The game starting from a saved user-data text it did not write. Whatever the text holds,
// the start reaches the main menu, the data saved then is an object of 32-bit integers, and
// a second start from that saved text restores the same values and saves the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/Json.h"
#include "game/Core/CoreTestSupport.h"

namespace {

struct Values {
    std::vector<std::int32_t> numbers;
    std::string saved;
};

// Starts the game over the stored text, takes the user data once the main menu is up, and
// saves it.
Values Start(const std::string& stored) {
    coretest::World world;
    coretest::World::Store(stored);
    world.LoadMain();
    coretest::Transitions transitions(world.contexts().state());
    world.Passes(2);
    bool mainMenu = false;
    for (const std::string& state : transitions.Take())
        mainMenu = mainMenu || state == "MainMenu";
    fuzz::Check(mainMenu, "the main menu was not reached");

    GameEntity& user = *world.contexts().game().userDataEntity();
    Values values;
    values.numbers = {user.userDataCurrentGameLevel().value, user.userDataGameLevelCount().value,
                      user.userDataMoney().value, user.userDataTotalScore().value};
    user.systemTriggerSaveData(true);
    world.Pass();
    values.saved = coretest::World::Stored();
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Values first = Start(text);

    const auto saved = engine::Json::Parse(first.saved);
    fuzz::Check(saved && saved->isObject(), "the saved user data is not a JSON object");
    for (const auto& [name, value] : saved->members()) {
        fuzz::Check(value.TryGetInt32().has_value(),
                    "the saved member " + name + " is not a 32-bit integer");
    }

    const Values second = Start(first.saved);
    fuzz::Check(second.numbers == first.numbers, "the values changed across a save and reload");
    fuzz::Check(second.saved == first.saved, "the saved text changed across a save and reload");
    return 0;
}

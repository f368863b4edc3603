// The running game loading a saved user-data text it did not write, as it does at start-up.
// Whatever the text holds, the load ends in the main menu, the data saved then is an object
// of 32-bit integers, and loading that saved text again restores the same values and saves
// the same text. One game serves the whole run (a start costs far more than a load); the
// user data is put back to its initial values before every input.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/Json.h"
#include "game/Core/CoreTestSupport.h"

namespace {

struct Game {
    Game() {
        world.LoadMain();
        transitions = std::make_unique<coretest::Transitions>(world.contexts().state());
        world.Passes(2);
    }
    GameEntity& user() { return *world.contexts().game().userDataEntity(); }

    // Loads the stored text from initial values, then saves; the saved text and the values.
    std::vector<std::int32_t> Load(const std::string& stored, std::string& saved) {
        GameEntity& data = user();
        data.ReplaceUserDataCurrentGameLevel(0);
        data.ReplaceUserDataGameLevelCount(0);
        data.ReplaceUserDataMoney(0);
        data.ReplaceUserDataTotalScore(0);
        coretest::World::Store(stored);
        transitions->Take();
        data.systemTriggerLoadData(true);
        world.Passes(2);
        bool mainMenu = false;
        for (const std::string& state : transitions->Take())
            mainMenu = mainMenu || state == "MainMenu";
        fuzz::Check(mainMenu, "the load did not end in the main menu");

        data.systemTriggerSaveData(true);
        world.Pass();
        saved = coretest::World::Stored();
        return {data.userDataCurrentGameLevel().value, data.userDataGameLevelCount().value,
                data.userDataMoney().value, data.userDataTotalScore().value};
    }

    coretest::World world;
    std::unique_ptr<coretest::Transitions> transitions;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Game* game = new Game;  // lives to the end of the process
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::string saved;
    const std::vector<std::int32_t> first = game->Load(text, saved);
    const auto json = engine::Json::Parse(saved);
    fuzz::Check(json && json->isObject(), "the saved user data is not a JSON object");
    for (const auto& [name, value] : json->members()) {
        fuzz::Check(value.TryGetInt32().has_value(),
                    "the saved member " + name + " is not a 32-bit integer");
    }

    std::string savedAgain;
    const std::vector<std::int32_t> second = game->Load(saved, savedAgain);
    fuzz::Check(second == first, "the values changed across a save and reload");
    fuzz::Check(savedAgain == saved, "the saved text changed across a save and reload");
    return 0;
}

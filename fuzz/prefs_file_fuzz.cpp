// The preference store over a prefs.json it did not write. Whatever the file holds, reading
// it neither crashes nor hangs, and after one change the rewritten file reads back with the
// change and with every other value as the store saw it before.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/EngineTestSupport.h"
#include "engine/Json.h"
#include "engine/PlayerPrefs.h"

namespace {

const std::string kMarker = "fuzz.marker";

struct Seen {
    bool has = false;
    std::string text;
    int whole = 0;
    std::uint32_t fraction = 0;  // the float's bits: equal means the same value, NaN too

    bool operator==(const Seen&) const = default;
};

std::vector<Seen> Look(engine::PrefsStore& store, const std::vector<std::string>& keys) {
    std::vector<Seen> seen;
    for (const std::string& key : keys) {
        seen.push_back({store.HasKey(key), store.GetString(key, "-"), store.GetInt(key, -1),
                        std::bit_cast<std::uint32_t>(store.GetFloat(key, -1.0f))});
    }
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    enginetest::TempDir dir;
    dir.Write("prefs.json", text);

    // The keys the file names when it is an object, and the saved data's key.
    std::vector<std::string> keys{"playerData"};
    if (auto json = engine::Json::Parse(text); json && json->isObject()) {
        for (const auto& [name, value] : json->members()) {
            if (name != kMarker)
                keys.push_back(name);
        }
    }

    std::vector<Seen> before;
    {
        engine::PrefsStore store(dir.path());
        before = Look(store, keys);
        store.SetInt(kMarker, 7);
    }
    const std::string written = dir.Read("prefs.json");
    const auto reread = engine::Json::Parse(written);
    fuzz::Check(reread && reread->isObject(), "the rewritten prefs.json is not a JSON object");

    engine::PrefsStore store(dir.path());
    fuzz::Check(store.GetInt(kMarker, 0) == 7, "the change did not survive a reload");
    const std::vector<Seen> after = Look(store, keys);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        fuzz::Check(before[i] == after[i],
                    "the value of '" + keys[i] + "' changed across a save and reload");
    }
    return 0;
}

/*
 * Moves an entity's savable components to and from the player preferences, as one JSON object
 * stored under the entity's data key. Each member pairs a component's full name with a 32-bit
 * integer, so changing a full name cuts the component off from values stored earlier. Loading
 * replaces the components it recognises and reports the outcome through a success or failure
 * trigger on the same entity. Saving writes out the savable components the entity has at that
 * moment.
 */
#include "Core/DataStorage/DataStorageGroupSystems.h"

#include <cstdint>
#include <memory>
#include <optional>

#include "Core/Configs/GameConfigs.h"
#include "Core/DataStorage/ISavableData.h"
#include "Dbg.h"
#include "engine/Debug.h"
#include "engine/Json.h"
#include "engine/PlayerPrefs.h"

namespace Core::DataStorage {

namespace {

// Whether a component is savable shows only in its C++ type, so a throwaway instance is created
// and cast.
bool IsSavable(const ecs::ComponentType& type) {
    std::unique_ptr<ecs::IComponent> probe(type.create());
    return dynamic_cast<ISavableData*>(probe.get()) != nullptr;
}

// Returns -1 for a name that no component carries. The loader uses this to tell a real but unsaved
// component, which gets a warning, from an unknown member, which is skipped silently.
int FindComponent(const std::string& fullName) {
    const auto& types = GameComponentsLookup::componentTypes();
    for (int i = 0; i < GameComponentsLookup::TotalComponents; ++i) {
        if (fullName == types[static_cast<std::size_t>(i)].fullName) return i;
    }
    return -1;
}

// The stored text is used only when it is a JSON object; its members are judged one by one
// when they are applied.
std::optional<engine::Json> ParseStored(const std::string& key, const std::string& text) {
    engine::JsonParseError error;
    std::optional<engine::Json> json = engine::Json::Parse(text, &error);
    if (!json) {
        engine::Debug::LogWarning("LoadDataSystem: the data stored under \"" + key +
                                  "\" is not JSON (" + error.message +
                                  "); the initial values are kept");
        return std::nullopt;
    }
    if (!json->isObject()) {
        engine::Debug::LogWarning("LoadDataSystem: the data stored under \"" + key +
                                  "\" is not a JSON object; the initial values are kept");
        return std::nullopt;
    }
    return json;
}

}  // namespace

LoadDataSystem::LoadDataSystem(GameContext& gameContext, const DebugLogConfig& debugLogConfig)
    : ecs::ReactiveSystem<GameEntity>(gameContext.CreateCollector(GameMatcher::LoadData())),
      _debugLogConfig(debugLogConfig) {
    // Savable components are gathered once, as name and index, so that a load need not create
    // probe objects again.
    const auto& types = GameComponentsLookup::componentTypes();
    for (int i = 0; i < GameComponentsLookup::TotalComponents; ++i) {
        const auto& type = types[static_cast<std::size_t>(i)];
        if (IsSavable(type)) _savable.emplace_back(type.fullName, i);
    }
}

void LoadDataSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) Load(*e);
}

void LoadDataSystem::Load(GameEntity& entity) {
    const std::string key = entity.dataKey().value;
    const std::string text = engine::PlayerPrefs::GetString(key, "");
    std::optional<engine::Json> json;
    if (!text.empty()) json = ParseStored(key, text);
    // Reached with no value in three cases: nothing stored, text that is not JSON, and JSON that
    // is not an object. All of them raise the failure trigger and leave the components untouched.
    // Only the first can log the debug line, since ParseStored has already warned about the other
    // two.
    if (!json) {
        if (text.empty() && _debugLogConfig.SaveAndLoadData()) {
            Dbg::Log("LoadDataSystem файл с данными не найден");
        }
        entity.systemTriggerLoadingDataFailed(true);
        return;
    }

    for (const auto& [name, value] : json->members()) {
        int index = -1;
        for (const auto& [fullName, i] : _savable) {
            if (fullName == name) index = i;
        }
        if (index < 0) {
            // Only saved components are ever restored: a stored member naming any
            // other component would set listeners, flags or keys from outside.
            if (FindComponent(name) >= 0) {
                engine::Debug::LogWarning("LoadDataSystem: the member \"" + name + "\" stored under \"" +
                                          key + "\" names a component that is not saved; ignored");
            }
            continue;
        }
        // One member that cannot be taken costs only its own component's value.
        const std::optional<std::int32_t> number = value.TryGetInt32();
        if (!number) {
            engine::Debug::LogWarning("LoadDataSystem: the member \"" + name +
                                      "\" stored under \"" + key +
                                      "\" is not a 32-bit integer; its initial value is kept");
            continue;
        }
        // Replaced with a fresh object holding the loaded value: the change is
        // reported like any replace, and this pass's listeners hear that value.
        ecs::IComponent* component = entity.CreateComponent(index);
        // The cast is expected to succeed, because index comes from _savable, which holds only
        // types that passed IsSavable.
        auto* savable = dynamic_cast<ISavableData*>(component);
        savable->SetValue(Object{*number});
        entity.ReplaceComponent(index, component);
    }
    // Success means that the stored object was readable, not that every member was taken: with A
    // and B both savable, {"A": 5, "B": "x"} restores A, skips B and still ends here.
    entity.systemTriggerLoadingDataSuccessful(true);
    if (_debugLogConfig.SaveAndLoadData()) {
        Dbg::Log("LoadDataSystem Данные: " + key + " загружены ");
    }
}

SaveDataSystem::SaveDataSystem(GameContext& gameContext, const DebugLogConfig& debugLogConfig)
    : ecs::ReactiveSystem<GameEntity>(gameContext.CreateCollector(GameMatcher::SaveData())),
      _debugLogConfig(debugLogConfig) {}

void SaveDataSystem::Execute(const std::vector<GameEntity*>& entities) {
    const auto& types = GameComponentsLookup::componentTypes();
    for (GameEntity* e : entities) {
        const std::string key = e->dataKey().value;
        // Built afresh for each save and stored whole, so a savable component the entity lacks now
        // is absent from the new text.
        engine::Json data = engine::Json::MakeObject();
        for (int index : e->GetComponentIndices()) {
            auto* savable = dynamic_cast<ISavableData*>(e->GetComponent(index));
            if (savable == nullptr) continue;
            // The loader matches members by this same full name, so both systems must keep using
            // the same field of the component table.
            data.Set(types[static_cast<std::size_t>(index)].fullName,
                     engine::Json(ToInt32(savable->GetValue())));
        }
        // A failed write has logged its own error; the store retries it at the next save.
        const bool written = engine::PlayerPrefs::SetString(key, data.Dump());
        if (written && _debugLogConfig.SaveAndLoadData()) {
            Dbg::Log("Данные: " + key + " сохранены");
        }
    }
}

DataStorageGroupSystems::DataStorageGroupSystems(GameContext& gameContext,
                                                 const DebugLogConfig& debugLogConfig) {
    // Loading comes first: if one entity has both triggers pending in a pass, stored values are
    // restored before the save writes the entity out.
    Add(std::make_unique<LoadDataSystem>(gameContext, debugLogConfig));
    Add(std::make_unique<SaveDataSystem>(gameContext, debugLogConfig));
}

}  // namespace Core::DataStorage

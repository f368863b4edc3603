/*
 * Finds the config catalogs among the resources, indexes the configs they refer to and looks
 * configs up by exact run-time type. Loading fills the shared catalog list, has each catalog
 * rebuild its index through the engine's type registry, and then settles which catalog of each
 * type is selected. Lookups pass over unselected catalogs and throw while no catalogs are loaded.
 */
#include "Core/Configs/ConfigsCatalogsManager.h"

#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/TypeRegistry.h"

namespace Core::Configs {

namespace {

// Used for error texts. Without a running engine or a registry entry it falls back to the
// type_index name, whose form depends on the compiler.
std::string FullTypeName(std::type_index type) {
    if (engine::Engine::hasCurrent()) {
        if (const engine::TypeInfo* info = engine::Engine::current().types().Find(type)) {
            return info->name();
        }
    }
    return type.name();
}

}  // namespace

void ConfigsCatalog::LoadConfigs() {
    _configs.clear();
    const engine::TypeRegistry& types = engine::Engine::current().types();
    const engine::TypeInfo* info = types.TypeOf(*this);
    const std::string configBase = types.NameOf<Config>();
    bool any = false;
    if (info != nullptr) {
        // Only fields declared with a class whose direct base is Config: a field
        // typed Config itself, or with a further-derived class, is not a config.
        for (const engine::FieldInfo& field : info->fields()) {
            if (field.kind() != engine::FieldKind::AssetRef) continue;
            if (types.DirectBase(field.typeName()) != configBase) continue;
            // Set before the reference is read, so a catalog whose config fields are all empty
            // still loads; the error at the end is for a catalog that declares no such field.
            any = true;
            auto config = std::dynamic_pointer_cast<Config>(field.ReadAsset(*this));
            if (!config) continue;
            // typeid on a reference to a polymorphic object yields its run-time class, the key
            // that the exact match in GetConfig relies on.
            const Config& object = *config;
            const std::type_index key(typeid(object));
            for (const auto& [existing, value] : _configs) {
                if (existing == key) {
                    throw std::invalid_argument(
                        "An item with the same key has already been added. Key: " +
                        FullTypeName(key));
                }
            }
            // A value the game cannot run with fails start-up here, not mid-level.
            config->CheckValues(engine::Resources::PathOf(*config));
            _configs.emplace_back(key, std::move(config));
        }
    }
    if (!any) throw std::runtime_error("Catalog " + name() + " does not have any configs!");
}

Config* ConfigsCatalog::GetConfig(std::type_index type) const {
    for (const auto& [key, config] : _configs) {
        if (key == type) return config.get();
    }
    return nullptr;
}

const std::vector<std::shared_ptr<ConfigsCatalog>>& ConfigsCatalogsManager::LoadCatalogs() {
    _catalogs = engine::Resources::LoadAll<ConfigsCatalog>("");
    if (_catalogs.empty()) throw std::runtime_error("No catalogs found at any Resource folder root");

    std::vector<std::type_index> catalogTypes;
    for (const auto& catalog : _catalogs) {
        catalog->LoadConfigs();
        const ConfigsCatalog& object = *catalog;
        const std::type_index type(typeid(object));
        bool seen = false;
        for (const auto& t : catalogTypes) seen = seen || t == type;
        if (!seen) catalogTypes.push_back(type);
    }
    for (const auto& type : catalogTypes) {
        // The first catalog of the type is a provisional pick that a selected one displaces. With
        // A off, B on and C off the pick goes from A to B and stays there; with all three off it
        // stays A.
        ConfigsCatalog* pick = nullptr;
        for (const auto& catalog : _catalogs) {
            const ConfigsCatalog& object = *catalog;
            if (std::type_index(typeid(object)) != type) continue;
            if (catalog->selected || pick == nullptr) pick = catalog.get();
        }
        pick->selected = true;
    }
    return _catalogs;
}

Config& ConfigsCatalogsManager::GetConfig(std::type_index type) {
    for (const auto& catalog : _catalogs) {
        if (!catalog->selected) continue;
        Config* config = catalog->GetConfig(type);
        // A destroyed config counts as absent, and the search goes on in the next selected
        // catalog. The caller gets a plain reference; ownership stays with the catalog.
        if (config != nullptr && !config->isDestroyed()) return *config;
    }
    throw std::runtime_error("Requested config with type   " + FullTypeName(type) +
                             "   does not exists in any configs catalogs!");
}

}  // namespace Core::Configs

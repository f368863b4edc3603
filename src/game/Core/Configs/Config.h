#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/ScriptableObject.h"

namespace Core::Configs {

// Base of every config asset.
class Config : public engine::ScriptableObject {
public:
    ~Config() override = 0;

    // Refuses values the game cannot run with, throwing an AssetError that names the field
    // and `file`, the asset the config came from. Run when its catalog is loaded.
    virtual void CheckValues(const std::string& /*file*/) const {}
};

inline Config::~Config() = default;

// A catalog asset: its fields typed with a class whose direct base is Config
// are its configs, indexed by their run-time type.
class ConfigsCatalog : public engine::ScriptableObject {
public:
    ~ConfigsCatalog() override = 0;

    // Whether the manager consults this catalog.
    bool selected = false;

    // Rebuilds the index from this catalog's fields. Throws
    // "Catalog <name> does not have any configs!" for a catalog without such fields.
    void LoadConfigs();

    // The config stored under exactly T, or none.
    template <class T>
    T* GetConfig() const {
        return static_cast<T*>(GetConfig(std::type_index(typeid(T))));
    }
    Config* GetConfig(std::type_index type) const;

private:
    // In field order; a second config of one run-time type is refused.
    std::vector<std::pair<std::type_index, std::shared_ptr<Config>>> _configs;
};

inline ConfigsCatalog::~ConfigsCatalog() = default;

}  // namespace Core::Configs

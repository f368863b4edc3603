#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "Core/Configs/Config.h"

namespace Core::Configs {

class ConfigsCatalogsManager {
public:
    // Loads every catalog under the resource root and selects the first of
    // each catalog type unless one is selected already. Throws
    // "No catalogs found at any Resource folder root" when there is none.
    static const std::vector<std::shared_ptr<ConfigsCatalog>>& LoadCatalogs();

    // The config of exactly type T from the selected catalogs, in load order.
    template <class T>
    static T& GetConfig() {
        return static_cast<T&>(GetConfig(std::type_index(typeid(T))));
    }
    static Config& GetConfig(std::type_index type);

    // The first loaded catalog whose run-time type is exactly T, or none.
    template <class T>
    static T* GetCatalog() {
        for (const auto& catalog : _catalogs) {
            const auto& object = *catalog;
            if (std::type_index(typeid(object)) == std::type_index(typeid(T))) {
                return static_cast<T*>(catalog.get());
            }
        }
        return nullptr;
    }

    // Forgets the loaded catalogs.
    static void Reset() { _catalogs.clear(); }

private:
    static inline std::vector<std::shared_ptr<ConfigsCatalog>> _catalogs;
};

}  // namespace Core::Configs

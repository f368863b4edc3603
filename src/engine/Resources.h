#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/Object.h"

namespace engine {

class TypeRegistry;
class TypeInfo;

// Asset files under the resource root, loaded once and cached by path. An asset file is a JSON
// object whose "type" names a registered data asset class (derived from ScriptableObject)
// or "Prefab" for templates; see README.md for the format.
class AssetStore {
public:
    AssetStore(std::filesystem::path root, const TypeRegistry& types);

    const std::filesystem::path& root() const { return root_; }

    // `path` is relative to the root, with or without ".json". nullptr when there is no
    // such file; AssetError when it is broken or the path leads out of the root.
    std::shared_ptr<Object> Load(const std::string& path);
    // Every asset under root/folder whose type is `type` or derived, in sorted path order.
    std::vector<std::shared_ptr<Object>> LoadAll(const std::string& folder, const TypeInfo& type);
    // The path relative to the root ("Configs/Game.json") of a loaded asset, so that checks
    // made after loading can name the file; "" for an object that no file of this store holds.
    std::string PathOf(const Object& asset) const;

private:
    std::shared_ptr<Object> LoadFile(const std::string& key);
    std::string TypeNameOf(const std::string& key);
    std::string Key(const std::string& path) const;

    std::filesystem::path root_;
    const TypeRegistry& types_;
    std::map<std::string, std::shared_ptr<Object>> cache_;
    std::map<std::string, std::string> typeNames_;
};

// The current engine's assets.
class Resources {
public:
    static std::filesystem::path root();

    // Every asset under root/path whose registered type is T or derived from T (so an
    // abstract base finds the concrete ones), one cached instance per file, in sorted path
    // order.
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAll(const std::string& path = "") {
        std::vector<std::shared_ptr<T>> result;
        for (std::shared_ptr<Object>& asset : LoadAllOf(path, std::type_index(typeid(T)))) {
            if (auto typed = std::dynamic_pointer_cast<T>(std::move(asset))) {
                result.push_back(std::move(typed));
            }
        }
        return result;
    }

    // nullptr when there is no asset at the path or it is not a T.
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return std::dynamic_pointer_cast<T>(Load(path));
    }
    static std::shared_ptr<Object> Load(const std::string& path);

    // AssetStore::PathOf in the current engine's assets.
    static std::string PathOf(const Object& asset);

private:
    static std::vector<std::shared_ptr<Object>> LoadAllOf(const std::string& path,
                                                          std::type_index type);
};

}  // namespace engine

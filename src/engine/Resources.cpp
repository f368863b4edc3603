/*
 * Turns content paths into loaded objects and keeps one instance per file. A path is reduced to a
 * key, the key is looked up in the cache, and only a miss reads the JSON, picks the type and fills
 * the fields, which may load further assets through the same store. Folder loads find out each
 * file's type first, so files of other types are not built. The cache holds shared ownership, so a
 * loaded asset lives at least as long as the store. The static functions at the end forward to the
 * current engine's store.
 */
#include "engine/Resources.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

#include "engine/Engine.h"
#include "engine/EngineError.h"
#include "engine/Json.h"
#include "engine/Prefab.h"
#include "engine/ScriptableObject.h"
#include "engine/TypeRegistry.h"

namespace engine {

namespace {

constexpr const char* kExtension = ".json";
// Far above any content file; a stray huge file is refused before it is read.
constexpr std::uintmax_t kMaxAssetFileBytes = 64u << 20;
// How much of a file is looked at to find its type without reading all of it.
constexpr std::size_t kTypeProbeBytes = 4096;

Json ReadDocument(const std::filesystem::path& file, const std::string& key) {
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(file, sizeError);
    // A failed size query is passed over here, as the open below reports a file that cannot be
    // read.
    if (!sizeError && size > kMaxAssetFileBytes) {
        throw AssetError(key + ": " + std::to_string(size) + " bytes, more than the " +
                         std::to_string(kMaxAssetFileBytes) + " an asset file may hold");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw AssetError(key + ": cannot open file");
    }
    std::stringstream text;
    text << in.rdbuf();
    JsonParseError error;
    std::optional<Json> document = Json::Parse(text.str(), &error);
    if (!document) {
        throw AssetError(key + ": " + error.message);
    }
    if (!document->isObject()) {
        throw AssetError(key + ": an asset file must hold a JSON object");
    }
    const Json* type = document->Find("type");
    // Checked here so that callers can use at("type").GetString() without a test of their own.
    if (type == nullptr || !type->isString()) {
        throw AssetError(key + ": missing \"type\" string");
    }
    return std::move(*document);
}

// The type of a file that starts with its "type" member, as every content file does, read from
// the file's first bytes; nullopt when the start does not show it plainly (the whole file is
// read then).
std::optional<std::string> LeadingType(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string head(kTypeProbeBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // Cut to the bytes really read, so a short file's padding zeros are not taken for text. A file
    // that cannot be opened leaves this empty and ends in nullopt.
    head.resize(static_cast<std::size_t>(in.gcount()));
    std::size_t at = 0;
    const auto skipSpace = [&] {
        while (at < head.size() &&
               (head[at] == ' ' || head[at] == '\t' || head[at] == '\n' || head[at] == '\r')) {
            ++at;
        }
    };
    // Skips white space, then consumes text if it comes next. The position moves only past
    // characters that matched, so it never exceeds head.size(), which compare would answer with an
    // exception.
    const auto expect = [&](std::string_view text) {
        skipSpace();
        if (head.compare(at, text.size(), text) != 0) {
            return false;
        }
        at += text.size();
        return true;
    };
    if (!expect("{") || !expect("\"type\"") || !expect(":") || !expect("\"")) {
        return std::nullopt;
    }
    const std::size_t start = at;
    for (; at < head.size(); ++at) {
        const auto c = static_cast<unsigned char>(head[at]);
        if (c == '"') {
            return head.substr(start, at - start);
        }
        if (c == '\\' || c < 0x20) {
            return std::nullopt;  // escapes are left to the parser
        }
    }
    // The closing quote lies beyond the probed bytes, or the file ends before it.
    return std::nullopt;
}

// Content paths name files under the root, as clip files do.
void CheckInsideRoot(const std::string& path) {
    const std::filesystem::path relative(path);
    if (relative.has_root_path()) {
        throw AssetError(path + ": an asset is named relative to the resource root");
    }
    // Normalizing first judges where the path ends up, not how it is spelt: "a/../b" becomes "b"
    // and passes, while "a/../../b" becomes "../b" and is refused.
    const std::filesystem::path normal = relative.lexically_normal();
    if (!normal.empty() && *normal.begin() == "..") {
        throw AssetError(path + ": an asset must lie under the resource root");
    }
}

}  // namespace

AssetStore::AssetStore(std::filesystem::path root, const TypeRegistry& types)
    : root_(std::move(root)), types_(types) {}

// Gives the different spellings of a path one key, so they share one cache entry. "Configs/./Game"
// becomes "Configs/Game.json", unless a file named just "Configs/Game" exists, which then wins.
std::string AssetStore::Key(const std::string& path) const {
    CheckInsideRoot(path);
    std::string key = std::filesystem::path(path).lexically_normal().generic_string();
    while (key.starts_with("./")) {
        key.erase(0, 2);
    }
    if (key == ".") {
        key.clear();
    }
    const bool hasExtension = key.ends_with(kExtension);
    if (!hasExtension) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(root_ / key, error)) {
            key += kExtension;
        }
    }
    return key;
}

std::shared_ptr<Object> AssetStore::Load(const std::string& path) {
    const std::string key = Key(path);
    // The cache is asked before the disk, so a loaded asset is still returned after its file has
    // gone.
    if (const auto cached = cache_.find(key); cached != cache_.end()) {
        return cached->second;
    }
    std::error_code error;
    if (key.empty() || !std::filesystem::is_regular_file(root_ / key, error)) {
        return nullptr;
    }
    return LoadFile(key);
}

std::shared_ptr<Object> AssetStore::LoadFile(const std::string& key) {
    const Json document = ReadDocument(root_ / key, key);
    const std::string& typeName = document.at("type").GetString();
    // Recorded before the type is checked, so TypeNameOf need not open the file again even if this
    // load fails.
    typeNames_[key] = typeName;

    // Templates are parsed whole and cached afterwards, so a failed parse leaves no entry behind.
    if (typeName == "Prefab") {
        std::shared_ptr<Prefab> prefab = Prefab::Parse(document, key, types_);
        cache_[key] = prefab;
        return prefab;
    }

    const TypeInfo* type = types_.Find(typeName);
    if (type == nullptr) {
        throw AssetError(key + ": unknown type '" + typeName + "'");
    }
    if (!type->isDataAsset()) {
        throw AssetError(key + ": type '" + typeName + "' is not a data asset");
    }
    if (!type->canCreate()) {
        throw AssetError(key + ": type '" + typeName + "' is abstract");
    }
    // Any other member is an error, so a misspelt "fields" is reported instead of leaving the
    // asset at its defaults.
    for (const auto& [name, value] : document.members()) {
        if (name != "type" && name != "fields") {
            throw AssetError(key + ": unknown member '" + name + "'");
        }
    }

    std::shared_ptr<Object> asset = type->Create();
    asset->name(std::filesystem::path(key).stem().string());
    // Cached before its fields are read, so assets that refer to each other load once.
    cache_[key] = asset;
    try {
        // References go back through Load. If A names B and B names A, the inner Load finds A in
        // the cache, though its fields are still being filled at that moment.
        FieldReader reader(types_, key, nullptr,
                           [this](const std::string& path) { return Load(path); });
        if (const Json* fields = document.Find("fields")) {
            types_.ReadFields(*asset, *type, *fields, reader);
        }
    } catch (...) {
        // Without this the next Load would return the half-filled asset as if it were complete.
        cache_.erase(key);
        throw;
    }
    return asset;
}

// Tries the remembered name, then the cheap probe, then a full parse. The probe looks only at the
// start, so a file broken further down is not noticed until it is loaded.
std::string AssetStore::TypeNameOf(const std::string& key) {
    if (const auto known = typeNames_.find(key); known != typeNames_.end()) {
        return known->second;
    }
    if (std::optional<std::string> type = LeadingType(root_ / key)) {
        return typeNames_[key] = std::move(*type);
    }
    const Json document = ReadDocument(root_ / key, key);
    return typeNames_[key] = document.at("type").GetString();
}

std::vector<std::shared_ptr<Object>> AssetStore::LoadAll(const std::string& folder,
                                                         const TypeInfo& type) {
    CheckInsideRoot(folder);
    std::string prefix = std::filesystem::path(folder).lexically_normal().generic_string();
    if (prefix == ".") {
        prefix.clear();
    }
    const std::filesystem::path directory = root_ / prefix;
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error)) {
        return {};
    }
    std::vector<std::string> keys;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory, error)) {
        if (entry.is_regular_file() && entry.path().extension() == kExtension) {
            // Relative to the root with forward slashes, the form Key produces, so Load finds the
            // same cache entry.
            keys.push_back(entry.path().lexically_relative(root_).generic_string());
        }
    }
    // Directory iteration has no specified order; sorting makes the result repeatable.
    std::sort(keys.begin(), keys.end());

    std::vector<std::shared_ptr<Object>> result;
    for (const std::string& key : keys) {
        const std::string typeName = TypeNameOf(key);
        const TypeInfo* fileType = types_.Find(typeName);
        // An unknown type fails the whole call, even though the file might not be of the type
        // asked for.
        if (fileType == nullptr) {
            throw AssetError(key + ": unknown type '" + typeName + "'");
        }
        if (fileType->IsA(type)) {
            result.push_back(Load(key));
        }
    }
    return result;
}

std::string AssetStore::PathOf(const Object& asset) const {
    // Compares addresses, one cached asset after another, so the cost grows with the number of
    // loaded assets.
    for (const auto& [key, object] : cache_) {
        if (object.get() == &asset) {
            return key;
        }
    }
    return "";
}

// ---- static facade --------------------------------------------------------------------------

std::filesystem::path Resources::root() {
    return Engine::current().assets().root();
}

std::shared_ptr<Object> Resources::Load(const std::string& path) {
    return Engine::current().assets().Load(path);
}

std::string Resources::PathOf(const Object& asset) {
    return Engine::current().assets().PathOf(asset);
}

std::vector<std::shared_ptr<Object>> Resources::LoadAllOf(const std::string& path,
                                                          std::type_index type) {
    Engine& engine = Engine::current();
    return engine.assets().LoadAll(path, engine.types().Require(type));
}

}  // namespace engine

#include "engine/PlayerPrefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Json.h"

namespace engine {

namespace {

std::string ErrnoText() {
    return std::strerror(errno);
}

// Writes all of `content` to a new file next to `target` and renames it over `target`.
// Returns an error text, empty on success.
std::string WriteAtomically(const std::filesystem::path& target, const std::string& content,
                            const std::function<void(const std::filesystem::path&)>& beforeRename) {
    const std::filesystem::path directory = target.parent_path();
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        return "cannot create " + directory.string() + ": " + error.message();
    }
    const std::filesystem::path temporary = target.string() + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return "cannot create " + temporary.string() + ": " + ErrnoText();
    }
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const std::string text = "cannot write " + temporary.string() + ": " + ErrnoText();
            ::close(fd);
            ::unlink(temporary.c_str());
            return text;
        }
        written += static_cast<std::size_t>(n);
    }
    // The data must be on disk before the rename makes it the file.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const std::string text = "cannot sync " + temporary.string() + ": " + ErrnoText();
        ::unlink(temporary.c_str());
        return text;
    }
    if (beforeRename) {
        beforeRename(temporary);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const std::string text = "cannot replace " + target.string() + ": " + ErrnoText();
        ::unlink(temporary.c_str());
        return text;
    }
    // Make the rename itself durable.
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

}  // namespace

PrefsStore::PrefsStore(std::filesystem::path directory)
    : file_(std::move(directory) / "prefs.json") {}

void PrefsStore::EnsureLoaded() {
    if (loaded_) {
        return;
    }
    loaded_ = true;
    std::error_code error;
    if (!std::filesystem::exists(file_, error)) {
        return;
    }
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        Debug::LogWarning("PlayerPrefs: cannot read " + file_.string() + "; starting empty");
        return;
    }
    JsonParseError parseError;
    const std::optional<Json> document = Json::Parse(text.str(), &parseError);
    if (!document || !document->isObject()) {
        Debug::LogWarning("PlayerPrefs: " + file_.string() + " is corrupt (" +
                          (document ? std::string("not a JSON object") : parseError.message) +
                          "); starting empty");
        return;
    }
    for (const auto& [key, value] : document->members()) {
        if (value.isString()) {
            values_[key] = value.GetString();
        } else if (const std::optional<std::int32_t> number = value.TryGetInt32()) {
            values_[key] = static_cast<int>(*number);
        } else if (value.isNumber()) {
            // A number no float holds stays as it is rather than becoming inf.
            const double number = value.GetDouble();
            if (std::abs(number) <= std::numeric_limits<float>::max()) {
                values_[key] = static_cast<float>(number);
            } else {
                values_[key] = number;
            }
        } else {
            Debug::LogWarning("PlayerPrefs: " + file_.string() + ": ignoring key '" + key +
                              "' of kind " + Json::KindName(value.kind()));
        }
    }
}

void PrefsStore::Write() {
    Json document = Json::MakeObject();
    for (const auto& [key, value] : values_) {
        std::visit([&document, &key](const auto& v) { document.Set(key, Json(v)); }, value);
    }
    const std::string error = WriteAtomically(file_, document.Dump(), beforeRename);
    unsaved_ = !error.empty();
    if (unsaved_) {
        Debug::LogError("PlayerPrefs: " + error);
    }
}

bool PrefsStore::HasKey(const std::string& key) {
    EnsureLoaded();
    return values_.contains(key);
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) {
    EnsureLoaded();
    const auto found = values_.find(key);
    if (found == values_.end() || !std::holds_alternative<std::string>(found->second)) {
        return defaultValue;
    }
    return std::get<std::string>(found->second);
}

int PrefsStore::GetInt(const std::string& key, int defaultValue) {
    EnsureLoaded();
    const auto found = values_.find(key);
    if (found == values_.end() || !std::holds_alternative<int>(found->second)) {
        return defaultValue;
    }
    return std::get<int>(found->second);
}

float PrefsStore::GetFloat(const std::string& key, float defaultValue) {
    EnsureLoaded();
    const auto found = values_.find(key);
    if (found == values_.end() || !std::holds_alternative<float>(found->second)) {
        return defaultValue;
    }
    return std::get<float>(found->second);
}

void PrefsStore::SetString(const std::string& key, std::string value) {
    EnsureLoaded();
    values_[key] = std::move(value);
    Write();
}

void PrefsStore::SetInt(const std::string& key, int value) {
    EnsureLoaded();
    values_[key] = value;
    Write();
}

void PrefsStore::SetFloat(const std::string& key, float value) {
    EnsureLoaded();
    if (!std::isfinite(value)) {
        // JSON has no such number; it would be written as null and lost.
        Debug::LogError("PlayerPrefs: SetFloat(\"" + key + "\", " + std::to_string(value) +
                        ") refused: not a finite number");
        return;
    }
    values_[key] = value;
    Write();
}

void PrefsStore::DeleteKey(const std::string& key) {
    EnsureLoaded();
    if (values_.erase(key) > 0 || unsaved_) {
        Write();
    }
}

void PrefsStore::DeleteAll() {
    EnsureLoaded();
    values_.clear();
    Write();
}

void PrefsStore::Save() {
    if (unsaved_) {
        Write();
    }
}

// ---- static facade --------------------------------------------------------------------------

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Engine::current().prefs().GetString(key, defaultValue);
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Engine::current().prefs().SetString(key, value);
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    return Engine::current().prefs().GetInt(key, defaultValue);
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    Engine::current().prefs().SetInt(key, value);
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return Engine::current().prefs().GetFloat(key, defaultValue);
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
    Engine::current().prefs().SetFloat(key, value);
}

bool PlayerPrefs::HasKey(const std::string& key) {
    return Engine::current().prefs().HasKey(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    Engine::current().prefs().DeleteKey(key);
}

void PlayerPrefs::DeleteAll() {
    Engine::current().prefs().DeleteAll();
}

void PlayerPrefs::Save() {
    Engine::current().prefs().Save();
}

}  // namespace engine

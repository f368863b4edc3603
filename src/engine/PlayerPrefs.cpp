#include "engine/PlayerPrefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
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
    if (::fsync(fd) != 0) {
        const std::string text = "cannot sync " + temporary.string() + ": " + ErrnoText();
        ::close(fd);
        ::unlink(temporary.c_str());
        return text;
    }
    if (::close(fd) != 0) {
        const std::string text = "cannot close " + temporary.string() + ": " + ErrnoText();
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

// What reading the store's file found.
struct FileRead {
    enum class Outcome { Read, Absent, Unreadable } outcome = Outcome::Absent;
    std::string text;   // the bytes, when read
    std::string error;  // why it could not be read
};

// Only a regular file is read: a FIFO or a device could block start-up forever, and opening
// without blocking lets the check happen on what was actually opened.
FileRead ReadStoreFile(const std::filesystem::path& file) {
    FileRead result;
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR: the data directory is no directory, so nothing can be stored there yet.
        if (errno == ENOENT || errno == ENOTDIR) {
            result.outcome = FileRead::Outcome::Absent;
        } else {
            result.outcome = FileRead::Outcome::Unreadable;
            result.error = ErrnoText();
        }
        return result;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        result.outcome = FileRead::Outcome::Unreadable;
        result.error = ErrnoText();
    } else if (!S_ISREG(status.st_mode)) {
        result.outcome = FileRead::Outcome::Unreadable;
        result.error = "not a regular file";
    } else {
        result.outcome = FileRead::Outcome::Read;
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                result.text.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0) {
                break;
            } else if (errno != EINTR) {
                result.outcome = FileRead::Outcome::Unreadable;
                result.error = ErrnoText();
                result.text.clear();
                break;
            }
        }
    }
    ::close(fd);
    return result;
}

}  // namespace

PrefsStore::PrefsStore(std::filesystem::path directory)
    : file_(std::move(directory) / "prefs.json") {}

void PrefsStore::EnsureLoaded() {
    if (loaded_) {
        return;
    }
    loaded_ = true;
    const FileRead read = ReadStoreFile(file_);
    if (read.outcome == FileRead::Outcome::Absent) {
        return;
    }
    if (read.outcome == FileRead::Outcome::Unreadable) {
        // Writing would replace progress that may still be there.
        refusesWrites_ = true;
        Debug::LogError("PlayerPrefs: cannot read " + file_.string() + " (" + read.error +
                        "); it is left alone and nothing is saved to it");
        return;
    }
    JsonParseError parseError;
    const std::optional<Json> document = Json::Parse(read.text, &parseError);
    if (!document || !document->isObject()) {
        const std::string reason = document ? std::string("not a JSON object") : parseError.message;
        // Kept aside before any write replaces it, so it can be mended by hand.
        const std::filesystem::path kept = file_.string() + ".corrupt";
        const std::string keepError = WriteAtomically(kept, read.text, nullptr);
        if (!keepError.empty()) {
            refusesWrites_ = true;
            Debug::LogError("PlayerPrefs: " + file_.string() + " is corrupt (" + reason +
                            ") and cannot be kept aside (" + keepError +
                            "); it is left alone and nothing is saved to it");
            return;
        }
        Debug::LogWarning("PlayerPrefs: " + file_.string() + " is corrupt (" + reason +
                          "); kept as " + kept.string() + "; starting empty");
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

bool PrefsStore::Write() {
    if (refusesWrites_) {
        unsaved_ = true;
        return false;
    }
    Json document = Json::MakeObject();
    // Not a structured binding: clang 14 cannot capture one.
    for (const auto& entry : values_) {
        const std::string& key = entry.first;
        std::visit([&document, &key](const auto& v) { document.Set(key, Json(v)); }, entry.second);
    }
    const std::string error = WriteAtomically(file_, document.Dump(), beforeRename);
    unsaved_ = !error.empty();
    if (unsaved_) {
        Debug::LogError("PlayerPrefs: " + error);
    }
    return !unsaved_;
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

bool PrefsStore::SetString(const std::string& key, std::string value) {
    EnsureLoaded();
    values_[key] = std::move(value);
    return Write();
}

bool PrefsStore::SetInt(const std::string& key, int value) {
    EnsureLoaded();
    values_[key] = value;
    return Write();
}

bool PrefsStore::SetFloat(const std::string& key, float value) {
    EnsureLoaded();
    if (!std::isfinite(value)) {
        // JSON has no such number; it would be written as null and lost.
        Debug::LogError("PlayerPrefs: SetFloat(\"" + key + "\", " + std::to_string(value) +
                        ") refused: not a finite number");
        return false;
    }
    values_[key] = value;
    return Write();
}

bool PrefsStore::DeleteKey(const std::string& key) {
    EnsureLoaded();
    if (values_.erase(key) > 0 || unsaved_) {
        return Write();
    }
    return true;
}

bool PrefsStore::DeleteAll() {
    EnsureLoaded();
    values_.clear();
    return Write();
}

bool PrefsStore::Save() {
    if (unsaved_) {
        return Write();
    }
    return true;
}

// ---- static facade --------------------------------------------------------------------------

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Engine::current().prefs().GetString(key, defaultValue);
}

bool PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    return Engine::current().prefs().SetString(key, value);
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    return Engine::current().prefs().GetInt(key, defaultValue);
}

bool PlayerPrefs::SetInt(const std::string& key, int value) {
    return Engine::current().prefs().SetInt(key, value);
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return Engine::current().prefs().GetFloat(key, defaultValue);
}

bool PlayerPrefs::SetFloat(const std::string& key, float value) {
    return Engine::current().prefs().SetFloat(key, value);
}

bool PlayerPrefs::HasKey(const std::string& key) {
    return Engine::current().prefs().HasKey(key);
}

bool PlayerPrefs::DeleteKey(const std::string& key) {
    return Engine::current().prefs().DeleteKey(key);
}

bool PlayerPrefs::DeleteAll() {
    return Engine::current().prefs().DeleteAll();
}

bool PlayerPrefs::Save() {
    return Engine::current().prefs().Save();
}

}  // namespace engine

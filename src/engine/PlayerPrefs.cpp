#include "engine/PlayerPrefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Json.h"

namespace engine {

namespace {

// The game's own file is a few hundred bytes; a larger one would be read and rewritten whole.
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;
// A temporary file is <file>.tmp- and this many letters and digits.
constexpr std::size_t kTemporarySuffixLength = 12;
// Older than this, a temporary file is debris of a kill, not a peer's save in progress.
constexpr std::chrono::minutes kStaleTemporaryAge{5};
// prefs.json.corrupt, then .corrupt.1 to .corrupt.9.
constexpr int kKeptCopies = 10;

constexpr std::string_view kTemporaryInfix = ".tmp-";
constexpr std::string_view kSuffixLetters =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

std::string ErrnoText(int error = errno) {
    return std::strerror(error);
}

std::string TemporarySuffix() {
    // Unique enough between processes and calls; O_EXCL settles the rest.
    static std::atomic<std::uint64_t> calls{0};
    std::uint64_t state =
        (static_cast<std::uint64_t>(::getpid()) << 40) ^ (calls.fetch_add(1) << 20) ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::string suffix;
    for (std::size_t i = 0; i < kTemporarySuffixLength; ++i) {
        // splitmix64
        state += 0x9e3779b97f4a7c15u;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        z ^= z >> 31;
        suffix += kSuffixLetters[z % kSuffixLetters.size()];
    }
    return suffix;
}

bool IsTemporaryName(std::string_view name, std::string_view storeName) {
    if (name.size() != storeName.size() + kTemporaryInfix.size() + kTemporarySuffixLength ||
        !name.starts_with(storeName) ||
        name.substr(storeName.size(), kTemporaryInfix.size()) != kTemporaryInfix) {
        return false;
    }
    const std::string_view suffix = name.substr(storeName.size() + kTemporaryInfix.size());
    return suffix.find_first_not_of(kSuffixLetters) == std::string_view::npos;
}

// Removes temporary files of the store that a kill left behind. A fresh one may be a peer's
// save in progress; anything but a regular file is not the store's.
void RemoveStaleTemporaries(const std::filesystem::path& file) {
    const std::string storeName = file.filename().string();
    const auto oldest = std::chrono::system_clock::now() - kStaleTemporaryAge;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(file.parent_path(), error), end;
         !error && entry != end; entry.increment(error)) {
        const std::filesystem::path& path = entry->path();
        struct stat status {};
        if (!IsTemporaryName(path.filename().string(), storeName) ||
            ::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
            std::chrono::system_clock::from_time_t(status.st_mtime) > oldest) {
            continue;
        }
        ::unlink(path.c_str());
    }
}

void SyncDirectory(const std::filesystem::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

struct Temporary {
    std::filesystem::path path;  // empty when it could not be written
    std::string error;
};

// Writes `content` to a new file of its own next to `file`, synced and closed. Its own name
// keeps two programs' saves apart, and O_EXCL never opens what is already there (a peer's
// file, or a planted symlink). 0644 as the store's file has always been.
Temporary WriteTemporary(const std::filesystem::path& file, const std::string& content,
                         const std::function<int(int)>& sync) {
    const std::filesystem::path directory = file.parent_path();
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        return {{}, "cannot create " + directory.string() + ": " + error.message()};
    }
    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = file.string() + std::string(kTemporaryInfix) + TemporarySuffix();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        return {{}, "cannot create " + temporary.string() + ": " + ErrnoText()};
    }
    const auto fail = [&](const char* what) {
        const std::string text = what + temporary.string() + ": " + ErrnoText();
        ::close(fd);
        ::unlink(temporary.c_str());
        return Temporary{{}, text};
    };
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail("cannot write ");
        }
        written += static_cast<std::size_t>(n);
    }
    // The data must be on disk before a rename makes it the file.
    if ((sync ? sync(fd) : ::fsync(fd)) != 0) {
        return fail("cannot sync ");
    }
    if (::close(fd) != 0) {
        const std::string text = "cannot close " + temporary.string() + ": " + ErrnoText();
        ::unlink(temporary.c_str());
        return {{}, text};
    }
    return {temporary, {}};
}

// Writes all of `content` to a temporary file and renames it over `file`.
// Returns an error text, empty on success.
std::string WriteAtomically(const std::filesystem::path& file, const std::string& content,
                            const std::function<void(const std::filesystem::path&)>& beforeRename,
                            const std::function<int(int)>& sync) {
    const Temporary temporary = WriteTemporary(file, content, sync);
    if (!temporary.error.empty()) {
        return temporary.error;
    }
    if (beforeRename) {
        beforeRename(temporary.path);
    }
    if (::rename(temporary.path.c_str(), file.c_str()) != 0) {
        const std::string text = "cannot replace " + file.string() + ": " + ErrnoText();
        ::unlink(temporary.path.c_str());
        return text;
    }
    SyncDirectory(file.parent_path());
    return {};
}

// Whether `path` is a regular file (not followed if a symlink) holding exactly `bytes`.
bool HoldsBytes(const std::filesystem::path& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat status {};
    bool same = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                static_cast<std::uintmax_t>(status.st_size) == bytes.size();
    char buffer[1 << 16];
    std::size_t offset = 0;
    while (same) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            same = n == 0 && offset == bytes.size();
            break;
        }
        const auto count = static_cast<std::size_t>(n);
        same = offset + count <= bytes.size() && bytes.compare(offset, count, buffer, count) == 0;
        offset += count;
    }
    ::close(fd);
    return same;
}

// Gives the file at `from` the name `to` unless something is there already; 0 or the errno.
// A check and then a rename would race with a peer. Where the file system has no
// no-replace rename, a hard link does the same and `from` stays to be removed.
int ClaimName(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        return errno;
    }
    if (::link(from.c_str(), to.c_str()) != 0) {
        return errno;
    }
    ::unlink(from.c_str());
    return 0;
}

struct KeptCopy {
    std::filesystem::path path;  // empty when it could not be kept
    std::string error;
};

// Keeps the bytes of a damaged `file` under the first free name of its copies, never
// replacing one: the older copy may be the one with the player's progress. Bytes a copy
// already holds take no new name, so a file that keeps failing does not use them up.
KeptCopy KeepAside(const std::filesystem::path& file, const std::string& bytes) {
    std::vector<std::filesystem::path> names;
    for (int i = 0; i < kKeptCopies; ++i) {
        names.push_back(file.string() + ".corrupt" + (i == 0 ? "" : "." + std::to_string(i)));
    }
    for (const std::filesystem::path& name : names) {
        if (HoldsBytes(name, bytes)) {
            return {name, {}};
        }
    }
    const Temporary temporary = WriteTemporary(file, bytes, nullptr);
    if (!temporary.error.empty()) {
        return {{}, temporary.error};
    }
    KeptCopy kept{{},
                  "every name from " + names.front().string() + " to " + names.back().string() +
                      " holds an older copy"};
    bool claimed = false;
    for (const std::filesystem::path& name : names) {
        const int error = ClaimName(temporary.path, name);
        claimed = error == 0;
        // A peer may have kept the same bytes a moment ago.
        if (claimed || (error == EEXIST && HoldsBytes(name, bytes))) {
            kept = {name, {}};
            break;
        }
        if (error != EEXIST) {
            kept.error = "cannot keep it as " + name.string() + ": " + ErrnoText(error);
            break;
        }
    }
    if (!claimed) {
        ::unlink(temporary.path.c_str());
    }
    if (kept.error.empty()) {
        SyncDirectory(file.parent_path());
    }
    return kept;
}

std::string TooLarge(const std::string& size) {
    return size + "more than the bound of " + std::to_string(kMaxFileBytes) + " bytes";
}

// What reading the store's file found.
struct FileRead {
    enum class Outcome { Read, Absent, Unreadable } outcome = Outcome::Absent;
    std::string text;   // the bytes, when read
    std::string error;  // why it could not be read
};

// Only a regular file is read: a FIFO or a device could block start-up forever, and opening
// without blocking lets the check happen on what was actually opened. The size is checked
// before the read and by the read itself, since some files do not tell theirs.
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
    } else if (static_cast<std::uintmax_t>(status.st_size) > kMaxFileBytes) {
        result.outcome = FileRead::Outcome::Unreadable;
        result.error = TooLarge(std::to_string(status.st_size) + " bytes, ");
    } else {
        result.outcome = FileRead::Outcome::Read;
        result.text.reserve(static_cast<std::size_t>(status.st_size));
        char buffer[1 << 16];
        for (;;) {
            // One byte past the bound is enough to know.
            const std::size_t room = kMaxFileBytes + 1 - result.text.size();
            const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, room));
            if (n > 0) {
                result.text.append(buffer, static_cast<std::size_t>(n));
                if (result.text.size() > kMaxFileBytes) {
                    result.outcome = FileRead::Outcome::Unreadable;
                    result.error = TooLarge("");
                    result.text.clear();
                    break;
                }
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
    RemoveStaleTemporaries(file_);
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
        const KeptCopy kept = KeepAside(file_, read.text);
        if (!kept.error.empty()) {
            refusesWrites_ = true;
            Debug::LogError("PlayerPrefs: " + file_.string() + " is corrupt (" + reason +
                            ") and cannot be kept aside (" + kept.error +
                            "); it is left alone and nothing is saved to it");
            return;
        }
        Debug::LogWarning("PlayerPrefs: " + file_.string() + " is corrupt (" + reason +
                          "); kept as " + kept.path.string() + "; starting empty");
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

std::string PrefsStore::Text() const {
    Json document = Json::MakeObject();
    // Not a structured binding: clang 14 cannot capture one.
    for (const auto& entry : values_) {
        const std::string& key = entry.first;
        std::visit([&document, &key](const auto& v) { document.Set(key, Json(v)); }, entry.second);
    }
    return document.Dump();
}

bool PrefsStore::Write(const std::string& text) {
    if (refusesWrites_) {
        unsaved_ = true;
        return false;
    }
    const std::string error = WriteAtomically(file_, text, beforeRename, syncTemporary);
    unsaved_ = !error.empty();
    if (unsaved_) {
        Debug::LogError("PlayerPrefs: " + error);
    }
    return !unsaved_;
}

// Writes the values after a change of `key`; `undo` takes the change back when the file would
// grow past the bound, since it would then be refused at every later start.
template <typename Undo>
bool PrefsStore::Commit(const std::string& key, Undo undo) {
    std::string text;
    try {
        text = Text();
    } catch (...) {
        undo();
        throw;
    }
    if (text.size() > kMaxFileBytes) {
        undo();
        Debug::LogError("PlayerPrefs: the change of '" + key + "' is refused: " + file_.string() +
                        " would be " + std::to_string(text.size()) + " bytes, " + TooLarge("") +
                        "; the old value is kept");
        return false;
    }
    return Write(text);
}

bool PrefsStore::Set(const std::string& key, Value value) {
    EnsureLoaded();
    const auto found = values_.find(key);
    if (found == values_.end()) {
        const auto added = values_.emplace(key, std::move(value)).first;
        return Commit(key, [this, added] { values_.erase(added); });
    }
    // `value` holds the old one until the change is kept.
    std::swap(found->second, value);
    return Commit(key, [found, &value] { std::swap(found->second, value); });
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
    return Set(key, std::move(value));
}

bool PrefsStore::SetInt(const std::string& key, int value) {
    return Set(key, Value(std::in_place_type<int>, value));
}

bool PrefsStore::SetFloat(const std::string& key, float value) {
    EnsureLoaded();
    if (!std::isfinite(value)) {
        // JSON has no such number; it would be written as null and lost.
        Debug::LogError("PlayerPrefs: SetFloat(\"" + key + "\", " + std::to_string(value) +
                        ") refused: not a finite number");
        return false;
    }
    return Set(key, Value(std::in_place_type<float>, value));
}

bool PrefsStore::DeleteKey(const std::string& key) {
    EnsureLoaded();
    auto removed = values_.extract(key);
    if (removed.empty()) {
        return unsaved_ ? Write(Text()) : true;
    }
    return Commit(key, [this, &removed] { values_.insert(std::move(removed)); });
}

bool PrefsStore::DeleteAll() {
    EnsureLoaded();
    values_.clear();
    return Write(Text());
}

bool PrefsStore::Save() {
    if (unsaved_) {
        return Write(Text());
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

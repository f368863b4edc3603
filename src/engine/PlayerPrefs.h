#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace engine {

// The preference store behind PlayerPrefs: one JSON object in <dataDirectory>/prefs.json of at
// most 1 MiB, read on first use. Every change rewrites the file atomically (a temporary file of
// its own in the same directory, prefs.json.tmp- and 12 letters or digits, flushed and synced,
// then renamed over the old one), so a crash or a second program saving at once leaves one
// whole file: with two programs on one directory the last save wins. At first use, temporary
// files of that exact pattern older than five minutes (left by a kill) are removed. Only a
// missing file is a first start. A file that exists but cannot be read (is no regular file, or
// is larger than the bound) is reported once and never written: the store keeps its values in
// memory only. A file that reads but does not parse is kept as prefs.json.corrupt, or the first
// free of .corrupt.1 to .corrupt.9 (never replacing a kept copy; bytes a copy already holds take
// no new name), and the store starts empty; when no name is free it is treated as unreadable.
class PrefsStore {
public:
    explicit PrefsStore(std::filesystem::path directory);

    const std::filesystem::path& file() const { return file_; }

    bool HasKey(const std::string& key);
    // The default when absent or of another type.
    std::string GetString(const std::string& key, const std::string& defaultValue);
    int GetInt(const std::string& key, int defaultValue);
    float GetFloat(const std::string& key, float defaultValue);
    // Each change is kept in memory; true when the file now holds it as well. A failed write
    // is logged and retried by the next change or Save. A change that would make the file
    // larger than 1 MiB is refused (logged, false), keeping the old value.
    bool SetString(const std::string& key, std::string value);
    bool SetInt(const std::string& key, int value);
    // Refuses a value that is not finite (logged, false), keeping the stored one.
    bool SetFloat(const std::string& key, float value);
    bool DeleteKey(const std::string& key);
    bool DeleteAll();
    // Writes again if an earlier write failed; true when the file holds every value.
    bool Save();

    // Values in memory that the file does not hold (a write failed or was refused).
    bool hasUnsavedChanges() const { return unsaved_; }
    // The file exists but could not be read, so it is never written.
    bool refusesWrites() const { return refusesWrites_; }

    // Called with the temporary file after it is written and synced, just before the rename.
    // For tests that simulate a crash there (throw) or a failed rename (remove the file).
    std::function<void(const std::filesystem::path& temporaryFile)> beforeRename;
    // Stands in for fsync of the temporary file's descriptor when set (0, or -1 and errno).
    // For tests of a failed sync.
    std::function<int(int descriptor)> syncTemporary;

private:
    // double: a number read from the file that no float holds, kept and written back as is.
    using Value = std::variant<int, float, std::string, double>;

    void EnsureLoaded();
    std::string Text() const;
    bool Write(const std::string& text);
    template <typename Undo>
    bool Commit(const std::string& key, Undo undo);
    bool Set(const std::string& key, Value value);

    std::filesystem::path file_;
    std::map<std::string, Value> values_;
    bool loaded_ = false;
    bool unsaved_ = false;
    bool refusesWrites_ = false;
};

// Key-value preferences of the current engine.
class PlayerPrefs {
public:
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    // The setters, DeleteKey, DeleteAll and Save say whether the file was written (PrefsStore).
    static bool SetString(const std::string& key, const std::string& value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static bool SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static bool SetFloat(const std::string& key, float value);
    static bool HasKey(const std::string& key);
    static bool DeleteKey(const std::string& key);
    static bool DeleteAll();
    static bool Save();
};

}  // namespace engine

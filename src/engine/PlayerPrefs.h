#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace engine {

// The preference store behind PlayerPrefs: one JSON object in <dataDirectory>/prefs.json,
// read on first use. Every change rewrites the file atomically (temporary file in the same
// directory, flushed and synced, then renamed over the old one), so a crash leaves either the
// old or the new file. Only a missing file is a first start. A file that exists but cannot be
// read (or is no regular file) is reported once and never written: the store keeps its values
// in memory only. A file that reads but does not parse is copied to prefs.json.corrupt and the
// store starts empty; it is replaced at the next change.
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
    // is logged and retried by the next change or Save.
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

private:
    // double: a number read from the file that no float holds, kept and written back as is.
    using Value = std::variant<int, float, std::string, double>;

    void EnsureLoaded();
    bool Write();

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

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
// old or the new file. An unreadable file is reported once and treated as empty; it is not
// touched until the next change.
class PrefsStore {
public:
    explicit PrefsStore(std::filesystem::path directory);

    const std::filesystem::path& file() const { return file_; }

    bool HasKey(const std::string& key);
    // The default when absent or of another type.
    std::string GetString(const std::string& key, const std::string& defaultValue);
    int GetInt(const std::string& key, int defaultValue);
    float GetFloat(const std::string& key, float defaultValue);
    void SetString(const std::string& key, std::string value);
    void SetInt(const std::string& key, int value);
    // Refuses a value that is not finite (logged), keeping the stored one.
    void SetFloat(const std::string& key, float value);
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Writes again if an earlier write failed; does nothing otherwise.
    void Save();

    // Called with the temporary file after it is written and synced, just before the rename.
    // For tests that simulate a crash there (throw) or a failed rename (remove the file).
    std::function<void(const std::filesystem::path& temporaryFile)> beforeRename;

private:
    // double: a number read from the file that no float holds, written back unchanged.
    using Value = std::variant<int, float, std::string, double>;

    void EnsureLoaded();
    void Write();

    std::filesystem::path file_;
    std::map<std::string, Value> values_;
    bool loaded_ = false;
    bool unsaved_ = false;
};

// Key-value preferences of the current engine.
class PlayerPrefs {
public:
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();
};

}  // namespace engine

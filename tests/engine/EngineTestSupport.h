/*
 * Gives engine tests a throwaway directory, options that point into it, and a component that
 * writes down which callbacks it received. A test makes the directory first, then the options and
 * the engine, so that the directory outlives the engine. A journal passed to a recorder must
 * outlive the engine as well, because the recorder keeps a pointer to it and may still write when
 * it is destroyed.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Engine.h"

namespace enginetest {

// A fresh directory, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the six X characters in place with a unique ending, so the pattern
        // has to be a writable string.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "engine-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        // The overload with an error code does not throw for a file system error, which would end
        // the program if it left a destructor. A failed removal is ignored.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the same directory a second time, possibly while the other object still
    // uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // The relative path may name folders that do not exist yet, since they are created first. An
    // existing file is replaced, and binary mode keeps the bytes as given.
    void Write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    // A file that cannot be opened reads as an empty string, so a test cannot tell it from an
    // empty file by this result.
    std::string Read(const std::string& relative) const {
        std::ifstream in(path_ / relative, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path path_;
};

// Only the paths are set; neither folder is created here.
inline engine::EngineOptions OptionsIn(const TempDir& dir) {
    engine::EngineOptions options;
    options.resourceRoot = dir.path() / "assets";
    options.dataDirectory = dir.path() / "data";
    return options;
}

// As OptionsIn, with the call records of animators and services on.
inline engine::EngineOptions RecordingOptionsIn(const TempDir& dir) {
    engine::EngineOptions options = OptionsIn(dir);
    options.recordCalls = true;
    return options;
}

// Writes "<name>.<Callback>" lines into a shared journal.
class Recorder : public engine::Behaviour {
public:
    // Notes are dropped while this is null.
    std::vector<std::string>* journal = nullptr;
    std::string label;

    void Note(const std::string& what) {
        if (journal != nullptr) {
            journal->push_back(label + "." + what);
        }
    }

protected:
    void Awake() override { Note("Awake"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationFocus(bool hasFocus) override {
        Note(hasFocus ? "Focus(true)" : "Focus(false)");
    }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause(true)" : "Pause(false)"); }
};

// Adds a Recorder that is already wired when Awake runs.
inline Recorder& AddRecorder(engine::GameObject& object, std::vector<std::string>& journal,
                             const std::string& label) {
    // The constructor takes the journal and label because setting them on the returned component
    // could be too late for the Awake note. Callers only see a Recorder.
    struct Wired : Recorder {
        Wired(std::vector<std::string>* j, std::string l) {
            journal = j;
            label = std::move(l);
        }
    };
    return object.AddComponent<Wired>(&journal, label);
}

}  // namespace enginetest

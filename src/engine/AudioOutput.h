#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioSource;
class Scene;

// One start of playback, as the output heard it.
struct PlayedSound {
    std::string clip;    // the clip's name
    int source = 0;      // instance id of the source
    std::string object;  // name of the source's object
    double time = 0.0;   // engine time of the start
    int frame = 0;       // Time::frameCount() at the start
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;

    friend bool operator==(const PlayedSound&, const PlayedSound&) = default;
};

// The engine's sound output. The headless one plays nothing; it keeps the queue of what was
// started when, which the program's reader (the runner's printer, the desktop's mixer) drains
// every frame, and tests read. There is one per engine, shared by that engine's sources and
// listeners: it lives while any of them does, or while a caller holds it.
class AudioOutput {
public:
    // Starts kept when nobody drains the queue; the oldest go first beyond that.
    static constexpr std::size_t kMaxQueued = 4096;

    // The output of the current engine, made when there is none yet.
    static std::shared_ptr<AudioOutput> current();
    // The output of the engine that owns the scene.
    static std::shared_ptr<AudioOutput> Of(const Scene& scene);

    // The starts of playback not drained yet, in order.
    const std::vector<PlayedSound>& played() const { return played_; }
    void Clear() { played_.clear(); }
    // Hands the queued starts over (into `into`, which is cleared first) and empties the
    // queue; passing the same list every frame reuses both lists' memory.
    void Drain(std::vector<PlayedSound>& into);

    void Started(const AudioSource& source);

private:
    std::vector<PlayedSound> played_;
};

}  // namespace engine

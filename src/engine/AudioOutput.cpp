#include "engine/AudioOutput.h"

#include <utility>

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Time.h"

namespace engine {

namespace {

struct Entry {
    const Scene* scene;
    std::weak_ptr<AudioOutput> output;
};

// Until the engine owns its output, the scene names the engine; an entry goes with the last
// holder of its output, so a later engine never finds an earlier one's record.
std::vector<Entry>& Outputs() {
    static std::vector<Entry> outputs;
    return outputs;
}

}  // namespace

std::shared_ptr<AudioOutput> AudioOutput::current() {
    return Of(Engine::current().scene());
}

std::shared_ptr<AudioOutput> AudioOutput::Of(const Scene& scene) {
    std::vector<Entry>& outputs = Outputs();
    std::erase_if(outputs, [](const Entry& entry) { return entry.output.expired(); });
    for (const Entry& entry : outputs) {
        if (entry.scene == &scene)
            return entry.output.lock();
    }
    auto output = std::make_shared<AudioOutput>();
    outputs.push_back({&scene, output});
    return output;
}

void AudioOutput::Started(const AudioSource& source) {
    PlayedSound sound;
    sound.clip = source.clip() ? source.clip()->name() : std::string();
    sound.source = source.GetInstanceID();
    sound.object = source.name();
    sound.time = Time::timeAsDouble();
    sound.frame = Time::frameCount();
    sound.volume = source.volume();
    sound.pitch = source.pitch();
    sound.loop = source.loop();
    if (played_.size() >= kMaxQueued) {
        played_.erase(played_.begin(), played_.begin() + kMaxQueued / 2);
    }
    played_.push_back(std::move(sound));
}

void AudioOutput::Drain(std::vector<PlayedSound>& into) {
    into.clear();
    into.swap(played_);
}

}  // namespace engine

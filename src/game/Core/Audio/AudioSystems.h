#pragma once

#include "Generated/Audio/Audio.h"
#include "ecs/Systems.h"

class Contexts;

namespace Core::Audio {

// Makes the playback channels while it is constructed, so they exist before any other audio
// system looks them up: "[AudioChannels]" with the listener, and under it 16 sound, 4 music
// (the main track, then three side tracks) and 1 ambient source, each with its entity.
class InitializeSystem final : public ecs::IInitializeSystem {
public:
    explicit InitializeSystem(AudioContext& audioContext);
    void Initialize() override {}
};

// The audio subsystem; its last child is the Audio cleanup group, so the audio requests of a
// pass are destroyed at this group's place in the cleanup step.
class AudioSystems final : public ecs::Systems {
public:
    explicit AudioSystems(Contexts& contexts);
};

}  // namespace Core::Audio

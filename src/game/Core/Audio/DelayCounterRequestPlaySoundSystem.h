#pragma once

#include <vector>

#include "Generated/Audio/Audio.h"
#include "ecs/Systems.h"

namespace Core::Audio {

// Hands a delayed sound request back to the sound player once its frame time has come.
class DelayCounterRequestPlaySoundSystem final : public ecs::IExecuteSystem {
public:
    explicit DelayCounterRequestPlaySoundSystem(AudioContext& audioContext);
    void Execute() override;

private:
    ecs::Group<AudioEntity>& _delayPlayGroup;
    std::vector<AudioEntity*> _buffer;
};

}  // namespace Core::Audio

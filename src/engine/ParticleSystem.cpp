/*
 * Derives the playing state from engine time on request, so nothing has to tick.
 */
#include "engine/ParticleSystem.h"

#include "engine/Time.h"

namespace engine {

void ParticleSystem::Play() {
    playing_ = true;
    startTime_ = Time::timeAsDouble();
    ++playCount_;
}

void ParticleSystem::Stop() {
    playing_ = false;
}

bool ParticleSystem::isPlaying() const {
    if (!playing_) {
        return false;
    }
    // For a one-shot effect playing_ stays true after it runs out; the elapsed time tells.
    return loop_ || Time::timeAsDouble() - startTime_ < static_cast<double>(duration_);
}

float ParticleSystem::time() const {
    return isPlaying() ? static_cast<float>(Time::timeAsDouble() - startTime_) : 0.0f;
}

}  // namespace engine

#pragma once

#include "engine/Component.h"

namespace engine {

class TypeRegistry;

// An effect that plays and stops. Headless, no particles are made: a looping system plays
// until stopped; one that does not loop stops once `duration` seconds of engine time
// (Time::timeAsDouble()) have passed since Play.
class ParticleSystem : public Component {
public:
    float duration() const { return duration_; }
    void duration(float seconds) { duration_ = seconds; }
    bool loop() const { return loop_; }
    void loop(bool value) { loop_ = value; }

    // Starts from the beginning, also when already playing.
    void Play();
    void Stop();
    bool isPlaying() const;
    // How many times Play was called, so tests can see an effect fired.
    int playCount() const { return playCount_; }
    // Seconds since Play while playing; 0 otherwise.
    float time() const;

private:
    friend void RegisterRendererTypes(TypeRegistry& types);

    float duration_ = 5.0f;
    bool loop_ = true;

    bool playing_ = false;
    double startTime_ = 0.0;
    int playCount_ = 0;
};

}  // namespace engine

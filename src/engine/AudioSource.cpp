/*
 * Tracks playback as arithmetic on engine time. A playing source stores a start time and the clip
 * position it had then, and its current position is worked out from these whenever it is asked
 * for. Pitch and loop changes must settle that position first, so that time already played keeps
 * its old rate.
 */
#include "engine/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/Debug.h"
#include "engine/Time.h"

namespace engine {

namespace {

double Now() {
    return Time::timeAsDouble();
}

}  // namespace

void AudioSource::clip(std::shared_ptr<AudioClip> value) {
    if (value == clip_)
        return;
    Stop();
    clip_ = std::move(value);
}

void AudioSource::pitch(float value) {
    Rebase();
    pitch_ = value;
}

void AudioSource::loop(bool value) {
    Rebase();
    if (playing_ && loop_ && !value && clip_) {
        // Leaving a loop finishes the round that is playing.
        startPosition_ = std::fmod(startPosition_, clip_->lengthAsDouble());
    }
    loop_ = value;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("AudioSource on '" + name() +
                          "': cannot play a source that is not active and enabled");
        return;
    }
    if (!clip_) {
        playing_ = false;
        return;
    }
    playing_ = true;
    startTime_ = Now();
    startPosition_ = 0.0;
    // Play may run before Awake has fetched the output.
    if (!output_)
        output_ = AudioOutput::Of(gameObject().scene());
    output_->Started(*this);
}

void AudioSource::Stop() {
    playing_ = false;
    startPosition_ = 0.0;
}

// A negative pitch moves forward like a positive one, and a looping position is not wrapped here.
double AudioSource::Position() const {
    return startPosition_ + (Now() - startTime_) * std::fabs(static_cast<double>(pitch_));
}

void AudioSource::Rebase() {
    if (!playing_)
        return;
    if (Ended()) {
        // Ran out on its own: settle that before the rate or the loop changes.
        Stop();
        return;
    }
    // After 2 seconds at pitch 1, a change to pitch 2 stores position 2; a second later the
    // position is 2 + 1 * 2 = 4, not 6.
    startPosition_ = Position();
    startTime_ = Now();
}

bool AudioSource::Ended() const {
    if (!clip_)
        return true;
    const double length = clip_->lengthAsDouble();
    // An empty clip has ended even when looping, which also keeps zero out of the fmod calls.
    if (!(length > 0.0))
        return true;
    return !loop_ && !(Position() < length);
}

// playing_ stays set when a clip runs out, so the flag alone does not answer this.
bool AudioSource::isPlaying() const {
    return playing_ && isActiveAndEnabled() && !Ended();
}

float AudioSource::time() const {
    if (!isPlaying())
        return 0.0f;
    const double position = Position();
    return static_cast<float>(loop_ ? std::fmod(position, clip_->lengthAsDouble()) : position);
}

void AudioSource::time(float seconds) {
    if (!isPlaying())
        return;
    const double length = clip_->lengthAsDouble();
    startPosition_ = std::clamp(static_cast<double>(seconds), 0.0, length);
    startTime_ = Now();
}

void AudioSource::Awake() {
    output_ = AudioOutput::Of(gameObject().scene());
    if (playOnAwake_ && enabled())
        Play();
}

void AudioSource::OnDestroy() {
    playing_ = false;
}

void AudioListener::Awake() {
    output_ = AudioOutput::Of(gameObject().scene());
}

}  // namespace engine

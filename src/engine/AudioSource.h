#pragma once

#include <memory>

#include "engine/AudioClip.h"
#include "engine/AudioOutput.h"
#include "engine/Behaviour.h"

namespace engine {

// Plays one clip at a time; an object may carry several. The headless model follows the engine
// clock (Time::timeAsDouble()) exactly: a source that is not looped stops playing once the
// clip's length divided by |pitch| has passed since Play; a looped one plays until stopped.
// A pitch of 0 holds the clip where it is, so it never ends by itself.
class AudioSource : public Behaviour {
public:
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // Another clip stops playback first: a source never plays a clip it no longer holds.
    void clip(std::shared_ptr<AudioClip> value);

    float volume() const { return volume_; }
    void volume(float value) { volume_ = value; }

    float pitch() const { return pitch_; }
    // Playback goes on from where it is, at the new rate.
    void pitch(float value);

    bool loop() const { return loop_; }
    void loop(bool value);

    // Starts playing when the source wakes; off unless set.
    bool playOnAwake() const { return playOnAwake_; }
    void playOnAwake(bool value) { playOnAwake_ = value; }

    // Starts the clip from its beginning, also when it is already playing. Without a clip
    // nothing plays; a source that is not active and enabled refuses with a warning.
    void Play();
    void Stop();
    // False while the source is not active and enabled.
    bool isPlaying() const;

    // Seconds into the clip (at the clip's own rate); 0 when not playing.
    float time() const;
    // Moves a playing source to that point of the clip (clamped to the clip).
    void time(float seconds);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    friend void RegisterAudioTypes(TypeRegistry& types);

    // Where playback stands now, in clip seconds, ignoring the end.
    double Position() const;
    // Played to its end (or has nothing to play), whatever the source's state.
    bool Ended() const;
    void Rebase();

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool playOnAwake_ = false;

    bool playing_ = false;
    double startTime_ = 0.0;      // engine time at which startPosition_ was reached
    double startPosition_ = 0.0;  // clip seconds
    std::shared_ptr<AudioOutput> output_;
};

// Where sounds are heard from. A scene holds one; the headless output has nothing to place.
class AudioListener : public Behaviour {
protected:
    void Awake() override;

private:
    std::shared_ptr<AudioOutput> output_;
};

}  // namespace engine

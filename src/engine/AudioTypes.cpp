/*
 * Binds the audio types and their field names to private members, so a loaded value reaches the
 * member without passing through its setter.
 */
#include "engine/AudioTypes.h"

#include "engine/Engine.h"

namespace engine {

void FieldTraits<AudioClipFile>::Read(AudioClipFile& out, const Json& value, FieldReader& reader) {
    // Checked first, since GetString is meant for string values.
    reader.Expect(value.isString(), "a string", value);
    try {
        out = ReadAudioClipFile(Engine::current().assets().root(), value.GetString());
    } catch (const EngineError& error) {
        reader.Fail(error.what());
    }
}

void RegisterAudioTypes(TypeRegistry& types) {
    // The three types are registered together, so finding AudioClip stands for all of them.
    if (types.Find<AudioClip>() != nullptr)
        return;
    types.Register<AudioClip, ScriptableObject>("AudioClip").Field("file", &AudioClip::file_);
    types.Register<AudioSource, Behaviour>("AudioSource")
        .Field("clip", &AudioSource::clip_)
        .Field("volume", &AudioSource::volume_)
        .Field("pitch", &AudioSource::pitch_)
        .Field("loop", &AudioSource::loop_)
        .Field("playOnAwake", &AudioSource::playOnAwake_);
    types.Register<AudioListener, Behaviour>("AudioListener");
}

}  // namespace engine

#pragma once

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/TypeRegistry.h"

namespace engine {

// A clip asset's "file": the path of its WAVE file under the resource root, whose header is
// read at once, so that a broken sound fails the load of its asset.
template <>
struct FieldTraits<AudioClipFile> : ValueTraits<AudioClipFile> {
    static std::string TypeName(const TypeRegistry&) { return "AudioClipFile"; }
    static void Read(AudioClipFile& out, const Json& value, FieldReader& reader);
};

// Registers AudioClip, AudioSource and AudioListener, so asset and template files can name
// them; does nothing when they are registered already.
void RegisterAudioTypes(TypeRegistry& types);

}  // namespace engine

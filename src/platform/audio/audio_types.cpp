/*
 * Gives the type registry the names under which the audio types' data and operations can be
 * reached. Fields bind straight to a member, while properties pass through a getter and setter, so
 * writes get the setter's checks. The strings are separate from the C++ names: renaming a member
 * leaves them as they are.
 */
#include "platform/audio/audio_types.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/reflect/type_registry.h"

namespace bb {

void RegisterAudioTypes(TypeRegistry& r) {
    r.Enum<MixerParameterUnit>("MixerParameterUnit")
        .Entry("Decibels", MixerParameterUnit::Decibels)
        .Entry("Linear", MixerParameterUnit::Linear);

    // A clip's samples are synthesised at load from the sound its "synth" field names.
    r.Class<AudioClip, DataAsset>("AudioClip")
        .Property("synth", &AudioClip::synth, &AudioClip::SetSynth);
    // volume is a plain field here, with no setter to clamp it. AudioSystem follows parent upwards
    // to find the groups in use, and skips ducking for one without duckedBy.
    r.Class<AudioMixerGroup, DataAsset>("AudioMixerGroup")
        .Field("audioMixer", &AudioMixerGroup::audioMixer)
        .Field("parent", &AudioMixerGroup::parent)
        .Field("volume", &AudioMixerGroup::volume)
        .Field("duckedBy", &AudioMixerGroup::duckedBy)
        .Field("duckVolume", &AudioMixerGroup::duckVolume)
        .Field("duckAttack", &AudioMixerGroup::duckAttack)
        .Field("duckRelease", &AudioMixerGroup::duckRelease);
    r.Record<ExposedMixerParameter>("ExposedMixerParameter")
        .Field("name", &ExposedMixerParameter::name)
        .Field("group", &ExposedMixerParameter::group)
        .Field("unit", &ExposedMixerParameter::unit)
        .Field("value", &ExposedMixerParameter::value);
    r.Class<AudioMixer, DataAsset>("AudioMixer")
        .Field("exposedParameters", &AudioMixer::exposedParameters);

    // As properties, a volume of 1.5 is stored as 1 and a pitch of 5 as 3. PlayOneShot has two
    // overloads; the AudioClip* argument picks the one that plays at scale 1.
    r.Class<AudioSource, Behaviour>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Property("volume", &AudioSource::volume, &AudioSource::SetVolume)
        .Property("pitch", &AudioSource::pitch, &AudioSource::SetPitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute)
        .Field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
        .Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup)
        .Operation("Play", &AudioSource::Play)
        .Operation("Stop", &AudioSource::Stop)
        .Operation("Pause", &AudioSource::Pause)
        .Operation("UnPause", &AudioSource::UnPause)
        .Operation<AudioClip*>("PlayOneShot", &AudioSource::PlayOneShot)
        .Operation<float>("SetVolume", &AudioSource::SetVolume)
        .Operation<float>("SetPitch", &AudioSource::SetPitch);
    // Registered without fields, since pause and volume are static to the listener, not data of
    // one component.
    r.Class<AudioListener, Behaviour>("AudioListener");
}

}  // namespace bb

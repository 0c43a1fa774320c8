// AudioMixer and AudioMixerGroup: output groups with volumes, and parameters exposed by name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/data_asset.h"

namespace bb {

class AudioMixer;

// Converts decibels to a linear gain; −80 dB and below are silence.
float DecibelsToGain(float decibels);

// An output of sources. Its gain is its own volume, that of its parents and of the mixer
// parameters that target it or its parents, and its ducking: while anything sounds through the
// `duckedBy` group (or a group under it), this one sinks by `duckVolume` dB.
class AudioMixerGroup : public DataAsset {
public:
    AudioMixer* audioMixer = nullptr;
    AudioMixerGroup* parent = nullptr;  // none: a top group
    float volume = 0.f;                 // decibels, −80 to 20
    AudioMixerGroup* duckedBy = nullptr;
    float duckVolume = -10.f;  // decibels while ducked
    float duckAttack = 0.05f;  // seconds to sink
    float duckRelease = 0.6f;  // seconds to come back

    float Gain() const;
    // The ducking now (1: none); the audio system moves it each frame.
    float duckGain() const { return duckGain_; }
    // Moves the ducking on by some real time, towards ducked or not.
    void StepDucking(bool ducked, float realSeconds);
    // This group is `group` or lies under it.
    bool Within(const AudioMixerGroup* group) const;

private:
    float duckGain_ = 1.f;
};

enum class MixerParameterUnit {
    Decibels,  // the value is an attenuation in dB (−80 to 20)
    Linear,    // the value is a gain factor (0 and up; 1 leaves the sound as it is)
};

// A parameter a designer exposed: it sets the volume of one group (or of the whole mixer).
struct ExposedMixerParameter {
    std::string name;
    AudioMixerGroup* group = nullptr;  // none: every group of the mixer
    MixerParameterUnit unit = MixerParameterUnit::Decibels;
    float value = 0.f;
};

class AudioMixer : public DataAsset {
public:
    std::vector<ExposedMixerParameter> exposedParameters;

    // Sets an exposed parameter; false (after a warning) when the mixer exposes no such name.
    bool SetFloat(std::string_view name, float value);
    // Reads an exposed parameter into value; false when the mixer exposes no such name.
    bool GetFloat(std::string_view name, float& value) const;
    // The linear gain the exposed parameters give a group (null: the parameters for the whole
    // mixer only).
    float ParameterGain(const AudioMixerGroup* group) const;
};

}  // namespace bb

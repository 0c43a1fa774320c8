/*
 * Turns mixer settings into one linear gain per group. Gain climbs the parent chain, multiplying
 * volumes, ducking and the exposed parameters that ParameterGain finds, while StepDucking moves
 * the ducking factor that Gain reads. SetFloat only stores a value; it takes effect the next time
 * a gain is computed.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/log.h"

namespace bb {
namespace {
constexpr int kMaxDepth = 32;  // a designer's parent loop stops here
}

float DecibelsToGain(float decibels) {
    if (!(decibels > -80.f))
        return 0.f;  // NaN too
    return std::pow(10.f, std::min(decibels, 20.f) / 20.f);
}

float AudioMixerGroup::Gain() const {
    float gain = 1.f;
    const AudioMixerGroup* g = this;
    for (int depth = 0; g && depth < kMaxDepth; ++depth, g = g->parent) {
        gain *= DecibelsToGain(g->volume) * g->duckGain_;
        if (g->audioMixer)
            gain *= g->audioMixer->ParameterGain(g);
    }
    // Parameters without a group are applied once, outside the loop; inside it they would count
    // again for every ancestor.
    if (audioMixer)
        gain *= audioMixer->ParameterGain(nullptr);
    return gain;
}

void AudioMixerGroup::StepDucking(bool ducked, float realSeconds) {
    const float target = ducked ? DecibelsToGain(std::min(duckVolume, 0.f)) : 1.f;
    // The full distance between unducked and ducked, so the fade is linear in gain and its times
    // hold for a whole sweep. At −20 dB the span is 0.9; with a 0.05 s attack, a 0.01 s step moves
    // 0.18.
    const float span = 1.f - DecibelsToGain(std::min(duckVolume, 0.f));
    // With no distance to cover or no time passed, the gain jumps straight to its target.
    if (span <= 0.f || realSeconds <= 0.f) {
        duckGain_ = target;
        return;
    }
    const float time = ducked ? duckAttack : duckRelease;
    const float step = time > 0.f ? span * realSeconds / time : span;
    // Clamping at the target keeps a long frame from overshooting.
    duckGain_ = duckGain_ > target ? std::max(target, duckGain_ - step)
                                   : std::min(target, duckGain_ + step);
}

bool AudioMixerGroup::Within(const AudioMixerGroup* group) const {
    const AudioMixerGroup* g = this;
    for (int depth = 0; g && depth < kMaxDepth; ++depth, g = g->parent)
        if (g == group)
            return true;
    return false;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    // The first entry with the name wins; later duplicates keep their value.
    for (ExposedMixerParameter& p : exposedParameters) {
        if (p.name != name)
            continue;
        p.value = value;
        return true;
    }
    Log::Warning(fmt::format("Audio mixer '{}' exposes no parameter '{}'", this->name(), name));
    return false;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    for (const ExposedMixerParameter& p : exposedParameters) {
        if (p.name != name)
            continue;
        value = p.value;
        return true;
    }
    return false;
}

float AudioMixer::ParameterGain(const AudioMixerGroup* group) const {
    float gain = 1.f;
    // Matching parameters multiply, so two at −10 dB act as −20 dB. Linear values have no upper
    // cap.
    for (const ExposedMixerParameter& p : exposedParameters) {
        if (p.group != group)
            continue;
        if (p.unit == MixerParameterUnit::Decibels)
            gain *= DecibelsToGain(p.value);
        else
            gain *= p.value > 0.f ? p.value : 0.f;  // NaN and negatives are silence
    }
    return gain;
}

}  // namespace bb

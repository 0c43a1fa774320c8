// AudioClip: a sound as samples (made procedurally at load); its length drives playback.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/data_asset.h"
#include "platform/reflect/result.h"

namespace bb {

class AudioClip : public DataAsset {
public:
    // Replaces the samples: interleaved frames of `channels` floats in −1…1, at `frequency`
    // frames per second. Refuses (with a message, keeping the old data) an empty channel count,
    // a frequency below 1, a sample count that does not fill whole frames, or a sample that is
    // not a finite number.
    Result<> SetData(std::vector<float> samples, int channels, int frequency);

    // The procedural sound the samples were made from ("coin"), or empty.
    const std::string& synth() const { return synth_; }
    // Makes the samples of a named procedural sound (see SynthNames); an empty name clears
    // them. Refuses an unknown name with a message, keeping the old sound.
    Result<> SetSynth(const std::string& name);

    const std::vector<float>& samples() const { return samples_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Frames (samples per channel).
    int sampleCount() const { return static_cast<int>(samples_.size()) / channels_; }
    // Seconds.
    float length() const {
        return static_cast<float>(sampleCount()) / static_cast<float>(frequency_);
    }
    // Changes whenever the samples do, and no two clips ever share one (0: never given data),
    // so a backend can key what it uploaded by it.
    std::uint64_t version() const { return version_; }

    // The loudest sample (absolute value) from `seconds` into the clip to its end, in blocks of
    // kPeakBlock frames (a little early, never late); 0 past the end. The mix's limiter reads it.
    float PeakFrom(float seconds) const;
    static constexpr int kPeakBlock = 256;

private:
    void MakePeaks();

    std::vector<float> samples_;
    std::string synth_;
    int channels_ = 1;
    int frequency_ = 44100;
    std::uint64_t version_ = 0;
    std::vector<float> peakFrom_;  // per block: the loudest sample from that block to the end
};

}  // namespace bb

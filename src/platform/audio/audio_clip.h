// AudioClip: a sound as samples (made procedurally at load); its length drives playback.
#pragma once

#include <cstdint>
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

    const std::vector<float>& samples() const { return samples_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Frames (samples per channel).
    int sampleCount() const { return static_cast<int>(samples_.size()) / channels_; }
    // Seconds.
    float length() const {
        return static_cast<float>(sampleCount()) / static_cast<float>(frequency_);
    }
    // Changes whenever the samples do (a backend re-uploads when it sees a new one).
    std::uint64_t version() const { return version_; }

private:
    std::vector<float> samples_;
    int channels_ = 1;
    int frequency_ = 44100;
    std::uint64_t version_ = 0;
};

}  // namespace bb

#include "platform/audio/audio_clip.h"

#include <cmath>

#include <fmt/format.h>

namespace bb {

Result<> AudioClip::SetData(std::vector<float> samples, int channels, int frequency) {
    if (channels < 1)
        return Fail(fmt::format("audio clip '{}': {} channels (at least 1)", name(), channels));
    if (frequency < 1)
        return Fail(
            fmt::format("audio clip '{}': a frequency of {} Hz (at least 1)", name(), frequency));
    if (samples.size() % static_cast<size_t>(channels) != 0)
        return Fail(
            fmt::format("audio clip '{}': {} samples do not make whole frames of {} "
                        "channels",
                        name(), samples.size(), channels));
    for (size_t i = 0; i < samples.size(); ++i)
        if (!std::isfinite(samples[i]))
            return Fail(fmt::format("audio clip '{}': sample {} is not a number", name(), i));
    samples_ = std::move(samples);
    channels_ = channels;
    frequency_ = frequency;
    ++version_;
    return {};
}

}  // namespace bb

/*
 * Holds a clip's samples and what is derived from them. All new sound goes through SetData, which
 * checks everything before it changes anything, then stamps a new version and rebuilds the peak
 * table that PeakFrom reads. SetSynth makes mono samples from a name and hands them to SetData.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <fmt/format.h>

#include "platform/audio/clip_synth.h"

namespace bb {
namespace {
std::atomic<std::uint64_t> lastVersion{0};
}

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
    synth_.clear();  // SetSynth names the sound again when it made these samples
    // Pre-increment makes the first stamp 1, keeping 0 for clips never given data; the counter is
    // atomic, so two threads cannot draw the same number.
    version_ = ++lastVersion;
    MakePeaks();
    return {};
}

void AudioClip::MakePeaks() {
    const size_t frames = static_cast<size_t>(sampleCount());
    // Rounds up so that a partial last block gets an entry: 600 frames make 3 blocks.
    const size_t blocks = (frames + kPeakBlock - 1) / kPeakBlock;
    peakFrom_.assign(blocks, 0.f);
    const size_t width = static_cast<size_t>(channels_);
    for (size_t i = 0; i < samples_.size(); ++i) {
        float& block = peakFrom_[i / width / kPeakBlock];
        block = std::max(block, std::abs(samples_[i]));
    }
    // Runs backwards so each block takes in the maximum of all later ones: peaks 0.2, 0.9, 0.5
    // become 0.9, 0.9, 0.5. With no blocks the body never runs.
    for (size_t b = blocks; b-- > 1;) peakFrom_[b - 1] = std::max(peakFrom_[b - 1], peakFrom_[b]);
}

float AudioClip::PeakFrom(float seconds) const {
    if (peakFrom_.empty())
        return 0.f;
    // Negative times read from the start. At 44100 Hz, 0.01 s is frame 441, so block 1, which
    // begins at frame 256.
    const double frame = std::max(0.0, static_cast<double>(seconds) * frequency_);
    const size_t block = static_cast<size_t>(frame) / kPeakBlock;
    return block < peakFrom_.size() ? peakFrom_[block] : 0.f;
}

Result<> AudioClip::SetSynth(const std::string& name) {
    std::vector<float> samples;
    if (!name.empty()) {
        Result<std::vector<float>> made = SynthesizeSamples(name);
        if (!made)
            return Fail(fmt::format("audio clip '{}': {}", this->name(), made.error()));
        samples = std::move(made).value();
    }
    Result<> set = SetData(std::move(samples), 1, kSynthFrequency);
    if (set)
        synth_ = name;
    return set;
}

}  // namespace bb

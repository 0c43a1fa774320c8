// Synthesis toolkit: tapes of samples, deterministic noise, envelopes, pitched tones and filtered
// noise bursts — what sound recipes are written with (the game's own recipes are game code).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace bb {

// Every synthesised clip is mono at this rate.
inline constexpr int kSynthFrequency = 44100;

namespace synth {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kRate = kSynthFrequency;

inline std::size_t Frames(double seconds) {
    return static_cast<std::size_t>(std::lround(std::max(seconds, 0.0) * kRate));
}

inline double Midi(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// A strip of samples that sounds are mixed onto. A looping tape wraps whatever runs past its
// end round to its start, so the loop has no seam.
class Tape {
public:
    Tape(double seconds, bool loop) : samples_(Frames(seconds)), loop_(loop) {}

    void Add(std::size_t frame, double value) {
        if (loop_)
            frame %= samples_.size();
        else if (frame >= samples_.size())
            return;
        samples_[frame] += static_cast<float>(value);
    }

    // The samples scaled so that the loudest one sits at `peak`.
    std::vector<float> Finish(float peak) {
        float loudest = 0.f;
        for (float s : samples_) loudest = std::max(loudest, std::abs(s));
        if (loudest > 0.f)
            for (float& s : samples_) s = std::clamp(s * (peak / loudest), -1.f, 1.f);
        return std::move(samples_);
    }

private:
    std::vector<float> samples_;
    bool loop_;
};

// Deterministic white noise (xorshift), seeded per sound so each name always sounds the same.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed != 0 ? seed : 0x9e3779b9u) {}
    // −1…1.
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * (Next() * 0.5 + 0.5); }

private:
    std::uint32_t state_;
};

inline std::uint32_t Seed(std::string_view name) {
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// Loudness over a note's life: a linear rise to the peak, an exponential fall, and a fade to
// silence over its last `release` seconds, so no note starts or ends with a click.
struct Envelope {
    double attack = 0.005;  // seconds from silence to the peak
    double decay = 0.0;     // time constant of the fall after the peak; 0 holds the peak
    double release = 0.02;  // seconds of the closing fade

    double At(double t, double length) const {
        if (t < 0.0 || t >= length)
            return 0.0;
        double v = t < attack ? t / attack : (decay > 0.0 ? std::exp(-(t - attack) / decay) : 1.0);
        if (t > length - release)
            v *= (length - t) / release;
        return v;
    }
};

// A pitched tone: harmonics of a fundamental that glides exponentially from `from` to `to`.
struct Tone {
    double start = 0.0;
    double length = 0.1;
    double from = 440.0;
    double to = 0.0;     // 0: stays at `from`
    double glide = 0.0;  // seconds the glide takes; 0: the whole note
    double amp = 0.5;
    Envelope env;
    std::vector<double> harmonics{1.0};  // amplitude of the 1st, 2nd, 3rd … harmonic
    double vibrato = 0.0;                // depth as a fraction of the frequency
    double vibratoRate = 5.5;            // Hz
};

inline const std::vector<double> kSine{1.0};
inline const std::vector<double> kTriangle{1.0, 0.0, 1.0 / 9.0, 0.0, 1.0 / 25.0};
inline const std::vector<double> kSoftSquare{1.0, 0.0, 0.3, 0.0, 0.12};
inline const std::vector<double> kBrass{1.0, 0.45, 0.25, 0.12};
inline const std::vector<double> kMallet{1.0, 0.3, 0.08};

inline void Play(Tape& tape, const Tone& n) {
    const std::size_t first = Frames(n.start);
    const std::size_t count = Frames(n.length);
    const double to = n.to > 0.0 ? n.to : n.from;
    const double glide = n.glide > 0.0 ? n.glide : n.length;
    double phase = 0.0;
    for (std::size_t k = 0; k < count; ++k) {
        const double t = static_cast<double>(k) / kRate;
        double f = to == n.from ? n.from : n.from * std::pow(to / n.from, std::min(t / glide, 1.0));
        if (n.vibrato > 0.0)
            f *= 1.0 + n.vibrato * std::sin(2.0 * kPi * n.vibratoRate * t);
        double s = 0.0;
        for (std::size_t h = 0; h < n.harmonics.size(); ++h)
            if (n.harmonics[h] != 0.0 && f * static_cast<double>(h + 1) < 0.45 * kRate)
                s += n.harmonics[h] * std::sin(phase * static_cast<double>(h + 1));
        tape.Add(first + k, n.amp * n.env.At(t, n.length) * s);
        phase = std::fmod(phase + 2.0 * kPi * f / kRate, 2.0 * kPi);
    }
}

enum class Band { LowPass, BandPass, HighPass };

// Filtered noise: a state-variable filter whose corner moves over the burst's life.
struct Hiss {
    double start = 0.0;
    double length = 0.1;
    double amp = 0.5;
    Envelope env;
    Band band = Band::BandPass;
    std::function<double(double)> corner;  // Hz, given the fraction 0…1 of the burst played
    double damping = 1.0;                  // 2 is broad, 0.3 is a narrow ringing band
};

inline void Play(Tape& tape, const Hiss& h, Noise& noise) {
    const std::size_t first = Frames(h.start);
    const std::size_t count = Frames(h.length);
    double low = 0.0, band = 0.0;
    for (std::size_t k = 0; k < count; ++k) {
        const double t = static_cast<double>(k) / kRate;
        const double hz = std::clamp(h.corner(t / h.length), 20.0, 7000.0);
        const double f = 2.0 * std::sin(kPi * hz / kRate);
        const double in = noise.Next();
        low += f * band;
        const double high = in - low - h.damping * band;
        band += f * high;
        const double out = h.band == Band::LowPass ? low : h.band == Band::HighPass ? high : band;
        tape.Add(first + k, h.amp * h.env.At(t, h.length) * out);
    }
}

inline std::function<double(double)> Sweep(double from, double to) {
    return [from, to](double u) { return from * std::pow(to / from, u); };
}

inline std::function<double(double)> Fixed(double hz) {
    return [hz](double) { return hz; };
}

}  // namespace synth
}  // namespace bb

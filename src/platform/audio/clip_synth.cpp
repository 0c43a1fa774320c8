#include "platform/audio/clip_synth.h"

#include <unordered_map>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include <fmt/format.h>

namespace bb {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kSynthFrequency;

size_t Frames(double seconds) {
    return static_cast<size_t>(std::lround(std::max(seconds, 0.0) * kRate));
}

double Midi(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// A strip of samples that sounds are mixed onto. A looping tape wraps whatever runs past its
// end round to its start, so the loop has no seam.
class Tape {
public:
    Tape(double seconds, bool loop) : samples_(Frames(seconds)), loop_(loop) {}

    void Add(size_t frame, double value) {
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

std::uint32_t Seed(std::string_view name) {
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

const std::vector<double> kSine{1.0};
const std::vector<double> kTriangle{1.0, 0.0, 1.0 / 9.0, 0.0, 1.0 / 25.0};
const std::vector<double> kSoftSquare{1.0, 0.0, 0.3, 0.0, 0.12};
const std::vector<double> kBrass{1.0, 0.45, 0.25, 0.12};
const std::vector<double> kMallet{1.0, 0.3, 0.08};

void Play(Tape& tape, const Tone& n) {
    const size_t first = Frames(n.start);
    const size_t count = Frames(n.length);
    const double to = n.to > 0.0 ? n.to : n.from;
    const double glide = n.glide > 0.0 ? n.glide : n.length;
    double phase = 0.0;
    for (size_t k = 0; k < count; ++k) {
        const double t = static_cast<double>(k) / kRate;
        double f = to == n.from ? n.from : n.from * std::pow(to / n.from, std::min(t / glide, 1.0));
        if (n.vibrato > 0.0)
            f *= 1.0 + n.vibrato * std::sin(2.0 * kPi * n.vibratoRate * t);
        double s = 0.0;
        for (size_t h = 0; h < n.harmonics.size(); ++h)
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

void Play(Tape& tape, const Hiss& h, Noise& noise) {
    const size_t first = Frames(h.start);
    const size_t count = Frames(h.length);
    double low = 0.0, band = 0.0;
    for (size_t k = 0; k < count; ++k) {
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

std::function<double(double)> Sweep(double from, double to) {
    return [from, to](double u) { return from * std::pow(to / from, u); };
}

std::function<double(double)> Fixed(double hz) {
    return [hz](double) { return hz; };
}

constexpr float kEffectPeak = 0.85f;
constexpr float kMusicPeak = 0.7f;

// Two quick falling peeps.
std::vector<float> Chirp(Noise&) {
    Tape tape(0.24, false);
    const Envelope peep{0.006, 0.0, 0.03};
    Play(tape, Tone{0.0, 0.085, 4200.0, 3000.0, 0.0, 0.6, peep, {1.0, 0.12}, 0.0, 0.0});
    Play(tape, Tone{0.125, 0.1, 4400.0, 3200.0, 0.0, 0.6, peep, {1.0, 0.12}, 0.0, 0.0});
    return tape.Finish(kEffectPeak);
}

// A short knock: a dropping thump under a tick of noise.
std::vector<float> Peck(Noise& noise) {
    Tape tape(0.1, false);
    Play(tape, Tone{0.0, 0.07, 1100.0, 280.0, 0.03, 0.7, {0.001, 0.012, 0.01}, kSine, 0.0, 0.0});
    Play(tape, Hiss{0.0, 0.03, 0.5, {0.0005, 0.004, 0.005}, Band::BandPass, Fixed(3000.0), 1.2},
         noise);
    return tape.Finish(kEffectPeak);
}

// A rising bloop with a tiny click at its start.
std::vector<float> Pop(Noise& noise) {
    Tape tape(0.16, false);
    Play(tape,
         Tone{0.0, 0.14, 240.0, 1100.0, 0.07, 0.8, {0.002, 0.04, 0.03}, {1.0, 0.2}, 0.0, 0.0});
    Play(tape, Hiss{0.0, 0.012, 0.25, {0.0005, 0.002, 0.004}, Band::BandPass, Fixed(2000.0), 1.0},
         noise);
    return tape.Finish(kEffectPeak);
}

// Two bright notes a fourth apart, the second ringing out.
std::vector<float> Coin(Noise&) {
    Tape tape(0.6, false);
    Play(tape, Tone{0.0, 0.09, Midi(83), 0.0, 0.0, 0.5, {0.002, 0.0, 0.01}, kSoftSquare, 0.0, 0.0});
    Play(tape,
         Tone{0.085, 0.5, Midi(88), 0.0, 0.0, 0.5, {0.002, 0.15, 0.05}, kSoftSquare, 0.0, 0.0});
    return tape.Finish(kEffectPeak);
}

// Air rushing past: a band of noise that swells while its centre rises and falls.
std::vector<float> Whoosh(Noise& noise) {
    Tape tape(0.5, false);
    auto centre = [](double u) { return 350.0 * std::pow(2800.0 / 350.0, std::sin(kPi * u)); };
    Play(tape, Hiss{0.0, 0.5, 1.0, {0.22, 0.0, 0.27}, Band::BandPass, centre, 0.6}, noise);
    return tape.Finish(kEffectPeak);
}

// A burst of water settling, a low body under it and droplets falling back.
std::vector<float> Splash(Noise& noise) {
    Tape tape(0.7, false);
    Play(tape, Hiss{0.0, 0.55, 1.0, {0.003, 0.12, 0.1}, Band::LowPass, Sweep(7000.0, 350.0), 0.9},
         noise);
    Play(tape, Hiss{0.0, 0.7, 0.3, {0.01, 0.25, 0.2}, Band::BandPass, Fixed(900.0), 1.2}, noise);
    for (int i = 0; i < 9; ++i) {
        const double start = noise.Uniform(0.06, 0.6);
        const double from = noise.Uniform(900.0, 1800.0);
        const double amp = noise.Uniform(0.1, 0.25);
        Play(tape,
             Tone{start, 0.05, from, from * 2.2, 0.0, amp, {0.001, 0.012, 0.01}, kSine, 0.0, 0.0});
    }
    return tape.Finish(kEffectPeak);
}

// A rising arpeggio to a held chord.
std::vector<float> Win(Noise&) {
    Tape tape(1.2, false);
    const Envelope quick{0.004, 0.3, 0.02};
    const int climb[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i)
        Play(tape, Tone{0.11 * i, 0.12, Midi(climb[i]), 0.0, 0.0, 0.45, quick, kBrass, 0.0, 0.0});
    const Envelope held{0.004, 0.6, 0.25};
    Play(tape, Tone{0.33, 0.8, Midi(84), 0.0, 0.0, 0.45, held, kBrass, 0.006, 6.0});
    Play(tape, Tone{0.33, 0.8, Midi(76), 0.0, 0.0, 0.2, held, kBrass, 0.0, 0.0});
    Play(tape, Tone{0.33, 0.8, Midi(79), 0.0, 0.0, 0.2, held, kBrass, 0.0, 0.0});
    return tape.Finish(kEffectPeak);
}

// Three falling steps and a long sagging last note.
std::vector<float> Lose(Noise&) {
    Tape tape(1.7, false);
    const int steps[] = {67, 66, 65};
    for (int i = 0; i < 3; ++i)
        Play(tape, Tone{0.28 * i,
                        0.26,
                        Midi(steps[i]),
                        0.0,
                        0.0,
                        0.5,
                        {0.01, 0.0, 0.06},
                        kTriangle,
                        0.0,
                        0.0});
    Play(tape,
         Tone{0.84, 0.8, Midi(64), Midi(63), 0.0, 0.5, {0.01, 0.6, 0.3}, kTriangle, 0.02, 5.0});
    return tape.Finish(kEffectPeak);
}

// Four bars at 150 beats a minute over C, Am, F, G: a mallet tune, an oom-pah bass, chords on
// the off-beats, a soft kick and hats. The tape wraps, so it loops without a seam.
std::vector<float> Music(Noise& noise) {
    constexpr double kBeat = 0.4;
    constexpr double kEighth = kBeat / 2.0;
    Tape tape(16 * kBeat, true);
    const int tune[32] = {76, 79, 84, 79, 76, 79, 81, 79,   // C
                          76, 72, 76, 79, 81, -1, 79, 76,   // Am
                          77, 81, 84, 81, 77, -1, 76, 74,   // F
                          74, 79, 83, 79, 77, 76, 74, -1};  // G
    const int roots[4] = {48, 45, 41, 43};
    const int fifths[4] = {55, 52, 48, 50};
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {57, 60, 65}, {55, 59, 62}};
    for (int i = 0; i < 32; ++i)
        if (tune[i] >= 0)
            Play(tape, Tone{i * kEighth,
                            0.19,
                            Midi(tune[i]),
                            0.0,
                            0.0,
                            0.32,
                            {0.004, 0.18, 0.03},
                            kMallet,
                            0.0,
                            0.0});
    for (int bar = 0; bar < 4; ++bar) {
        for (int beat = 0; beat < 4; ++beat) {
            const double at = (bar * 4 + beat) * kBeat;
            const int bass = beat % 2 == 0 ? roots[bar] : fifths[bar];
            Play(
                tape,
                Tone{
                    at, 0.42, Midi(bass), 0.0, 0.0, 0.4, {0.005, 0.25, 0.05}, kTriangle, 0.0, 0.0});
            for (int note : chords[bar])
                Play(tape, Tone{at + kEighth,
                                0.14,
                                Midi(note),
                                0.0,
                                0.0,
                                0.09,
                                {0.004, 0.08, 0.03},
                                {1.0, 0.2},
                                0.0,
                                0.0});
            if (beat % 2 == 0)
                Play(tape,
                     Tone{at, 0.22, 130.0, 48.0, 0.06, 0.45, {0.002, 0.07, 0.04}, kSine, 0.0, 0.0});
            Play(tape,
                 Hiss{at + kEighth,
                      0.06,
                      0.06,
                      {0.001, 0.02, 0.01},
                      Band::BandPass,
                      Fixed(6500.0),
                      1.0},
                 noise);
        }
    }
    return tape.Finish(kMusicPeak);
}

struct Recipe {
    const char* name;
    std::vector<float> (*make)(Noise&);
};

const Recipe kRecipes[] = {
    {"chirp", Chirp},   {"peck", Peck}, {"pop", Pop},   {"coin", Coin},   {"whoosh", Whoosh},
    {"splash", Splash}, {"win", Win},   {"lose", Lose}, {"music", Music},
};

}  // namespace

const std::vector<std::string>& SynthNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Recipe& r : kRecipes) n.emplace_back(r.name);
        return n;
    }();
    return names;
}

Result<std::vector<float>> SynthesizeSamples(std::string_view name) {
    for (const Recipe& r : kRecipes) {
        if (name != r.name)
            continue;
        // The same name always makes the same samples, so each sound is made once per process
        // (every level load asks for all of them; the music loop alone takes milliseconds).
        static std::unordered_map<std::string, std::vector<float>> made;
        auto it = made.find(r.name);
        if (it == made.end()) {
            Noise noise(Seed(name));
            it = made.emplace(r.name, r.make(noise)).first;
        }
        return it->second;
    }
    std::string known;
    for (const Recipe& r : kRecipes) known += (known.empty() ? "" : ", ") + std::string(r.name);
    return Fail(fmt::format("no synthesised sound '{}' (known: {})", name, known));
}

}  // namespace bb

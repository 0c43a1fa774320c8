#include "frontend/game_sounds.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/clip_synth.h"

namespace {

using namespace bb::synth;

constexpr float kEffectPeak = 0.85f;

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

// A short wooden tick with a soft body: a button under the thumb.
std::vector<float> Click(Noise& noise) {
    Tape tape(0.07, false);
    Play(tape, Tone{0.0, 0.05, 1800.0, 900.0, 0.02, 0.6, {0.001, 0.01, 0.01}, kSine, 0.0, 0.0});
    Play(tape, Hiss{0.0, 0.015, 0.4, {0.0005, 0.003, 0.004}, Band::BandPass, Fixed(4000.0), 1.0},
         noise);
    return tape.Finish(kEffectPeak);
}

// A quick rising sparkle of four notes over a swelling shimmer: a power-up taken.
std::vector<float> PowerUp(Noise& noise) {
    Tape tape(0.55, false);
    const int climb[] = {79, 84, 88, 91};
    for (int i = 0; i < 4; ++i)
        Play(tape, Tone{0.06 * i,
                        0.2,
                        Midi(climb[i]),
                        0.0,
                        0.0,
                        0.4,
                        {0.002, 0.08, 0.04},
                        kSoftSquare,
                        0.0,
                        0.0});
    Play(tape, Hiss{0.0, 0.45, 0.12, {0.15, 0.0, 0.2}, Band::HighPass, Sweep(3000.0, 6500.0), 1.0},
         noise);
    return tape.Finish(kEffectPeak);
}

// A long glide up into a held bright note: back on the farmer's feet.
std::vector<float> Revive(Noise&) {
    Tape tape(0.9, false);
    Play(tape,
         Tone{0.0, 0.45, Midi(60), Midi(79), 0.4, 0.45, {0.02, 0.0, 0.05}, kTriangle, 0.01, 7.0});
    Play(tape, Tone{0.4, 0.5, Midi(79), 0.0, 0.0, 0.4, {0.004, 0.25, 0.15}, kBrass, 0.006, 6.0});
    Play(tape, Tone{0.4, 0.5, Midi(84), 0.0, 0.0, 0.2, {0.004, 0.25, 0.15}, kBrass, 0.0, 0.0});
    return tape.Finish(kEffectPeak);
}

}  // namespace

void RegisterGameSounds() {
    struct Recipe {
        const char* name;
        std::vector<float> (*make)(Noise&);
    };
    const Recipe recipes[] = {
        {"chirp", Chirp},   {"peck", Peck},       {"pop", Pop},       {"coin", Coin},
        {"whoosh", Whoosh}, {"splash", Splash},   {"win", Win},       {"lose", Lose},
        {"click", Click},   {"powerup", PowerUp}, {"revive", Revive},
    };
    const std::vector<std::string> known = bb::SynthNames();
    for (const Recipe& r : recipes)
        if (std::find(known.begin(), known.end(), r.name) == known.end())
            bb::RegisterSynthRecipe(r.name, r.make);
}

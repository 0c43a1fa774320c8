#include "frontend/game_sounds.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/clip_synth.h"

namespace {

using namespace bb::synth;

constexpr float kEffectPeak = 0.85f;

// Quick falling peeps: each take a little higher or lower, with two or three peeps.
std::vector<float> Chirp(Noise&, int take) {
    const double lift[] = {1.0, 0.9, 1.1};
    const int peeps = take == 2 ? 3 : 2;
    Tape tape(0.06 + 0.11 * peeps, false);
    const Envelope peep{0.006, 0.0, 0.03};
    for (int i = 0; i < peeps; ++i) {
        const double f = (4200.0 + 200.0 * i) * lift[take];
        Play(tape, Tone{0.11 * i, 0.085, f, f * 0.72, 0.0, 0.6, peep, {1.0, 0.12}, 0.0, 0.0});
    }
    return tape.Finish(kEffectPeak);
}

// A short knock: a dropping thump under a tick of noise.
std::vector<float> Peck(Noise& noise, int take) {
    const double from[] = {1100.0, 950.0, 1300.0}, tick[] = {3000.0, 2500.0, 3600.0};
    Tape tape(0.1, false);
    Play(tape,
         Tone{0.0, 0.07, from[take], 280.0, 0.03, 0.7, {0.001, 0.012, 0.01}, kSine, 0.0, 0.0});
    Play(tape, Hiss{0.0, 0.03, 0.5, {0.0005, 0.004, 0.005}, Band::BandPass, Fixed(tick[take]), 1.2},
         noise);
    return tape.Finish(kEffectPeak);
}

// A rising bloop with a tiny click at its start.
std::vector<float> Pop(Noise& noise, int take) {
    const double from[] = {240.0, 280.0, 210.0}, to[] = {1100.0, 1300.0, 950.0};
    Tape tape(0.16, false);
    Play(
        tape,
        Tone{
            0.0, 0.14, from[take], to[take], 0.07, 0.8, {0.002, 0.04, 0.03}, {1.0, 0.2}, 0.0, 0.0});
    Play(tape, Hiss{0.0, 0.012, 0.25, {0.0005, 0.002, 0.004}, Band::BandPass, Fixed(2000.0), 1.0},
         noise);
    return tape.Finish(kEffectPeak);
}

// Two bright notes a fourth (or a fifth) apart, the second ringing out.
std::vector<float> Coin(Noise&, int take) {
    const int first[] = {83, 84, 81}, second[] = {88, 91, 86};
    Tape tape(0.6, false);
    Play(tape, Tone{0.0,
                    0.09,
                    Midi(first[take]),
                    0.0,
                    0.0,
                    0.5,
                    {0.002, 0.0, 0.01},
                    kSoftSquare,
                    0.0,
                    0.0});
    Play(tape, Tone{0.085,
                    0.5,
                    Midi(second[take]),
                    0.0,
                    0.0,
                    0.5,
                    {0.002, 0.15, 0.05},
                    kSoftSquare,
                    0.0,
                    0.0});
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
std::vector<float> Click(Noise& noise, int take) {
    const double from[] = {1800.0, 2100.0, 1600.0}, tick[] = {4000.0, 4600.0, 3500.0};
    Tape tape(0.07, false);
    Play(tape, Tone{0.0,
                    0.05,
                    from[take],
                    from[take] / 2.0,
                    0.02,
                    0.6,
                    {0.001, 0.01, 0.01},
                    kSine,
                    0.0,
                    0.0});
    Play(tape,
         Hiss{0.0, 0.015, 0.4, {0.0005, 0.003, 0.004}, Band::BandPass, Fixed(tick[take]), 1.0},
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

// An egg dropped into the coop: a soft hollow plop with a note on top; the three takes climb a
// major triad, so a run of unloading rises as the bag empties.
std::vector<float> Unload(Noise& noise, int take) {
    const int note[] = {72, 76, 79};
    Tape tape(0.16, false);
    Play(tape, Tone{0.0, 0.08, 700.0, 260.0, 0.05, 0.5, {0.001, 0.02, 0.02}, kSine, 0.0, 0.0});
    Play(
        tape,
        Tone{0.01, 0.14, Midi(note[take]), 0.0, 0.0, 0.35, {0.002, 0.05, 0.04}, kMallet, 0.0, 0.0});
    Play(tape, Hiss{0.0, 0.02, 0.2, {0.0005, 0.004, 0.006}, Band::BandPass, Fixed(1800.0), 1.2},
         noise);
    return tape.Finish(kEffectPeak);
}

// The bag will take no more: two low buzzy notes falling, stopped short.
std::vector<float> BagFull(Noise&) {
    Tape tape(0.36, false);
    const std::vector<double> buzz{1.0, 0.6, 0.45, 0.3, 0.2, 0.12};
    Play(tape, Tone{0.0, 0.14, Midi(62), 0.0, 0.0, 0.5, {0.004, 0.0, 0.03}, buzz, 0.0, 0.0});
    Play(tape, Tone{0.17, 0.18, Midi(57), 0.0, 0.0, 0.5, {0.004, 0.0, 0.05}, buzz, 0.0, 0.0});
    return tape.Finish(kEffectPeak);
}

// The hen has seen the farmer: a rough squawk that rises, breaks and falls.
std::vector<float> Squawk(Noise& noise) {
    Tape tape(0.42, false);
    const std::vector<double> throat{1.0, 0.8, 0.6, 0.5, 0.35, 0.25, 0.15};
    Play(tape, Tone{0.0, 0.16, 650.0, 1150.0, 0.1, 0.45, {0.01, 0.0, 0.03}, throat, 0.04, 31.0});
    Play(tape, Tone{0.17, 0.24, 1100.0, 520.0, 0.2, 0.5, {0.01, 0.12, 0.08}, throat, 0.05, 27.0});
    Play(tape, Hiss{0.0, 0.4, 0.3, {0.01, 0.15, 0.1}, Band::BandPass, Sweep(1800.0, 1100.0), 0.8},
         noise);
    return tape.Finish(kEffectPeak);
}

// A spike trap biting: a metallic clang (inharmonic partials) over a sharp scrape of noise.
std::vector<float> Spike(Noise& noise) {
    Tape tape(0.45, false);
    const double base = 1250.0;
    const double partials[][2] = {{1.0, 0.5}, {2.76, 0.35}, {5.4, 0.22}, {8.93, 0.12}};
    for (const auto& p : partials)
        Play(tape, Tone{0.0,
                        0.42,
                        base * p[0],
                        0.0,
                        0.0,
                        p[1],
                        {0.001, 0.09 / p[0] + 0.03, 0.06},
                        kSine,
                        0.0,
                        0.0});
    Play(tape, Hiss{0.0, 0.08, 0.6, {0.0005, 0.02, 0.02}, Band::HighPass, Fixed(3500.0), 1.0},
         noise);
    Play(tape, Tone{0.0, 0.1, 500.0, 200.0, 0.05, 0.5, {0.001, 0.025, 0.02}, kSine, 0.0, 0.0});
    return tape.Finish(kEffectPeak);
}

// Stepping in slime: a wet squelch, dull noise closing down under a wobbling, sinking tone.
std::vector<float> Slime(Noise& noise) {
    Tape tape(0.45, false);
    Play(tape, Hiss{0.0, 0.42, 0.9, {0.01, 0.12, 0.1}, Band::LowPass, Sweep(2400.0, 300.0), 0.5},
         noise);
    Play(tape,
         Tone{0.02, 0.38, 520.0, 190.0, 0.3, 0.4, {0.02, 0.15, 0.08}, {1.0, 0.3}, 0.08, 11.0});
    return tape.Finish(kEffectPeak);
}

// Knocked by the fox or a mover: a heavy bump and a yelp gliding down.
std::vector<float> Bump(Noise& noise) {
    Tape tape(0.4, false);
    Play(tape, Tone{0.0, 0.14, 420.0, 160.0, 0.08, 0.7, {0.001, 0.04, 0.03}, kTriangle, 0.0, 0.0});
    Play(tape, Hiss{0.0, 0.06, 0.5, {0.0005, 0.015, 0.02}, Band::LowPass, Fixed(1500.0), 0.9},
         noise);
    Play(tape, Tone{0.08, 0.3, 1500.0, 700.0, 0.25, 0.3, {0.01, 0.12, 0.08}, kBrass, 0.015, 13.0});
    return tape.Finish(kEffectPeak);
}

// The shield going up: a bright chord swelling with a shimmer over it.
std::vector<float> Shield(Noise& noise) {
    Tape tape(0.7, false);
    const int chord[] = {81, 85, 88};
    for (int i = 0; i < 3; ++i)
        Play(tape, Tone{0.04 * i,
                        0.62 - 0.04 * i,
                        Midi(chord[i]),
                        0.0,
                        0.0,
                        0.3,
                        {0.08, 0.35, 0.2},
                        kSine,
                        0.012,
                        8.0});
    Play(tape, Hiss{0.0, 0.6, 0.15, {0.2, 0.0, 0.3}, Band::HighPass, Sweep(4000.0, 6800.0), 1.0},
         noise);
    return tape.Finish(kEffectPeak);
}

// A booster running out: a glide down that sags, the power-up heard backwards.
std::vector<float> PowerDown(Noise&) {
    Tape tape(0.55, false);
    Play(tape,
         Tone{0.0, 0.5, Midi(88), Midi(67), 0.45, 0.45, {0.01, 0.0, 0.12}, kSoftSquare, 0.01, 9.0});
    Play(tape,
         Tone{0.0, 0.5, Midi(76), Midi(55), 0.45, 0.2, {0.01, 0.0, 0.12}, kTriangle, 0.0, 0.0});
    return tape.Finish(kEffectPeak);
}

// A clock's tick (and the lower tock of the next second).
std::vector<float> Tick(Noise& noise, int take) {
    const double body[] = {2400.0, 1800.0};
    Tape tape(0.08, false);
    Play(tape, Tone{0.0,
                    0.06,
                    body[take],
                    body[take] * 0.8,
                    0.02,
                    0.6,
                    {0.0008, 0.012, 0.01},
                    {1.0, 0.0, 0.3},
                    0.0,
                    0.0});
    Play(tape, Hiss{0.0, 0.012, 0.5, {0.0003, 0.002, 0.004}, Band::HighPass, Fixed(5000.0), 1.0},
         noise);
    return tape.Finish(kEffectPeak);
}

// Health low: a two-tone warning, twice.
std::vector<float> LowHealth(Noise&) {
    Tape tape(0.62, false);
    for (int i = 0; i < 2; ++i) {
        Play(tape, Tone{0.3 * i,
                        0.12,
                        Midi(81),
                        0.0,
                        0.0,
                        0.45,
                        {0.004, 0.0, 0.03},
                        kSoftSquare,
                        0.0,
                        0.0});
        Play(tape, Tone{0.3 * i + 0.13,
                        0.14,
                        Midi(76),
                        0.0,
                        0.0,
                        0.45,
                        {0.004, 0.0, 0.04},
                        kSoftSquare,
                        0.0,
                        0.0});
    }
    return tape.Finish(kEffectPeak);
}

// A star lighting on the win panel: a bell; the three takes climb G, C, E.
std::vector<float> Star(Noise&, int take) {
    const int note[] = {79, 84, 88};
    Tape tape(0.8, false);
    const double f = Midi(note[take]);
    Play(tape, Tone{0.0, 0.78, f, 0.0, 0.0, 0.45, {0.002, 0.3, 0.2}, kMallet, 0.0, 0.0});
    Play(tape, Tone{0.0, 0.4, f * 2.76, 0.0, 0.0, 0.15, {0.001, 0.08, 0.1}, kSine, 0.0, 0.0});
    Play(tape, Tone{0.0, 0.78, f * 2.0, 0.0, 0.0, 0.12, {0.002, 0.2, 0.2}, kSine, 0.004, 6.0});
    return tape.Finish(kEffectPeak);
}

// The win panel's figures counting up: a tiny bright blip per step.
std::vector<float> Count(Noise&) {
    Tape tape(0.035, false);
    Play(tape,
         Tone{0.0, 0.035, 1900.0, 2300.0, 0.0, 0.5, {0.001, 0.01, 0.01}, kSoftSquare, 0.0, 0.0});
    return tape.Finish(kEffectPeak);
}

// A purchase in the shop: the till's clunk and a bright two-note ring.
std::vector<float> Purchase(Noise& noise) {
    Tape tape(0.7, false);
    Play(tape, Hiss{0.0, 0.05, 0.6, {0.0005, 0.012, 0.02}, Band::BandPass, Fixed(1200.0), 1.2},
         noise);
    Play(tape, Tone{0.0, 0.08, 600.0, 250.0, 0.05, 0.4, {0.001, 0.02, 0.02}, kSine, 0.0, 0.0});
    Play(tape, Tone{0.06, 0.12, Midi(88), 0.0, 0.0, 0.4, {0.002, 0.08, 0.02}, kMallet, 0.0, 0.0});
    Play(tape, Tone{0.14, 0.55, Midi(95), 0.0, 0.0, 0.4, {0.002, 0.2, 0.15}, kMallet, 0.0, 0.0});
    Play(tape,
         Tone{0.14, 0.55, Midi(95) * 2.76, 0.0, 0.0, 0.1, {0.001, 0.06, 0.1}, kSine, 0.0, 0.0});
    return tape.Finish(kEffectPeak);
}

// A purchase refused (not enough coins): a dull low "uh-uh".
std::vector<float> Refuse(Noise&) {
    Tape tape(0.34, false);
    const std::vector<double> reed{1.0, 0.5, 0.4, 0.2, 0.1};
    Play(tape, Tone{0.0, 0.12, Midi(58), 0.0, 0.0, 0.5, {0.006, 0.0, 0.03}, reed, 0.0, 0.0});
    Play(tape, Tone{0.16, 0.16, Midi(55), 0.0, 0.0, 0.5, {0.006, 0.0, 0.05}, reed, 0.0, 0.0});
    return tape.Finish(kEffectPeak);
}

// A screen sweeping in: a soft rising breath of noise.
std::vector<float> Swish(Noise& noise) {
    Tape tape(0.35, false);
    Play(tape, Hiss{0.0, 0.35, 0.8, {0.15, 0.0, 0.18}, Band::BandPass, Sweep(600.0, 4500.0), 0.7},
         noise);
    return tape.Finish(kEffectPeak);
}

}  // namespace

void RegisterGameSounds() {
    using Take = std::vector<float> (*)(Noise&, int);
    using One = std::vector<float> (*)(Noise&);
    // The sounds heard often come in takes ("pop", "pop2", "pop3") that an effect turns through.
    const struct {
        const char* name;
        Take make;
        int takes;
    } taken[] = {{"chirp", Chirp, 3}, {"peck", Peck, 3},     {"pop", Pop, 3},   {"coin", Coin, 3},
                 {"click", Click, 3}, {"unload", Unload, 3}, {"tick", Tick, 2}, {"star", Star, 3}};
    const struct {
        const char* name;
        One make;
    } single[] = {{"whoosh", Whoosh},       {"splash", Splash},       {"win", Win},
                  {"lose", Lose},           {"powerup", PowerUp},     {"revive", Revive},
                  {"bagfull", BagFull},     {"squawk", Squawk},       {"spike", Spike},
                  {"slime", Slime},         {"bump", Bump},           {"shield", Shield},
                  {"powerdown", PowerDown}, {"lowhealth", LowHealth}, {"count", Count},
                  {"purchase", Purchase},   {"refuse", Refuse},       {"swish", Swish}};
    const std::vector<std::string> known = bb::SynthNames();
    auto add = [&known](const std::string& name, bb::SynthRecipe recipe) {
        if (std::find(known.begin(), known.end(), name) == known.end())
            bb::RegisterSynthRecipe(name, std::move(recipe));
    };
    for (const auto& r : taken)
        for (int take = 0; take < r.takes; ++take)
            add(take == 0 ? std::string(r.name) : r.name + std::to_string(take + 1),
                [make = r.make, take](Noise& noise) { return make(noise, take); });
    for (const auto& r : single) add(r.name, r.make);
}

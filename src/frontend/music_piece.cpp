/*
 * Turns a piece written as text (chord numerals, a tune in scale degrees, a form naming sections)
 * into samples, and those into an audio clip. Clip calls Render once and keeps the result; Render
 * first parses and checks the whole piece with MakeKey, Chord and Tune, so a mistake is reported
 * before any sound is made. It then walks the form bar by bar, adding accompaniment, hats and tune
 * to a Tape, the buffer into which all voices are summed. The tape is filtered and scaled last, in
 * that order, since both work on the finished mix.
 */
#include "frontend/music_piece.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/synth.h"
#include "platform/reflect/type_registry.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = MusicPiece::kRate;
// Tape::Note wraps table positions with a bit mask of kTable - 1, which works only for a power of
// two.
constexpr int kTable = 2048;      // a power of two
constexpr double kBreath = 0.06;  // seconds of silence that close the piece

// A voice of the band: a single-cycle wave read at the note's pitch, shaped by an envelope.
struct Instrument {
    std::vector<float> table;
    double attack = 0.005;   // seconds to the peak
    double decay = 0.3;      // time constant of the fall towards the sustain level; 0 holds
    double sustain = 0.0;    // level the fall settles at
    double release = 0.04;   // seconds of the closing fade after the note
    double vibrato = 0.0;    // depth as a fraction of the pitch, at 5 Hz after the attack
    double bellRatio = 0.0;  // an inharmonic partial at this multiple of the pitch (bells)
    double bellAmp = 0.0;
};

// Adds up sines, the first number being the strength of the pitch itself, the next that of twice
// the pitch and so on; a 0 skips that harmonic. The sum is scaled to a peak of 1, so a note's
// `amp` means the same for each table. At least one harmonic must be non-zero, as the scaling
// divides by the peak.
std::vector<float> Wave(std::initializer_list<double> harmonics) {
    std::vector<float> t(kTable);
    double loudest = 0.0;
    std::vector<double> v(kTable, 0.0);
    int h = 1;
    for (double a : harmonics) {
        for (int i = 0; i < kTable; ++i) v[i] += a * std::sin(2.0 * kPi * h * i / kTable);
        ++h;
    }
    for (double x : v) loudest = std::max(loudest, std::abs(x));
    for (int i = 0; i < kTable; ++i) t[i] = static_cast<float>(v[i] / loudest);
    return t;
}

// The voices are built on first use and live as long as the program, so callers may hold the
// references. A name not listed plays as the mallet instead of failing. The numbers after each
// wave follow the order of Instrument's fields; those left out keep their defaults.
const Instrument& Voice(const std::string& name) {
    static const Instrument mallet{Wave({1.0, 0.3, 0.08}), 0.003, 0.22, 0.0, 0.05};
    static const Instrument flute{Wave({1.0, 0.28, 0.07}), 0.03, 0.6, 0.55, 0.06, 0.004};
    static const Instrument bell{
        Wave({1.0, 0.0, 0.3, 0.0, 0.1}), 0.002, 0.6, 0.0, 0.1, 0.0, 2.76, 0.3};
    static const Instrument square{Wave({1.0, 0.0, 0.33, 0.0, 0.18, 0.0, 0.1}), 0.004, 0.35, 0.35,
                                   0.04};
    static const Instrument pluck{Wave({1.0, 0.55, 0.35, 0.22, 0.14, 0.08}), 0.002, 0.18, 0.0,
                                  0.05};
    static const Instrument bass{Wave({0.8, 1.0, 0.6, 0.35, 0.2, 0.1}), 0.004, 0.25, 0.2, 0.04};
    static const Instrument keys{Wave({1.0, 0.4, 0.15, 0.05}), 0.004, 0.12, 0.0, 0.03};
    static const Instrument pad{Wave({1.0, 0.35, 0.15, 0.06}), 0.12, 0.0, 1.0, 0.15};
    if (name == "flute")
        return flute;
    if (name == "bell")
        return bell;
    if (name == "square")
        return square;
    if (name == "pluck")
        return pluck;
    if (name == "bass")
        return bass;
    if (name == "keys")
        return keys;
    if (name == "pad")
        return pad;
    return mallet;
}

// Equal temperament about A4: 69 gives 440 Hz, 81 gives 880 Hz and 60 about 261.6 Hz. Fractions of
// a semitone work too.
double Hz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

class Tape {
public:
    // Starts silent at its full length; notes and noise are added to what is there, so they may
    // overlap and come in any order.
    explicit Tape(double seconds) : s_(static_cast<size_t>(std::lround(seconds * kRate)), 0.f) {}
    double seconds() const { return static_cast<double>(s_.size()) / kRate; }

    // A note that starts at `start` and is let go after `length` seconds. It is cut short so that
    // its fade is over a breath before the tape ends: the piece starts over out of silence,
    // without a seam.
    void Note(const Instrument& ins, double start, double length, double midi, double amp) {
        const double end = seconds() - kBreath;
        if (start >= end)
            return;
        double release = ins.release;
        // The fade is kept whole where it fits and the held part gives way. On a 10 s tape `end`
        // is 9.94: a note at 9.5 with length 0.5 and release 0.04 would end at 10.04, so its
        // length becomes 0.4. One starting at 9.92 has room for a fade of 0.02 and no held part.
        if (start + length + release > end) {
            release = std::min(release, end - start);
            length = std::max(0.0, end - start - release);
        }
        const double hz = Hz(midi);
        const size_t first = static_cast<size_t>(std::lround(start * kRate));
        const size_t count = static_cast<size_t>((length + release) * kRate);
        // The extra sample keeps the divisor of the rising envelope above zero even for a very
        // short attack.
        const size_t attack = static_cast<size_t>(ins.attack * kRate) + 1;
        const size_t held = static_cast<size_t>(length * kRate);
        // The factor per sample that brings the fall to 1/e, about 0.37, after `decay` seconds.
        // With a decay of 0 it is 1, so `decayed` stays at 1 and the note holds its full level
        // whatever the sustain.
        const double fall = ins.decay > 0.0 ? std::exp(-1.0 / (ins.decay * kRate)) : 1.0;
        const double step = hz / kRate, bellStep = hz * ins.bellRatio / kRate;
        // The bell's extra partial has its own fall with a time constant of 0.25 s, on top of the
        // note's envelope, so it fades sooner than the main tone.
        const double bellFall = std::exp(-1.0 / (0.25 * kRate));
        double phase = 0.0, bell = 0.0, decayed = 1.0, bellLevel = 1.0;
        for (size_t k = 0; k < count && first + k < s_.size(); ++k) {
            // The envelope rises in a straight line to 1 and then falls from 1 towards the sustain
            // level, so the two stages meet without a jump.
            double env = k < attack ? static_cast<double>(k) / attack
                                    : ins.sustain + (1.0 - ins.sustain) * decayed;
            if (k >= attack)
                decayed *= fall;
            // The closing fade multiplies whatever level the envelope has reached, so a note let
            // go during its attack fades from there and not from the peak.
            if (k > held)
                env *= std::max(0.0, 1.0 - static_cast<double>(k - held) / (release * kRate));
            double f = step;
            // Vibrato starts after 0.15 s and bends the step, not the position, which keeps the
            // wave continuous. The flute's 0.004 moves the pitch by 0.4 percent either way, about
            // 7 cents.
            if (ins.vibrato > 0.0 && k > kRate * 0.15)
                f *= 1.0 + ins.vibrato * std::sin(2.0 * kPi * 5.0 * static_cast<double>(k) / kRate);
            const double pos = phase * kTable;
            const int i = static_cast<int>(pos);
            const double frac = pos - i;
            // Blends the two nearest table entries by the fraction between them. The mask joins
            // the end of the cycle to its start: for index 2047 the next entry is 0.
            double v = ins.table[i & (kTable - 1)] * (1.0 - frac) +
                       ins.table[(i + 1) & (kTable - 1)] * frac;
            if (ins.bellAmp > 0.0) {
                v += ins.bellAmp * bellLevel * std::sin(2.0 * kPi * bell);
                bellLevel *= bellFall;
                bell += bellStep;
                if (bell >= 1.0)
                    bell -= 1.0;
            }
            s_[first + k] += static_cast<float>(amp * env * v);
            phase += f;
            if (phase >= 1.0)
                phase -= 1.0;
        }
    }

    // A burst of filtered noise: hats (the noise's steps, all highs) and the back-beat tick (a
    // band around 2.5 kHz).
    void Noise(bb::synth::Noise& noise, double start, double length, double amp, bool high) {
        const size_t first = static_cast<size_t>(std::lround(start * kRate));
        const size_t count = static_cast<size_t>(length * kRate);
        double low = 0.0, band = 0.0, previous = 0.0, level = 1.0;
        // Tuning coefficient of a state-variable filter centred on 2500 Hz, used by the branch for
        // the tick.
        const double f = 2.0 * std::sin(kPi * 2500.0 / kRate);
        // Brings the level to e^-4, about 2 percent, by the end of the burst, so the cut there is
        // hardly heard. `length` must be above zero.
        const double fall = std::exp(-4.0 / (length * kRate));
        for (size_t k = 0; k < count && first + k < s_.size(); ++k) {
            const double t = static_cast<double>(k) / kRate;
            const double in = noise.Next();
            double out;
            if (high) {
                // The difference of neighbouring samples cancels slow movement and leaves the
                // highs. It is halved because two samples can differ by twice the noise's peak.
                out = 0.5 * (in - previous);
                previous = in;
            } else {
                // The order matters: `low` moves with the band of the previous sample, the high
                // part is what remains of the input, and that in turn drives the new band.
                low += f * band;
                const double hp = in - low - band;
                band += f * hp;
                out = band;
            }
            // The rise over the first millisecond avoids a click at the start.
            const double env = std::min(1.0, t / 0.001) * level;
            level *= fall;
            s_[first + k] += static_cast<float>(amp * env * out);
        }
    }

    // Two passes of a second-order high-pass: the piece starts in silence, so nothing rings in.
    void HighPass(double hz) {
        // A cutoff of zero or less turns the filter off.
        if (hz <= 0.0)
            return;
        const double w = 2.0 * kPi * hz / kRate, alpha = std::sin(w) / (2.0 * 0.7071);
        const double c = std::cos(w), a0 = 1.0 + alpha;
        const double b0 = (1.0 + c) / 2.0 / a0, b1 = -(1.0 + c) / a0, b2 = b0;
        const double a1 = -2.0 * c / a0, a2 = (1.0 - alpha) / a0;
        for (int pass = 0; pass < 2; ++pass) {
            // Each pass starts with cleared history and reads the samples the pass before it
            // wrote, which doubles the slope below the cutoff.
            double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
            for (float& s : s_) {
                const double x = s, y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
                x2 = x1;
                x1 = x;
                y2 = y1;
                y1 = y;
                s = static_cast<float>(y);
            }
        }
    }

    // Scales the mix so that its loudest sample reaches `peak`; a silent tape is left as it is,
    // which avoids dividing by zero. The samples are moved out, so this is the last call on a
    // tape.
    std::vector<float> Finish(float peak) {
        float loudest = 0.f;
        for (float s : s_) loudest = std::max(loudest, std::abs(s));
        if (loudest > 0.f)
            for (float& s : s_) s *= peak / loudest;
        return std::move(s_);
    }

private:
    std::vector<float> s_;
};

struct Key {
    int root = 60;
    int steps[7] = {0, 2, 4, 5, 7, 9, 11};
    // A scale degree (1 is the tonic; 8 an octave up; 0 and below go down) as a MIDI note.
    int Note(int degree, int shift = 0) const {
        const int d = degree - 1;
        // Integer division rounds towards zero, so degrees below the tonic need their own rounding
        // down to keep the step index within 0 to 6. With root 60 in major, degree 8 gives octave
        // 1 and note 72; degree 0 gives octave -1 and step 11, note 59; degree -6 gives octave -1
        // and step 0, note 48.
        const int octave = d >= 0 ? d / 7 : -((-d + 6) / 7);
        return root + 12 * octave + steps[d - 7 * octave] + shift;
    }
};

// The scale's name must match exactly, in lower case; the root is taken as given.
bb::Result<Key> MakeKey(const MusicPiece& p) {
    static const struct {
        const char* name;
        int steps[7];
    } kScales[] = {{"major", {0, 2, 4, 5, 7, 9, 11}},
                   {"minor", {0, 2, 3, 5, 7, 8, 10}},
                   {"dorian", {0, 2, 3, 5, 7, 9, 10}},
                   {"mixolydian", {0, 2, 4, 5, 7, 9, 10}}};
    for (const auto& s : kScales)
        if (p.scale == s.name) {
            Key k;
            k.root = p.root;
            std::copy(std::begin(s.steps), std::end(s.steps), k.steps);
            return k;
        }
    return bb::Fail(fmt::format("scale '{}' (major, minor, dorian or mixolydian)", p.scale));
}

// Bar lines count as spaces and serve the reader alone: "I | V7" gives two words. No empty word is
// ever returned, which lets callers look at a word's first character without a check.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string w;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c)) || c == '|') {
            if (!w.empty())
                words.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    if (!w.empty())
        words.push_back(w);
    return words;
}

// "vi" → 6, "IV7" → 4 with a seventh.
bb::Result<std::pair<int, bool>> Chord(std::string word) {
    bool seventh = false;
    if (!word.empty() && word.back() == '7') {
        seventh = true;
        word.pop_back();
    }
    // Case carries no meaning: "vi" and "VI" are the same chord, and whether it sounds major or
    // minor follows from the scale.
    for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static const char* const kNumerals[] = {"I", "II", "III", "IV", "V", "VI", "VII"};
    for (int i = 0; i < 7; ++i)
        if (word == kNumerals[i])
            return std::make_pair(i + 1, seventh);
    return bb::Fail(fmt::format("chord '{}' (a roman numeral I to VII)", word));
}

struct TuneNote {
    int eighth = 0;  // from the section's start
    int eighths = 1;
    int degree = 1;
    int shift = 0;
};

// Each word takes one eighth: a note starts, "." lengthens it and "-" rests. `eighths` returns the
// total for the caller to check against the bars. "5 . - ." gives one note of 2 eighths and a
// total of 4.
bb::Result<std::vector<TuneNote>> Tune(const std::string& text, int& eighths) {
    std::vector<TuneNote> notes;
    eighths = 0;
    bool holding = false;
    for (const std::string& w : Words(text)) {
        if (w == ".") {
            // After a rest, or before the first note, a dot just lengthens the silence. `holding`
            // is set only after a note is stored, so there is one to lengthen.
            if (holding)
                ++notes.back().eighths;
        } else if (w == "-") {
            holding = false;
        } else {
            TuneNote n;
            n.eighth = eighths;
            size_t i = 0;
            if (w[i] == '#' || w[i] == 'b') {
                n.shift = w[i] == '#' ? 1 : -1;
                ++i;
            }
            if (i >= w.size() || w[i] < '1' || w[i] > '7')
                return bb::Fail(fmt::format("note '{}' (a degree 1 to 7, '.' or '-')", w));
            n.degree = w[i] - '0';
            // Marks after the digit move it by octaves and may be repeated: "#4'" is degree 11
            // with shift 1, and "b7," is degree 0 with shift -1.
            for (++i; i < w.size(); ++i) {
                if (w[i] == '\'')
                    n.degree += 7;
                else if (w[i] == ',')
                    n.degree -= 7;
                else
                    return bb::Fail(fmt::format("note '{}' (a degree 1 to 7, '.' or '-')", w));
            }
            notes.push_back(n);
            holding = true;
        }
        ++eighths;
    }
    return notes;
}

}  // namespace

// One chord word is one bar. Twelve bars of 4 beats at tempo 120 are 48 beats, or 24 s. Letters
// that name no section are passed over here; Render rejects them before it uses this length.
float MusicPiece::Seconds() const {
    int bars = 0;
    for (const std::string& w : Words(form)) {
        const int s = std::toupper(static_cast<unsigned char>(w[0])) - 'A';
        if (s >= 0 && s < static_cast<int>(chords.size()))
            bars += static_cast<int>(Words(chords[static_cast<size_t>(s)]).size());
    }
    return tempo > 0.f ? static_cast<float>(bars * beatsPerBar) * 60.f / tempo : 0.f;
}

bb::Result<std::vector<float>> MusicPiece::Render() const {
    auto fail = [this](const std::string& what) {
        return bb::Fail(fmt::format("music '{}': {}", name(), what));
    };
    // Written as a negated range so that a tempo that is not a number fails as well.
    if (!(tempo >= 30.f && tempo <= 300.f))
        return fail(fmt::format("a tempo of {} (30 to 300 beats a minute)", tempo));
    if (beatsPerBar != 3 && beatsPerBar != 4)
        return fail(fmt::format("{} beats a bar (3 or 4)", beatsPerBar));
    if (chords.size() != tunes.size() || chords.empty())
        return fail(fmt::format("{} chord lines and {} tunes (one of each per section)",
                                chords.size(), tunes.size()));
    bb::Result<Key> key = MakeKey(*this);
    if (!key)
        return fail(key.error());
    const Key k = key.value();
    // In seconds: at tempo 120 a beat is 0.5, an eighth 0.25 and a bar of 4 beats 2.
    const double beat = 60.0 / tempo, eighth = beat / 2.0, bar = beat * beatsPerBar;
    const int eighthsPerBar = 2 * beatsPerBar;

    // Sections: their chords and tunes, checked before anything is played.
    struct Section {
        std::vector<std::pair<int, bool>> chords;
        std::vector<TuneNote> tune;
    };
    std::vector<Section> sections;
    for (size_t s = 0; s < chords.size(); ++s) {
        Section sec;
        for (const std::string& w : Words(chords[s])) {
            auto c = Chord(w);
            if (!c)
                return fail(fmt::format("section {}: {}", static_cast<char>('A' + s), c.error()));
            sec.chords.push_back(c.value());
        }
        int eighths = 0;
        auto t = Tune(tunes[s], eighths);
        if (!t)
            return fail(fmt::format("section {}: {}", static_cast<char>('A' + s), t.error()));
        // A tune must fill its section's bars exactly, or it would end early or run into the next
        // part. Two chords at 4 beats a bar need 16 eighths.
        if (eighths != eighthsPerBar * static_cast<int>(sec.chords.size()))
            return fail(fmt::format("section {}: the tune has {} eighths, its {} bars need {}",
                                    static_cast<char>('A' + s), eighths, sec.chords.size(),
                                    eighthsPerBar * static_cast<int>(sec.chords.size())));
        sec.tune = std::move(t).value();
        sections.push_back(std::move(sec));
    }
    struct Part {
        size_t section;
        bool dressed;
    };
    std::vector<Part> parts;
    for (const std::string& w : Words(form)) {
        const int s = std::toupper(static_cast<unsigned char>(w[0])) - 'A';
        // A word is a section's letter in either case, with at most one apostrophe after it; "A'"
        // plays section A dressed, with the added voices below.
        if (s < 0 || s >= static_cast<int>(sections.size()) || (w.size() > 1 && w.substr(1) != "'"))
            return fail(fmt::format("form '{}': '{}' names no section", form, w));
        parts.push_back({static_cast<size_t>(s), w.size() > 1});
    }
    if (parts.empty())
        return fail("an empty form");

    Tape tape(Seconds());
    // Seeded from the piece's name, so the hats do not change from one rendering to the next.
    bb::synth::Noise noise(bb::synth::Seed(name()));
    const Instrument& leadVoice = Voice(lead);
    const Instrument& bassVoice = Voice("bass");
    const Instrument& keysVoice = Voice("keys");
    const Instrument& padVoice = Voice("pad");
    // The second voice must stand apart from the lead, so a flute lead gets the mallet beside it.
    const Instrument& second = Voice(lead == "flute" ? "mallet" : "flute");
    // The bass's tonic lies between MIDI 48 and 59 (131–247 Hz): heard on a phone's speaker.
    int bassRoot = k.root;
    while (bassRoot >= 60) bassRoot -= 12;
    while (bassRoot < 48) bassRoot += 12;
    // Same scale, moved by whole octaves: root 65 becomes 53 and root 40 becomes 52, so a degree
    // names the same note as in the chords.
    Key low = k;
    low.root = bassRoot;

    double at = 0.0;
    for (const Part& part : parts) {
        const Section& sec = sections[part.section];
        for (size_t b = 0; b < sec.chords.size(); ++b) {
            const double t0 = at + b * bar;
            const int degree = sec.chords[b].first;
            // Thirds stacked within the scale, the fourth being the seventh. On degree 2 of C
            // major with root 60 this is 62, 65, 69 and 72, a minor chord without being told so.
            const int triad[4] = {degree, degree + 2, degree + 4, degree + 6};
            const int tones = sec.chords[b].second ? 4 : 3;
            if (accompaniment == "pad") {
                tape.Note(bassVoice, t0, bar * 0.95, low.Note(degree), 0.3);
                for (int i = 0; i < tones; ++i)
                    tape.Note(padVoice, t0, bar * 0.97, k.Note(triad[i]), 0.07);
            } else if (accompaniment == "arpeggio") {
                tape.Note(bassVoice, t0, bar / 2 * 0.9, low.Note(degree), 0.32);
                tape.Note(bassVoice, t0 + bar / 2, bar / 2 * 0.9, low.Note(degree + 4), 0.28);
                // Up and down the chord, one entry per eighth; a bar of 3 beats uses the first
                // six.
                const int order[8] = {0, 1, 2, 3, 2, 1, 0, 1};
                for (int e = 0; e < eighthsPerBar; ++e) {
                    int d = triad[order[e] % 4];
                    // A plain triad has no seventh, so the top of the figure is the chord's root
                    // an octave up.
                    if (order[e] == 3 && tones == 3)
                        d = degree + 7;
                    tape.Note(keysVoice, t0 + e * eighth, eighth * 0.9, k.Note(d), 0.1);
                }
            } else {  // bounce and waltz: bass on the strong beats, chords between
                // Names other than "pad", "arpeggio" and "waltz" play as a bounce at 4 beats a
                // bar; 3 beats make a waltz of them.
                const bool waltz = accompaniment == "waltz" || beatsPerBar == 3;
                for (int q = 0; q < beatsPerBar; ++q) {
                    const double tb = t0 + q * beat;
                    // The bounce has its bass on the first and third beats, the root and then the
                    // fifth above, with chords on the off-beat eighths. The waltz has one bass
                    // note a bar and chords on the beats after it.
                    if (q == 0 || (!waltz && q == 2))
                        tape.Note(bassVoice, tb, beat * 0.85,
                                  low.Note(q == 0 ? degree : degree + 4), 0.32);
                    const double tc = waltz ? tb : tb + eighth;
                    if (!waltz || q > 0)
                        for (int i = 0; i < tones; ++i)
                            tape.Note(keysVoice, tc, eighth * 0.8, k.Note(triad[i]), 0.07);
                }
            }
            if (hats) {
                // The off-beat hats are the louder ones. Noise does not shorten itself before the
                // end as Note does, but at the top tempo of 300 an eighth is 0.1 s, so the last
                // hat still ends 0.06 s before the piece does.
                for (int e = 0; e < eighthsPerBar; ++e)
                    tape.Noise(noise, t0 + e * eighth, 0.04, e % 2 ? 0.05 : 0.03, true);
                if (beatsPerBar == 4) {
                    tape.Noise(noise, t0 + beat, 0.09, 0.12, false);
                    tape.Noise(noise, t0 + 3 * beat, 0.09, 0.12, false);
                }
            }
        }
        for (const TuneNote& n : sec.tune) {
            const double start = at + n.eighth * eighth;
            // Notes are let go a little before their written end, which keeps repeated ones apart.
            const double length = n.eighths * eighth * 0.92;
            // The tune lies an octave above the chords, so degree 1 with root 60 sounds as 72.
            const int midi = k.Note(n.degree, n.shift) + 12;
            tape.Note(leadVoice, start, length, midi, 0.34);
            // A dressed part doubles the tune softly an octave up and adds the second voice two
            // scale degrees below: degree 3 in C major, sounding as 76, gets 72 under it.
            if (part.dressed) {
                tape.Note(leadVoice, start, length, midi + 12, 0.12);
                tape.Note(second, start, length, k.Note(n.degree - 2, n.shift) + 12, 0.13);
            }
        }
        at += bar * static_cast<double>(sec.chords.size());
    }
    // Filtering changes the peaks, so it must come before Finish measures them.
    tape.HighPass(highPassHz);
    return tape.Finish(peak);
}

bb::Result<bb::AudioClip*> MusicPiece::Clip() {
    // The first clip is kept and handed out from then on, so fields changed later do not alter it.
    // It stays owned by the piece.
    if (clip_)
        return clip_.get();
    bb::Result<std::vector<float>> samples = Render();
    if (!samples)
        return bb::Fail(samples.error());
    auto clip = std::make_unique<bb::AudioClip>();
    clip->SetName(name());
    if (bb::Result<> set = clip->SetData(std::move(samples).value(), 1, kRate); !set)
        return bb::Fail(set.error());
    // Stored only once the samples have been accepted; after a failure nothing is kept and the
    // next call renders again.
    clip_ = std::move(clip);
    return clip_.get();
}

void RegisterMusicPiece(bb::TypeRegistry& r) {
    using M = MusicPiece;
    r.Class<M, bb::DataAsset>("MusicPiece")
        .Field("tempo", &M::tempo)
        .Field("beatsPerBar", &M::beatsPerBar)
        .Field("root", &M::root)
        .Field("scale", &M::scale)
        .Field("chords", &M::chords)
        .Field("tunes", &M::tunes)
        .Field("form", &M::form)
        .Field("lead", &M::lead)
        .Field("accompaniment", &M::accompaniment)
        .Field("hats", &M::hats)
        .Field("highPassHz", &M::highPassHz)
        .Field("peak", &M::peak);
}

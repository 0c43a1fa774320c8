// MusicPiece: one piece of the game's music written as note data (key, tempo, chords, tunes and
// a form), rendered into a looping clip by the game's own small sequencer the first time it plays.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/data_asset.h"
#include "platform/reflect/result.h"

namespace bb {
class AudioClip;
class TypeRegistry;
}  // namespace bb

// Sections are eight (or any number of) bars: `chords[i]` names one chord per bar as a scale
// degree in roman numerals ("I vi IV V"; case is ignored, the scale gives major or minor), and
// `tunes[i]` the lead on a grid of eighth notes: a scale degree 1–7 (with ' an octave up, , an
// octave down, a leading # or b a semitone), "." holds the note before, "-" rests; "|" between
// bars is only for the eye. `form` plays sections by letter (A is the first); a letter with a
// prime (A') plays its section again dressed up: the lead doubled an octave higher and a second
// voice a third below. The piece ends when the form does and then starts over.
//
// The mix is for small speakers: the bass sits at 130 Hz and up and the whole piece runs through
// a high-pass at `highPassHz`, so little of it lies where a phone's speaker gives nothing.
class MusicPiece : public bb::DataAsset {
public:
    float tempo = 120.f;          // beats a minute
    int beatsPerBar = 4;          // 3 or 4
    int root = 60;                // the key's tonic as a MIDI note (60 is middle C)
    std::string scale = "major";  // major, minor, dorian or mixolydian
    std::vector<std::string> chords;
    std::vector<std::string> tunes;
    std::string form = "A";
    std::string lead = "mallet";  // mallet, flute, bell, square, pluck
    std::string accompaniment =
        "bounce";      // bounce (bass and off-beat chords), arpeggio, waltz, pad
    bool hats = true;  // soft hats on the eighths and a tick on the back beats
    float highPassHz = 150.f;
    float peak = 0.6f;  // the loudest sample of the rendered piece

    static constexpr int kRate = 22050;

    // The rendered piece (made once; an error names the asset and the bad bar or token).
    bb::Result<bb::AudioClip*> Clip();
    // The samples without keeping them (tests and tools).
    bb::Result<std::vector<float>> Render() const;
    // Seconds from the start of the form to its end.
    float Seconds() const;

private:
    std::unique_ptr<bb::AudioClip> clip_;
};

void RegisterMusicPiece(bb::TypeRegistry& registry);

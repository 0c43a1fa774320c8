/*
 * Renders the game's sounds and music to 16-bit mono WAV files. ExportSounds first synthesises
 * each registered sound by name, then loads each music piece through an asset database and renders
 * it; both kinds go through WriteWav. The first failure ends the export with a message, and files
 * written before it stay in the folder.
 */
#include "apps/brambleby/sound_export.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

#include "frontend/game_sounds.h"
#include "frontend/game_types.h"
#include "frontend/music_piece.h"
#include "platform/audio/clip_synth.h"
#include "platform/content/asset_database.h"
#include "platform/reflect/type_registry.h"

namespace {

// Writes the lowest byte first, as WAV requires, whatever the machine's own byte order: 1000 in
// two bytes becomes E8 03.
void Put(std::ofstream& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

bool WriteWav(const std::filesystem::path& file, const std::vector<float>& samples, int rate) {
    std::ofstream out(file, std::ios::binary);
    // Two bytes per sample, known before writing starts, so the header needs no patching
    // afterwards. 100 samples give 200 data bytes and a RIFF size of 236.
    const std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The 36 is the rest of the header after this field: 4 for "WAVE", 24 for the format chunk and
    // 8 for the data chunk's heading.
    Put(out, 36 + data, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, 1, 2);  // mono
    Put(out, static_cast<std::uint32_t>(rate), 4);
    Put(out, static_cast<std::uint32_t>(rate * 2), 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out.write("data", 4);
    Put(out, data, 4);
    for (float s : samples) {
        // Clamping keeps loud samples from wrapping round in 16 bits. 0.5 becomes 16384, and -1
        // becomes -32767.
        const long v = std::lround(std::clamp(s, -1.f, 1.f) * 32767.f);
        Put(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(v)) & 0xffffu, 2);
    }
    // A stream stays failed once it fails, so a file that could not be opened is reported here
    // too.
    return static_cast<bool>(out);
}

}  // namespace

int ExportSounds(const std::filesystem::path& contentDir, const std::filesystem::path& dir,
                 std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = dir.string() + ": " + ec.message();
        return 1;
    }
    RegisterGameSounds();
    for (const std::string& name : bb::SynthNames()) {
        bb::Result<std::vector<float>> s = bb::SynthesizeSamples(name);
        if (!s) {
            error = s.error();
            return 1;
        }
        if (!WriteWav(dir / (name + ".wav"), s.value(), bb::kSynthFrequency)) {
            error = (dir / (name + ".wav")).string() + ": cannot be written";
            return 1;
        }
    }
    bb::TypeRegistry registry;
    RegisterAllTypes(registry);
    bb::AssetDatabase db(contentDir, registry);
    std::vector<std::string> pieces;
    for (const auto& f : std::filesystem::directory_iterator(contentDir / "assets" / "music", ec))
        if (f.path().extension() == ".json")
            pieces.push_back(f.path().stem().string());
    // Directory order is unspecified; sorting makes the export order, and so the first error
    // reported, repeatable.
    std::sort(pieces.begin(), pieces.end());
    for (const std::string& name : pieces) {
        bb::Result<MusicPiece*> piece = db.Load<MusicPiece>("music/" + name);
        if (!piece) {
            error = piece.error();
            return 1;
        }
        bb::Result<std::vector<float>> s = piece.value()->Render();
        if (!s) {
            error = s.error();
            return 1;
        }
        // The prefix keeps a piece from overwriting a sound of the same name.
        const std::filesystem::path file = dir / ("music-" + name + ".wav");
        if (!WriteWav(file, s.value(), MusicPiece::kRate)) {
            error = file.string() + ": cannot be written";
            return 1;
        }
    }
    std::printf("%zu sounds and %zu pieces in %s\n", bb::SynthNames().size(), pieces.size(),
                dir.string().c_str());
    return 0;
}

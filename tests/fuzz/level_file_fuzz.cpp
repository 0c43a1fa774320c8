// Fuzzes a level file as the game's runner takes one (--level-file): the input is the level
// asset, loaded against the shipped content and laid out by the level builder in the real play
// scene, then played for a moment by the bot. Any file either plays or is refused with a
// message; nothing crashes and the store is never touched.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "apps/brambleby/headless_run.h"
#include "fuzz_folder.h"
#include "platform/core/log.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& folder = EmptyFuzzFolder("bb-level-file-fuzz");
    const fs::path file = folder / "level.json";
    // Beside it, the drawing the shipped levels name ("@file:map.png").
    std::error_code ec;
    fs::copy_file(fs::path(BB_FUZZ_GAME_CONTENT_DIR) / "levels" / "level0" / "map.png",
                  folder / "map.png", ec);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    HeadlessOptions o;
    o.level = 0;
    o.levelFile = file;
    o.contentDir = BB_FUZZ_GAME_CONTENT_DIR;
    o.inMemoryStore = true;
    o.autoplay = true;
    o.maxSeconds = 0.5;
    const HeadlessResult r = RunHeadless(o);
    // 0: it played; 2: the file was refused, with a message that says why. The shipped content
    // always starts (1 would be the game failing on its own files).
    if (r.exitCode == 0 ? r.report.is_null() : r.exitCode != 2 || r.error.empty())
        __builtin_trap();
    return 0;
}

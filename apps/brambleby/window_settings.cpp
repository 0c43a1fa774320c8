/*
 * Reads window sizes from text and from a small JSON file, and writes that file back. Reading
 * gives nothing both for an absent file and for a malformed one, but only the second is logged, so
 * a first run stays quiet. Both readers share the upper bound, while the text's lower bound comes
 * from the caller.
 */
#include "apps/brambleby/window_settings.h"

#include <cstdio>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/files/json_reader.h"
#include "platform/store/store.h"

namespace {
constexpr int kLargest = 4096;
constexpr std::size_t kMaxFileBytes = 4096;  // a placement is a few dozen bytes
}  // namespace

std::optional<SizeText> ParseSize(const std::string& text, int least) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    // The fourth conversion is there to fail: "800x600" fills three and passes, "800x600a" fills
    // four and "800" one.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' || w < least ||
        h < least || w > kLargest || h > kLargest)
        return std::nullopt;
    return SizeText{w, h};
}

std::filesystem::path WindowPlacementFile(const std::string& dataDir) {
    const std::filesystem::path folder =
        dataDir.empty() ? std::filesystem::path(bb::DefaultStorePath()).parent_path()
                        : std::filesystem::path(dataDir);
    return folder / "window.json";
}

std::optional<WindowPlacement> ReadWindowPlacement(const std::filesystem::path& file) {
    bool missing = false;
    const bb::Result<nlohmann::json> read =
        bb::ReadJsonFile(file.string(), bb::JsonLimits{kMaxFileBytes, 4}, &missing);
    if (missing)
        return std::nullopt;
    auto broken = [&](const std::string& why) -> std::optional<WindowPlacement> {
        bb::Log::Warning(why + "; the window opens at its usual size");
        return std::nullopt;
    };
    if (!read)
        return broken(read.error());
    const nlohmann::json& j = read.value();
    if (!j.is_object())
        return broken(file.string() + ": expected an object, found " + bb::DescribeJson(j));
    WindowPlacement p;
    const auto side = [&](const char* key, int& out) {
        const auto it = j.find(key);
        if (it == j.end() || !it->is_number_integer())
            return false;
        // Compared at full width before narrowing, or 4294967312 would wrap to 16 as an int and
        // pass.
        const long long v = it->get<long long>();
        if (v < 16 || v > kLargest)
            return false;
        out = static_cast<int>(v);
        return true;
    };
    if (!side("width", p.width) || !side("height", p.height))
        return broken(file.string() + ": width and height must be whole numbers from 16 to 4096");
    // An absent key is fine and leaves false; a value of another type rejects the whole file.
    if (const auto it = j.find("maximized"); it != j.end()) {
        if (!it->is_boolean())
            return broken(file.string() + ": maximized must be true or false, found " +
                          bb::DescribeJson(*it));
        p.maximized = it->get<bool>();
    }
    return p;
}

bool WriteWindowPlacement(const std::filesystem::path& file, const WindowPlacement& p) {
    std::error_code ec;
    // An error here goes unchecked because a folder that is still absent makes the stream below
    // fail.
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path temporary = file.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << nlohmann::json{{"width", p.width}, {"height", p.height}, {"maximized", p.maximized}}
                   .dump()
            << "\n";
        if (!out)
            return false;
    }
    // The stream is closed by the end of the block above, so its buffered text is written out
    // before the rename.
    std::filesystem::rename(temporary, file, ec);
    return !ec;
}

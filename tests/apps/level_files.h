// LevelFiles: small levels drawn as text, written as PNG maps and level assets in a temp folder.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/render/bitmap.h"
#include "support/scratch_folder.h"

// Map drawings in the legend of the play scene's colour table; '?' is a colour the table lacks,
// 'y' an egg's colour with an alpha of 254, 'k' opaque black, 'z' a reset zone.
inline const std::map<char, std::array<std::uint8_t, 4>>& Legend() {
    static const std::map<char, std::array<std::uint8_t, 4>> legend = {
        {'.', {0, 0, 0, 0}},       {'P', {255, 0, 0, 255}},  {'O', {0, 0, 255, 255}},
        {'e', {255, 255, 0, 255}}, {'H', {128, 64, 0, 255}}, {'f', {128, 128, 128, 255}},
        {'X', {128, 0, 0, 255}},   {'b', {0, 128, 0, 255}},  {'?', {17, 34, 51, 255}},
        {'y', {255, 255, 0, 254}}, {'k', {0, 0, 0, 255}},    {'z', {0, 192, 128, 255}},
    };
    return legend;
}

class LevelFiles {
public:
    LevelFiles() : folder_("level"), dir_(folder_.path()) {}

    // Writes the drawing (top line first) as a PNG and a level asset using it; returns the asset.
    std::string Write(const std::string& name, const std::vector<std::string>& rows,
                      const std::vector<std::string>& top = {}) {
        std::string fields = "\"map\": \"@file:" + Png(name, rows) + "\"";
        if (!top.empty())
            fields += ", \"topLayer\": \"@file:" + Png(name + "_top", top) + "\"";
        const std::filesystem::path file = dir_ / (name + ".json");
        std::ofstream(file) << "{\"type\": \"LevelSO\", \"fields\": {" << fields << "}}";
        return file.string();
    }
    std::filesystem::path Raw(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name) << text;
        return dir_ / name;
    }

private:
    ScratchFolder folder_;
    std::filesystem::path dir_;

    std::string Png(const std::string& name, const std::vector<std::string>& rows) {
        bb::Bitmap b;
        b.height = static_cast<int>(rows.size());
        b.width = static_cast<int>(rows.front().size());
        for (const std::string& row : rows)
            for (char c : row) {
                const auto& px = Legend().at(c);
                b.rgba.insert(b.rgba.end(), px.begin(), px.end());
            }
        std::string error;
        EXPECT_TRUE(bb::WritePng(b, (dir_ / (name + ".png")).string(), &error, false)) << error;
        return name + ".png";
    }
};

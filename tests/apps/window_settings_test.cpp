// The window's size kept between runs, and the sizes of the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "apps/brambleby/window_settings.h"
#include "support/scratch_folder.h"

namespace {

TEST(WindowSettingsTest, ThePlacementComesBackAndABrokenFileIsIgnored) {
    const ScratchFolder folder("window");
    // The "data" subfolder does not exist yet, so the first read meets a missing folder as well as
    // a missing file.
    const std::filesystem::path file = WindowPlacementFile((folder / "data").string());
    EXPECT_EQ(file.filename(), "window.json");
    EXPECT_EQ(ReadWindowPlacement(file), std::nullopt) << "none saved yet";
    ASSERT_TRUE(WriteWindowPlacement(file, {700, 1000, true})) << "the data folder is made";
    EXPECT_EQ(ReadWindowPlacement(file), (WindowPlacement{700, 1000, true}));

    // Each text breaks one rule: not an object, a missing or too small height, a width written as
    // a float (7e2 equals 700 but is not an integer), a number for a boolean, or no valid JSON.
    for (const char* broken : {"", "[1, 2]", "{\"width\": 700}", "{\"width\": 700, \"height\": 9}",
                               "{\"width\": 7e2, \"height\": 1000}",
                               "{\"width\": 700, \"height\": 1000, \"maximized\": 1}", "{{{"}) {
        SCOPED_TRACE(broken);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the read.
        std::ofstream(file, std::ios::trunc) << broken;
        EXPECT_EQ(ReadWindowPlacement(file), std::nullopt);
    }
    ASSERT_TRUE(WriteWindowPlacement(file, {360, 640, false})) << "a broken file is replaced";
    EXPECT_EQ(ReadWindowPlacement(file), (WindowPlacement{360, 640, false}));
}

TEST(WindowSettingsTest, SizesAreWidthByHeightInRange) {
    EXPECT_EQ(ParseSize("1280x720", 160)->width, 1280);
    EXPECT_EQ(ParseSize("1280x720", 160)->height, 720);
    // With 160 as the second argument a width of 100 is too small; 5000 is too large. The whole
    // text must match, so even a trailing space is refused.
    for (const char* bad : {"", "1280", "1280x", "x720", "1280*720", "1280x720x1", "100x720",
                            "1280x5000", "-1280x720", "1280x720 "})
        EXPECT_EQ(ParseSize(bad, 160), std::nullopt) << bad;
}

}  // namespace

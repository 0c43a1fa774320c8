// The debug log: lines read as plain text, without the interface's style markup.
#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace {

// Runs each text through StripRichText and then through Log::Info under a capture, and expects the
// same plain text from both. Known tags go in either letter case, while unknown or unclosed ones
// stay.
TEST(LogTest, StyleMarkupIsStrippedAndEverythingElseKept) {
    const struct {
        const char* written;
        const char* reads;
    } cases[] = {
        {"<color=green> Successfully Authenticated!! </color>", "Successfully Authenticated!!"},
        {"<COLOR=#ff0000aa>Failed</color> due to <b>Canceled</b>", "Failed due to Canceled"},
        {"<size=40><i>big</i></size>", "big"},
        {"  indented, no markup  ", "  indented, no markup  "},
        {"a < b > c and <unknown> tags stay", "a < b > c and <unknown> tags stay"},
        {"<color=>empty</color", "<color=>empty</color"},
        {"", ""},
    };
    // Spaces just inside the outer tags of the first case vanish with them, but the unmarked case
    // keeps its own.
    for (const auto& c : cases) {
        EXPECT_EQ(bb::StripRichText(c.written), c.reads) << c.written;
        // Made anew for each text, so exactly one line is expected.
        bb::LogCapture log;
        bb::Log::Info(c.written);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].text, c.reads);
    }
}

}  // namespace

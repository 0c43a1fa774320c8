#include "platform/core/from_chars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// What std::from_chars makes of each text: the value, how much it read, and the error code. The
// browser build's C++ library parses floats through the fallback, which must agree.
TEST(FromChars, ReadsFloatsAsTheStandardDoes) {
    struct Case {
        std::string text;
        std::errc ec;
        size_t read;
        float value;
    };
    const Case cases[] = {
        {"1.5", std::errc(), 3, 1.5f},
        {"-0.25", std::errc(), 5, -0.25f},
        {".5", std::errc(), 2, 0.5f},
        {"3e2", std::errc(), 3, 300.f},
        {"7 apples", std::errc(), 1, 7.f},
        {"0x1", std::errc(), 1, 0.f},  // no hexadecimal: "0", then "x1" is left over
        {"+1", std::errc::invalid_argument, 0, 9.f},
        {" 1", std::errc::invalid_argument, 0, 9.f},
        {"", std::errc::invalid_argument, 0, 9.f},
        {"-", std::errc::invalid_argument, 0, 9.f},
        {"abc", std::errc::invalid_argument, 0, 9.f},
        {"1e99", std::errc::result_out_of_range, 4, 9.f},
    };
    for (const Case& c : cases) {
        float value = 9.f;  // left alone on failure
        const auto [ptr, ec] = bb::FromChars(c.text.data(), c.text.data() + c.text.size(), value);
        EXPECT_EQ(ec, c.ec) << c.text;
        EXPECT_EQ(static_cast<size_t>(ptr - c.text.data()), c.read) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    float inf = 0.f;
    const std::string text = "-inf";
    EXPECT_EQ(bb::FromChars(text.data(), text.data() + text.size(), inf).ec, std::errc());
    EXPECT_TRUE(std::isinf(inf) && inf < 0.f);
}

// Only the characters given are read, even when a number goes on past them.
TEST(FromChars, StopsAtTheEndGiven) {
    const std::string text = "12345";
    float value = 0.f;
    const auto [ptr, ec] = bb::FromChars(text.data(), text.data() + 2, value);
    EXPECT_EQ(ec, std::errc());
    EXPECT_EQ(ptr, text.data() + 2);
    EXPECT_EQ(value, 12.f);
}

}  // namespace

/*
 * Checks the number-to-text and rounding helpers against tables of exact results, with cases
 * picked at ties, at sign changes and at the edges of the number types. The fixed, grouped and
 * whole-number forms round halves away from zero, judged on the exact binary value of the double
 * and not on its decimal spelling. RoundHalfEven sends ties to the even neighbour instead, so the
 * two families must not be swapped. Text that rounds to zero carries no minus sign, and NaN and
 * the infinities come out as words. The loops print the failing value and go on, so one bad row
 * does not hide the rest.
 */
#include "platform/core/number_format.h"

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace bb::numfmt {
namespace {

struct FormatCase {
    double value;
    std::string expected;
};

constexpr double kInf = std::numeric_limits<double>::infinity();
// NaN compares unequal to everything, itself included, so tests check its text or use std::isnan.
const double kNaN = std::nan("");

// Adding 0.5 and taking the floor would fail here: 0.49999999999999994 + 0.5 rounds to 1.0 in
// double arithmetic. 1e21 is beyond any 64-bit integer, so the digits cannot come from a cast to
// one.
TEST(NumberFormat, F0RoundsTheExactValueHalfAwayFromZero) {
    const std::vector<FormatCase> cases = {
        {0.0, "0"},
        {2.5, "3"},
        {-2.5, "-3"},
        {3.5, "4"},
        {0.49999999999999994, "0"},  // the double just below 0.5
        {0.5, "1"},
        {-0.4, "0"},
        {-0.0, "0"},
        {59.5, "60"},
        {1234567.0, "1234567"},
        {9.5, "10"},
        {-99.5, "-100"},
        {1e21, "1000000000000000000000"},
        {kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(F0(c.value), c.expected) << "value " << c.value;
    }
}

TEST(NumberFormat, F2RoundsTheExactValueHalfAwayFromZero) {
    const std::vector<FormatCase> cases = {
        {0.125, "0.13"},  // exactly representable half
        {-0.125, "-0.13"},
        {1.005, "1.00"},                        // the double holds 1.00499999999999989…
        {static_cast<double>(1.005f), "1.00"},  // the float holds 1.00499999523…
        {2.675, "2.67"},                        // holds 2.67499999999999982…
        {0.615, "0.61"},                        // holds 0.61499999999999999…
        {1.115, "1.11"},                        // holds 1.11499999999999999…
        {0.115, "0.12"},                        // holds 0.11500000000000000499…
        {12.6, "12.60"},
        {0.0, "0.00"},
        {-0.001, "0.00"},   // no "-0.00" on a countdown
        {-0.005, "-0.01"},  // holds -0.005000000000000000104…
        {9.995, "9.99"},    // holds 9.99499999999999922…
        {9.996, "10.00"},   // carry through every digit
        {59.999, "60.00"},
        {1e-300, "0.00"},
        {5e-324, "0.00"},  // the smallest subnormal
        {kNaN, "NaN"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(F2(c.value), c.expected) << "value " << c.value;
    }
}

TEST(NumberFormat, FixedTakesAnyNumberOfDecimals) {
    // Twenty decimals reach past what a double can tell apart, so the digits shown must be those
    // of its exact binary value, not padding zeros.
    EXPECT_EQ(Fixed(0.1, 20), "0.10000000000000000555");
    EXPECT_EQ(Fixed(1.0 / 3.0, 5), "0.33333");
    EXPECT_EQ(Fixed(2.5, -1), "3");  // negative counts as none
    EXPECT_EQ(Fixed(0.5, 1), "0.5");
    EXPECT_EQ(Fixed(-0.05, 1), "-0.1");  // holds -0.05000000000000000277…
    EXPECT_EQ(Fixed(0.25, 1), "0.3");
    // 2^-60 needs exactly 60 decimals, so this is the full expansion with nothing rounded off.
    EXPECT_EQ(Fixed(std::ldexp(1.0, -60), 60),
              "0.000000000000000000867361737988403547205962240695953369140625");
}

// Rounding comes before grouping: 999.5 first becomes 1000 and only then gains its comma. The
// minus sign is not counted as a digit, so -999.4 gives "-999" with no comma.
TEST(NumberFormat, N0GroupsThousandsAndRoundsHalvesAwayFromZero) {
    const std::vector<FormatCase> cases = {
        {0.0, "0"},
        {7.0, "7"},
        {999.0, "999"},
        {1000.0, "1,000"},
        {999.5, "1,000"},
        {12345.0, "12,345"},
        {123456.0, "123,456"},
        {1234567.0, "1,234,567"},
        {-1500.0, "-1,500"},
        {-999.4, "-999"},
        {-0.4, "0"},
        {1234.5, "1,235"},
        {2147483647.0, "2,147,483,647"},
        {-kInf, "-Infinity"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(N0(c.value), c.expected) << "value " << c.value;
    }
}

// Emptiness is decided after rounding, so 0.4 gives nothing while 0.5 gives "1". There is no
// grouping: 1500 stays "1500".
TEST(NumberFormat, HashIsAWholeNumberOrEmptyWhenItRoundsToZero) {
    const std::vector<FormatCase> cases = {
        {0.0, ""},  {0.4, ""},    {-0.4, ""},       {-0.0, ""},   {0.5, "1"},
        {2.5, "3"}, {-2.5, "-3"}, {1500.0, "1500"}, {12.6, "13"}, {kNaN, "NaN"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(Hash(c.value), c.expected) << "value " << c.value;
    }
}

TEST(NumberFormat, GeneralFloatIsShortestRoundTripText) {
    struct Case {
        // The type has to be float, because the shortest text depends on the width: widened to
        // double, 0.1f would need 0.10000000149011612.
        float value;
        std::string expected;
    };
    // Shortest means the fewest digits that read back as the same float. Floats near 123456789 are
    // 8 apart, so 12345679 and a padding zero are enough. Plain notation runs from 0.0001 up to
    // below 1E+15; outside that the exponent carries a sign and at least two digits.
    const std::vector<Case> cases = {
        {60.0f, "60"},
        {0.5f, "0.5"},
        {0.1f, "0.1"},
        {-0.1f, "-0.1"},
        {12.6f, "12.6"},
        {1.0f / 3.0f, "0.33333334"},
        {59.99f, "59.99"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {100.0f, "100"},
        {0.0001f, "0.0001"},  // the last plain exponent below zero
        {0.00012f, "0.00012"},
        {1e-5f, "1E-05"},
        {1.5e-5f, "1.5E-05"},
        {-2.5e-7f, "-2.5E-07"},
        {1e7f, "10000000"},
        {123456789.0f, "123456790"},  // the float holds 123456792
        {1e14f, "100000000000000"},
        {1e15f, "1E+15"},
        {3.4028235e38f, "3.4028235E+38"},
        {1e-45f, "1E-45"},  // the smallest subnormal
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(General(c.value), c.expected) << "value " << c.value;
    }
    EXPECT_EQ(General(-42), "-42");
    // The magnitude of INT_MIN does not fit in an int, so negating it first would overflow.
    EXPECT_EQ(General(INT_MIN), "-2147483648");
}

TEST(NumberFormat, RoundHalfEvenTakesTiesToTheEvenNeighbour) {
    struct Case {
        double value;
        double expected;
    };
    // Only exact ties go to the even side: 2.5 gives 2, but the next double above it gives 3. From
    // 2^52 on doubles have no fraction, and adding 0.5 to 2^52 + 1 would round to a different
    // whole number.
    const std::vector<Case> cases = {
        {0.5, 0.0},
        {1.5, 2.0},
        {2.5, 2.0},
        {3.5, 4.0},
        {-0.5, -0.0},
        {-1.5, -2.0},
        {-2.5, -2.0},
        {2.4999999999999996, 2.0},
        {2.5000000000000004, 3.0},
        {0.49999999999999994, 0.0},
        {7.0, 7.0},
        {4503599627370497.0, 4503599627370497.0},  // 2^52 + 1: already whole
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundHalfEven(c.value), c.expected) << "value " << c.value;
    }
    EXPECT_TRUE(std::isnan(RoundHalfEven(kNaN)));

    // Rounding happens before the conversion. Casting NaN or an out-of-range double to int is
    // undefined in C++, so NaN becomes 0 and values too large or too small stop at INT_MAX or
    // INT_MIN.
    EXPECT_EQ(RoundHalfEvenToInt(2.5), 2);
    EXPECT_EQ(RoundHalfEvenToInt(-3.5), -4);
    EXPECT_EQ(RoundHalfEvenToInt(kNaN), 0);
    EXPECT_EQ(RoundHalfEvenToInt(1e12), INT_MAX);
    EXPECT_EQ(RoundHalfEvenToInt(-kInf), INT_MIN);
}

}  // namespace
}  // namespace bb::numfmt

// Number formats: the fixed, grouped, "#" and default texts the game shows for numbers.
#pragma once

#include <string>

namespace bb::numfmt {

// Every rounding to a number of decimals below works on the exact decimal value of the double
// (a float argument widens to the same value), so 0.125 → "0.13" and 1.005f, which holds
// 1.00499999523…, → "1.00". Halves round away from zero. A result whose digits are all zero
// never carries a minus sign: -0.4 → "0", -0.001 with two decimals → "0.00".
// NaN and the infinities print as "NaN", "Infinity" and "-Infinity" in every format.

// Fixed point with `decimals` digits after the point (negative counts as 0; at most 1100, which
// is more than any double has), no group separators.
std::string Fixed(double value, int decimals);
// Fixed with no decimals ("f0").
std::string F0(double value);
// Fixed with two decimals ("f2").
std::string F2(double value);

// Whole number with "," between groups of three digits ("N0"): 1234567 → "1,234,567".
std::string N0(double value);

// The "#" pattern: whole number, no separators, and the empty string when it rounds to zero.
std::string Hash(double value);

// The default text of a float: the shortest digits that read back as the same float, written
// plainly (60 → "60", 0.1f → "0.1") unless the decimal exponent is below -4 or at least 15,
// where it takes the exponent form with a signed exponent of at least two digits
// (1e-5f → "1E-05", 2.5e15f → "2.5E+15"). Zero of either sign prints as "0".
std::string General(float value);
// The default text of an int: plain decimal.
std::string General(int value);

// Rounds to the nearest whole number, halves to the even one: 0.5 → 0, 1.5 → 2, 2.5 → 2,
// -2.5 → -2. NaN and the infinities come back unchanged.
double RoundHalfEven(double value);
// RoundHalfEven as an int; NaN gives 0 and values beyond the int range give its ends.
int RoundHalfEvenToInt(double value);

}  // namespace bb::numfmt

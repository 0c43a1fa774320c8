#include "platform/core/number_format.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace bb::numfmt {
namespace {

constexpr int kMaxDecimals = 1100;
// Decimal exponents written plainly by General; outside them it takes the exponent form.
constexpr int kPlainExponentMin = -4;
constexpr int kPlainExponentMax = 14;

// A magnitude rounded to a number of decimals, as digit strings.
struct RoundedDigits {
    bool negative = false;
    std::string whole;
    std::string fraction;
};

// How many digits after the point the exact decimal expansion of `magnitude` can have: a binary
// fraction with k bits after the point has exactly k decimal digits after it, and a double's
// lowest set bit is at most 53 places below its leading one.
int ExactFractionDigits(double magnitude) {
    if (magnitude == 0.0)
        return 0;
    int exponent = 0;
    std::frexp(magnitude, &exponent);  // magnitude = m * 2^exponent with m in [0.5, 1)
    return std::max(0, 53 - exponent);
}

// Adds one unit in the last place of the digit string; true when it carries out of the front.
bool Increment(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    return true;
}

bool AllZero(const std::string& digits) {
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
}

// Rounds a finite value to `decimals` places, halves away from zero, from its exact digits.
RoundedDigits RoundToDecimals(double value, int decimals) {
    const double magnitude = std::fabs(value);
    // With at least as many places as the expansion has, fmt prints it exactly: no rounding yet.
    const int precision = std::max(decimals + 1, ExactFractionDigits(magnitude));
    const std::string exact = fmt::format("{:.{}f}", magnitude, precision);
    const std::size_t point = exact.find('.');

    RoundedDigits rounded;
    rounded.whole = exact.substr(0, point);
    rounded.fraction = exact.substr(point + 1, static_cast<std::size_t>(decimals));
    // The first dropped digit decides: 5 or more means the rest is at least half a unit.
    if (exact[point + 1 + static_cast<std::size_t>(decimals)] >= '5') {
        if (Increment(rounded.fraction) && Increment(rounded.whole)) {
            rounded.whole.insert(rounded.whole.begin(), '1');
        }
    }
    rounded.negative =
        std::signbit(value) && !(AllZero(rounded.whole) && AllZero(rounded.fraction));
    return rounded;
}

bool NonFinite(double value, std::string& text) {
    if (std::isnan(value)) {
        text = "NaN";
        return true;
    }
    if (std::isinf(value)) {
        text = value < 0 ? "-Infinity" : "Infinity";
        return true;
    }
    return false;
}

std::string WithGroups(const std::string& digits) {
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

}  // namespace

std::string Fixed(double value, int decimals) {
    std::string text;
    if (NonFinite(value, text))
        return text;
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    const RoundedDigits rounded = RoundToDecimals(value, decimals);
    if (rounded.negative)
        text += '-';
    text += rounded.whole;
    if (decimals > 0) {
        text += '.';
        text += rounded.fraction;
    }
    return text;
}

std::string F0(double value) {
    return Fixed(value, 0);
}

std::string F2(double value) {
    return Fixed(value, 2);
}

std::string N0(double value) {
    std::string text;
    if (NonFinite(value, text))
        return text;
    const RoundedDigits rounded = RoundToDecimals(value, 0);
    if (rounded.negative)
        text += '-';
    text += WithGroups(rounded.whole);
    return text;
}

std::string Hash(double value) {
    std::string text;
    if (NonFinite(value, text))
        return text;
    const RoundedDigits rounded = RoundToDecimals(value, 0);
    if (AllZero(rounded.whole))
        return text;
    if (rounded.negative)
        text += '-';
    text += rounded.whole;
    return text;
}

std::string General(float value) {
    std::string text;
    if (NonFinite(value, text))
        return text;
    if (value == 0.0f)
        return "0";

    // fmt writes the shortest digits that read back as the same float, either plainly
    // ("0.0001", "60") or with an exponent ("1e-05", "1e+16"); take the digits and the position
    // of the point from either form.
    const std::string shortest = fmt::format("{}", std::fabs(value));
    const std::size_t e = shortest.find('e');
    const std::string mantissa = shortest.substr(0, e);
    int pointShift = 0;
    if (e != std::string::npos)
        pointShift = std::atoi(shortest.c_str() + e + 1);

    std::string digits;
    int pointPos = static_cast<int>(mantissa.size());  // digits before the point
    for (std::size_t i = 0; i < mantissa.size(); ++i) {
        if (mantissa[i] == '.') {
            pointPos = static_cast<int>(i);
        } else {
            digits += mantissa[i];
        }
    }
    pointPos += pointShift;
    while (digits.size() > 1 && digits.front() == '0') {
        digits.erase(digits.begin());
        --pointPos;
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    if (value < 0)
        text += '-';
    const int exponent = pointPos - 1;  // decimal exponent of the leading digit
    if (exponent < kPlainExponentMin || exponent > kPlainExponentMax) {
        text += digits.front();
        if (digits.size() > 1) {
            text += '.';
            text.append(digits, 1, std::string::npos);
        }
        text += exponent < 0 ? "E-" : "E+";
        text += fmt::format("{:02d}", std::abs(exponent));
    } else if (pointPos <= 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-pointPos), '0');
        text += digits;
    } else if (pointPos >= static_cast<int>(digits.size())) {
        text += digits;
        text.append(static_cast<std::size_t>(pointPos) - digits.size(), '0');
    } else {
        text.append(digits, 0, static_cast<std::size_t>(pointPos));
        text += '.';
        text.append(digits, static_cast<std::size_t>(pointPos), std::string::npos);
    }
    return text;
}

std::string General(int value) {
    return fmt::format("{}", value);
}

double RoundHalfEven(double value) {
    // std::round takes halves away from zero, exactly; on an exact half step back to the even
    // neighbour. Both differences are exact in binary, so no tie is missed or invented.
    const double away = std::round(value);
    if (std::fabs(away - value) == 0.5)
        return 2.0 * std::round(value / 2.0);
    return away;
}

int RoundHalfEvenToInt(double value) {
    if (std::isnan(value))
        return 0;
    const double rounded = RoundHalfEven(value);
    if (rounded <= static_cast<double>(INT_MIN))
        return INT_MIN;
    if (rounded >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(rounded);
}

}  // namespace bb::numfmt

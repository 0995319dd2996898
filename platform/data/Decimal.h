#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

// Exact decimal arithmetic for amounts: a value is held as an integer count of
// units of 10^-scale, never as binary floating point.
namespace decimal {

constexpr int kMaxScale = 6;

// Why a text is not a decimal of the wanted shape.
enum class ParseError { None, NotANumber, TooManyDecimals, TooManyDigits };

struct ParseResult {
    ParseError error = ParseError::None;
    std::int64_t scaled = 0;  // valid when error == None
};

// Parses plain decimal text: optional blanks, an optional sign, digits with at
// most one point, optional blanks. Trailing zeros after the point beyond the
// scale are accepted ("1.230" is 1.23 at scale 2); other digits there are not.
// precision counts all digits, scale the digits after the point.
ParseResult parse(std::u16string_view text, int precision, int scale);
ParseResult parse(std::string_view text, int precision, int scale);

// How many decimals a text shows: those needed, or all `scale` of them.
enum class Decimals { Needed, All };

// Plain decimal text without trailing zeros: 1250 at scale 2 is "12.5",
// 1200 is "12", -5 is "-0.05". With Decimals::All: "12.50", "12.00", "-0.05".
QString format(std::int64_t scaled, int scale, Decimals decimals = Decimals::Needed);
// Same into a caller's buffer (at least 32 chars); returns the length.
int formatTo(std::int64_t scaled, int scale, char* out, Decimals decimals = Decimals::Needed);
// Fixed number of decimals, as written to a database: 1250 at scale 2 is "12.50".
std::string formatFixed(std::int64_t scaled, int scale);
// Same into a caller's buffer (at least 32 chars); returns the length.
int formatFixedTo(std::int64_t scaled, int scale, char* out);

// 10^n for 0 <= n <= 18.
std::int64_t pow10(int n);

// The largest magnitude a value of this shape may hold, scaled.
std::int64_t maxScaled(int precision);

// Converts a binary double read from outside to scaled units, rounding to the
// nearest unit; nothing when it is not finite or out of range.
std::optional<std::int64_t> fromDouble(double value, int scale);

// The scaled value `value` stands for when it is exactly the double nearest
// to a decimal of at most `scale` places, as another program storing 12.5
// stores the double nearest to 12.50 (1250 at scale 2); found without text.
// Nothing when it is not, and nothing from 2^52 units on: below that, two
// decimals one unit apart are always different doubles (at scale 2 they are
// up to 2^46), so the decimal found is the only one; above, only the value's
// text can tell, and the caller looks at that.
inline std::optional<std::int64_t> exactFromDouble(double value, int scale)
{
    static constexpr double kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    static_assert(sizeof kPowers / sizeof kPowers[0] == kMaxScale + 1);
    const double p = kPowers[scale];
    const double s = value * p;
    // Also false for NaN.
    if (!(s < 0x1p52 && s > -0x1p52))
        return std::nullopt;
    // Rounded half away from zero; a unit off at the odd tie is caught below.
    const auto units = static_cast<std::int64_t>(s < 0 ? s - 0.5 : s + 0.5);
    // Division is rounded correctly: the nearest double to units / 10^scale.
    if (double(units) / p != value)
        return std::nullopt;
    return units;
}

}  // namespace decimal

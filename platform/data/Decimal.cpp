/*
 * Converts between decimal text, binary doubles and 64-bit integers that count units of 10^-scale.
 * Both parse overloads share one template that builds the integer digit by digit, so text never
 * passes through floating point. The format functions all end in formatTo, which writes into the
 * caller's buffer, and fromDouble rounds to the nearest unit.
 */
#include "platform/data/Decimal.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace decimal {

std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

std::int64_t maxScaled(int precision)
{
    // Precision 4 gives 9999, which at scale 2 is 99.99.
    return pow10(precision) - 1;
}

namespace {

bool isBlank(char32_t c)
{
    return c == ' ' || c == '\t' || c == 0x3000 /* ideographic space */;
}

template <typename Char>
ParseResult parseImpl(std::basic_string_view<Char> text, int precision, int scale)
{
    ParseResult r;
    std::size_t i = 0, n = text.size();
    while (i < n && isBlank(char32_t(text[i])))
        ++i;
    while (n > i && isBlank(char32_t(text[n - 1])))
        --n;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Digits are counted without leading zeros so that "007" fits where "7" does.
    int intDigits = 0, fracDigits = 0;
    bool sawDigit = false, sawPoint = false, tooManyDecimals = false, tooManyDigits = false;
    std::int64_t value = 0;
    // Precision 5 at scale 2 leaves three digits before the point.
    const int maxIntDigits = precision - scale;
    for (; i < n; ++i) {
        const auto c = char32_t(text[i]);
        if (c == '.') {
            if (sawPoint)
                return {ParseError::NotANumber, 0};
            sawPoint = true;
            continue;
        }
        if (c < '0' || c > '9')
            return {ParseError::NotANumber, 0};
        sawDigit = true;
        const int d = int(c - '0');
        if (!sawPoint) {
            // sawDigit is already set, so a plain "0" still counts as a number.
            if (intDigits == 0 && d == 0)
                continue;
            // Scanning goes on after the limit, so a stray letter further along is still reported
            // as NotANumber; value stops growing here.
            if (++intDigits > maxIntDigits) {
                tooManyDigits = true;
                continue;
            }
            value = value * 10 + d;
        } else {
            if (fracDigits >= scale) {
                if (d != 0)
                    tooManyDecimals = true;
                continue;
            }
            ++fracDigits;
            value = value * 10 + d;
        }
    }
    // Empty or blank text, a lone sign and a lone point end here.
    if (!sawDigit)
        return {ParseError::NotANumber, 0};
    if (tooManyDigits)
        return {ParseError::TooManyDigits, 0};
    if (tooManyDecimals)
        return {ParseError::TooManyDecimals, 0};
    // "12.5" at scale 2 arrives as 125 with one decimal and becomes 1250.
    for (; fracDigits < scale; ++fracDigits)
        value *= 10;
    r.scaled = negative ? -value : value;
    return r;
}

}  // namespace

ParseResult parse(std::u16string_view text, int precision, int scale)
{
    return parseImpl(text, precision, scale);
}

ParseResult parse(std::string_view text, int precision, int scale)
{
    return parseImpl(text, precision, scale);
}

int formatTo(std::int64_t scaled, int scale, char* out, Decimals decimals)
{
    char digits[24];
    int nd = 0;
    // Work on the magnitude as unsigned so that INT64_MIN is formatted too.
    std::uint64_t mag = scaled < 0 ? std::uint64_t(0) - std::uint64_t(scaled) : std::uint64_t(scaled);
    do {
        digits[nd++] = char('0' + mag % 10);
        mag /= 10;
    } while (mag != 0);
    // Leaves at least one digit before the point: 5 at scale 2 becomes "500" reversed, printed as
    // "0.05".
    while (nd <= scale)
        digits[nd++] = '0';
    // digits holds the number reversed; the lowest `scale` are the fraction.
    int firstFrac = 0;  // drop trailing zeros of the fraction
    // For 1250 at scale 2 the reversed digits are "0521", so one zero is dropped and "12.5"
    // remains.
    while (decimals == Decimals::Needed && firstFrac < scale && digits[firstFrac] == '0')
        ++firstFrac;
    int len = 0;
    if (scaled < 0)
        out[len++] = '-';
    for (int k = nd - 1; k >= scale; --k)
        out[len++] = digits[k];
    // No point is written at scale 0 or when every decimal was dropped.
    if (firstFrac < scale) {
        out[len++] = '.';
        for (int k = scale - 1; k >= firstFrac; --k)
            out[len++] = digits[k];
    }
    out[len] = '\0';
    return len;
}

QString format(std::int64_t scaled, int scale, Decimals decimals)
{
    char buf[32];
    const int len = formatTo(scaled, scale, buf, decimals);
    return QString::fromLatin1(buf, len);
}

int formatFixedTo(std::int64_t scaled, int scale, char* out)
{
    return formatTo(scaled, scale, out, Decimals::All);
}

std::string formatFixed(std::int64_t scaled, int scale)
{
    char buf[32];
    return std::string(buf, std::size_t(formatFixedTo(scaled, scale, buf)));
}

std::optional<std::int64_t> fromDouble(double value, int scale)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double s = value * double(pow10(scale));
    // The bound lies just under the 64-bit maximum of about 9.22e18, so llround's result fits.
    if (std::fabs(s) >= 9.0e18)
        return std::nullopt;
    // Halves round away from zero: 0.125 at scale 2 is 12.5 units and gives 13.
    return std::llround(s);
}

}  // namespace decimal

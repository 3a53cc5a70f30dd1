#include "outside/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

namespace NumberText
{
namespace
{
/** Exponent digits the framework's conversion can add up without overflow: 999,999,999 fits an int with
    room for the digits it adds for a long integer part (kept integer digits below). */
constexpr size_t maxExponentDigits = 9;
constexpr std::int64_t largestExponent = 999'999'999;

/** Significant integer digits handed on. The conversion uses the first 18 and counts the rest into the
    exponent, one per digit; past this many they are cut here and counted into the exponent instead, so that
    count cannot overflow either. */
constexpr size_t maxIntegerDigits = 400;

/** Digits the conversion takes (17 and one for rounding); the rest it leaves out. */
constexpr size_t maxConvertedDigits = 18;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

double readDouble(const juce::String& text)
{
    const std::string value = text.toStdString();
    const size_t size = value.size();

    // The number as the framework reads it: whitespace, a sign, digits with at most one point, then 'e'.
    const auto afterSpace = juce::CharPointer_UTF8(value.c_str()).findEndOfWhitespace();
    size_t i = (size_t)(afterSpace.getAddress() - value.c_str());
    const size_t signAt = i;
    if (i < size && (value[i] == '-' || value[i] == '+'))
        ++i;
    while (i < size && value[i] == '0')
        ++i;
    const size_t integerStart = i; // first significant integer digit
    while (i < size && isDigit(value[i]))
        ++i;
    const size_t integerDigits = i - integerStart;
    const bool leadingZeros = integerStart > signAt && value[integerStart - 1] == '0';
    bool fractionDigits = false, fractionNonZero = false;
    size_t fractionStart = i + 1, fractionZeros = 0; // zeros before the fraction's first other digit
    if (i < size && value[i] == '.')
        for (++i; i < size && isDigit(value[i]); ++i)
        {
            fractionDigits = true;
            if (!fractionNonZero && value[i] == '0')
                ++fractionZeros;
            fractionNonZero = fractionNonZero || value[i] != '0';
        }
    const size_t fractionEnd = i;
    if (integerDigits == 0 && !leadingZeros && !fractionDigits)
        return text.getDoubleValue(); // no number, or "nan"/"inf": nothing the conversion adds up

    // The exponent, saturated well past any value a double can take.
    bool exponentNegative = false;
    std::int64_t exponent = 0;
    size_t exponentDigits = 0;
    if (i < size && (value[i] == 'e' || value[i] == 'E'))
    {
        size_t e = i + 1;
        if (e < size && (value[e] == '-' || value[e] == '+'))
            exponentNegative = value[e++] == '-';
        while (e < size && value[e] == '0')
            ++e;
        for (; e < size && isDigit(value[e]); ++e)
        {
            ++exponentDigits;
            exponent = std::min<std::int64_t>(exponent * 10 + (value[e] - '0'), 10 * largestExponent);
        }
    }
    // Zero is zero whatever its exponent (the framework's conversion reads "0e400" as infinite).
    if (integerDigits == 0 && !fractionNonZero)
        return 0.0;
    // Without an integer digit the conversion counts the fraction's leading zeros among its 18 digits
    // ("0.00000000000000000001" reads as 0): when they would crowd out a digit that counts, they move into
    // the exponent.
    const bool zerosCrowdTheWindow =
        integerDigits == 0 && fractionZeros > 0 && fractionEnd - fractionStart > maxConvertedDigits;
    if (exponentDigits <= maxExponentDigits && integerDigits <= maxIntegerDigits && !zerosCrowdTheWindow)
        return text.getDoubleValue();

    // Rewritten to the same value in a form the conversion reads safely: the sign, at most maxIntegerDigits
    // integer digits (the fraction no longer counts once the integer part fills the conversion's 18
    // digits), and the exponent with the cut digits added, bounded to nine digits. The value stays on the
    // same side: a mantissa below 10^400 times 10^999,999,999 is infinite, times 10^-999,999,999 zero.
    std::string rewritten;
    if (value[signAt] == '-')
        rewritten += '-';
    const size_t digitsStart = value[signAt] == '-' || value[signAt] == '+' ? signAt + 1 : signAt;
    if (zerosCrowdTheWindow)
    {
        rewritten += "0.";
        rewritten.append(value, fractionStart + fractionZeros, fractionEnd - fractionStart - fractionZeros);
        if (exponentNegative)
            exponent = -exponent;
        exponent -= (std::int64_t)std::min<size_t>(fractionZeros, (size_t)(10 * largestExponent));
    }
    else if (integerDigits > maxIntegerDigits)
    {
        rewritten.append(value, integerStart, maxIntegerDigits);
        if (exponentNegative)
            exponent = -exponent;
        exponent += (std::int64_t)(integerDigits - maxIntegerDigits);
    }
    else
    {
        // Only the exponent is too long: the digits as they stand, from the sign to the exponent mark.
        size_t end = integerStart;
        while (end < size && (isDigit(value[end]) || value[end] == '.'))
            ++end;
        rewritten.append(value, digitsStart, end - digitsStart);
        if (exponentNegative)
            exponent = -exponent;
    }
    exponent = std::clamp(exponent, -largestExponent, largestExponent);
    rewritten += 'e' + std::to_string(exponent);
    return juce::String::fromUTF8(rewritten.data(), (int)rewritten.size()).getDoubleValue();
}

float readFloat(const juce::String& text)
{
    const double value = readDouble(text);
    if (std::abs(value) > (double)std::numeric_limits<float>::max())
        return value > 0.0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return (float)value;
}

juce::String writeDouble(double value, int decimals)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    if (decimals > 0)
    {
        stream.setf(std::ios_base::fixed);
        stream.precision(decimals);
    }
    stream << value;
    return juce::String(stream.str());
}

juce::String writeAttributeDouble(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1.0e15)
        return writeDouble(value, 1);
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return juce::String(text, (size_t)(result.ptr - text));
}

int readInt(const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';
    if (negative || *p == '+')
        ++p;
    constexpr std::int64_t limit = (std::int64_t)std::numeric_limits<int>::max() + 1;
    std::int64_t v = 0;
    for (;;)
    {
        const auto c = p.getAndAdvance();
        if (c < '0' || c > '9')
            break;
        v = std::min(v * 10 + (std::int64_t)(c - '0'), limit);
    }
    if (negative)
        v = -v;
    return (int)std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}
} // namespace NumberText

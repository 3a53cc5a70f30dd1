#pragma once

/** A global C++ locale with a decimal comma, as a host process running in, say, German may set it: built
    from a number-punctuation facet of its own, so that a test needs no locale installed on the machine. */

#include <locale>
#include <string>

namespace GlidraTest
{
/** Decimal comma, a point between thousands, groups of three. */
struct DecimalCommaPunctuation : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

/** Makes the decimal-comma locale the global C++ locale for its lifetime, then restores the previous one. */
class GlobalDecimalComma
{
public:
    GlobalDecimalComma()
        : previous(std::locale::global(std::locale(std::locale::classic(), new DecimalCommaPunctuation)))
    {
    }
    ~GlobalDecimalComma() { std::locale::global(previous); }
    GlobalDecimalComma(const GlobalDecimalComma&) = delete;
    GlobalDecimalComma& operator=(const GlobalDecimalComma&) = delete;

private:
    std::locale previous;
};
} // namespace GlidraTest

#pragma once

/**
    Numbers in text that comes from outside the running plug-in: values a host sends as text, text a user
    types into a value box, attributes and values of state blocks, preset and settings files.

    The framework's own conversions are unsafe on such text: String::getDoubleValue adds up the digits of an
    exponent in an int with no bound (from ten digits on, "1e99999999999" overflows it, undefined behaviour),
    and String::getIntValue is the C library's atoi, undefined for a number outside the int range. These
    readers give the framework's result wherever it is defined and a bounded, defined one everywhere else.
    Any thread; no shared state.
*/

#include <juce_core/juce_core.h>

namespace NumberText
{
/** The number at the start of the text, read as String::getDoubleValue reads it (whitespace, a sign,
    digits with at most one point, an exponent; "nan" and "inf"; 0 when there is no number), with an
    exponent of any length: a value too large for a double is infinite, one too small is zero, and a zero is
    zero whatever its exponent. */
double readDouble(const juce::String& text);

/** readDouble narrowed to a float: beyond the float range it is infinite (never an out-of-range
    conversion). */
float readFloat(const juce::String& text);

/** The value as the framework writes juce::String (value, decimals): fixed notation with that many digits
    after a point (decimals 0: the stream's default notation), but always with a decimal point and no
    grouping. The framework's own writer follows the process's global C++ locale, which a host may have set
    to one with a decimal comma; text that goes into states, presets and a host's displays must not. */
juce::String writeDouble(double value, int decimals);

/** A double as a state's attribute holds it, with a decimal point whatever the global locale: a whole
    number with one decimal ("1.0", as the framework writes it), any other value in the shortest text that
    reads back as the same double ("0.800000011920929" for 0.8f). */
juce::String writeAttributeDouble(double value);

/** The decimal integer at the start of the text (whitespace, an optional sign, digits; 0 when there are
    none), as String::getIntValue reads it, but saturated at the int range instead of undefined. */
int readInt(const juce::String& text);
} // namespace NumberText

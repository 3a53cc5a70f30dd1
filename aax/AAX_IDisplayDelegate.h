#pragma once

/** Display delegates: the conversion between a parameter's real value and the text the host shows.

    AAX_CNumberDisplayDelegate<float, 3, 0> writes the value in fixed notation with three decimals and
    reads a number from the start of a text. A parameter keeps its own clone of its display delegate. */

#include "aax/AAX_CString.h"

#include <cstdint>

class AAX_IDisplayDelegateBase
{
public:
    virtual ~AAX_IDisplayDelegateBase() = default;
};

template <typename T> class AAX_IDisplayDelegate : public AAX_IDisplayDelegateBase
{
public:
    /** A new copy; the caller owns it. */
    virtual AAX_IDisplayDelegate* Clone() const = 0;
    /** The text for a value, cut to at most maxChars characters. */
    virtual bool ValueToString(T value, int32_t maxChars, AAX_CString& valueString) const = 0;
    virtual bool ValueToString(T value, AAX_CString& valueString) const = 0;
    /** Reads a value; false (and 0 written) when the text holds no number at its start. */
    virtual bool StringToValue(const AAX_CString& valueString, T& value) const = 0;
};

/** Fixed notation with Precision digits after the point; nothing is appended after the number
    (SpaceAfter 0, the only form in use). */
template <typename T, uint32_t Precision = 2, uint32_t SpaceAfter = 0>
class AAX_CNumberDisplayDelegate : public AAX_IDisplayDelegate<T>
{
    static_assert(SpaceAfter == 0, "only numbers without a trailing blank are provided");

public:
    AAX_CNumberDisplayDelegate* Clone() const override { return new AAX_CNumberDisplayDelegate(*this); }

    bool ValueToString(T value, AAX_CString& valueString) const override
    {
        valueString.Clear();
        valueString.AppendNumber(static_cast<double>(value), static_cast<int32_t>(Precision));
        return true;
    }

    bool ValueToString(T value, int32_t maxChars, AAX_CString& valueString) const override
    {
        ValueToString(value, valueString);
        const uint32_t limit = maxChars < 0 ? 0u : static_cast<uint32_t>(maxChars);
        if (valueString.Length() > limit)
            valueString.Erase(limit, valueString.Length() - limit);
        // A text that now ends in its decimal point reads better without it ("12." becomes "12").
        if (limit != 0 && valueString.Length() == limit && *valueString[limit - 1] == '.')
            valueString.Erase(limit - 1, 1);
        return true;
    }

    bool StringToValue(const AAX_CString& valueString, T& value) const override
    {
        double parsed = 0.0;
        if (!valueString.ToDouble(&parsed))
        {
            value = 0;
            return false;
        }
        value = static_cast<T>(parsed);
        return true;
    }
};

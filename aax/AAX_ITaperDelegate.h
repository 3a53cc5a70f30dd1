#pragma once

/** Taper delegates: the conversion between a parameter's real value and its normalised value 0..1.

    A parameter keeps its own clone of the taper it is given (AAX_CParameter::SetTaperDelegate), so a
    taper is copied freely and owns nothing. */

#include <cstdint>

class AAX_ITaperDelegateBase
{
public:
    virtual ~AAX_ITaperDelegateBase() = default;
};

template <typename T> class AAX_ITaperDelegate : public AAX_ITaperDelegateBase
{
public:
    /** A new copy; the caller owns it. */
    virtual AAX_ITaperDelegate* Clone() const = 0;
    virtual T GetMaximumValue() const = 0;
    virtual T GetMinimumValue() const = 0;
    /** The value held within the taper's range. */
    virtual T ConstrainRealValue(T value) const = 0;
    virtual T NormalizedToReal(double normalizedValue) const = 0;
    virtual double RealToNormalized(T realValue) const = 0;
};

/** A straight line from minimum (normalised 0) to maximum (normalised 1). The arithmetic runs in double
    from the float bounds; RealPrecision 0 means real values are not rounded (the only form in use). */
template <typename T, int32_t RealPrecision = 0> class AAX_CLinearTaperDelegate : public AAX_ITaperDelegate<T>
{
    static_assert(RealPrecision == 0, "only unrounded linear tapers are provided");

public:
    AAX_CLinearTaperDelegate(T minValue = 0, T maxValue = 1) : mMinValue(minValue), mMaxValue(maxValue) {}

    AAX_CLinearTaperDelegate* Clone() const override { return new AAX_CLinearTaperDelegate(*this); }
    T GetMaximumValue() const override { return mMaxValue; }
    T GetMinimumValue() const override { return mMinValue; }

    T ConstrainRealValue(T value) const override
    {
        if (mMinValue == mMaxValue)
            return mMinValue;
        const T highest = mMaxValue > mMinValue ? mMaxValue : mMinValue;
        const T lowest = mMaxValue > mMinValue ? mMinValue : mMaxValue;
        if (value > highest)
            return highest;
        if (value < lowest)
            return lowest;
        return value; // NaN passes through
    }

    T NormalizedToReal(double normalizedValue) const override
    {
        const double real =
            static_cast<double>(mMinValue) +
            normalizedValue * (static_cast<double>(mMaxValue) - static_cast<double>(mMinValue));
        return ConstrainRealValue(static_cast<T>(real));
    }

    double RealToNormalized(T realValue) const override
    {
        realValue = ConstrainRealValue(realValue);
        if (mMaxValue == mMinValue)
            return 0.5;
        return (static_cast<double>(realValue) - static_cast<double>(mMinValue)) /
               (static_cast<double>(mMaxValue) - static_cast<double>(mMinValue));
    }

private:
    T mMinValue;
    T mMaxValue;
};

#pragma once

/** AAX_CParameter<float>: the host parameter of the plug-in, with its value holder
    AAX_CParameterValue<float> and its name holder AAX_CNameVariants.

    A parameter converts between its real value and the normalised value through its taper, and
    between real value and text through its display delegate (each a clone it owns). Until the
    parameter manager hands it the instance's automation delegate, a change stores the value at once;
    afterwards every change that the plug-in makes goes to the host as touch, set-value request and
    release, and only the host's answer (UpdateNormalizedValue) stores it and reports it back. So the
    host stays the one owner of automated values.

    Threads: the host calls a parameter through the effect-parameters object, the packet dispatcher
    reads it under its own lock; the value and the needs-notify flag are atomics so that a read on one
    thread and an update on another never tear. Nothing here takes a lock.
*/

#include "aax/AAX_IParameter.h"
#include "aax/AAX_VAutomationDelegate.h"
#include "aax/AAX_VHostServices.h"

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <type_traits>

namespace AAX_ParameterDetail
{
/** The source file named in the parameter's assertion reports, and the lines of its checks. */
inline constexpr const char* kAssertFile = "C:\\SDKs\\AAX241s\\Interfaces\\AAX_CParameter.h";
inline constexpr int32_t kIdentifierLengthLine = 194;
inline constexpr int32_t kUnknownTypeLine = 699;
inline constexpr int32_t kZeroStepsLine = 834;

/** Copies an identifier into a 32-byte field: 31 characters at most, always NUL-terminated. */
inline void copyIdentifier(char (&field)[eParemeterDefaultMaxIdentifierSize], const char* identifier)
{
    const char* source = identifier != nullptr ? identifier : "";
    const size_t length = std::strlen(source);
    size_t kept = length;
    if (length >= static_cast<size_t>(eParemeterDefaultMaxIdentifierSize))
    {
        AAX_VHostServices::HandleAssertFailure(kAssertFile, kIdentifierLengthLine,
                                               "len < eParemeterDefaultMaxIdentifierSize", 1);
        kept = eParemeterDefaultMaxIdentifierSize - 1;
    }
    std::memcpy(field, source, kept);
    field[kept] = '\0';
}
} // namespace AAX_ParameterDetail

/** One parameter's identifier and current real value. */
template <typename T> class AAX_CParameterValue final : public AAX_IParameterValue
{
    static_assert(std::is_same_v<T, float>, "the plug-in's parameters are float parameters");

public:
    explicit AAX_CParameterValue(AAX_CParamID identifier)
    {
        AAX_ParameterDetail::copyIdentifier(mIdentifier, identifier);
    }
    AAX_CParameterValue(AAX_CParamID identifier, T value) : AAX_CParameterValue(identifier) { Set(value); }

    /** Slot 0: destroys the value, frees it when bit 0 of `flags` is set (it must then have come from
        new), answers its address. */
    void* DeleteThis(uint32_t flags) override
    {
        void* const self = this;
        if ((flags & 1u) != 0)
            delete this;
        else
            this->~AAX_CParameterValue();
        return self;
    }

    AAX_CParameterValue* Clone() const override { return new AAX_CParameterValue(mIdentifier, Get()); }
    AAX_CParamID Identifier() const override { return mIdentifier; }
    bool GetValueAsBool(bool*) const override { return false; }
    bool GetValueAsInt32(int32_t*) const override { return false; }
    bool GetValueAsFloat(float* value) const override
    {
        *value = Get();
        return true;
    }
    bool GetValueAsDouble(double*) const override { return false; }
    bool GetValueAsString(AAX_IString*) const override { return false; }

    T Get() const noexcept { return mValue.load(std::memory_order_relaxed); }
    void Set(T value) noexcept { mValue.store(value, std::memory_order_relaxed); }

private:
    char mIdentifier[eParemeterDefaultMaxIdentifierSize]{};
    std::atomic<T> mValue{0};
};

/** A full name and shortened names keyed by their length in characters. */
class AAX_CNameVariants
{
public:
    explicit AAX_CNameVariants(const AAX_IString& name) : mName(name) {}

    void SetName(const AAX_CString& name) { mName = name; }
    const AAX_CString& Name() const noexcept { return mName; }
    /** A later name of the same length replaces the earlier one. */
    void AddShortenedName(const AAX_IString& name) { mShortenedNames[name.Length()] = AAX_CString(name); }
    void ClearShortenedNames() { mShortenedNames.clear(); }

    /** The best name for at most `length` characters: the full name when it fits (or for a negative
        length, or without shortened names); otherwise the longest shortened name that fits, or the
        shortest one when none fits. */
    const AAX_CString& ShortenedName(int32_t length) const
    {
        if (length < 0 || static_cast<uint32_t>(length) >= mName.Length() || mShortenedNames.empty())
            return mName;
        auto firstLonger = mShortenedNames.upper_bound(static_cast<uint32_t>(length));
        if (firstLonger == mShortenedNames.begin())
            return firstLonger->second;
        return std::prev(firstLonger)->second;
    }

private:
    AAX_CString mName;
    std::map<uint32_t, AAX_CString> mShortenedNames;
};

template <typename T> class AAX_CParameter : public AAX_IParameter
{
    static_assert(std::is_same_v<T, float>, "the plug-in's parameters are float parameters");

public:
    /** Makes a parameter holding its default; without an automation delegate yet, the default is stored
        at once. The delegates are cloned (the caller keeps its own). */
    AAX_CParameter(AAX_CParamID identifier, const AAX_IString& name, T defaultValue,
                   const AAX_ITaperDelegate<T>& taperDelegate, const AAX_IDisplayDelegate<T>& displayDelegate,
                   bool automatable)
        : mNames(name), mAutomatable(automatable), mTaperDelegate(taperDelegate.Clone()),
          mDisplayDelegate(displayDelegate.Clone()), mValue(identifier), mDefaultValue(defaultValue)
    {
        if (mNumSteps == 0)
        {
            if (mType == AAX_eParameterType_Discrete)
                SetNumberOfSteps(2);
            else if (mType == AAX_eParameterType_Continuous)
                SetNumberOfSteps(128);
            else
                AAX_VHostServices::HandleAssertFailure(AAX_ParameterDetail::kAssertFile,
                                                       AAX_ParameterDetail::kUnknownTypeLine, "0", 1);
        }
        SetValue(mDefaultValue);
    }

    /** Virtual for the plug-in's own subclasses; its entries come after the interface's 54, so the
        host's slots stay where they are. */
    virtual ~AAX_CParameter()
    {
        if (mAutomationDelegate != nullptr)
            mAutomationDelegate->UnregisterParameter(Identifier());
    }

    AAX_CParameter(const AAX_CParameter&) = delete;
    AAX_CParameter& operator=(const AAX_CParameter&) = delete;

    /** Slot 0: as AAX_CParameterValue's. */
    void* DeleteThis(uint32_t flags) override
    {
        void* const self = this;
        if ((flags & 1u) != 0)
            delete this;
        else
            this->~AAX_CParameter();
        return self;
    }

    AAX_IParameterValue* CloneValue() const override
    {
        return new AAX_CParameterValue<T>(Identifier(), mValue.Get());
    }
    AAX_CParamID Identifier() const override { return mValue.Identifier(); }
    void SetName(const AAX_CString& name) override { mNames.SetName(name); }
    const AAX_CString& Name() const override { return mNames.Name(); }
    void AddShortenedName(const AAX_IString& name) override { mNames.AddShortenedName(name); }
    const AAX_CString& ShortenedName(int32_t length) const override { return mNames.ShortenedName(length); }
    void ClearShortenedNames() override { mNames.ClearShortenedNames(); }
    bool Automatable() const override { return mAutomatable; }

    void SetAutomationDelegate(AAX_IAutomationDelegate* automationDelegate) override
    {
        if (mAutomationDelegate != nullptr)
            mAutomationDelegate->UnregisterParameter(Identifier());
        mAutomationDelegate = automationDelegate;
        if (mAutomationDelegate != nullptr)
            mAutomationDelegate->RegisterParameter(Identifier());
    }

    void Touch() override
    {
        if (mAutomationDelegate != nullptr)
            mAutomationDelegate->PostTouchRequest(Identifier());
    }

    void Release() override
    {
        if (mAutomationDelegate != nullptr)
            mAutomationDelegate->PostReleaseRequest(Identifier());
    }

    void SetNormalizedValue(double normalizedValue) override
    {
        SetValue(mTaperDelegate->NormalizedToReal(normalizedValue));
    }
    double GetNormalizedValue() const override { return mTaperDelegate->RealToNormalized(mValue.Get()); }

    void SetNormalizedDefaultValue(double normalizedDefault) override
    {
        mDefaultValue =
            mTaperDelegate->ConstrainRealValue(mTaperDelegate->NormalizedToReal(normalizedDefault));
    }
    double GetNormalizedDefaultValue() const override
    {
        return mTaperDelegate->RealToNormalized(mDefaultValue);
    }
    void SetToDefaultValue() override { SetValue(mDefaultValue); }

    void SetNumberOfSteps(uint32_t numSteps) override
    {
        if (numSteps == 0)
        {
            AAX_VHostServices::HandleAssertFailure(AAX_ParameterDetail::kAssertFile,
                                                   AAX_ParameterDetail::kZeroStepsLine, "0 < numSteps", 1);
            return;
        }
        mNumSteps = numSteps;
    }
    uint32_t GetNumberOfSteps() const override { return mNumSteps; }
    int32_t GetStepValue() const override { return GetStepValueFromNormalizedValue(GetNormalizedValue()); }

    double GetNormalizedValueFromStep(int32_t step) const override
    {
        if (mNumSteps < 2)
            return 0.0;
        const double value =
            static_cast<double>(static_cast<uint32_t>(step)) * (1.0 / static_cast<double>(mNumSteps - 1));
        if (value < 0.0)
            return 0.0;
        if (value > 1.0)
            return 1.0;
        return value;
    }

    int32_t GetStepValueFromNormalizedValue(double normalizedValue) const override
    {
        if (mNumSteps < 2)
            return 0;
        const double x = normalizedValue / (1.0 / static_cast<double>(mNumSteps - 1)) + 0.5;
        // A NaN would make the conversion below undefined; it counts as step 0 like a negative value.
        if (!(x >= 0.0))
            return 0;
        const double last = static_cast<double>(mNumSteps - 1);
        return static_cast<int32_t>(x < last ? x : last);
    }

    void SetStepValue(int32_t step) override
    {
        if (mNumSteps < 2)
            return;
        SetNormalizedValue(GetNormalizedValueFromStep(step));
    }

    /** The maximum is deliberately not applied here: hosts cut the text themselves. */
    bool GetValueString(int32_t, AAX_CString* valueString) const override
    {
        return GetValueString(valueString);
    }
    bool GetValueString(AAX_CString* valueString) const override
    {
        return valueString != nullptr && mDisplayDelegate->ValueToString(mValue.Get(), *valueString);
    }

    bool GetNormalizedValueFromBool(bool, double*) const override { return false; }
    bool GetNormalizedValueFromInt32(int32_t, double*) const override { return false; }
    bool GetNormalizedValueFromFloat(float value, double* normalizedValue) const override
    {
        *normalizedValue = mTaperDelegate->RealToNormalized(value);
        return true;
    }
    bool GetNormalizedValueFromDouble(double, double*) const override { return false; }
    bool GetNormalizedValueFromString(const AAX_CString& valueString, double* normalizedValue) const override
    {
        T parsed{};
        if (!mDisplayDelegate->StringToValue(valueString, parsed))
            return false;
        *normalizedValue = mTaperDelegate->RealToNormalized(parsed);
        return true;
    }

    bool GetBoolFromNormalizedValue(double, bool*) const override { return false; }
    bool GetInt32FromNormalizedValue(double, int32_t*) const override { return false; }
    bool GetFloatFromNormalizedValue(double normalizedValue, float* value) const override
    {
        *value = mTaperDelegate->NormalizedToReal(normalizedValue);
        return true;
    }
    bool GetDoubleFromNormalizedValue(double, double*) const override { return false; }

    bool GetStringFromNormalizedValue(double normalizedValue, int32_t maxNumChars,
                                      AAX_CString& valueString) const override
    {
        const T real = mTaperDelegate->NormalizedToReal(normalizedValue);
        if (!mDisplayDelegate->ValueToString(real, maxNumChars, valueString))
            return false;
        return isWithinTaper(real);
    }
    bool GetStringFromNormalizedValue(double normalizedValue, AAX_CString& valueString) const override
    {
        const T real = mTaperDelegate->NormalizedToReal(normalizedValue);
        if (!mDisplayDelegate->ValueToString(real, valueString))
            return false;
        return isWithinTaper(real);
    }

    bool SetValueFromString(const AAX_CString& valueString) override
    {
        T parsed{};
        if (!mDisplayDelegate->StringToValue(valueString, parsed))
            return false;
        SetValue(parsed);
        return true;
    }

    bool GetValueAsBool(bool* value) const override { return mValue.GetValueAsBool(value); }
    bool GetValueAsInt32(int32_t* value) const override { return mValue.GetValueAsInt32(value); }
    bool GetValueAsFloat(float* value) const override { return mValue.GetValueAsFloat(value); }
    bool GetValueAsDouble(double* value) const override { return mValue.GetValueAsDouble(value); }
    bool GetValueAsString(AAX_IString* value) const override
    {
        if (value == nullptr)
            return false;
        AAX_CString text;
        const bool answered = GetValueString(&text);
        if (answered)
            *value = text;
        return answered;
    }

    bool SetValueWithBool(bool) override { return false; }
    bool SetValueWithInt32(int32_t) override { return false; }
    bool SetValueWithFloat(float value) override
    {
        SetValue(value);
        return true;
    }
    bool SetValueWithDouble(double) override { return false; }
    bool SetValueWithString(const AAX_IString& value) override
    {
        return SetValueFromString(AAX_CString(value));
    }

    void SetType(int32_t type) override { mType = type; }
    int32_t GetType() const override { return mType; }
    void SetOrientation(int32_t orientation) override { mOrientation = orientation; }
    int32_t GetOrientation() const override { return mOrientation; }

    void SetTaperDelegate(AAX_ITaperDelegateBase& taperDelegate, bool preserveValue) override
    {
        auto* typed = dynamic_cast<AAX_ITaperDelegate<T>*>(&taperDelegate);
        if (typed == nullptr)
            return; // a taper of another value type cannot convert this parameter's values
        const double oldNormalized = GetNormalizedValue();
        mTaperDelegate.reset(typed->Clone());
        mNeedsNotify.store(true, std::memory_order_relaxed);
        if (preserveValue)
            SetValue(mValue.Get());
        else
            UpdateNormalizedValue(oldNormalized);
    }

    void SetDisplayDelegate(AAX_IDisplayDelegateBase& displayDelegate) override
    {
        auto* typed = dynamic_cast<AAX_IDisplayDelegate<T>*>(&displayDelegate);
        if (typed == nullptr)
            return;
        mDisplayDelegate.reset(typed->Clone());
        if (mAutomationDelegate != nullptr)
            mAutomationDelegate->PostCurrentValue(Identifier(), GetNormalizedValue());
    }

    void UpdateNormalizedValue(double newNormalizedValue) override
    {
        const T real = mTaperDelegate->NormalizedToReal(newNormalizedValue);
        if (!mNeedsNotify.load(std::memory_order_relaxed) && real == mValue.Get())
            return;
        mValue.Set(real);
        if (mAutomationDelegate != nullptr)
            mAutomationDelegate->PostCurrentValue(Identifier(), newNormalizedValue);
        mNeedsNotify.store(false, std::memory_order_relaxed);
    }

    /** Changes the real value: through the host when an automation delegate is set (touch, set-value
        request, release; the host's answer stores it), else stored and reported at once. */
    void SetValue(T newValue)
    {
        const double normalized = mTaperDelegate->RealToNormalized(newValue);
        if (mAutomationDelegate != nullptr)
        {
            Touch();
            mAutomationDelegate->PostSetValueRequest(Identifier(), normalized);
            Release();
            return;
        }
        mNeedsNotify.store(true, std::memory_order_relaxed);
        UpdateNormalizedValue(normalized);
    }

    /** The current real value. */
    T GetValue() const noexcept { return mValue.Get(); }

private:
    bool isWithinTaper(T real) const
    {
        return !(real > mTaperDelegate->GetMaximumValue() || real < mTaperDelegate->GetMinimumValue());
    }

    AAX_CNameVariants mNames;
    bool mAutomatable;
    uint32_t mNumSteps = 0;
    int32_t mType = AAX_eParameterType_Continuous;
    int32_t mOrientation = 0;
    std::unique_ptr<AAX_ITaperDelegate<T>> mTaperDelegate;
    std::unique_ptr<AAX_IDisplayDelegate<T>> mDisplayDelegate;
    AAX_IAutomationDelegate* mAutomationDelegate = nullptr;
    /** Set and cleared by the host's automation thread, the audio thread (MIDI-driven changes) and the
        message thread (state restore), so it is an atomic like the value. */
    std::atomic<bool> mNeedsNotify{true};
    AAX_CParameterValue<T> mValue;
    T mDefaultValue;
};

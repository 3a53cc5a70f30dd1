#pragma once

/** The plug-in side of a host parameter: AAX_IParameterValue (a snapshot of one value) and
    AAX_IParameter (identifier, names, value, taper, display, steps, automation).

    The effect-parameters object (AAX_CEffectParameters) answers the host's per-parameter calls through
    these operations, the packet dispatcher reads values through the GetValueAs... family, and the chunk
    parser saves and restores them through GetValueAs.../SetValueWith.... The only implementation is
    AAX_CParameter<float> (AAX_CParameter.h).

    Both cross the host boundary: GetParameter hands the host a parameter, and CloneValue a value the
    host then owns. So, as for AAX_IString, their tables must not depend on the C++ ABI: slot 0 is one
    entry (DeleteThis), not a virtual destructor, which the Itanium ABI of GCC and clang (mingw-w64
    included) spreads over two entries, putting every later operation one slot after where a host
    built with Microsoft's compiler calls it. Whoever owns one ends it with DeleteThis(1)
    (AAX_IParameterDeleter), never with delete through the interface.
*/

#include "aax/AAX_CString.h"
#include "aax/AAX_IDisplayDelegate.h"
#include "aax/AAX_ITaperDelegate.h"

#include <cstdint>

class AAX_IAutomationDelegate;

/** Identifier of a parameter: a NUL-terminated text of at most 31 characters. */
using AAX_CParamID = const char*;

/** Longest identifier plus its terminating NUL. (The misspelling is the established name.) */
enum : int32_t
{
    eParemeterDefaultMaxIdentifierSize = 32
};

/** Parameter types the host knows. */
enum AAX_EParameterType : int32_t
{
    AAX_eParameterType_Discrete = 0,
    AAX_eParameterType_Continuous = 1,
};

class AAX_IParameterValue
{
public:
    /** Slot 0, the destructor in the form Windows' C++ ABI gives it one entry: ends the value's life,
        frees its memory when bit 0 of `flags` is set, and answers its address. */
    virtual void* DeleteThis(uint32_t flags) = 0;
    /** A new copy; the caller owns it. */
    virtual AAX_IParameterValue* Clone() const = 0;
    virtual AAX_CParamID Identifier() const = 0;
    virtual bool GetValueAsBool(bool* value) const = 0;
    virtual bool GetValueAsInt32(int32_t* value) const = 0;
    virtual bool GetValueAsFloat(float* value) const = 0;
    virtual bool GetValueAsDouble(double* value) const = 0;
    virtual bool GetValueAsString(AAX_IString* value) const = 0;

protected:
    AAX_IParameterValue() = default;
    AAX_IParameterValue(const AAX_IParameterValue&) = default;
    /** Not virtual (see slot 0), so no deletion through this interface. */
    ~AAX_IParameterValue() = default;
};

class AAX_IParameter
{
public:
    /** Slot 0, as AAX_IParameterValue's: ends the parameter's life (freeing it when bit 0 of `flags`
        is set) and answers its address. */
    virtual void* DeleteThis(uint32_t flags) = 0;
    virtual AAX_IParameterValue* CloneValue() const = 0;
    virtual AAX_CParamID Identifier() const = 0;
    virtual void SetName(const AAX_CString& name) = 0;
    virtual const AAX_CString& Name() const = 0;
    virtual void AddShortenedName(const AAX_IString& name) = 0;
    virtual const AAX_CString& ShortenedName(int32_t length) const = 0;
    virtual void ClearShortenedNames() = 0;
    virtual bool Automatable() const = 0;
    virtual void SetAutomationDelegate(AAX_IAutomationDelegate* automationDelegate) = 0;
    virtual void Touch() = 0;
    virtual void Release() = 0;
    virtual void SetNormalizedValue(double normalizedValue) = 0;
    virtual double GetNormalizedValue() const = 0;
    virtual void SetNormalizedDefaultValue(double normalizedDefault) = 0;
    virtual double GetNormalizedDefaultValue() const = 0;
    virtual void SetToDefaultValue() = 0;
    virtual void SetNumberOfSteps(uint32_t numSteps) = 0;
    virtual uint32_t GetNumberOfSteps() const = 0;
    virtual int32_t GetStepValue() const = 0;
    virtual double GetNormalizedValueFromStep(int32_t step) const = 0;
    virtual int32_t GetStepValueFromNormalizedValue(double normalizedValue) const = 0;
    virtual void SetStepValue(int32_t step) = 0;
    virtual bool GetValueString(int32_t maxNumChars, AAX_CString* valueString) const = 0;
    virtual bool GetValueString(AAX_CString* valueString) const = 0;
    virtual bool GetNormalizedValueFromBool(bool value, double* normalizedValue) const = 0;
    virtual bool GetNormalizedValueFromInt32(int32_t value, double* normalizedValue) const = 0;
    virtual bool GetNormalizedValueFromFloat(float value, double* normalizedValue) const = 0;
    virtual bool GetNormalizedValueFromDouble(double value, double* normalizedValue) const = 0;
    virtual bool GetNormalizedValueFromString(const AAX_CString& valueString,
                                              double* normalizedValue) const = 0;
    virtual bool GetBoolFromNormalizedValue(double normalizedValue, bool* value) const = 0;
    virtual bool GetInt32FromNormalizedValue(double normalizedValue, int32_t* value) const = 0;
    virtual bool GetFloatFromNormalizedValue(double normalizedValue, float* value) const = 0;
    virtual bool GetDoubleFromNormalizedValue(double normalizedValue, double* value) const = 0;
    virtual bool GetStringFromNormalizedValue(double normalizedValue, int32_t maxNumChars,
                                              AAX_CString& valueString) const = 0;
    virtual bool GetStringFromNormalizedValue(double normalizedValue, AAX_CString& valueString) const = 0;
    virtual bool SetValueFromString(const AAX_CString& valueString) = 0;
    virtual bool GetValueAsBool(bool* value) const = 0;
    virtual bool GetValueAsInt32(int32_t* value) const = 0;
    virtual bool GetValueAsFloat(float* value) const = 0;
    virtual bool GetValueAsDouble(double* value) const = 0;
    virtual bool GetValueAsString(AAX_IString* value) const = 0;
    virtual bool SetValueWithBool(bool value) = 0;
    virtual bool SetValueWithInt32(int32_t value) = 0;
    virtual bool SetValueWithFloat(float value) = 0;
    virtual bool SetValueWithDouble(double value) = 0;
    virtual bool SetValueWithString(const AAX_IString& value) = 0;
    virtual void SetType(int32_t type) = 0;
    virtual int32_t GetType() const = 0;
    virtual void SetOrientation(int32_t orientation) = 0;
    virtual int32_t GetOrientation() const = 0;
    virtual void SetTaperDelegate(AAX_ITaperDelegateBase& taperDelegate, bool preserveValue) = 0;
    virtual void SetDisplayDelegate(AAX_IDisplayDelegateBase& displayDelegate) = 0;
    /** The host's way of storing a new value (normally its answer to a set-value request). */
    virtual void UpdateNormalizedValue(double newNormalizedValue) = 0;

protected:
    AAX_IParameter() = default;
    AAX_IParameter(const AAX_IParameter&) = default;
    /** Not virtual (see slot 0), so no deletion through this interface. */
    ~AAX_IParameter() = default;
};

/** Ends the life of a parameter or a parameter value that the holder owns (for std::unique_ptr). */
struct AAX_IParameterDeleter
{
    void operator()(AAX_IParameter* parameter) const noexcept
    {
        if (parameter != nullptr)
            parameter->DeleteThis(1u);
    }
    void operator()(AAX_IParameterValue* value) const noexcept
    {
        if (value != nullptr)
            value->DeleteThis(1u);
    }
};

#pragma once

/** An effect-parameters object with the product's shape (nine float parameters "TGPS_000000" to
    "TGPS_000800" and optionally "MasterBypassID" on packet port 3), and an owning handle that takes
    the host's reference and gives it back. */

#include "aax/AAX_CEffectParameters.h"
#include "aax/AAX_CParameter.h"

#include <cstdio>
#include <string>

namespace GlidraTest
{
inline std::string parameterId(int index)
{
    char text[16];
    std::snprintf(text, sizeof text, "TGPS_%06d", index * 100);
    return text;
}

class TestEffect : public AAX_CEffectParameters
{
public:
    explicit TestEffect(bool withBypass = true, int count = 9) : withBypass_(withBypass), count_(count) {}

    AAX_Result EffectInit() override
    {
        ++effectInitCalls;
        for (int i = 0; i < count_; ++i)
            add(parameterId(i).c_str(), ("param" + std::to_string(i)).c_str(), 0.1f * static_cast<float>(i));
        if (withBypass_)
        {
            add(kAAX_MasterBypassID, "Master Bypass", 0.0f);
            mPacketDispatcher.RegisterPacket(kAAX_MasterBypassID, 3);
        }
        return effectInitResult;
    }

    AAX_IParameter* add(const char* id, const char* name, float value)
    {
        static const AAX_CLinearTaperDelegate<float, 0> taper(0.0f, 1.0f);
        static const AAX_CNumberDisplayDelegate<float, 3, 0> display;
        auto* parameter = new AAX_CParameter<float>(id, AAX_CString(name), value, taper, display, true);
        parameter->AddShortenedName(AAX_CString(std::string(name).substr(0, 4).c_str()));
        if (!mParameterManager.AddParameter(parameter))
        {
            delete parameter;
            return nullptr;
        }
        return parameter;
    }

    AAX_CParameterManager& manager() { return mParameterManager; }

    int effectInitCalls = 0;
    AAX_Result effectInitResult = AAX_SUCCESS;

private:
    bool withBypass_;
    int count_;
};

/** Holds one host reference to a component and releases it at the end. */
template <typename T> class Held
{
public:
    explicit Held(T* object) : object_(object) { object_->AddRef(); }
    ~Held()
    {
        if (object_ != nullptr)
            object_->Release();
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    T* operator->() const noexcept { return object_; }
    T* get() const noexcept { return object_; }

private:
    T* object_;
};
} // namespace GlidraTest

// The seven entry points the host finds in TonvaleGlidra.aaxdll. This file is compiled into the
// shared library itself (not into a static library, where the linker would drop it as unreferenced);
// everything else in the library is hidden.

#include "aax/AAX_Module.h"
#include "adapter/GlidraDescription.h"
#include "adapter/GlidraEffectGUI.h"
#include "adapter/GlidraFramework.h"
#include "editor/TonvaleGlidraAudioProcessorEditor.h"

namespace
{
// The processor's library does not know the editor's; the product library joins them when it loads.
[[maybe_unused]] const bool editorInstalled = []
{
    TonvaleGlidraAudioProcessor::setEditorFactory(&Orvane::Tonvale::createGlidraEditor);
    // The GUI object hands on the repaints of the editor's own windows only, which the editor names.
    Glidra::Adapter::GlidraEffectGUI::setEditorWindows(
        [](juce::AudioProcessorEditor& editor)
        {
            if (auto* glidra = dynamic_cast<TonvaleGlidraAudioProcessorEditor*>(&editor))
                return glidra->getOwnDesktopWindows();
            return juce::Array<juce::Component*>{&editor};
        });
    return true;
}();
} // namespace

ACF_EXPORT acfResult ACFCanUnloadNow(IACFUnknown* hostObject)
{
    return AAX::Module::CanUnloadNow(hostObject);
}

ACF_EXPORT acfResult ACFGetClassFactory(IACFUnknown* hostObject, const acfCLSID* classId,
                                        const acfIID* interfaceId, void** out)
{
    return AAX::Module::GetClassFactory(hostObject, classId, interfaceId, out);
}

ACF_EXPORT acfResult ACFGetSDKVersion(acfUInt64* outVersion)
{
    return AAX::Module::GetSDKVersion(outVersion);
}

ACF_EXPORT acfResult ACFRegisterComponent(IACFUnknown* hostObject, acfUInt32 index, IACFUnknown** out)
{
    return AAX::Module::RegisterComponent(hostObject, index, out);
}

ACF_EXPORT acfResult ACFRegisterPlugin(IACFUnknown* hostObject, IACFUnknown** out)
{
    return AAX::Module::RegisterPlugin(hostObject, out, &GetEffectDescriptions);
}

ACF_EXPORT acfResult ACFShutdown(IACFUnknown* hostObject)
{
    const acfResult result = AAX::Module::Shutdown(hostObject);
    try
    {
        Glidra::Adapter::Framework::stopModule();
    }
    catch (...)
    {
        return ACF::kUnexpected;
    }
    return result;
}

// The framework is initialised here, on the thread that starts the module (the host's main thread, where
// the editor will live), and stays so until ACFShutdown, whatever threads the instances come and go on.
ACF_EXPORT acfResult ACFStartup(IACFUnknown* hostObject)
{
    const acfResult result = AAX::Module::Startup(hostObject);
    try
    {
        if (result == AAX_SUCCESS && hostObject != nullptr)
            Glidra::Adapter::Framework::startModule();
        else if (hostObject == nullptr) // a start with no host object stops, as ACFShutdown does
            Glidra::Adapter::Framework::stopModule();
    }
    catch (...)
    {
        return ACF::kUnexpected;
    }
    return result;
}

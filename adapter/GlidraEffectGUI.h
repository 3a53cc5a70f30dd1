#pragma once

/** The plug-in's GUI object: one per editor window, made by the host through the GUI creation callback.

    At initialisation it finds the instance's effect-parameters object and, when the processor has an
    editor, creates it; each view the host attaches (a view container of type 3, a native window
    handle) gets the editor as a child window, and detaching takes it off again. Without an editor, or
    with a view of another type, the GUI object does nothing and reports a size of 0 x 0.
    Host's main (message) thread only.
*/

#include "aax/AAX_CEffectGUI.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace Glidra::Adapter
{
class GlidraEffectGUI : public AAX_CEffectGUI
{
public:
    GlidraEffectGUI() = default;
    ~GlidraEffectGUI() override;

    acfResult GetViewSize(AAX_Point* size) override;
    acfResult Uninitialize() override;

    AAX_Result CreateViewContents() override;
    AAX_Result CreateViewContainer() override;
    AAX_Result DeleteViewContainer() override;

    /** The editor, or null when the processor has none (tests). */
    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }
    /** True while the editor sits in a host window (tests). */
    bool isAttached() const noexcept { return attached; }

private:
    void deleteEditor();

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool attached = false;
};
} // namespace Glidra::Adapter

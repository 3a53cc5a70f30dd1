#pragma once

/** The plug-in's GUI object: one per editor window, made by the host through the GUI creation callback.

    At initialisation it finds the instance's effect-parameters object and has the processor create its
    editor; each view the host attaches (a view container of type 3, a native window handle) gets the editor
    as a child window, and detaching takes it off again. Sizes travel both ways: whenever the editor changes
    size (its corner resizer, its options menu) the host's view container is told the new size, and when the
    host resizes its view the editor follows, within its own limits, and the host is told the size it took.
    The host's periodic wake-up (TimerWakeup) is where the latter is noticed and, on Linux, where the
    plug-in's pending window events, timers and messages are delivered (on Windows, its windows' pending
    repaints). Without an editor, or with a view of
    another type, the GUI object does nothing and reports a size of 0 x 0.

    An instance shows one editor at a time: the processor keeps one editor, whose timer reads and clears the
    processor's change flags, so a GUI object initialised while another shows the instance's editor is
    refused (AAX::kErrorEditorInUse) and the first keeps its editor. The editor belongs to this GUI object
    alone and goes before the reference to the instance does, so the host may release the instance first.
    Only the plug-in's own effect-parameters objects get an editor (recognised among the live instances,
    never by looking into what the host hands back). The framework's windows live on its message thread
    (the thread that started the module, the host's main thread): Initialize on another thread is refused
    (AAX::kErrorNotMessageThread) and makes nothing, and the idle call there delivers nothing.
*/

#include "aax/AAX_CEffectGUI.h"
#include "adapter/GlidraFramework.h"
#include "adapter/GlidraNativeView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

namespace Glidra::Adapter
{
class GlidraEffectGUI : public AAX_CEffectGUI, private juce::ComponentListener
{
public:
    GlidraEffectGUI() = default;
    ~GlidraEffectGUI() override;

    /** The base's Initialize, refused off the message thread; answers why no editor was made when another
        GUI object shows the instance's editor. */
    acfResult Initialize(IACFUnknown* hostObject) override;
    acfResult GetViewSize(AAX_Point* size) override;
    acfResult Uninitialize() override;
    /** The host's idle call: delivers the plug-in's pending events (Linux) or repaints (Windows) and follows
        a host-side resize of the view. */
    acfResult TimerWakeup() override;

    AAX_Result CreateViewContents() override;
    AAX_Result CreateViewContainer() override;
    AAX_Result DeleteViewContainer() override;

    /** Names the desktop windows that are an editor's (its own and those it opened: menus, boxes), whose
        repaints the host's idle call hands on (Windows). */
    using EditorWindows = juce::Array<juce::Component*> (*)(juce::AudioProcessorEditor&);
    /** Installed by the plug-in library beside the editor factory (the adapter does not know the editor's
        type); without it only the editor's own window counts. Any thread, before editors exist. */
    static void setEditorWindows(EditorWindows query) noexcept;
    /** The editor's desktop windows as the installed query names them (none without an editor). */
    juce::Array<juce::Component*> getEditorWindows() const;

    /** The editor, or null when the processor has none (tests). */
    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }
    /** True while the editor sits in a host window (tests). */
    bool isAttached() const noexcept { return attached; }

private:
    void componentMovedOrResized(juce::Component&, bool wasMoved, bool wasResized) override;
    /** Tells the host's view container the editor's size when it differs from what the host was last told. */
    void tellHostEditorSize();
    void followHostViewSize();
    void deleteEditor();

    const Framework::Use framework;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    /** What CreateViewContents found, for Initialize to answer (the base does not look at it). */
    AAX_Result contentsResult = AAX_SUCCESS;
    bool attached = false;
    /** The size the host was last told, and the host view's size last seen. */
    std::optional<NativeView::Size> toldSize;
    std::optional<NativeView::Size> hostViewSize;
};
} // namespace Glidra::Adapter

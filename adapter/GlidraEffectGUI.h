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
    processor's change flags, so a GUI object initialised while another shows the instance's editor gets
    none and the first keeps its editor. The newer object is initialised all the same (hosts often open the
    new window before they release the old object) and makes the editor itself, at its next attach or idle
    call, once the older one has let it go. The editor belongs to this GUI object alone and goes before the
    reference to the instance does, so the host may release the instance first.
    Only the plug-in's own effect-parameters objects get an editor (recognised among the live instances,
    never by looking into what the host hands back). The framework's windows live on its message thread.
    That is the thread that started the framework until a GUI object is initialised while no editor exists
    anywhere in the library: that object's thread becomes the message thread, so a module started on a
    loader or worker thread still opens its editors on the host's UI thread. While an editor is open,
    Initialize on another thread is refused (AAX::kErrorNotMessageThread) and makes nothing, and the idle
    call there delivers nothing. Only Initialize and the view's attach, which a host calls on its UI thread
    to open a window, may make the message thread theirs; an idle call never does.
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

    /** The base's Initialize, refused on a thread that cannot be the message thread (another while an
        editor is open). */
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
    /** Makes the instance's editor once the GUI object that showed it has let it go (the host closes the
        old window and opens the new one before it releases the old object); whether it did. Only a call that
        opens a view may make the calling thread the message thread; any other makes the editor only when it
        comes from the message thread. */
    bool takeFreedEditor(bool mayClaimMessageThread);
    /** Puts the editor into the attached host view, if there is one of the native-window type. */
    void attachToView();

    const Framework::Use framework;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    /** Set while this object is initialised and the instance's editor is another GUI object's. */
    bool waitingForEditor = false;
    bool attached = false;
    /** The size the host was last told, and the host view's size last seen. */
    std::optional<NativeView::Size> toldSize;
    std::optional<NativeView::Size> hostViewSize;
};
} // namespace Glidra::Adapter

#include "adapter/GlidraEffectGUI.h"

#include "adapter/GlidraEffectParameters.h"
#include "adapter/GlidraInstanceRegistry.h"

#include <atomic>
#include <mutex>

namespace Glidra::Adapter
{
namespace
{
std::atomic<GlidraEffectGUI::EditorWindows> editorWindowsQuery{nullptr};

/** Guards the count below and every decision about the framework's message thread, so that no GUI object
    moves the thread while another makes its editor on it (recursive: a GUI object's own calls nest). */
std::recursive_mutex editorsLock;
/** GUI objects of the library that hold an editor. */
int editorsAlive = 0;

/** Whether the calling thread is (or now becomes) the framework's message thread. The framework makes its
    message manager on the thread that first starts it, which need not be the host's UI thread (a loader
    thread that has ended since, a worker that made the first instance): while no editor exists anywhere,
    no window, timer or message belongs to any thread yet, so the thread that opens an editor takes the
    message thread over. With an editor open, its windows stay on their thread and any other is refused.
    editorsLock held. */
bool claimMessageThread()
{
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages == nullptr)
        return false;
    if (messages->isThisTheMessageThread())
        return true;
    if (editorsAlive > 0)
        return false;
    messages->setCurrentThreadAsMessageThread();
    return true;
}
} // namespace

void GlidraEffectGUI::setEditorWindows(EditorWindows query) noexcept
{
    editorWindowsQuery.store(query);
}

juce::Array<juce::Component*> GlidraEffectGUI::getEditorWindows() const
{
    if (editor == nullptr)
        return {};
    if (const auto query = editorWindowsQuery.load())
        return query(*editor);
    return {editor.get()};
}

GlidraEffectGUI::~GlidraEffectGUI()
{
    deleteEditor();
}

void GlidraEffectGUI::deleteEditor()
{
    waitingForEditor = false;
    if (editor == nullptr)
        return;
    const std::lock_guard<std::recursive_mutex> held(editorsLock);
    editor->removeComponentListener(this);
    if (attached)
        editor->removeFromDesktop();
    attached = false;
    // The processor forgets its active editor before the editor goes, as the framework expects.
    editor->processor.editorBeingDeleted(editor.get());
    editor.reset();
    --editorsAlive;
}

acfResult GlidraEffectGUI::Initialize(IACFUnknown* hostObject)
{
    // The editor is made inside the base's Initialize, on the thread claimed here: the lock keeps any other
    // thread from claiming it meanwhile.
    const std::lock_guard<std::recursive_mutex> held(editorsLock);
    if (!claimMessageThread())
        return AAX::kErrorNotMessageThread;
    return AAX_CEffectGUI::Initialize(hostObject);
}

AAX_Result GlidraEffectGUI::CreateViewContents()
{
    if (editor != nullptr)
        return AAX_SUCCESS;
    const std::lock_guard<std::recursive_mutex> held(editorsLock);
    GlidraEffectParameters* effect = InstanceRegistry::find(GetEffectParameters());
    juce::AudioProcessor* processor = effect != nullptr ? effect->getProcessor() : nullptr;
    if (processor == nullptr || !processor->hasEditor())
        return AAX_SUCCESS;
    // The processor hands out the editor it has when asked again: that one is another GUI object's, which
    // keeps it. This object takes it over once that one lets it go (takeFreedEditor).
    if (processor->getActiveEditor() != nullptr)
    {
        waitingForEditor = true;
        return AAX::kErrorEditorInUse;
    }
    waitingForEditor = false;
    editor.reset(processor->createEditorIfNeeded());
    if (editor == nullptr)
        return AAX_SUCCESS;
    ++editorsAlive;
    editor->addComponentListener(this);
    return AAX_SUCCESS;
}

bool GlidraEffectGUI::takeFreedEditor(bool mayClaimMessageThread)
{
    if (editor != nullptr || !waitingForEditor)
        return false;
    const std::lock_guard<std::recursive_mutex> held(editorsLock);
    if (mayClaimMessageThread ? !claimMessageThread() : !juce::MessageManager::existsAndIsCurrentThread())
        return false;
    CreateViewContents();
    return editor != nullptr;
}

AAX_Result GlidraEffectGUI::CreateViewContainer()
{
    // Attaching a view is one of the calls a host makes on its UI thread to open a window.
    takeFreedEditor(true);
    attachToView();
    return AAX_SUCCESS;
}

void GlidraEffectGUI::attachToView()
{
    if (editor == nullptr || GetViewContainerType() != AAX_eViewContainer_Type_NativeWindow)
        return;
    void* nativeWindow = GetViewContainerPtr();
    if (nativeWindow == nullptr)
        return;
    editor->setOpaque(true);
    editor->addToDesktop(0, nativeWindow);
    editor->setTopLeftPosition(0, 0);
    editor->setVisible(true);
    attached = true;
    // The view's present size is where the host's window starts, not a request; the host is then asked
    // for the editor's size.
    hostViewSize = NativeView::sizeOf(nativeWindow);
    toldSize.reset();
    tellHostEditorSize();
}

AAX_Result GlidraEffectGUI::DeleteViewContainer()
{
    if (editor != nullptr && attached)
        editor->removeFromDesktop();
    attached = false;
    toldSize.reset();
    hostViewSize.reset();
    return AAX_SUCCESS;
}

void GlidraEffectGUI::componentMovedOrResized(juce::Component&, bool, bool wasResized)
{
    if (wasResized)
        tellHostEditorSize();
}

void GlidraEffectGUI::tellHostEditorSize()
{
    auto* view = GetViewContainer();
    if (editor == nullptr || !attached || view == nullptr)
        return;
    const NativeView::Size size{editor->getWidth(), editor->getHeight()};
    if (toldSize == size)
        return;
    toldSize = size;
    view->SetViewSize(size.width, size.height);
}

void GlidraEffectGUI::followHostViewSize()
{
    if (editor == nullptr || !attached)
        return;
    const auto now = NativeView::sizeOf(GetViewContainerPtr());
    if (!now || now == hostViewSize)
        return;
    hostViewSize = now;
    if (now->width == editor->getWidth() && now->height == editor->getHeight())
        return;
    // The editor keeps its own limits and shape; the host hears back the size it took (through the resize
    // listener, or here when the editor stays as it was, so that the host's view returns to it).
    const auto before = editor->getBounds();
    editor->setBoundsConstrained(before.withSize(now->width, now->height));
    if (editor->getBounds() == before)
    {
        toldSize.reset();
        tellHostEditorSize();
    }
}

acfResult GlidraEffectGUI::TimerWakeup()
{
    // A window opened while the instance's editor was another GUI object's shows it from the first idle
    // call after that object let it go, made on the message thread only: a host may wake the object from
    // another thread, which must not take the framework's windows over (the UI thread's next editor would
    // be refused while this one lives there).
    if (takeFreedEditor(false))
        attachToView();
    // The framework's messages and windows are delivered on its message thread only.
    if (!juce::MessageManager::existsAndIsCurrentThread())
        return AAX_SUCCESS;
    // The size query comes first: it may read events off the X connection that the dispatch then hands on.
    followHostViewSize();
    NativeView::dispatchPendingEvents(getEditorWindows());
    return AAX_SUCCESS;
}

acfResult GlidraEffectGUI::GetViewSize(AAX_Point* size)
{
    if (size == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    size->horz = editor != nullptr ? static_cast<float>(editor->getWidth()) : 0.0f;
    size->vert = editor != nullptr ? static_cast<float>(editor->getHeight()) : 0.0f;
    return AAX_SUCCESS;
}

acfResult GlidraEffectGUI::Uninitialize()
{
    // The editor tells its processor it is going, so it goes while this object's reference still keeps the
    // instance alive (the host may have released its own already).
    deleteEditor();
    return AAX_CEffectGUI::Uninitialize();
}
} // namespace Glidra::Adapter

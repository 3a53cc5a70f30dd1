#include "adapter/GlidraEffectGUI.h"

#include "adapter/GlidraEffectParameters.h"
#include "adapter/GlidraInstanceRegistry.h"

#include <atomic>

namespace Glidra::Adapter
{
namespace
{
std::atomic<GlidraEffectGUI::EditorWindows> editorWindowsQuery{nullptr};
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
    if (editor == nullptr)
        return;
    editor->removeComponentListener(this);
    if (attached)
        editor->removeFromDesktop();
    attached = false;
    // The processor forgets its active editor before the editor goes, as the framework expects.
    editor->processor.editorBeingDeleted(editor.get());
    editor.reset();
}

acfResult GlidraEffectGUI::Initialize(IACFUnknown* hostObject)
{
    if (!juce::MessageManager::existsAndIsCurrentThread())
        return AAX::kErrorNotMessageThread;
    contentsResult = AAX_SUCCESS;
    const acfResult result = AAX_CEffectGUI::Initialize(hostObject);
    if (result != AAX_SUCCESS || contentsResult == AAX_SUCCESS)
        return result;
    // Refused: what the base took goes back, so that the object can be initialised once the instance's
    // editor is free.
    AAX_CEffectGUI::Uninitialize();
    return contentsResult;
}

AAX_Result GlidraEffectGUI::CreateViewContents()
{
    if (editor != nullptr)
        return AAX_SUCCESS;
    GlidraEffectParameters* effect = InstanceRegistry::find(GetEffectParameters());
    juce::AudioProcessor* processor = effect != nullptr ? effect->getProcessor() : nullptr;
    if (processor == nullptr || !processor->hasEditor())
        return AAX_SUCCESS;
    // The processor hands out the editor it has when asked again: that one is another GUI object's.
    if (processor->getActiveEditor() != nullptr)
    {
        contentsResult = AAX::kErrorEditorInUse;
        return contentsResult;
    }
    editor.reset(processor->createEditorIfNeeded());
    if (editor != nullptr)
        editor->addComponentListener(this);
    return AAX_SUCCESS;
}

AAX_Result GlidraEffectGUI::CreateViewContainer()
{
    if (editor == nullptr || GetViewContainerType() != AAX_eViewContainer_Type_NativeWindow)
        return AAX_SUCCESS;
    void* nativeWindow = GetViewContainerPtr();
    if (nativeWindow == nullptr)
        return AAX_SUCCESS;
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
    return AAX_SUCCESS;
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

#include "adapter/GlidraEffectGUI.h"

#include "adapter/GlidraEffectParameters.h"

namespace Glidra::Adapter
{
GlidraEffectGUI::~GlidraEffectGUI()
{
    deleteEditor();
}

void GlidraEffectGUI::deleteEditor()
{
    if (editor == nullptr)
        return;
    if (attached)
        editor->removeFromDesktop();
    attached = false;
    // The processor forgets its active editor before the editor goes, as the framework expects.
    editor->processor.editorBeingDeleted(editor.get());
    editor.reset();
}

AAX_Result GlidraEffectGUI::CreateViewContents()
{
    auto* effect = dynamic_cast<GlidraEffectParameters*>(GetEffectParameters());
    juce::AudioProcessor* processor = effect != nullptr ? effect->getProcessor() : nullptr;
    if (processor == nullptr || !processor->hasEditor())
        return AAX_SUCCESS;
    editor.reset(processor->createEditorIfNeeded());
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
    editor->setVisible(true);
    attached = true;
    return AAX_SUCCESS;
}

AAX_Result GlidraEffectGUI::DeleteViewContainer()
{
    if (editor != nullptr && attached)
        editor->removeFromDesktop();
    attached = false;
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
    const acfResult result = AAX_CEffectGUI::Uninitialize();
    deleteEditor();
    return result;
}
} // namespace Glidra::Adapter

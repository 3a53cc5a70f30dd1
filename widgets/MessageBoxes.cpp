#include "widgets/MessageBoxes.h"

namespace Orvane
{
namespace
{
const juce::String productName{"Tonvale Glidra"};

/** Hands the callback to the framework, a no-op one for an empty callback: on Windows the framework runs a
    box without a callback at once, in a modal loop of its own inside the caller (a host's menu handler,
    say), where every box must return at once and answer later. */
juce::ModalComponentManager::Callback* wrapCallback(MessageBoxCallback callback)
{
    if (!callback)
        callback = [](int) {};
    return juce::ModalCallbackFunction::create(std::move(callback));
}
} // namespace

juce::MessageBoxOptions makeMessageBoxOptions(const juce::String& title, const juce::String& message,
                                              juce::Component* associatedComponent,
                                              juce::MessageBoxIconType icon)
{
    const juce::String ok("OK");
    return juce::MessageBoxOptions()
        .withTitle(title)
        .withIconType(icon)
        .withMessage(message)
        .withButton(ok)
        .withAssociatedComponent(associatedComponent);
}

juce::MessageBoxOptions makeYesNoOptions(const juce::String& title, const juce::String& message,
                                         juce::Component* associatedComponent)
{
    return juce::MessageBoxOptions()
        .withTitle(title)
        .withIconType(juce::MessageBoxIconType::QuestionIcon)
        .withMessage(message)
        .withButton("YES")
        .withButton("NO")
        .withAssociatedComponent(associatedComponent);
}

void showMessageBox(const juce::String& title, const juce::String& message,
                    juce::Component* associatedComponent, MessageBoxCallback callback,
                    juce::MessageBoxIconType icon)
{
    juce::NativeMessageBox::showAsync(makeMessageBoxOptions(title, message, associatedComponent, icon),
                                      wrapCallback(std::move(callback)));
}

void showYesNoDialog(const juce::String& title, const juce::String& message,
                     juce::Component* associatedComponent, MessageBoxCallback callback)
{
#if JUCE_LINUX || JUCE_BSD
    // Here the framework draws a two-button box as an OK/Cancel box, which answers 1 for the first
    // button and 0 for the second. Turn that back into button indexes, so that YES is 0 as elsewhere.
    if (callback)
        callback = [inner = std::move(callback)](int result) { inner(result == 1 ? 0 : 1); };
#endif
    juce::NativeMessageBox::showAsync(makeYesNoOptions(title, message, associatedComponent),
                                      wrapCallback(std::move(callback)));
}

void showPresetNewerVersionMessage(const juce::String& title, juce::Component* associatedComponent,
                                   MessageBoxCallback callback)
{
    showMessageBox(title,
                   "was made using a newer version of " + productName +
                       "\nTo use this preset correctly, please install the newest version from: \n" +
                       downloadsPageUrl,
                   associatedComponent, std::move(callback), juce::MessageBoxIconType::WarningIcon);
}

void showOverwritePresetDialog(const juce::String& presetName, juce::Component* associatedComponent,
                               MessageBoxCallback callback)
{
    showYesNoDialog(presetName + " is already exist.", "Are you sure you want to overwrite this preset?",
                    associatedComponent, std::move(callback));
}

void showUserManualNotFoundMessage(juce::Component* associatedComponent)
{
    showMessageBox(productName, "User Manual not found", associatedComponent, nullptr,
                   juce::MessageBoxIconType::WarningIcon);
}

void showImpulseResponsePathTooLongMessage(juce::Component* associatedComponent)
{
    showMessageBox("Impulse Response file name or location is too long",
                   "Please choose another location with shorter name or location.", associatedComponent,
                   nullptr, juce::MessageBoxIconType::WarningIcon);
}

void showImpulseResponseFormatMessage(juce::Component* associatedComponent)
{
    showMessageBox("Impulse Response file format not recognised", "Please choose another file.",
                   associatedComponent, nullptr, juce::MessageBoxIconType::WarningIcon);
}

void showCloseButNoCigarMessage(const juce::String& message, juce::Component* associatedComponent)
{
    showMessageBox("Close, but no cigar.", message, associatedComponent, nullptr,
                   juce::MessageBoxIconType::WarningIcon);
}

void showPleaseTryAgainMessage(const juce::String& message, juce::Component* associatedComponent)
{
    showMessageBox("Please try again", message, associatedComponent, nullptr,
                   juce::MessageBoxIconType::WarningIcon);
}
} // namespace Orvane

#pragma once

/** Message boxes shown asynchronously through the framework: a one-button "OK" box, a "YES"/"NO"
    question, and the fixed messages built on them. Each returns at once; the answer reaches the callback
    later on the message thread as the index of the clicked button counted from 0 ("OK" 0, "YES" 0, "NO" 1).
    An empty callback is allowed: the box is shown and its answer dropped. Message thread only.
*/

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Orvane
{
using MessageBoxCallback = std::function<void(int buttonIndex)>;

/** Address of the maker's downloads page, quoted by the newer-version message. */
inline const juce::String downloadsPageUrl{"https://www.orvane-audio.com/downloads"};

/** The options `showMessageBox` shows: title, icon, message, one "OK" button, the associated component. */
juce::MessageBoxOptions makeMessageBoxOptions(const juce::String& title, const juce::String& message,
                                              juce::Component* associatedComponent,
                                              juce::MessageBoxIconType icon);
/** The options `showYesNoDialog` shows: question icon, buttons "YES" then "NO". */
juce::MessageBoxOptions makeYesNoOptions(const juce::String& title, const juce::String& message,
                                         juce::Component* associatedComponent);

void showMessageBox(const juce::String& title, const juce::String& message,
                    juce::Component* associatedComponent, MessageBoxCallback callback,
                    juce::MessageBoxIconType icon);
void showYesNoDialog(const juce::String& title, const juce::String& message,
                     juce::Component* associatedComponent, MessageBoxCallback callback);

/** A preset from a newer version; `title` is the preset file's name with its extension. */
void showPresetNewerVersionMessage(const juce::String& title, juce::Component* associatedComponent,
                                   MessageBoxCallback callback);
/** Asks before saving over an existing preset; the callback saves on 0 (YES). */
void showOverwritePresetDialog(const juce::String& presetName, juce::Component* associatedComponent,
                               MessageBoxCallback callback);
void showUserManualNotFoundMessage(juce::Component* associatedComponent);
void showImpulseResponsePathTooLongMessage(juce::Component* associatedComponent);
void showImpulseResponseFormatMessage(juce::Component* associatedComponent);
void showCloseButNoCigarMessage(const juce::String& message, juce::Component* associatedComponent);
void showPleaseTryAgainMessage(const juce::String& message, juce::Component* associatedComponent);
} // namespace Orvane

#pragma once

/** Helpers for the editor's panel tests: temporary user folders for everything that writes user files, preset
    files made by a real processor, the calls of the recording `xdg-open`, and the message-box recorder. The
    framework is started once for the program (the widget tests' environment). */

#include "../widgets/WidgetsTestSupport.h"

#include "processor/TonvaleGlidraAudioProcessor.h"
#include "support/RecordingXdgOpen.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <optional>

/** Windows shows the system's own message boxes and file choosers, which wait for a person, and opens
    documents and pages through the shell, where no recording `xdg-open` can see them: the tests that read,
    answer or record those run on Linux, where the framework draws the boxes and runs `xdg-open`. */
#if defined(_WIN32)
#define SKIP_WHERE_BOXES_ARE_NATIVE()                                                                        \
    GTEST_SKIP() << "the system's own message boxes, file chooser and shell on Windows: checked on Linux"
#else
#define SKIP_WHERE_BOXES_ARE_NATIVE()
#endif

namespace PanelsSupport
{
/** The temporary folder of this test program that holds its documents folder (on Linux, HOME). */
juce::File home();
/** <documents>/Orvane/Presets/TonvaleGlidra, emptied (not created) by `resetUserFiles`. */
juce::File presetFolder();
/** Deletes everything under home(), so each test starts without user files but the settings file saying
    the factory sets were copied (FactorySetsCopied.h). */
void resetUserFiles();

/** Writes a preset file with the processor's current channel (creating folders); with a version, the
    file claims that preset version. */
void writePreset(TonvaleGlidraAudioProcessor& processor, const juce::File& file,
                 const juce::String& version = {});

/** The window-free stand-in for the editor type: the members and calls the panels use. */
struct TestEditor : juce::Component
{
    int defaultWidth = 650;
    int defaultHeight = 650;
    int numSettingsSaves = 0;
    void saveEditorSettings() { ++numSettingsSaves; }
    void storeDefaultSize(int width, int height)
    {
        defaultWidth = width;
        defaultHeight = height;
        saveEditorSettings();
    }
};

/** Records message boxes the framework is asked to show (installed as the default look-and-feel). */
struct MessageBoxRecorder : juce::LookAndFeel_V4
{
    juce::AlertWindow* createAlertWindow(const juce::String& title, const juce::String& message,
                                         const juce::String& button1, const juce::String& button2,
                                         const juce::String& button3, juce::MessageBoxIconType icon,
                                         int numButtons, juce::Component* associated) override;

    struct Shown
    {
        juce::String title, message;
    };
    juce::Array<Shown> shown;
};

/** The framework's open alert window, if any. */
juce::AlertWindow* openAlertWindow();
/** Answers the open alert window with the named button and lets the callback run; false if none is open. */
bool answerAlert(const juce::String& buttonText);
/** Closes every open alert window without an answer the tests care about. */
void closeAllAlerts();

/** The calls the recording `xdg-open` received (one entry per call, sorted), once every shell the framework
    started has ended: it never waits for them, and once none is left every call has been recorded and none
    can follow. */
juce::StringArray xdgOpenCalls(const TestSupport::RecordingXdgOpen& xdgOpen);
} // namespace PanelsSupport

#pragma once

/** Helpers of the editor tests: user folders of the test's own (the documents folder, with the settings file
    and the user presets, and on Windows the shared data folder), pumping the message loop, and the check for
    a usable display. JUCE is initialised once per test program. */

#include "support/SkipOrFail.h"
#include "support/TemporaryUserFolders.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace EditorTest
{
/** Moves the user's folders to fresh ones for the lifetime of the object and puts the old ones back after
    (TemporaryUserFolders: HOME on Linux, the shell folders on Windows). The documents folder holds a settings
    file saying the factory sets were copied (FactorySetsCopied.h), unless the test asks for it empty. */
class ScopedHome
{
public:
    enum class Documents
    {
        factorySetsCopied, ///< only the settings file saying the factory sets were copied
        empty              ///< nothing at all: for tests of the settings file itself
    };

    explicit ScopedHome(Documents documents = Documents::factorySetsCopied);
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

    /** The temporary folder holding the documents folder; scratch space for the test. */
    const juce::File& folder() const noexcept { return folders.root(); }
    /** Where the framework now puts the user's documents folder. */
    juce::File documents() const { return folders.documents(); }
    /** Where the framework now puts the shared application data. */
    juce::File shared() const { return folders.shared(); }

private:
    TestSupport::TemporaryUserFolders folders;
};

/** The factory-preset folder every editor of the program is given: it holds no factory set, so that no
    test depends on what the machine has installed. */
juce::File emptyFactoryFolder();

bool hasDisplay();
} // namespace EditorTest

#define SKIP_WITHOUT_DISPLAY()                                                                               \
    if (!EditorTest::hasDisplay())                                                                           \
    GLIDRA_SKIP_OR_FAIL("needs a display: run under xvfb-run -a")

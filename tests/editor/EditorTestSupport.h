#pragma once

/** Helpers of the editor tests: a home folder of the test's own (HOME points into the build tree, so the
    documents folder, the settings file and the user presets are the test's), pumping the message loop,
    and the check for a usable display. JUCE is initialised once per test program. */

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace EditorTest
{
/** Points HOME at a fresh, empty folder for the lifetime of the object and puts the old one back after. */
class ScopedHome
{
public:
    ScopedHome();
    ~ScopedHome();
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

    const juce::File& folder() const noexcept { return home; }
    /** home / "Documents", where the framework puts the user's documents folder. */
    juce::File documents() const { return home.getChildFile("Documents"); }

private:
    juce::File home;
    juce::String previous;
};

bool hasDisplay();
} // namespace EditorTest

#define SKIP_WITHOUT_DISPLAY()                                                                               \
    if (!EditorTest::hasDisplay())                                                                           \
    GTEST_SKIP() << "needs a display: run under xvfb-run -a"

#pragma once

/** Helpers shared by the widget tests: painting components into images, decoding frame colours, and the
    check for a usable display. JUCE is initialised once for the test program (WidgetsTestEnvironment). */

#include "support/SkipOrFail.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace WidgetsTest
{
/** True when windows can be opened (a display is connected). */
bool hasDisplay();

/** Paints the component (without its children's peers) into an ARGB image of its size. */
juce::Image paintToImage(juce::Component& c);

/** A film strip whose frame k is filled with a colour that encodes k, plus `extraRows` rows of magenta
    below the last frame. */
juce::Image makeCodedStrip(int numFrames, int frameWidth, int frameHeight, int extraRows = 0);

/** The frame index that a pixel of a coded strip stands for, or -1 for any other colour. */
int decodeFrame(juce::Colour pixel);

/** Compares colours read back from an image: alpha exactly, colour channels within 2 (premultiplied
    storage rounds them at low alpha). */
::testing::AssertionResult coloursMatch(juce::Colour actual, juce::uint32 expectedArgb);

} // namespace WidgetsTest

#define SKIP_WITHOUT_DISPLAY()                                                                               \
    if (!WidgetsTest::hasDisplay())                                                                          \
    GLIDRA_SKIP_OR_FAIL("needs a display: run under xvfb-run -a")

#pragma once

/** A test that cannot get what it needs on this machine (a display, its own X server, a tool such as
    xdotool) skips, and ctest counts a skip as a pass: a run without a single real window would look green.
    Where every test must run, GLIDRA_TESTS_NO_SKIP=1 is set (the README's test command and every CI stage on
    Linux), and such a test fails instead, with the same reason.

    Only what the machine lacks goes through here. A test that skips for a reason of the platform (what
    Windows does differently: its own message boxes, file chooser, shell, folder links) uses GTEST_SKIP
    itself: there is nothing to install that would let it run. */

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace TestSupport
{
/** True when GLIDRA_TESTS_NO_SKIP is set to anything but "" or "0". */
inline bool skipsAreFailures()
{
    const char* value = std::getenv("GLIDRA_TESTS_NO_SKIP");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}
} // namespace TestSupport

/** Ends the current test (or its SetUp) because the machine lacks what it needs: a skip, or with
    GLIDRA_TESTS_NO_SKIP=1 a failure; either way `reason` (anything a std::string is made from) says why. */
#define GLIDRA_SKIP_OR_FAIL(reason)                                                                          \
    do                                                                                                       \
    {                                                                                                        \
        const std::string glidraSkipReason_(reason);                                                         \
        if (::TestSupport::skipsAreFailures())                                                               \
            GTEST_FAIL() << glidraSkipReason_                                                                \
                         << " (GLIDRA_TESTS_NO_SKIP is set: a test that cannot run fails)";                  \
        else                                                                                                 \
            GTEST_SKIP() << glidraSkipReason_;                                                               \
    } while (false)

#pragma once

/** The built plug-in library, loaded once for the whole test program (as a host keeps a scanned
    library loaded), and a per-test session helper. */

#include "host/lib/HostSession.h"
#include "host/lib/PluginLibrary.h"

#include <gtest/gtest.h>

namespace GlidraTest
{
/** The library under test, loaded on first use. Fails the calling test if it cannot be loaded. */
inline Glidra::HostLib::PluginLibrary& pluginLibrary()
{
    static Glidra::HostLib::PluginLibrary library;
    if (!library.isLoaded())
    {
        const bool loaded = library.load(GLIDRA_PLUGIN_LIBRARY);
        EXPECT_TRUE(loaded) << library.error();
    }
    return library;
}
} // namespace GlidraTest

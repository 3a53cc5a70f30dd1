#pragma once

/** A stand-in host session whose host services the AAX layer is started on for the length of a test
    (the layer's process-wide proxy), and stopped again, with the leak check, at the end. */

#include "aax/AAX_VHostServices.h"
#include "host/lib/HostSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GlidraTest
{
class StartedHost
{
public:
    explicit StartedHost(Glidra::HostLib::HostOptions options = {}) : session(std::move(options))
    {
        AAX_VHostServices::Startup(session.hostObject());
    }
    ~StartedHost() { AAX_VHostServices::Shutdown(); }

    StartedHost(const StartedHost&) = delete;
    StartedHost& operator=(const StartedHost&) = delete;

    /** Stops the layer, releases the host's own references and returns what the plug-in side leaked. */
    std::vector<std::string> finish()
    {
        AAX_VHostServices::Shutdown();
        session.releaseHostReferences();
        return session.leaks();
    }

    std::vector<std::string> traceMessages() const
    {
        std::vector<std::string> messages;
        for (const auto& trace : session.recorder().traces())
            messages.push_back(trace.message);
        return messages;
    }

    Glidra::HostLib::HostSession session;
};
} // namespace GlidraTest

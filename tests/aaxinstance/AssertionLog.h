#pragma once

/** Starts the AAX layer's host services on a stand-in host session for the length of a test, so that
    the assertions the instance classes report reach a host that records them. */

#include "aax/AAX_VHostServices.h"
#include "host/lib/HostSession.h"

#include <vector>

namespace GlidraTest
{
class AssertionLog
{
public:
    AssertionLog() { AAX_VHostServices::Startup(session.hostObject()); }
    ~AssertionLog() { AAX_VHostServices::Shutdown(); }

    AssertionLog(const AssertionLog&) = delete;
    AssertionLog& operator=(const AssertionLog&) = delete;

    std::vector<Glidra::HostLib::RecordedAssertion> assertions() const
    {
        return session.recorder().assertions();
    }

private:
    Glidra::HostLib::HostSession session;
};
} // namespace GlidraTest

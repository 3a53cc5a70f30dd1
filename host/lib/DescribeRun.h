#pragma once

/** DescribeRun: the stand-in host's registration sequence against a loaded plug-in, as a host runs
    it when it scans a library: ACFStartup, ACFGetSDKVersion, ACFRegisterPlugin (keeping what the
    plug-in described), release of the plug-in definition, ACFShutdown, ACFCanUnloadNow, and the leak
    check. Also prints the result as text or JSON. */

#include "host/lib/CallRecorder.h"
#include "host/lib/DescriptionSnapshot.h"
#include "host/lib/HostOptions.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace Glidra::HostLib
{
class PluginLibrary;

struct DescribeResult
{
    std::string library;
    int32_t startupResult = 0;
    int32_t sdkVersionResult = 0;
    uint64_t sdkVersion = 0;
    int32_t registerResult = 0;
    bool gotPluginDefinition = false;
    /** What the plug-in registered (from the collection of this registration). */
    DescriptionSnapshot description;
    int32_t shutdownResult = 0;
    int32_t canUnloadNowResult = 0;
    std::vector<RecordedTrace> traces;
    std::vector<RecordedAssertion> assertions;
    std::vector<RecordedCall> calls;
    /** Host objects the plug-in acquired and never released. */
    std::vector<std::string> leaks;

    /** Registration succeeded, handed back its definition, and nothing leaked. */
    bool ok() const { return registerResult == 0 && gotPluginDefinition && leaks.empty(); }
};

/** Runs the sequence with a fresh host session configured by `options`. */
DescribeResult runDescribe(PluginLibrary& library, const HostOptions& options);

/** Readable text; addresses inside the library are shown as offsets into it. */
void printDescribeText(std::ostream& out, const DescribeResult& result, const PluginLibrary& library,
                       bool withCalls = false);
/** The same as a JSON document. */
void printDescribeJson(std::ostream& out, const DescribeResult& result, const PluginLibrary& library,
                       bool withCalls = false);

/** "mono", "stereo", "0x000C0008 (8 ch)", "none". */
std::string stemFormatName(int32_t format);
/** 'OVN_' for a printable four-character code, else hex. */
std::string fourCharText(int32_t value);
} // namespace Glidra::HostLib

#pragma once

/** CallRecorder: the stand-in host's log of every call the plug-in makes into it, with arguments,
    plus the traces and assertions the plug-in reports. Host objects append to it as they are called;
    the tools and tests read it afterwards. */

#include "aax/ACFTypes.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Glidra::HostLib
{
/** One call into a host object. */
struct RecordedCall
{
    std::string object; ///< the host object's kind and serial, e.g. "Collection#3"
    std::string method; ///< e.g. "AddEffect"
    std::vector<std::string> arguments;
    int32_t result = 0;

    /** "Collection#3.AddEffect(\"com.x\", EffectDescriptor#4) -> 0" */
    std::string toString() const;
};

struct RecordedTrace
{
    int32_t priority = 0;
    std::string message;
    bool stackTrace = false;
};

struct RecordedAssertion
{
    std::string file;
    int32_t line = 0;
    std::string note;
    int32_t flags = 0;
};

class CallRecorder
{
public:
    /** Appends a call and returns its index (to fill in the result later with setResult). */
    size_t record(std::string object, std::string method, std::vector<std::string> arguments);
    void setResult(size_t index, int32_t result);

    void addTrace(RecordedTrace trace);
    void addAssertion(RecordedAssertion assertion);

    /** Copies, safe while other threads record. */
    std::vector<RecordedCall> calls() const;
    std::vector<RecordedTrace> traces() const;
    std::vector<RecordedAssertion> assertions() const;

    /** The calls of one method (any object whose kind starts with `objectKind`, or any object when empty). */
    std::vector<RecordedCall> callsTo(const std::string& method, const std::string& objectKind = {}) const;

    void clear();

private:
    mutable std::mutex lock_;
    std::vector<RecordedCall> calls_;
    std::vector<RecordedTrace> traces_;
    std::vector<RecordedAssertion> assertions_;
};

/** Argument formatting for the log. */
namespace Arg
{
std::string text(const char* value); ///< quoted, or null
std::string integer(int64_t value);
std::string hex(uint32_t value);        ///< 0x%08X
std::string pointer(const void* value); ///< 0x..., or null
std::string uid(const acfUID& value);
/** A registry name for well-known identifiers ("IID_Collection"), else the registry text. */
std::string uidName(const acfUID& value);
} // namespace Arg
} // namespace Glidra::HostLib

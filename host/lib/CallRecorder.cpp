/*
 * Keeps a mutex-guarded log of the calls a plug-in makes into the host, together with free-form
 * traces and assertions, and turns call arguments into text for that log. A caller records a call
 * before making it, keeps the returned index, and fills in the result with setResult once the call
 * has returned. Readers take copies of the lists under the same lock, so they can look through
 * them while other threads keep recording. The Arg helpers produce the argument strings, giving
 * interface identifiers their symbolic names where one is known.
 */
#include "host/lib/CallRecorder.h"

#include "aax/AAX_HostInterfaces.h"

#include <cinttypes>
#include <cstdio>
#include <utility>

namespace Glidra::HostLib
{
// For object "Effect#1", method "Reset", arguments {"1", "2"} and result 0, this gives
// "Effect#1.Reset(1, 2) -> 0".
std::string RecordedCall::toString() const
{
    std::string text = object + "." + method + "(";
    for (size_t i = 0; i < arguments.size(); ++i)
        text += (i == 0 ? "" : ", ") + arguments[i];
    return text + ") -> " + std::to_string(result);
}

// The result starts at 0 until setResult replaces it. The returned index stays valid until clear,
// because calls are only appended.
size_t CallRecorder::record(std::string object, std::string method, std::vector<std::string> arguments)
{
    const std::lock_guard<std::mutex> guard(lock_);
    calls_.push_back({std::move(object), std::move(method), std::move(arguments), 0});
    return calls_.size() - 1;
}

void CallRecorder::setResult(size_t index, int32_t result)
{
    const std::lock_guard<std::mutex> guard(lock_);
    // An out-of-range index is ignored, for example one taken before a clear. An index from before
    // clear may also name a later call.
    if (index < calls_.size())
        calls_[index].result = result;
}

std::vector<RecordedCall> CallRecorder::callsTo(const std::string& method,
                                                const std::string& objectKind) const
{
    const std::lock_guard<std::mutex> guard(lock_);
    std::vector<RecordedCall> found;
    for (const auto& call : calls_)
        if (call.method == method && (objectKind.empty() || call.object.rfind(objectKind + "#", 0) == 0))
            found.push_back(call);
    return found;
}

void CallRecorder::addTrace(RecordedTrace trace)
{
    const std::lock_guard<std::mutex> guard(lock_);
    traces_.push_back(std::move(trace));
}

void CallRecorder::addAssertion(RecordedAssertion assertion)
{
    const std::lock_guard<std::mutex> guard(lock_);
    assertions_.push_back(std::move(assertion));
}

std::vector<RecordedCall> CallRecorder::calls() const
{
    const std::lock_guard<std::mutex> guard(lock_);
    // Returns a copy taken under the lock, so no caller holds a reference into a vector that other
    // threads keep appending to.
    return calls_;
}

std::vector<RecordedTrace> CallRecorder::traces() const
{
    const std::lock_guard<std::mutex> guard(lock_);
    return traces_;
}

std::vector<RecordedAssertion> CallRecorder::assertions() const
{
    const std::lock_guard<std::mutex> guard(lock_);
    return assertions_;
}

void CallRecorder::clear()
{
    const std::lock_guard<std::mutex> guard(lock_);
    calls_.clear();
    traces_.clear();
    assertions_.clear();
}

namespace Arg
{
std::string text(const char* value)
{
    // A null pointer prints as a bare null, unlike the quoted "null" that a string with that text
    // gives.
    if (value == nullptr)
        return "null";
    std::string quoted(1, '"');
    quoted.append(value).push_back('"');
    return quoted;
}

std::string integer(int64_t value)
{
    return std::to_string(value);
}

std::string hex(uint32_t value)
{
    char buffer[16];
    // Always eight zero-padded digits, so 42 prints as 0x0000002A; the 16-byte buffer holds these
    // eleven characters.
    std::snprintf(buffer, sizeof(buffer), "0x%08X", value);
    return buffer;
}

std::string pointer(const void* value)
{
    // Null prints as null rather than as an address of zero.
    if (value == nullptr)
        return "null";
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(value));
    return buffer;
}

std::string uid(const acfUID& value)
{
    return acfUIDToString(value);
}

std::string uidName(const acfUID& value)
{
    using namespace AAX::IDs;
    // The static table is built on the first call and searched from the top.
    static const std::pair<acfUID, const char*> names[] = {
        {IID_IACFUnknown, "IID_IACFUnknown"},
        {IID_ObjectCreator, "IID_ObjectCreator"},
        {IID_PluginDefinition, "IID_PluginDefinition"},
        {IID_HostDefinition, "IID_HostDefinition"},
        {CLSID_HostServices, "CLSID_HostServices"},
        {IID_HostServices_V1, "IID_HostServices_V1"},
        {IID_HostServices_V2, "IID_HostServices_V2"},
        {IID_HostServices_V3, "IID_HostServices_V3"},
        {CLSID_Collection, "CLSID_Collection"},
        {IID_Collection, "IID_Collection"},
        {IID_DescriptionHost, "IID_DescriptionHost"},
        {IID_FeatureInfo, "IID_FeatureInfo"},
        {CLSID_EffectDescriptor, "CLSID_EffectDescriptor"},
        {IID_EffectDescriptor_V1, "IID_EffectDescriptor_V1"},
        {IID_EffectDescriptor_V2, "IID_EffectDescriptor_V2"},
        {CLSID_ComponentDescriptor, "CLSID_ComponentDescriptor"},
        {IID_ComponentDescriptor_V1, "IID_ComponentDescriptor_V1"},
        {IID_ComponentDescriptor_V2, "IID_ComponentDescriptor_V2"},
        {IID_ComponentDescriptor_V3, "IID_ComponentDescriptor_V3"},
        {CLSID_PropertyMap, "CLSID_PropertyMap"},
        {IID_PropertyMap_V1, "IID_PropertyMap_V1"},
        {IID_PropertyMap_V2, "IID_PropertyMap_V2"},
        {IID_PropertyMap_V3, "IID_PropertyMap_V3"},
        {Feature_StemFormat, "Feature_StemFormat"},
        {IID_Controller_V1, "IID_Controller_V1"},
        {IID_Controller_V2, "IID_Controller_V2"},
        {IID_Controller_V3, "IID_Controller_V3"},
        {IID_PageTableController_V1, "IID_PageTableController_V1"},
        {IID_PageTableController_V2, "IID_PageTableController_V2"},
        {IID_Transport_V1, "IID_Transport_V1"},
        {IID_Transport_V2, "IID_Transport_V2"},
        {IID_Transport_V3, "IID_Transport_V3"},
        {IID_AutomationDelegate, "IID_AutomationDelegate"},
        {CLSID_PageTable, "CLSID_PageTable"},
        {IID_PageTable_V1, "IID_PageTable_V1"},
        {IID_PageTable_V2, "IID_PageTable_V2"},
        {IID_ViewContainer_V1, "IID_ViewContainer_V1"},
        {IID_ViewContainer_V2, "IID_ViewContainer_V2"},
        {IID_EffectParameters_V1, "IID_EffectParameters_V1"},
        {IID_EffectParameters_V2, "IID_EffectParameters_V2"},
        {IID_EffectParameters_V3, "IID_EffectParameters_V3"},
        {IID_EffectParameters_V4, "IID_EffectParameters_V4"},
    };
    for (const auto& [id, name] : names)
        if (id == value)
            return name;
    // An identifier missing from the table still prints, in its plain string form.
    return acfUIDToString(value);
}
} // namespace Arg
} // namespace Glidra::HostLib

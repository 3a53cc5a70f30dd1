#pragma once

/** HostSession: one run of the stand-in host against a plug-in: the options the host behaves by,
    the call log, the registry of live host objects, the classes the host can create, and the root
    host object that the plug-in's entry points receive.

    The session holds references of its own (the root object, each collection it made); at the end,
    releaseHostReferences() gives them back, and every host object still alive after that is one the
    plug-in acquired and never released: leaks() lists them. */

#include "host/lib/CallRecorder.h"
#include "host/lib/HostObject.h"
#include "host/lib/HostOptions.h"

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Glidra::HostLib
{
class Collection;

class HostSession
{
public:
    explicit HostSession(HostOptions options = {});
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    HostOptions& options() noexcept { return options_; }
    const HostOptions& options() const noexcept { return options_; }
    CallRecorder& recorder() noexcept { return recorder_; }
    const CallRecorder& recorder() const noexcept { return recorder_; }

    /** The object handed to ACFStartup, ACFRegisterPlugin and the other entry points. It answers the
        object-creation interface, the description host and the host definition. */
    IACFUnknown* hostObject() const noexcept;

    /** Something that makes a fresh host object (count 0) of one class. */
    using ClassMaker = std::function<HostObject*(HostSession&)>;
    /** Makes a class creatable through the object-creation interface (later registrations of the same
        class identifier replace earlier ones). The description and host-services classes are
        registered by the session itself. */
    void registerClass(const acfCLSID& classId, ClassMaker maker);
    /** CreateInstance as the host answers it: makes the object and queries it for `interfaceId`. */
    acfResult createInstance(const acfCLSID& classId, const acfIID& interfaceId, void** out);

    /** A fresh processing-procedure identifier (1, 2, ...). */
    uint32_t nextProcId() noexcept { return nextProcId_++; }

    /** The collections the plug-in had made, in order (the session keeps a reference to each). */
    const std::vector<HostRef<Collection>>& collections() const noexcept { return collections_; }

    /** Gives back the session's own references (collections, then the root object). Call once the
        plug-in is done; what stays alive afterwards is leaked by the plug-in. */
    void releaseHostReferences();

    /** "Kind#n (count c)" for every host object still alive. */
    std::vector<std::string> leaks() const;
    /** The number of live host objects. */
    size_t liveObjectCount() const;

    // Bookkeeping used by HostObject.
    std::string nameFor(const std::string& kind);
    void objectCreated(HostObject* object);
    void objectDestroyed(HostObject* object);
    void collectionCreated(Collection* collection);

private:
    HostOptions options_;
    CallRecorder recorder_;
    mutable std::mutex registryLock_;
    std::set<HostObject*> liveObjects_;
    std::map<std::string, int> serials_;
    std::map<acfCLSID, ClassMaker> classes_;
    std::vector<HostRef<Collection>> collections_;
    HostObject* root_ = nullptr;
    uint32_t nextProcId_ = 1;
};
} // namespace Glidra::HostLib

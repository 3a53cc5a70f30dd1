#pragma once

/** HostObject: the base of every object the stand-in host offers the plug-in.

    A host object is reference-counted (atomic, starts at 0, deletes itself on its last Release),
    registered with its HostSession while alive (so that the session can report what the plug-in
    never released), and records every call made on it. HostComponent<Interface> joins the base to
    one host interface (the newest version the object implements; every earlier version is a prefix
    of its virtual table, so one pointer answers them all).

    To add a host object: derive from HostComponent<TheNewestInterface>, list the identifiers it
    answers in findInterface, implement the methods, and start each with `auto call = begin("Name",
    {args})` and end with `return call.done(result)`; `call.forced()` gives a result that HostOptions
    imposes on the method, if any. */

#include "aax/AAX_HostInterfaces.h"
#include "host/lib/CallRecorder.h"

#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace Glidra::HostLib
{
class HostSession;

class HostObject
{
public:
    HostObject(HostSession& session, std::string kind);
    virtual ~HostObject();

    HostObject(const HostObject&) = delete;
    HostObject& operator=(const HostObject&) = delete;

    acfUInt32 addRef() noexcept;
    acfUInt32 release() noexcept;
    acfUInt32 refCount() const noexcept { return refCount_.load(); }

    /** "Collection", "PropertyMap", ... */
    const std::string& kind() const noexcept { return kind_; }
    /** "Collection#3": the kind and a serial number unique within the session. */
    const std::string& name() const noexcept { return name_; }
    HostSession& session() const noexcept { return session_; }

    /** The object as the plug-in sees it (its interface pointer). */
    virtual IACFUnknown* unknown() = 0;

    /** A call being recorded: holds its log index so the result can be filled in. */
    class Call
    {
    public:
        Call(HostObject& object, size_t index, std::optional<int32_t> forced);
        /** The result HostOptions imposes on this method, if any. */
        std::optional<int32_t> forced() const noexcept { return forced_; }
        /** Records the result and returns it. */
        int32_t done(int32_t result);

    private:
        HostObject& object_;
        size_t index_;
        std::optional<int32_t> forced_;
    };

protected:
    /** Records a call on this object. */
    Call begin(const std::string& method, std::vector<std::string> arguments);

    /** What a query finds: the interface pointer and the object whose count the answer raises (this
        object, or another one for interfaces that a separate object implements). */
    struct Found
    {
        void* pointer = nullptr;
        HostObject* owner = nullptr;
    };
    /** What this object answers for `iid` (no reference added yet), or {} when it has no such interface. */
    virtual Found findInterface(const acfIID& iid) = 0;

    /** QueryInterface with the session's answer policies; records the call. */
    acfResult queryInterface(const acfIID& iid, void** out);

    /** The query a creation makes on the new object: no record and no query policy (the creation
        has its own), so that the log holds only what the plug-in itself called. */
    acfResult answerCreation(const acfIID& iid, void** out);
    friend class HostSession;

private:
    HostSession& session_;
    std::string kind_;
    std::string name_;
    std::atomic<acfUInt32> refCount_{0};
};

template <typename Interface> class HostComponent : public Interface, public HostObject
{
public:
    HostComponent(HostSession& session, std::string kind) : HostObject(session, std::move(kind)) {}

    acfResult QueryInterface(const acfIID& iid, void** out) override { return queryInterface(iid, out); }
    /** Calls through the interface are the plug-in's and are recorded (the result is the new count);
        the host's own references use addRef/release directly. */
    acfUInt32 AddRef() override
    {
        auto call = begin("AddRef", {});
        const acfUInt32 count = addRef();
        call.done(static_cast<int32_t>(count));
        return count;
    }
    acfUInt32 Release() override
    {
        auto call = begin("Release", {});
        call.done(static_cast<int32_t>(refCount() > 0 ? refCount() - 1 : 0));
        return release(); // may delete this object: nothing of it is touched afterwards
    }

    IACFUnknown* unknown() override { return static_cast<Interface*>(this); }

protected:
    /** The answer for every version of Interface. */
    HostObject::Found self() { return {static_cast<Interface*>(this), this}; }
};

/** Takes a reference on a host object and gives it back on destruction (the host's own references). */
template <typename T> class HostRef
{
public:
    HostRef() = default;
    explicit HostRef(T* object) : object_(object)
    {
        if (object_ != nullptr)
            object_->addRef();
    }
    HostRef(const HostRef& other) : HostRef(other.object_) {}
    HostRef& operator=(const HostRef& other)
    {
        HostRef copy(other);
        std::swap(object_, copy.object_);
        return *this;
    }
    ~HostRef() { reset(); }

    void reset()
    {
        if (object_ != nullptr)
        {
            auto* held = object_;
            object_ = nullptr;
            held->release();
        }
    }
    T* get() const noexcept { return object_; }
    T* operator->() const noexcept { return object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};
} // namespace Glidra::HostLib

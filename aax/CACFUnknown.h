#pragma once

/** CACFUnknown: the reference count, interface queries and live-object count of the plug-in's
    host-visible components (the effect-parameters and GUI objects).

    A component derives from its host-visible interface first and from CACFUnknown second. Its
    interface's QueryInterface/AddRef/Release forward to the outer unknown, which is the embedded
    PrivateUnknown; that in turn calls InternalQueryInterface/InternalAddRef/InternalRelease. The
    count starts at 0; the Release that brings it back to 0 deletes the object. Every constructed and
    not yet destroyed CACFUnknown is counted process-wide; ACFCanUnloadNow reports that count.

    A component implements its interface's first three slots with ACF_DECLARE_STANDARD_UNKNOWN().
*/

#include "aax/ACFTypes.h"

#include <atomic>

class CACFUnknown
{
public:
    CACFUnknown();
    virtual ~CACFUnknown(); ///< virtual-table slot 0

    CACFUnknown(const CACFUnknown&) = delete;
    CACFUnknown& operator=(const CACFUnknown&) = delete;

    /** Slot 1. An initialisation hook; nothing in the plug-in calls it. */
    virtual acfResult InternalInitialize() { return ACF::kOK; }
    /** Slot 2. Called once, just before the object deletes itself. */
    virtual void FinalRelease() {}
    /** Slot 3. Deletes the object through its virtual destructor. */
    virtual void DeleteThis();
    /** Slot 4. Base answer: the inner unknown for the IUnknown identifier, else 0x80000004 and null.
        Components override it for their own interfaces and call the base for the rest. */
    virtual acfResult InternalQueryInterface(const acfIID& iid, void** out);
    /** Slot 5. Atomic increment; returns the new count. */
    virtual acfUInt32 InternalAddRef();
    /** Slot 6. Atomic decrement; at 0, FinalRelease then DeleteThis. Returns the new count. */
    virtual acfUInt32 InternalRelease();

    /** The unknown that receives every call made on the component's host-visible interfaces. */
    IACFUnknown* GetOuterUnknown() const noexcept { return mOuterUnknown; }
    /** The component's own controlling unknown (the answer to the IUnknown identifier). */
    IACFUnknown* GetInnerUnknown() noexcept { return &mInnerUnknown; }
    /** The current reference count (for diagnostics and tests). */
    acfUInt32 GetRefCount() const noexcept { return mRefCount.load(); }

    /** Number of CACFUnknown objects constructed and not yet destroyed, in this process. Any thread. */
    static int32_t GetActiveObjectCount() noexcept;

    /** The controlling unknown: forwards its three slots to the owner's Internal operations. */
    class PrivateUnknown : public IACFUnknown
    {
    public:
        explicit PrivateUnknown(CACFUnknown* owner) noexcept : mOwner(owner) {}
        virtual ~PrivateUnknown() = default; ///< slot 3

        acfResult QueryInterface(const acfIID& iid, void** out) override
        {
            return mOwner->InternalQueryInterface(iid, out);
        }
        acfUInt32 AddRef() override { return mOwner->InternalAddRef(); }
        acfUInt32 Release() override { return mOwner->InternalRelease(); }

    private:
        CACFUnknown* mOwner;
    };

private:
    std::atomic<acfUInt32> mRefCount{0};
    IACFUnknown* mOuterUnknown;
    PrivateUnknown mInnerUnknown;

    static std::atomic<int32_t> sActiveObjects;
};

/** Implements QueryInterface, AddRef and Release of a component's host-visible interface by
    forwarding them to the outer unknown. Use inside a class deriving from its interface and from
    CACFUnknown. */
#define ACF_DECLARE_STANDARD_UNKNOWN()                                                                       \
    acfResult QueryInterface(const acfIID& iid, void** out) override                                         \
    {                                                                                                        \
        return GetOuterUnknown()->QueryInterface(iid, out);                                                  \
    }                                                                                                        \
    acfUInt32 AddRef() override                                                                              \
    {                                                                                                        \
        return GetOuterUnknown()->AddRef();                                                                  \
    }                                                                                                        \
    acfUInt32 Release() override                                                                             \
    {                                                                                                        \
        return GetOuterUnknown()->Release();                                                                 \
    }

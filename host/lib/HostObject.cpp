/*
 * Gives host objects their lifetime and call log. Construction names the object through its
 * session and registers it as live; destruction, reached from the last release, unregisters it.
 * begin records a call and returns a Call that later fills in that entry's result. queryInterface
 * applies the session's query policy and then defers to answerCreation, which also serves
 * creations without any record.
 */
#include "host/lib/HostObject.h"

#include "host/lib/HostSession.h"

namespace Glidra::HostLib
{
HostObject::HostObject(HostSession& session, std::string kind)
    : session_(session), kind_(std::move(kind)), name_(session.nameFor(kind_))
{
    session_.objectCreated(this);
}

HostObject::~HostObject()
{
    session_.objectDestroyed(this);
}

acfUInt32 HostObject::addRef() noexcept
{
    return refCount_.fetch_add(1) + 1;
}

acfUInt32 HostObject::release() noexcept
{
    const acfUInt32 previous = refCount_.load();
    if (previous == 0)
    {
        // A release without a reference: a plug-in fault. Record it instead of corrupting the count.
        session_.recorder().record(name_, "Release", {"(no reference held)"});
        return 0;
    }
    // fetch_sub returns the count before the decrement, so a count of 1 yields 0 here and the
    // object deletes itself.
    const acfUInt32 count = refCount_.fetch_sub(1) - 1;
    if (count == 0)
        delete this;
    // After delete only the local copy is read, so returning it touches nothing of the object.
    return count;
}

HostObject::Call::Call(HostObject& object, size_t index, std::optional<int32_t> forced)
    : object_(object), index_(index), forced_(forced)
{
}

int32_t HostObject::Call::done(int32_t result)
{
    object_.session().recorder().setResult(index_, result);
    return result;
}

HostObject::Call HostObject::begin(const std::string& method, std::vector<std::string> arguments)
{
    const size_t index = session_.recorder().record(name_, method, std::move(arguments));
    return Call(*this, index, session_.options().forcedResult(kind_, method));
}

acfResult HostObject::queryInterface(const acfIID& iid, void** out)
{
    auto call = begin("QueryInterface", {Arg::uidName(iid)});
    if (out == nullptr)
        return call.done(ACF::kNoInterface);
    *out = nullptr;
    // A refuse or succeedWithNull policy returns its code with *out left null; normal falls
    // through to the object's own answer.
    if (const auto imposed = imposedResult(session_.options().queryAnswer(iid)))
        return call.done(*imposed);
    return call.done(answerCreation(iid, out)); // past the policy, the plain answer a creation gets too
}
acfResult HostObject::answerCreation(const acfIID& iid, void** out)
{
    *out = nullptr;
    // The base identifier is answered by the object itself; every other identifier is left to the
    // derived class's findInterface.
    const Found found = iid == IID_IACFUnknown ? Found{unknown(), this} : findInterface(iid);
    if (found.pointer == nullptr || found.owner == nullptr)
        return ACF::kNoInterface;
    // The reference goes to the owner, which can be a different object from this one.
    found.owner->addRef();
    *out = found.pointer;
    return ACF::kOK;
}
} // namespace Glidra::HostLib

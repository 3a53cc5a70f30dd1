#include "host/lib/HostSession.h"

#include "host/lib/DescriptionObjects.h"

namespace Glidra::HostLib
{
HostSession::HostSession(HostOptions options) : options_(std::move(options))
{
    registerDescriptionClasses(*this);
    root_ = new RootObject(*this);
    root_->addRef(); // the session's own reference
}

HostSession::~HostSession()
{
    releaseHostReferences();
    // Whatever the plug-in leaked stays allocated: deleting it under the plug-in's feet could only
    // turn a leak into a crash if the plug-in still uses it.
}

IACFUnknown* HostSession::hostObject() const noexcept
{
    return root_ != nullptr ? root_->unknown() : nullptr;
}

void HostSession::registerClass(const acfCLSID& classId, ClassMaker maker)
{
    classes_[classId] = std::move(maker);
}

acfResult HostSession::createInstance(const acfCLSID& classId, const acfIID& interfaceId, void** out)
{
    const auto found = classes_.find(classId);
    if (found == classes_.end())
        return ACF::kNoInterface;
    HostObject* object = found->second(*this);
    if (object == nullptr)
        return ACF::kNoInterface;
    // Hold the new object while it is queried, so that a refused query deletes it.
    object->addRef();
    const acfResult result = object->answerCreation(interfaceId, out);
    object->release();
    return result;
}

void HostSession::releaseHostReferences()
{
    collections_.clear();
    if (root_ != nullptr)
    {
        HostObject* root = root_;
        root_ = nullptr;
        root->release();
    }
}

std::vector<std::string> HostSession::leaks() const
{
    const std::lock_guard<std::mutex> guard(registryLock_);
    std::vector<std::string> found;
    for (HostObject* object : liveObjects_)
        found.push_back(object->name() + " (count " + std::to_string(object->refCount()) + ")");
    return found;
}

size_t HostSession::liveObjectCount() const
{
    const std::lock_guard<std::mutex> guard(registryLock_);
    return liveObjects_.size();
}

std::string HostSession::nameFor(const std::string& kind)
{
    const std::lock_guard<std::mutex> guard(registryLock_);
    return kind + "#" + std::to_string(++serials_[kind]);
}

void HostSession::objectCreated(HostObject* object)
{
    const std::lock_guard<std::mutex> guard(registryLock_);
    liveObjects_.insert(object);
}

void HostSession::objectDestroyed(HostObject* object)
{
    const std::lock_guard<std::mutex> guard(registryLock_);
    liveObjects_.erase(object);
}

void HostSession::collectionCreated(Collection* collection)
{
    collections_.emplace_back(collection);
}
} // namespace Glidra::HostLib

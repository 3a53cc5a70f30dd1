/*
 * Obtains the host's object-creation interface by query, keeping a refused query, which gives
 * null, apart from a successful query that answered null.
 */
#include "aax/AAX_ProxyHelpers.h"

namespace AAX::Proxy
{
IACFObjectCreator* AcquireObjectCreator(IACFUnknown* hostObject, bool throwOnNull)
{
    if (hostObject == nullptr)
        return nullptr;
    void* out = nullptr;
    if (hostObject->QueryInterface(AAX::IDs::IID_ObjectCreator, &out) != 0)
        return nullptr;
    if (out == nullptr && throwOnNull)
        throw ACF::kNullPointer;
    return static_cast<IACFObjectCreator*>(out);
}
} // namespace AAX::Proxy

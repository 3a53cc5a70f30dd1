#pragma once

/** The library's live effect-parameters objects, found by the interface pointer a host hands around.

    A GUI object receives the instance's effect-parameters interface from the host, and the host may answer
    with an object of its own (a proxy that forwards to the instance) or anything else: nothing about such a
    pointer may be read before it is known to be the plug-in's own object. Each effect-parameters object
    enters itself here when it is made and leaves when it goes, and a pointer is recognised by comparing it
    with those entries, never by looking into it. Any thread.
*/

#include "aax/AAX_IACFEffectParameters.h"

namespace Glidra::Adapter
{
class GlidraEffectParameters;

namespace InstanceRegistry
{
/** Enters a new object (its constructor) and removes a going one (its destructor). */
void add(GlidraEffectParameters& effect);
void remove(GlidraEffectParameters& effect);
/** The library's own object whose host-visible interface `candidate` is, or null when it is none of them. */
GlidraEffectParameters* find(const AAX_IACFEffectParameters* candidate);
} // namespace InstanceRegistry
} // namespace Glidra::Adapter

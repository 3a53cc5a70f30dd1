// Fuzzes setStateInformation: the bytes as a host block, and the bytes as XML text inside a valid block. A
// block past the size bound must leave the processor as it was.

#include "FuzzProcessor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto* p = &glidra::fuzz::freshProcessor();
    p->setStateInformation(data, (int)std::min(size, (size_t)std::numeric_limits<int>::max()));
    glidra::fuzz::checkBlockPastTheBoundChangedNothing(*p, size);
    glidra::fuzz::checkInvariants(*p);

    const auto block = glidra::fuzz::asHostBlock(data, size);
    if (block.getSize() > (size_t)InputLimits::maxStateBytes)
        p = &glidra::fuzz::freshProcessor();
    p->setStateInformation(block.getData(), (int)block.getSize());
    glidra::fuzz::checkReadWhenExpected(p->lastStateXml != nullptr);
    glidra::fuzz::checkBlockPastTheBoundChangedNothing(*p, block.getSize());
    glidra::fuzz::checkInvariants(*p);
    return 0;
}

/*
 * Dispatches a block by channel count, duplicating mono output into the second channel.
 */
#include "dsp/DspBase.h"

#include <algorithm>

void ModuleModel::process(float* channel0, float* channel1, int numSamples)
{
    switch (getNumChannels())
    {
    case 1:
        processMono(channel0, numSamples);
        // Skipped when no second buffer is given or the block is empty.
        if (channel1 != nullptr && numSamples > 0)
            std::copy(channel0, channel0 + numSamples, channel1);
        break;
    case 2:
        processStereo(channel0, channel1, numSamples);
        break;
    default:
        break;
    }
}

#pragma once

// The pitch shifter with its per-sample cores replaced by the plain ones it was first written with: an
// integer remainder for every ring index, the virtual per-sample filter and gain operations, an element-wise
// ring copy and a scalar best-lag search. Everything around the cores (set-up, parameters, fades, block
// processing) is the product's own, so a comparison with the product isolates what the optimised cores
// changed: they must give the same samples bit for bit.

#include "dsp/TimeVaryingPitchShifter.h"

class ReferencePitchShifter : public TimeVaryingPitchShifter
{
public:
    ReferencePitchShifter() = default;

    /** The product's block processing around the plain cores. */
    void processStereo(float* left, float* right, int numSamples) override;
    void processMono(float* samples, int numSamples) override;

    /** destination[i] = ring[(base + offset + i) mod ringLength], one remainder per sample. */
    static void plainCopyFromRing(float* destination, const float* ring, int offset, int count,
                                  int ringLength, int base) noexcept;
    /** The best-lag search as scalar loops: coarse pass, then full sums around the coarse winner. */
    static int plainFindBestLag(const float* reference, const float* region, int regionLength, int length,
                                int step) noexcept;

private:
    void plainShiftMono(float* samples, int numSamples);
    void plainShiftStereo(float* left, float* right, int numSamples);
};

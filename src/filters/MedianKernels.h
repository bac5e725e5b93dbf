// The weighted median of "Denoise" for many pixels at once, without a
// histogram.
//
// TCountData (HdrConv.h) adds each sample's weight to the bin of its value
// and takes the first bin at which the running total reaches half the
// grand total. Doing that per pixel costs a pass over every bin between the
// lowest and the highest touched, twice, and clearing them. Here each
// pixel's few samples are sorted by bin instead (samples of one bin keep
// their order) and walked once for the grand total and once for the half.
// The sums are the histogram's, operation for operation: a bin's total adds
// its samples' weights in sample order starting from 0, the grand total
// adds the bin totals in bin order, and the walk to half of it adds them
// again in bin order; the empty bins between would only add 0. So the
// result is the float TCountData::Median gives, for any weights, 0,
// infinite and NaN ones included.
//
// The vector path sorts the samples of eight pixels at once with a fixed
// network of compare-exchanges; processors without AVX2 sort each pixel by
// insertion. For code built with -ffp-contract=off: a fused multiply-add
// would change the final blend's bits.
#pragma once

#include "image/HdrImg.h"

#include <cstdint>

// The bin TCountData::AddWeight gives a value, as a float; NaN values are
// not counted and get NoBin.
inline constexpr float NoBin = 65535.0f;

inline float MedianBin(float value, uint16_t bins)
{
    if (!(value == value))
        return NoBin;
    const float v = value <= 0 ? 0.0f : (value >= 1 ? 1.0f : value);
    return float(RoundHalfEvenSmall(float(bins) * v));
}

// Samples per pixel at most.
inline constexpr int MaxMedianSamples = 32;

// For pixels p in [0, count), whose samples j = 0 .. samples - 1 (in the
// order a histogram would take them) have bins bins[j][p] and weights
// weights[j][p]: out[p] = base[p] + amount (median - base[p]), the median
// being bin / binCount, or base[p] when no sample is counted.
void WeightedMedians(const float *const *bins, const float *const *weights, int samples, const float *base,
                     float amount, uint16_t binCount, int count, float *out);

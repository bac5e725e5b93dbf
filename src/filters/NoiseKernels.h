// The sample weights of "Denoise" and the weighted means of "Fine
// denoise" on wide vectors, one pixel per lane.
//
// Each pixel gets exactly the single-precision operations of the scalar
// loop, samples in the same order; the range weight is RangeGauss
// (HdrConv.h) bit for bit, its exponential computed as RangeWeights.h
// describes. Without AVX2 there is no vector path.
#pragma once

// One sample of the window: for the pixel in lane p its luminance and
// chrominances are Y[p], Cb[p], Cr[p]; Fall is its distance weight.
struct TFineSample {
    const float *Y = nullptr;
    const float *Cb = nullptr;
    const float *Cr = nullptr;
    float Fall = 0;
};

// Pixels a call handles at a time (count is a multiple of it); 0 when the
// processor has no vector path.
int FineDenoiseLanes();

// For pixels p in [0, count), the guide gY[p], gCb[p], gCr[p] and every
// sample in order: a = RangeGauss(gY - Y, k) Fall, b = Tent2(gCb - Cb) Fall,
// c = Tent2(gCr - Cr) Fall summed into sums[0 .. 2][p], and a Y, b Cb,
// c Cr into sums[3 .. 5][p], each starting at 0.
void FineDenoiseSums(const TFineSample *samples, int sampleCount, int k, const float *gY, const float *gCb,
                     const float *gCr, int count, float *const *sums);

// The weights of one sample for count pixels of the "Denoise" median:
// out[0][p] = RangeGauss(values[0][p] - centres[0][p], k) fall, and
// out[c][p] = Tent2(values[c][p] - centres[c][p]) fall for the
// chrominances c = 1, 2. Plain scalar code without AVX2.
void MedianWeights(const float *const *values, const float *const *centres, int count, int k, float fall,
                   float *const *out);

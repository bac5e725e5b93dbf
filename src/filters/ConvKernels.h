// The inner loops of the convolution passes (HdrConv.h) on wide vectors.
//
// Every output pixel gets exactly the single-precision operations of the
// four-lane code, channel by channel: a sum starting at 0 that adds
// w[k] x value (a product, then a sum: never fused) in kernel order, then
// sum / divisor + offset clamped to 0..1 (NaN becomes 1). A wider vector
// only holds more pixels at a time, so every instruction set gives the same
// bits. The widest one the processor has is chosen at run time (AVX-512,
// AVX2, else the SSE2 every x86-64 has).
//
// Blue, green and red of out[i] take the result; alpha is copied from
// alpha[i], which may be out itself.
#pragma once

#include "image/HdrImg.h"

enum class TVectorSet { Sse2, Avx2, Avx512 };

// The widest set the kernels use: the processor's, or less after
// LimitVectorSet (for tests and benchmarks; not while work runs).
TVectorSet VectorSet();
void LimitVectorSet(TVectorSet set);

// One run of taps: weights W[0 .. Count).
struct TTaps {
    const float *W = nullptr;
    int Count = 0;
};

// out[i] from sum_k W[k] x src[i + k], for i in [0, n).
void TapsAlongRow(const TPixelHdr *src, TTaps taps, int n, float divisor, float offset, const TPixelHdr *alpha,
                  TPixelHdr *out);

// out[i] from sum_k W[k] x rows[k][i], for i in [0, n).
void TapsDownRows(const TPixelHdr *const *rows, TTaps taps, int n, float divisor, float offset, const TPixelHdr *alpha,
                  TPixelHdr *out);

// All four channels of out[i] from sum_k W[k] x rows[k][i], for i in
// [0, n): the sum over divisor clamped to 0..1, or the raw sum when divisor
// is 0 (no offset).
void WeighDownRows(const TPixelHdr *const *rows, TTaps taps, int n, float divisor, TPixelHdr *out);

// Taps of a resampled row, tap-major: tap k of output i is the weight
// W[k * n + i] on source pixel X[k * n + i]. Outputs with fewer than Count
// taps are padded with weight 0 on any valid pixel; a padded tap adds
// nothing, even where that pixel is infinite or NaN.
struct TGatherTaps {
    const float *W = nullptr;
    const int32_t *X = nullptr;
    const float *Divisor = nullptr; // per output, non-zero
    int Count = 0;
};

// All four channels of out[i] from sum_k W x src[X] in tap order, over
// Divisor[i], clamped to 0..1, for i in [0, n) (n the table's width).
void GatherAlongRow(const TPixelHdr *src, const TGatherTaps &taps, int n, TPixelHdr *out);

// out[i] from the sum over j = 0 .. rowCount - 1 of sum_k taps[j].W[k] x
// rows[j][i + k], for i in [0, n): a two-dimensional kernel whose row j
// starts at column rows[j].
void TapsOverRows(const TPixelHdr *const *rows, const TTaps *taps, int rowCount, int n, float divisor, float offset,
                  const TPixelHdr *alpha, TPixelHdr *out);

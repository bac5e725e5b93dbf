// PowerPositive over the colour channels of a run of pixels, the same bits
// as the scalar formula (then capped as each function below says) at a
// fraction of its cost.
//
// PowerPositive(x, e) is float(exp(log(double(x)) * double(e))): two calls
// of the C library per value. Here the same double expression is
// approximated with polynomials, eight lanes at a time on AVX-512 and four
// elsewhere, to within a bound far below a float's spacing, and the float
// nearest to it is taken only when every double inside the bound rounds to
// that same float; the library result lies inside the bound, so it rounds
// there too. The few values too close to the middle between two floats, and
// the ones outside the polynomials' range (zero and subnormal inputs,
// infinities, NaN, powers beyond the double range), take the scalar formula
// itself. Runs on the widest vectors the processor has (VectorSet(),
// filters/ConvKernels.h: AVX-512, AVX2 with fused multiply-add, else SSE2);
// every set gives the formula's bits.
#pragma once

#include "image/HdrImg.h"

// For each pixel: Blue := PowerPositive(Blue, eB), Green := PowerPositive(
// Green, eG), Red := PowerPositive(Red, eR), each capped at the largest
// float (an exponent above 1 lifts the largest values, and any positive one
// infinity, to infinity; NaN passes through); alpha stays.
void PowerPositiveRGB(TPixelHdr *pixels, int count, float eB, float eG, float eR);

// For each pixel and colour value v: v := min(PowerPositive(k (v + shift),
// e), 1), NaN passing through; with shift 0 the sum is left out (v itself
// is exposed). e must be positive: every exposed value >= 1 then gives 1
// without a power. Alpha stays.
void CappedPowerRGB(TPixelHdr *pixels, int count, float shift, float k, float e);

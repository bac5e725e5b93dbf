// Resampling: the separable resizer with nine filters, the sampler-based
// stretch and the size rules of the resize and fit commands.
//
// The resizer runs two passes (rows, then columns) over precomputed
// contributor lists: each output column or row lists its source pixels with
// integer weights (kernel weight x 1000, rounded half to even), mirrored at
// the borders. An output value is the weighted sum over the weight sum,
// clamped to 0..1, alpha included.
//
// Filters are TInterpolation values: nearest (box), bilinear, Hermite,
// bell, bicubic, spline, Lagrange, Mitchell, Lanczos; the sampler
// THdrManager uses the same kernels. Sizes outside 1..65535 are refused
// (false, with the reason in LastError) before anything changes; when
// memory runs out the functions fail and a destination may have been
// cleared already.
#pragma once

#include "image/HdrImg.h"

#include <cstdint>
#include <vector>

struct TContributor {
    int16_t Weight; // kernel weight x 1000
    uint16_t Pixel; // source index
};
static_assert(sizeof(TContributor) == 4);

using TContributors = std::vector<TContributor>;

struct TContributorEntry {
    int32_t Count = 0;
    int32_t WeightSum = 0;
    TContributors Contributors;
};

using TContributorList = std::vector<TContributorEntry>;

using TResizeKernel = float (*)(float);

inline constexpr float MaxResizeSupport = 16;

// Kernel of a filter (nullptr for ipAutomatic or a value outside the nine)
// and its default support.
TResizeKernel ResizeKernel(TInterpolation filter);
float ResizeSupport(TInterpolation filter);

// Scale between a new size a and an old size b that maps the first and last
// pixel centres onto each other (the plain ratio when either is 1).
float ScaleOf(int a, int b);
// Spline when enlarging more than twice in either direction, else Lanczos.
TInterpolation AutoFilter(int newWidth, int newHeight, int oldWidth, int oldHeight);
// Scales width and height into maxWidth x maxHeight keeping their ratio;
// with onlyShrink a size that already fits stays.
void FitSize(int &width, int &height, int maxWidth, int maxHeight, bool onlyShrink);

// Contributors of each of the newSize output positions over oldSize source
// positions.
TContributorList BuildContributors(int newSize, int oldSize, TResizeKernel kernel, float support);

// Fills the (already sized) destination from the source. A support of 0
// takes the kernel's default (3 for a kernel that is not one of the nine);
// supports are limited to MaxResizeSupport.
bool Resample(const THdrImage &source, THdrImage &destination, TResizeKernel kernel, float support);
// Resizes into width x height with a filter (ipAutomatic: AutoFilter) and
// a support (0: the filter's default). An unchanged size copies the source.
bool ResizeTo(const THdrImage &source, THdrImage &destination, int width, int height, TInterpolation filter,
              float support);
bool ResizeInPlace(THdrImage &image, int width, int height, TInterpolation filter, float support);

// Stretches the whole source over width x height: mode 0 picks the nearest
// rows and columns, modes 1..9 sample through THdrManager with that filter.
bool StretchTo(const THdrImage &source, THdrImage &destination, int width, int height, int mode);

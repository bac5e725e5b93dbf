// Convolution engine under every neighbourhood filter: kernels, the rolling
// store of unfiltered rows, the weighted histogram of the median denoiser
// and four in-place passes over a processing rectangle.
//
// Rules shared by every pass:
// - The rectangle is clipped to the image first; an empty image, an empty
//   intersection or a kernel that does not fit the pass changes nothing and
//   reports nothing.
// - Only blue, green and red are computed; alpha is left exactly as it was.
// - Each result is ClampUnit(sum / Divisor + Offset), so values above 1 leave
//   every pass as 1. Sums are single precision over the kernel entries in
//   index order; zero entries before the first and after the last non-zero
//   entry of a kernel row (the corners outside a disc) are skipped.
// - A neighbour outside the rectangle is replaced by the nearest one inside
//   it: edges replicate at the rectangle's sides, never at the image's, so a
//   filter on a selection's bounding box never sees the pixels around it.
// - Passes work in place, in bands of rows on every core (BandWindow.h):
//   each output row is computed from the unfiltered rows around it, so the
//   result is the same at any thread count. Besides a few rows of scratch
//   per thread, the passes with a vertical reach keep the rows beside the
//   seams between bands, at most a quarter of the rectangle.
// - Progress: BeginProgress with the number of rows, reported as bands of
//   rows end; EndProgress.
#pragma once

#include "image/HdrImg.h"
#include "image/Rects.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

using TMatrixValues = std::vector<float>;
using TSingleArray = std::vector<float>;

// Weights of a kernel, row by row: entry (x, y) is Values[Width * y + x].
class TFilterMatrix {
public:
    // All weights 0, Divisor 1, Offset 0. Sizes beyond 0..65535 throw
    // std::length_error.
    TFilterMatrix(int width, int height);

    TMatrixValues Values;
    uint16_t Width = 0;
    uint16_t Height = 0;
    float Divisor = 1;
    float Offset = 0;

    float GetValue(int x, int y) const { return Values[size_t(Width) * y + x]; }
    void SetValue(int x, int y, float value) { Values[size_t(Width) * y + x] = value; }
    float Sum() const;
    int RadiusX() const { return (Width - 1) / 2; }
    int RadiusY() const { return (Height - 1) / 2; }
};

// Shared by the blur kernels and the local tone mapping.
inline constexpr float KernelExponent = 1.69f;
// Largest radius a kernel builder accepts (2 r + 1 columns fit 16 bits).
inline constexpr int MaxKernelRadius = 32767;

// Kernel builders. Each makes a 2 ceil(rx) + 1 by 2 ceil(ry) + 1 kernel (a
// one-row kernel for ry = 0), weighs every entry at distance d <= R =
// max(ceil(rx), ceil(ry)) from the centre by the builder's weight of R - d,
// leaves the corners beyond R at 0, applies the centre rule and sets Divisor
// to the sum of all entries. Negative radii count as 0; a NaN radius or one
// beyond MaxKernelRadius throws std::length_error.
//
//   BoxKernel      1 everywhere (no disc)       no centre rule
//   SoftenKernel   exponent^(R - d)             centre x centreFactor
//   GaussKernel    (R - d)^exponent + 1         centre x centreFactor
//   SharpenKernel  -((R - d)^exponent + 1)      centre := -(S + 1) x centreFactor,
//                                               S = sum of all entries before
TFilterMatrix BoxKernel(float rx, float ry);
TFilterMatrix SoftenKernel(float rx, float ry, float exponent, float centreFactor);
TFilterMatrix GaussKernel(float rx, float ry, float exponent, float centreFactor);
TFilterMatrix SharpenKernel(float rx, float ry, float exponent, float centreFactor);
// True when r is a radius the builders accept (finite, ceil(r) <= MaxKernelRadius).
bool IsValidKernelRadius(float r);

// Unfiltered copies of the last rows of a pass. After Push of row y with
// Count = R + 1, Row(k) holds row y - R + k, rows above the rectangle's top
// standing in as copies of the top row; Row(R) is the row being written.
class TBufferList {
public:
    // rowSize in bytes: the rectangle's width x 16.
    explicit TBufferList(int rowSize);

    // count buffers, 1..count-1 holding copies of firstRow; buffer 0 is
    // overwritten by the first Push before anything reads it.
    void Init(const TPixelHdr *firstRow, int count);
    // Recycles the oldest buffer as the newest, holding a copy of row.
    void Push(const TPixelHdr *row);
    TPixelHdr *Row(int index) const { return FRows[(FStart + index) % FRows.size()].get(); }
    int Count() const { return int(FRows.size()); }
    int RowSize() const { return FRowSize; }

private:
    std::vector<std::unique_ptr<TPixelHdr[]>> FRows;
    size_t FStart = 0;
    int FRowSize;
};

// Weighted histogram over 0..1 in Bins + 1 bins.
struct TCountData {
    uint16_t Low = 65535; // lowest bin touched since the last reset
    uint16_t High = 0;    // highest bin touched since the last reset
    uint16_t Bins = 255;
    TSingleArray Counts;

    // Bins + 1 zero entries, nothing touched.
    void Setup(uint16_t bins);
    // Clears only the touched span Low..High.
    void Reset();
    // Adds range(difference) x Tent2(distance) to the bin of value, range
    // being RangeGauss with detail constant k or Tent2.
    void Add(float value, float difference, float distance, bool rangeIsGauss, int k);
    // Adds a ready weight to the bin round(Bins x value), ties to even.
    // Values below 0 or above 1 go to the first or last bin; a NaN value is
    // not counted.
    void AddWeight(float value, float weight)
    {
        if (!(value == value))
            return;
        const float v = value <= 0 ? 0.0f : (value >= 1 ? 1.0f : value);
        const int b = RoundHalfEvenSmall(float(Bins) * v);
        if (b < Low)
            Low = uint16_t(b);
        if (b > High)
            High = uint16_t(b);
        Counts[size_t(b)] += weight;
    }
    bool IsEmpty() const { return Low > High; }
    // First bin at which the running weight reaches half the total, as
    // bin / Bins; 0 when nothing was added since the last reset.
    float Median() const;
};

inline float Tent2(float x)
{
    if (x < 0)
        return (1 + x) * (1 + x);
    return (1 - x) * (1 - x);
}

// exp(-k x x) with the product in single precision and the exponential in
// double; 1 for x = 0.
inline float RangeGauss(float x, int k)
{
    if (x == 0)
        return 1;
    const float a = -float(k) * x * x;
    // Below this the single-precision result is 0 anyway.
    if (a < -104.0f)
        return 0;
    return float(std::exp(double(a)));
}

// The passes. Rows and columns take a one-row kernel (Height 1); Convolve
// takes any kernel; ConvolveCross a one-row kernel applied once along the
// row and once down the column of each pixel, the two halves summed and
// divided by 2 x Divisor, then stores ClampUnit(combine(unfiltered,
// blurred)) per channel.
void ConvolveRows(THdrImage &image, const TFilterMatrix &kernel, TRect rect);
void ConvolveColumns(THdrImage &image, const TFilterMatrix &kernel, TRect rect);
// ConvolveRows and then ConvolveColumns, in one pass over the image.
void ConvolveSeparable(THdrImage &image, const TFilterMatrix &kernel, TRect rect);
void Convolve(THdrImage &image, const TFilterMatrix &kernel, TRect rect);
using TCombineFunc = std::function<float(float unfiltered, float blurred)>;
void ConvolveCross(THdrImage &image, const TFilterMatrix &kernel, TRect rect, const TCombineFunc &combine);

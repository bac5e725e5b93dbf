#include "filters/HdrRotate.h"

#include "filters/PixelLanes.h"
#include "image/HdrOps.h"
#include "image/HdrProgress.h"
#include "image/LastError.h"
#include "image/RowEngine.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

namespace {

struct TTurn {
    float Cos, Sin;
};

// Cosine and sine of the negated angle, computed in double precision.
TTurn TurnOf(float angle)
{
    const double a = -double(angle) * std::numbers::pi / 180.0;
    return {float(std::cos(a)), float(std::sin(a))};
}

// Positions this far out are outside any image; below it, adding 1.5 x 2^23
// rounds to the nearest integer, ties to even, like nearbyint.
constexpr float FarOutside = 4194304.0f;

inline int RoundPosition(float v)
{
    const float magic = 12582912.0f;
    return int((v + magic) - magic);
}

constexpr int RotateBandRows = 16;
// A band goes across in tiles of this many columns: the source pixels that
// one tile reads stay in the cache for all rows of the band, where a whole
// row's would be gone by the next row.
constexpr int RotateTileColumns = 64;

// Positions whose taps all lie on the image, sampled together.
constexpr int Batch = 4;
struct TInsideBatch {
    int Count = 0;
    int Column[Batch], C[Batch], D[Batch];
    float X[Batch], Y[Batch];
};

// THdrManager::Sample with a kernel filter for each position of a batch:
// the same products, added in the same order, with the column weights
// computed once instead of once for every tap row. The positions' sums are
// independent chains, interleaved so that the adder never waits.
template <float (*Kernel)(float), int r> void SampleInside(const THdrImage &source, TInsideBatch &b, TPixelHdr *out)
{
    float kx[Batch][2 * r], wy[Batch][2 * r];
    const TPixelHdr *rows[Batch][2 * r];
    for (int m = 0; m < b.Count; ++m)
        for (int k = 0; k < 2 * r; ++k) {
            kx[m][k] = Kernel(b.X[m] - float(b.C[m] - r + 1 + k));
            wy[m][k] = Kernel(b.Y[m] - float(b.D[m] - r + 1 + k));
            rows[m][k] = source.Row(b.D[m] - r + 1 + k) + (b.C[m] - r + 1);
        }
    if (b.Count == Batch) {
        TPixelLanes acc[Batch] = {};
        for (int i = 0; i < 2 * r; ++i)
            for (int k = 0; k < 2 * r; ++k)
                for (int m = 0; m < Batch; ++m)
                    acc[m] += SplatLanes(kx[m][k] * wy[m][i]) * LoadLanes(rows[m][i][k]);
        for (int m = 0; m < Batch; ++m)
            StoreLanes(out[b.Column[m]], ClampUnitLanes(acc[m]));
    } else {
        for (int m = 0; m < b.Count; ++m) {
            TPixelLanes acc = SplatLanes(0);
            for (int i = 0; i < 2 * r; ++i)
                for (int k = 0; k < 2 * r; ++k)
                    acc += SplatLanes(kx[m][k] * wy[m][i]) * LoadLanes(rows[m][i][k]);
            StoreLanes(out[b.Column[m]], ClampUnitLanes(acc));
        }
    }
    b.Count = 0;
}

using TSampleInside = void (*)(const THdrImage &, TInsideBatch &, TPixelHdr *);

// The sampler's kernel filters 2..9 with their radii, called directly.
TSampleInside InsideSampler(int filter)
{
    switch (filter) {
    case 2: return SampleInside<KernelBilinear, 1>;
    case 3: return SampleInside<KernelHermite, 1>;
    case 4: return SampleInside<KernelBell, 2>;
    case 5: return SampleInside<KernelBicubic, 2>;
    case 6: return SampleInside<KernelBSpline, 2>;
    case 7: return SampleInside<KernelLagrange, 2>;
    case 8: return SampleInside<KernelMitchell, 2>;
    case 9: return SampleInside<KernelLanczos, 3>;
    default: return nullptr;
    }
}

// floor(v) for |v| < FarOutside, without a library call.
inline int FloorPosition(float v)
{
    const int i = int(v);
    return float(i) > v ? i - 1 : i;
}

} // namespace

bool RotatedSize(int width, int height, float angle, bool adjustSize, const TPixelHdr &background, int &newWidth,
                 int &newHeight)
{
    if (!std::isfinite(angle))
        return false;
    newWidth = width;
    newHeight = height;
    if (adjustSize && !SamePixel(background, NoColor) && angle != 0) {
        const TTurn t = TurnOf(angle);
        const float w = float(width), h = float(height);
        newWidth = int(std::ceil(std::fabs(h * t.Sin) + std::fabs(w * t.Cos)));
        newHeight = int(std::ceil(std::fabs(w * t.Sin) + std::fabs(h * t.Cos)));
    }
    return true;
}

bool RotateTo(const THdrImage &source, THdrImage &destination, float angle, bool adjustSize,
              const TPixelHdr &background, TInterpolation filter)
{
    if (source.IsEmpty())
        return true;
    if (!std::isfinite(angle))
        return Fail("The angle is not a number.");
    if (&source == &destination)
        return RotateInPlace(destination, angle, adjustSize, background, filter);
    try {
        if (angle == 0) {
            destination.Assign(&source);
            return true;
        }
        const int w = source.Width(), h = source.Height();
        int nw = 0, nh = 0;
        RotatedSize(w, h, angle, adjustSize, background, nw, nh);
        if (!IsValidImageSize(nw, nh))
            return Fail(SizeOutOfRange);
        const TTurn t = TurnOf(angle);
        const bool keepSource = SamePixel(background, NoColor);

        TProgressScope progress(nh);
        // Every pixel is written below: a new raster is not zeroed first.
        const bool fresh = nw != destination.Width() || nh != destination.Height();
        destination.SetSizeForOverwrite(nw, nh);
        const float cx = float(w - 1) * 0.5f, cy = float(h - 1) * 0.5f;
        const float ncx = float(nw - 1) * 0.5f, ncy = float(nh - 1) * 0.5f;
        THdrManager sampler(source, source.BoundsRect());
        if (!keepSource)
            sampler.Background = background;
        const int mode = SamplerFilter(filter);
        sampler.SetFilter(mode);
        // Filters 2..9 are kernels; the sampler reads 1 as the nearest
        // pixel.
        const bool kernel = mode >= 2 && mode <= 9;
        const int r = kernel ? sampler.Radius() : 0;
        const TSampleInside inside = kernel ? InsideSampler(mode) : nullptr;
        const bool direct = inside != nullptr;
        // A position whose taps all miss the source takes the background
        // itself rather than the background times the kernel's weight sum,
        // which is 1 only within rounding (Lanczos: within 1e-3); kernels
        // still clamp it.
        const auto uncovered = [&](int i, int j) {
            const TPixelHdr b = keepSource ? source.Pixel(i, j) : background;
            return kernel ? TPixelHdr{ClampUnit(b.Blue), ClampUnit(b.Green), ClampUnit(b.Red), ClampUnit(b.Alpha)} : b;
        };
        // Destination rows are independent; a band changes its own copy of
        // the sampler's background.
        RunBandsOverwriting(destination, RotateBandRows, fresh, [&](const TBand &band) {
            THdrManager own = sampler;
            TInsideBatch batch;
            for (int x0 = 0; x0 < nw; x0 += RotateTileColumns) {
                const int x1 = std::min(nw, x0 + RotateTileColumns);
                for (int j = band.Begin; j < band.End; ++j) {
                    TPixelHdr *out = destination.Row(j);
                    const float dy = float(j) - ncy;
                    for (int i = x0; i < x1; ++i) {
                        const float dx = float(i) - ncx;
                        const float x = dx * t.Cos - dy * t.Sin + cx;
                        const float y = dy * t.Cos + dx * t.Sin + cy;
                        if (!(std::fabs(x) < FarOutside && std::fabs(y) < FarOutside)) {
                            out[i] = uncovered(i, j);
                        } else if (!kernel) {
                            const int px = RoundPosition(x), py = RoundPosition(y);
                            out[i] = px >= 0 && px < w && py >= 0 && py < h ? source.Pixel(px, py) : uncovered(i, j);
                        } else {
                            const int c = FloorPosition(x), d = FloorPosition(y);
                            if (direct && c - r + 1 >= 0 && c + r < w && d - r + 1 >= 0 && d + r < h) {
                                const int m = batch.Count++;
                                batch.Column[m] = i;
                                batch.C[m] = c;
                                batch.D[m] = d;
                                batch.X[m] = x;
                                batch.Y[m] = y;
                                if (batch.Count == Batch)
                                    inside(source, batch, out);
                            } else if (c + r < 0 || c - r + 1 >= w || d + r < 0 || d - r + 1 >= h) {
                                out[i] = uncovered(i, j);
                            } else {
                                if (keepSource)
                                    own.Background = source.Pixel(i, j);
                                out[i] = own.Sample(x, y);
                            }
                        }
                    }
                    if (batch.Count > 0)
                        inside(source, batch, out);
                }
            }
        });
    } catch (const std::bad_alloc &) {
        return Fail(NotEnoughMemory);
    }
    return true;
}

bool RotateInPlace(THdrImage &image, float angle, bool adjustSize, const TPixelHdr &background, TInterpolation filter)
{
    if (angle == 0 || image.IsEmpty())
        return true;
    THdrImage temp;
    if (!RotateTo(image, temp, angle, adjustSize, background, filter))
        return false;
    image.Exchange(&temp);
    return true;
}

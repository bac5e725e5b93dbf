#include "filters/HdrResize.h"

#include "filters/ConvKernels.h"
#include "filters/PixelLanes.h"
#include "image/HdrOps.h"
#include "image/HdrProgress.h"
#include "image/LastError.h"
#include "image/RowEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>

namespace {

float KernelBox(float x)
{
    return x > -0.5f && x <= 0.5f ? 1.0f : 0.0f;
}

// The resizer's table writes these two in another expression order than
// the sampler's; at single precision that order decides the last bit.
float ResizeBicubic(float x)
{
    x = std::fabs(x);
    if (x < 1)
        return x * x * x - 2 * x * x + 1;
    if (x < 2)
        return -(x - 2) * (x - 2) * (x - 1);
    return 0;
}

float ResizeMitchell(float x)
{
    x = std::fabs(x);
    if (x < 1)
        return 7 * x * x * x / 6 - 2 * x * x + 8.0f / 9.0f;
    if (x < 2)
        return -7 * x * x * x / 18 + 2 * x * x - 10 * x / 3 + 16.0f / 9.0f;
    return 0;
}

struct TFilterInfo {
    TResizeKernel Kernel;
    float Support;
};

constexpr TFilterInfo Filters[InterpolationCount] = {
    {KernelBox, 0.5f},     {KernelBilinear, 1.0f}, {KernelHermite, 1.0f},  {KernelBell, 1.5f},    {ResizeBicubic, 2.0f},
    {KernelBSpline, 2.0f}, {KernelLagrange, 2.0f}, {ResizeMitchell, 2.0f}, {KernelLanczos, 3.0f},
};

float EffectiveSupport(TResizeKernel kernel, float support)
{
    if (!(support > 0)) {
        support = 3;
        for (const TFilterInfo &f : Filters)
            if (f.Kernel == kernel)
                support = f.Support;
    }
    return std::min(support, MaxResizeSupport);
}

// Source index j reflected at the borders (-1 reads 1, size reads size - 1);
// indices that one reflection cannot bring inside (kernels wider than a
// tiny source) are held at the edge.
int MirrorIndex(int j, int size)
{
    if (j < 0)
        j = -j;
    if (j >= size)
        j = 2 * size - j - 1;
    return std::clamp(j, 0, size - 1);
}

TContributorList ContributorsOf(int newSize, int oldSize, TResizeKernel kernel, float support)
{
    TContributorList list(size_t(std::max(newSize, 0)));
    if (oldSize <= 0 || !kernel)
        return list;
    const float scale = ScaleOf(newSize, oldSize);
    const bool down = scale < 1;
    const float width = down ? support / scale : support;
    for (int i = 0; i < newSize; ++i) {
        TContributorEntry &entry = list[size_t(i)];
        const float centre = float(i) / scale;
        const int first = int(std::floor(centre - width));
        const int last = int(std::ceil(centre + width));
        entry.Contributors.reserve(size_t(last - first + 1));
        for (int j = first; j <= last; ++j) {
            const float k = down ? kernel((centre - float(j)) * scale) * scale : kernel(centre - float(j));
            const float weight = std::clamp(std::nearbyint(k * 1000.0f), -32768.0f, 32767.0f);
            if (!(std::fabs(weight) > 0))
                continue; // zero weights add nothing; a NaN weight is dropped as well
            entry.Contributors.push_back({int16_t(weight), uint16_t(MirrorIndex(j, oldSize))});
            entry.WeightSum += int32_t(weight);
        }
        entry.Count = int32_t(entry.Contributors.size());
    }
    return list;
}

constexpr int ResampleBandRows = 64;

// One output of a contributor list over a line: the weighted sum over the
// weight sum, clamped; the raw sum when the weights cancel out, opaque
// black without contributors.
TPixelHdr ResampleOne(const TPixelHdr *in, const TContributorEntry &entry)
{
    if (entry.Count == 0)
        return BlackPixel;
    TPixelLanes acc = SplatLanes(0);
    for (const TContributor &c : entry.Contributors) {
        const float w = c.Weight;
        acc += SplatLanes(w) * LoadLanes(in[c.Pixel]);
    }
    if (entry.WeightSum != 0)
        acc = ClampUnitLanes(acc / SplatLanes(float(entry.WeightSum)));
    TPixelHdr out;
    StoreLanes(out, acc);
    return out;
}

// The column contributors as the table GatherAlongRow takes, made once for
// every row. The outputs without contributors or whose weights cancel out
// do not fit its division; they are redone one by one.
class TRowTaps {
public:
    explicit TRowTaps(const TContributorList &columns) : Columns(columns), Width(columns.size())
    {
        for (const TContributorEntry &e : columns)
            Count = std::max(Count, size_t(e.Count));
        W.assign(Count * Width, 0);
        X.assign(Count * Width, 0);
        Divisor.assign(Width, 1);
        for (size_t i = 0; i < Width; ++i) {
            const TContributorEntry &e = columns[i];
            for (size_t k = 0; k < size_t(e.Count); ++k) {
                W[k * Width + i] = e.Contributors[k].Weight;
                X[k * Width + i] = e.Contributors[k].Pixel;
            }
            if (e.WeightSum == 0)
                Special.push_back(i);
            else
                Divisor[i] = float(e.WeightSum);
        }
    }

    void Resample(const TPixelHdr *in, TPixelHdr *out) const
    {
        GatherAlongRow(in, {W.data(), X.data(), Divisor.data(), int(Count)}, int(Width), out);
        for (size_t i : Special)
            out[i] = ResampleOne(in, Columns[i]);
    }

private:
    const TContributorList &Columns;
    size_t Width, Count = 0;
    std::vector<float> W;
    std::vector<int32_t> X;
    std::vector<float> Divisor;
    std::vector<size_t> Special;
};

// Results of the row pass, kept only for the source rows that the column
// pass still needs: row p lives in slot p mod Slots, and Slots covers the
// widest span of rows one output row reads, so the rows of one output row
// never share a slot. Output rows move down the image, so each source row
// is computed once; only the mirrored rows at the edges come back.
class TRowCache {
public:
    TRowCache(const THdrImage &source, const TRowTaps &taps, int width, int slots)
        : Source(source), Taps(taps), Width(width), Slots(slots)
    {
        Lines.resize(size_t(Slots) * size_t(Width));
        Tags.assign(size_t(Slots), -1);
    }

    // The widest span of source rows one output row reads.
    static int SlotsFor(const TContributorList &rows)
    {
        int slots = 1;
        for (const TContributorEntry &e : rows) {
            if (e.Count == 0)
                continue;
            int lo = e.Contributors[0].Pixel, hi = lo;
            for (const TContributor &c : e.Contributors) {
                lo = std::min<int>(lo, c.Pixel);
                hi = std::max<int>(hi, c.Pixel);
            }
            slots = std::max(slots, hi - lo + 1);
        }
        return slots;
    }

    // Forgets every row, so that a band computes its own.
    void Reset() { std::fill(Tags.begin(), Tags.end(), -1); }

    // Makes every row of the entry available.
    void Fetch(const TContributorEntry &entry)
    {
        for (const TContributor &c : entry.Contributors) {
            const size_t slot = c.Pixel % size_t(Slots);
            if (Tags[slot] != c.Pixel) {
                Taps.Resample(Source.Row(c.Pixel), Line(c.Pixel));
                Tags[slot] = c.Pixel;
            }
        }
    }

    const TPixelHdr *Row(int pixel) const { return Lines.data() + (size_t(pixel) % size_t(Slots)) * size_t(Width); }

private:
    TPixelHdr *Line(int pixel) { return Lines.data() + (size_t(pixel) % size_t(Slots)) * size_t(Width); }

    const THdrImage &Source;
    const TRowTaps &Taps;
    int Width;
    int Slots;
    std::vector<TPixelHdr> Lines;
    std::vector<int> Tags;
};

// One output row of the column pass: each pixel adds its contributing rows
// in order, as walking its column would.
void ResampleColumns(const TRowCache &cache, const TContributorEntry &entry, TPixelHdr *out, int width,
                     std::vector<const TPixelHdr *> &rows, std::vector<float> &weights)
{
    if (entry.Count == 0) {
        std::fill(out, out + width, BlackPixel);
        return;
    }
    rows.resize(size_t(entry.Count));
    weights.resize(size_t(entry.Count));
    for (int k = 0; k < entry.Count; ++k) {
        rows[size_t(k)] = cache.Row(entry.Contributors[size_t(k)].Pixel);
        weights[size_t(k)] = entry.Contributors[size_t(k)].Weight;
    }
    WeighDownRows(rows.data(), {weights.data(), entry.Count}, width, float(entry.WeightSum), out);
}

// Resample; with clearSkipped the rows of bands skipped after a stop
// request or lost to an exception are zeroed (transparent black, as in a
// new image), since the destination was not cleared before.
bool ResampleRows(const THdrImage &source, THdrImage &destination, TResizeKernel kernel, float support,
                  bool clearSkipped)
{
    support = EffectiveSupport(kernel, support);
    const int w = source.Width(), h = source.Height();
    const int nw = destination.Width(), nh = destination.Height();
    const TContributorList columns = ContributorsOf(nw, w, kernel, support);
    const TContributorList rows = ContributorsOf(nh, h, kernel, support);
    const TRowTaps taps(columns);
    const int slots = TRowCache::SlotsFor(rows);
    // Bands of output rows, each with its own cache of resampled source
    // rows: a band recomputes the few rows it shares with the one above, so
    // a band spans some 16 times as many source rows as one output row
    // reads, while a small image still gets some 16 bands.
    const int bandRows =
        std::max(ResampleBandRows, std::min(int(std::min<int64_t>(int64_t(16) * slots * nh / h, nh)), nh / 16));
    struct TScratch {
        std::optional<TRowCache> Cache;
        std::vector<const TPixelHdr *> Rows;
        std::vector<float> Weights;
    };
    TPerSlot<TScratch> scratch;
    TProgressScope progress(nh);
    RunBandsOverwriting(destination, bandRows, clearSkipped, [&](const TBand &band) {
        TScratch &t = scratch[band.Slot];
        if (!t.Cache)
            t.Cache.emplace(source, taps, nw, slots);
        t.Cache->Reset();
        for (int y = band.Begin; y < band.End; ++y) {
            const TContributorEntry &entry = rows[size_t(y)];
            t.Cache->Fetch(entry);
            ResampleColumns(*t.Cache, entry, destination.Row(y), nw, t.Rows, t.Weights);
        }
    });
    return true;
}

} // namespace

TResizeKernel ResizeKernel(TInterpolation filter)
{
    return filter >= ipNearest && filter <= ipLanczos ? Filters[filter].Kernel : nullptr;
}

float ResizeSupport(TInterpolation filter)
{
    return filter >= ipNearest && filter <= ipLanczos ? Filters[filter].Support : 0;
}

float ScaleOf(int a, int b)
{
    if (a == 1 || b == 1)
        return float(a) / float(b);
    return float(a - 1) / float(b - 1);
}

TInterpolation AutoFilter(int newWidth, int newHeight, int oldWidth, int oldHeight)
{
    if (oldWidth <= 0 || oldHeight <= 0)
        return ipLanczos;
    if (double(newWidth) / oldWidth > 2 || double(newHeight) / oldHeight > 2)
        return ipSpline;
    return ipLanczos;
}

void FitSize(int &width, int &height, int maxWidth, int maxHeight, bool onlyShrink)
{
    if (width <= 0 || height <= 0 || maxWidth <= 0 || maxHeight <= 0)
        return;
    const double g = std::max(double(width) / maxWidth, double(height) / maxHeight);
    if (g <= 1 && onlyShrink)
        return;
    width = std::clamp(RoundEven(width / g), 1, maxWidth);
    height = std::clamp(RoundEven(height / g), 1, maxHeight);
}

TContributorList BuildContributors(int newSize, int oldSize, TResizeKernel kernel, float support)
{
    return ContributorsOf(newSize, oldSize, kernel, EffectiveSupport(kernel, support));
}

bool Resample(const THdrImage &source, THdrImage &destination, TResizeKernel kernel, float support)
{
    if (source.IsEmpty() || destination.IsEmpty() || !kernel)
        return true;
    try {
        if (&source == &destination) {
            THdrImage copy;
            copy.Assign(&source);
            return Resample(copy, destination, kernel, support);
        }
        return ResampleRows(source, destination, kernel, support, false);
    } catch (const std::bad_alloc &) {
        return Fail(NotEnoughMemory);
    }
}

bool ResizeTo(const THdrImage &source, THdrImage &destination, int width, int height, TInterpolation filter,
              float support)
{
    if (source.IsEmpty() || width == 0 || height == 0)
        return true;
    if (!IsValidImageSize(width, height))
        return Fail(SizeOutOfRange);
    if (filter == ipAutomatic)
        filter = AutoFilter(width, height, source.Width(), source.Height());
    if (!ResizeKernel(filter))
        return Fail("unknown interpolation filter");
    if (&source == &destination)
        return ResizeInPlace(destination, width, height, filter, support);
    try {
        if (width == source.Width() && height == source.Height()) {
            destination.Assign(&source);
            return true;
        }
        // Every pixel is written: a new raster is not zeroed first.
        const bool fresh = width != destination.Width() || height != destination.Height();
        destination.SetSizeForOverwrite(width, height);
        return ResampleRows(source, destination, ResizeKernel(filter), support, fresh);
    } catch (const std::bad_alloc &) {
        return Fail(NotEnoughMemory);
    }
}

bool ResizeInPlace(THdrImage &image, int width, int height, TInterpolation filter, float support)
{
    if (image.IsEmpty() || width == 0 || height == 0 || (width == image.Width() && height == image.Height()))
        return true;
    THdrImage temp;
    if (!ResizeTo(image, temp, width, height, filter, support))
        return false;
    image.Exchange(&temp);
    return true;
}

bool StretchTo(const THdrImage &source, THdrImage &destination, int width, int height, int mode)
{
    if (source.IsEmpty() || width == 0 || height == 0)
        return true;
    if (!IsValidImageSize(width, height))
        return Fail(SizeOutOfRange);
    if (&source == &destination) {
        THdrImage temp;
        if (!StretchTo(source, temp, width, height, mode))
            return false;
        destination.Exchange(&temp);
        return true;
    }
    const int w = source.Width(), h = source.Height();
    try {
        destination.SetSize(width, height);
        if (width == w && height == h) {
            for (int y = 0; y < h; ++y)
                std::memcpy(destination.Row(y), source.Row(y), size_t(w) * sizeof(TPixelHdr));
        } else if (mode == 0) {
            const auto nearest = [](int n, int oldSize, int newSize) {
                if (n == newSize - 1)
                    return oldSize - 1;
                const float ratio = float(oldSize) / float(newSize);
                return std::min(int(float(n) * ratio), oldSize - 1);
            };
            std::vector<int> columns(static_cast<size_t>(width));
            for (int x = 0; x < width; ++x)
                columns[size_t(x)] = nearest(x, w, width);
            for (int y = 0; y < height; ++y) {
                const TPixelHdr *in = source.Row(nearest(y, h, height));
                TPixelHdr *out = destination.Row(y);
                for (int x = 0; x < width; ++x)
                    out[x] = in[columns[size_t(x)]];
            }
        } else {
            THdrManager sampler(source, source.BoundsRect());
            sampler.ClampToEdge = true;
            sampler.SetFilter(mode);
            const float xs = ScaleOf(width, w), ys = ScaleOf(height, h);
            for (int y = 0; y < height; ++y) {
                TPixelHdr *out = destination.Row(y);
                const float sy = float(y) / ys;
                for (int x = 0; x < width; ++x)
                    out[x] = sampler.Sample(float(x) / xs, sy);
            }
        }
    } catch (const std::bad_alloc &) {
        return Fail(NotEnoughMemory);
    }
    return true;
}

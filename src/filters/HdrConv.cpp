/*
 * Builds convolution kernels and runs in-place passes over a clipped rectangle of an HDR image.
 * The kernel builders share BuildKernel, which fills a box or a disc of weights by distance from
 * the centre. Each pass trims every kernel row to its non-zero span with RowSpan, then feeds rows
 * to the tap helpers. The band runners hand each output row copies of its unfiltered source rows.
 * Horizontal edges are handled either by padding a scratch line or by clamping tap indices near
 * the sides, with unclamped loops for the interior. TBufferList is a ring of row copies, and
 * TCountData is a weighted histogram that tracks its touched bin span so that Reset and Median
 * cover only that span.
 */
#include "filters/HdrConv.h"

#include "filters/BandWindow.h"
#include "filters/ConvKernels.h"
#include "image/HdrOps.h"
#include "image/HdrProgress.h"
#include "image/RowEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

// One pixel's four channels in one register. Alpha is summed along with the
// colours (it costs nothing in the vector) but never stored.
using TVec4 = float __attribute__((vector_size(16)));

// memcpy reads the 16 pixel bytes into the vector without breaking aliasing rules; StoreRGB treats
// lanes 0, 1 and 2 as blue, green and red.
inline TVec4 Load(const TPixelHdr &p)
{
    TVec4 v;
    std::memcpy(&v, &p, sizeof v);
    return v;
}

// Only the three colour lanes are written; the alpha sum in lane 3 is dropped, so p keeps its
// alpha.
inline void StoreRGB(TPixelHdr &p, TVec4 sum, float divisor, float offset)
{
    const TVec4 r = sum / divisor + offset;
    p.Blue = ClampUnit(r[0]);
    p.Green = ClampUnit(r[1]);
    p.Red = ClampUnit(r[2]);
}

// Entries First .. First + Count - 1 of one kernel row, within the taps
// 0 .. 2 r the passes use; the zero entries around them add nothing.
struct TTapSpan {
    int First = 0;
    int Count = 0;
};

// An all-zero row gives Count 0, because first runs past last. A disc row [0,0,1,2,1,0,0] gives
// First 2, Count 3.
TTapSpan RowSpan(const TFilterMatrix &kernel, int y)
{
    // Using RadiusX rather than Width means an even-width kernel's last column is never read.
    const int taps = 2 * kernel.RadiusX() + 1;
    const float *w = kernel.Values.data() + size_t(kernel.Width) * y;
    int first = 0, last = taps - 1;
    while (first <= last && w[first] == 0)
        ++first;
    while (last >= first && w[last] == 0)
        --last;
    return {first, last - first + 1};
}

// Sums of four neighbouring outputs: sums[j] += w[k] x src[j + k]. The four
// independent chains keep the adder busy while each pixel still adds its
// taps in kernel order.
inline void Taps4(TVec4 (&sums)[4], const TPixelHdr *src, const float *w, int count)
{
    // Reads src[0 .. count + 2], so the caller needs count + 3 valid pixels from src.
    TVec4 a0 = sums[0], a1 = sums[1], a2 = sums[2], a3 = sums[3];
    for (int k = 0; k < count; ++k) {
        const float wk = w[k];
        a0 += wk * Load(src[k]);
        a1 += wk * Load(src[k + 1]);
        a2 += wk * Load(src[k + 2]);
        a3 += wk * Load(src[k + 3]);
    }
    sums[0] = a0;
    sums[1] = a1;
    sums[2] = a2;
    sums[3] = a3;
}

// Taps at src[clamp(start + k, 0, n - 1)], for pixels near the rectangle's sides.
inline TVec4 TapsClamped(TVec4 sum, const TPixelHdr *src, int start, int n, const float *w, int count)
{
    // Example: with n = 5, start = -2 and count 5, indices -2..2 become 0, 0, 0, 1, 2, which
    // replicates the first pixel.
    for (int k = 0; k < count; ++k)
        sum += w[k] * Load(src[std::clamp(start + k, 0, n - 1)]);
    return sum;
}

// line[0 .. r) and line[r + n .. n + 2 r) replicate the ends of line[r .. r + n).
void PadEnds(TPixelHdr *line, int n, int r)
{
    // Needs n >= 1, since line[r + n - 1] must be a real pixel.
    std::fill(line, line + r, line[r]);
    std::fill(line + r + n, line + n + 2 * r, line[r + n - 1]);
}

int CeilRadius(float r)
{
    // Positive infinity fails validation, but negative infinity passes and, like any r <= 0, gives
    // radius 0. For example, r = 2.3 gives 3, which means 7 taps.
    if (!IsValidKernelRadius(r))
        throw std::length_error("kernel radius out of range");
    return r <= 0 ? 0 : int(std::ceil(r));
}

template <class TWeight> TFilterMatrix BuildKernel(float rx, float ry, bool disc, TWeight &&weight)
{
    // Width and height use separate radii, but the disc uses the larger one. With rx = 3, ry = 0
    // the kernel is 7 by 1 with R = 3, so the centre gets weight(3) and the ends weight(0).
    const int cx = CeilRadius(rx), cy = CeilRadius(ry);
    TFilterMatrix k(2 * cx + 1, 2 * cy + 1);
    const int radius = std::max(cx, cy);
    for (int y = 0; y < k.Height; ++y)
        for (int x = 0; x < k.Width; ++x) {
            const float d = float(std::hypot(double(k.RadiusX() - x), double(k.RadiusY() - y)));
            // Box kernels fill every entry; disc kernels leave entries beyond R at the
            // constructor's 0.
            if (!disc || d <= float(radius))
                k.SetValue(x, y, weight(float(radius) - d));
        }
    return k;
}

float &Centre(TFilterMatrix &k)
{
    // The builders always make odd sizes, so this is entry (RadiusX, RadiusY).
    return k.Values[size_t(k.Width) * (k.Height / 2) + k.Width / 2];
}

} // namespace

// ---------------------------------------------------------------- kernels

TFilterMatrix::TFilterMatrix(int width, int height)
{
    // Each side must fit its 16-bit field.
    if (width < 0 || height < 0 || width > 65535 || height > 65535)
        throw std::length_error("kernel size out of range");
    Width = uint16_t(width);
    Height = uint16_t(height);
    Values.assign(size_t(width) * size_t(height), 0.0f);
}

float TFilterMatrix::Sum() const
{
    // Single-precision sum in index order, the same order in which the passes add.
    float s = 0;
    for (float v : Values)
        s += v;
    return s;
}

bool IsValidKernelRadius(float r)
{
    // r == r fails only for NaN.
    return r == r && !(std::ceil(r) > float(MaxKernelRadius));
}

TFilterMatrix BoxKernel(float rx, float ry)
{
    TFilterMatrix k = BuildKernel(rx, ry, false, [](float) { return 1.0f; });
    // Divisor is the entry count, so the result is the plain mean; a 3 by 3 box has Divisor 9.
    k.Divisor = k.Sum();
    return k;
}

TFilterMatrix SoftenKernel(float rx, float ry, float exponent, float centreFactor)
{
    TFilterMatrix k =
        BuildKernel(rx, ry, true, [exponent](float t) { return float(std::pow(double(exponent), double(t))); });
    Centre(k) *= centreFactor;
    k.Divisor = k.Sum();
    return k;
}

TFilterMatrix GaussKernel(float rx, float ry, float exponent, float centreFactor)
{
    // Entries at distance R weigh 1, and the centre weighs R^exponent + 1. Divisor is taken after
    // the centre is scaled, so the weights still sum to it.
    TFilterMatrix k =
        BuildKernel(rx, ry, true, [exponent](float t) { return float(std::pow(double(t), double(exponent)) + 1.0); });
    Centre(k) *= centreFactor;
    k.Divisor = k.Sum();
    return k;
}

TFilterMatrix SharpenKernel(float rx, float ry, float exponent, float centreFactor)
{
    TFilterMatrix k =
        BuildKernel(rx, ry, true, [exponent](float t) { return -float(std::pow(double(t), double(exponent)) + 1.0); });
    // S includes the old centre. Example with rx = 1, ry = 0: the entries are -1, -2, -1, so S =
    // -4; the centre becomes 3 and the sum is 1, giving Divisor 1. With factor 1 the sum is
    // R^exponent in general.
    Centre(k) = -(k.Sum() + 1) * centreFactor;
    k.Divisor = k.Sum();
    return k;
}

// ---------------------------------------------------------------- row store

TBufferList::TBufferList(int rowSize) : FRowSize(std::max(rowSize, 0)) {}

// There is always at least one buffer. FStart restarts at 0, so buffer 0 becomes the newest slot
// on the first Push.
void TBufferList::Init(const TPixelHdr *firstRow, int count)
{
    // Bytes that are left over past a whole pixel are ignored.
    const size_t pixels = size_t(FRowSize) / sizeof(TPixelHdr);
    FRows.clear();
    FStart = 0;
    for (int i = 0; i < std::max(count, 1); ++i) {
        FRows.push_back(std::make_unique<TPixelHdr[]>(pixels));
        if (i > 0)
            std::memcpy(FRows.back().get(), firstRow, pixels * sizeof(TPixelHdr));
    }
}

void TBufferList::Push(const TPixelHdr *row)
{
    // Advancing FStart turns the old Row(0) into Row(Count() - 1), which is then overwritten. With
    // count 3, the first Push fills buffer 0 as Row(2), and Row(0) and Row(1) remain firstRow
    // copies.
    FStart = (FStart + 1) % FRows.size();
    std::memcpy(Row(Count() - 1), row, size_t(FRowSize) / sizeof(TPixelHdr) * sizeof(TPixelHdr));
}

// ---------------------------------------------------------------- histogram

void TCountData::Setup(uint16_t bins)
{
    // At least 1 bin keeps Median's division non-zero; the Bins + 1 entries cover values 0 through
    // 1.
    Bins = std::max<uint16_t>(bins, 1);
    Counts.assign(size_t(Bins) + 1, 0.0f);
    // Low greater than High marks the histogram as empty.
    Low = 65535;
    High = 0;
}

void TCountData::Reset()
{
    // This is correct only if every write to Counts goes through AddWeight, which widens
    // Low..High.
    if (Low <= High)
        std::fill(Counts.begin() + Low, Counts.begin() + High + 1, 0.0f);
    Low = 65535;
    High = 0;
}

void TCountData::Add(float value, float difference, float distance, bool rangeIsGauss, int k)
{
    // The spatial factor is Tent2(distance); for example, distance 0.5 gives 0.25.
    const float range = rangeIsGauss ? RangeGauss(difference, k) : Tent2(difference);
    AddWeight(value, range * Tent2(distance));
}

float TCountData::Median() const
{
    if (IsEmpty())
        return 0;
    float s = 0;
    for (int i = Low; i <= High; ++i)
        s += Counts[size_t(i)];
    // Half the total is the target for the running sum.
    s *= 0.5f;
    int i = Low;
    float a = Counts[size_t(i)];
    // The running sum ends at the total, so it stops by High unless a NaN
    // weight got in; the bound keeps the index inside the touched span.
    while (a < s && i < High) {
        ++i;
        a += Counts[size_t(i)];
    }
    // Example: with Bins 255 and weight 1 at bin 10 and 3 at bin 20, the half is 2; the sum
    // reaches 4 at bin 20, so the result is 20/255.
    return float(double(i) / Bins);
}

// ---------------------------------------------------------------- passes

namespace {

// One row through a one-row kernel, edges replicated; line is scratch of
// n + 2 r pixels. Alpha comes from in.
void RowTaps(const TPixelHdr *in, TPixelHdr *out, int n, int r, const TTapSpan &span, const float *w, float divisor,
             float offset, TPixelHdr *line)
{
    // Copying into line first lets in and out be the same row.
    std::copy(in, in + n, line + r);
    PadEnds(line, n, r);
    // Output i's first tap is line[i + First], which is source column i + First - r.
    TapsAlongRow(line + span.First, {w, span.Count}, n, divisor, offset, in, out);
}

void CopyRow(const THdrImage &image, const TRect &rect, int y, TPixelHdr *row)
{
    // This is the rectangle's slice of row y, copied into a window buffer.
    const TPixelHdr *src = image.Row(y) + rect.Left;
    std::copy(src, src + rect.Width(), row);
}

// Bytes of window rows that stay in the second-level cache (1 to 2 MiB a
// core on current processors) beside the rest. Wider windows go down the
// band a tile of columns at a time.
constexpr size_t WindowCacheBytes = 1024 * 1024;

// The column pass over rect; derive(y, row, slot) gives the source row y.
template <class D> void ColumnPass(THdrImage &image, const TFilterMatrix &kernel, const TRect &rect, D &&derive)
{
    // A one-row kernel is read down the columns, so row 0's weights become the vertical taps.
    const int n = rect.Width(), r = kernel.RadiusX();
    const TTapSpan span = RowSpan(kernel, 0);
    const TTaps taps{kernel.Values.data() + span.First, span.Count};
    const float divisor = kernel.Divisor, offset = kernel.Offset;
    // Columns per tile are chosen so that 2 r + 1 rows of a tile fit WindowCacheBytes, with a
    // floor of 64. With r = 2 that is 13107 columns, so narrower rectangles skip tiling.
    const size_t tile = std::max<size_t>(64, WindowCacheBytes / (sizeof(TPixelHdr) * size_t(2 * r + 1)));
    TProgressScope progress(rect.Height());
    if (tile >= size_t(n)) {
        RunWindowed<TPixelHdr>(rect.Top, rect.Bottom, r, size_t(n), derive,
                               [&](int y, const TPixelHdr *const *rows, int) {
                                   TRawHdr out = image.Row(y) + rect.Left;
                                   // Window row k holds source row y - r + k, so adding First
                                   // skips the leading zero taps. The reads come from copies,
                                   // which lets out serve as both destination and alpha source.
                                   TapsDownRows(rows + span.First, taps, n, divisor, offset, out, out);
                               });
        return;
    }
    TPerSlot<std::vector<const TPixelHdr *>> shifted;
    RunWindowedTiles<TPixelHdr>(rect.Top, rect.Bottom, r, size_t(n), tile, derive,
                                [&](int y, const TPixelHdr *const *rows, size_t x0, size_t x1, int slot) {
                                    // Each thread reuses its own pointer vector, shifting every
                                    // window row to the tile's first column x0.
                                    std::vector<const TPixelHdr *> &from = shifted[slot];
                                    from.resize(size_t(span.Count));
                                    for (int k = 0; k < span.Count; ++k)
                                        from[size_t(k)] = rows[span.First + k] + x0;
                                    TRawHdr out = image.Row(y) + rect.Left + x0;
                                    TapsDownRows(from.data(), taps, int(x1 - x0), divisor, offset, out, out);
                                });
}

bool OneRowKernel(const TFilterMatrix &kernel)
{
    // Width 0 would leave no taps.
    return kernel.Width != 0 && kernel.Height == 1;
}

} // namespace

void ConvolveRows(THdrImage &image, const TFilterMatrix &kernel, TRect rect)
{
    if (!OneRowKernel(kernel) || !ClipToImage(rect, image))
        return;
    const int n = rect.Width(), r = kernel.RadiusX();
    const TTapSpan span = RowSpan(kernel, 0);
    const float *w = kernel.Values.data() + span.First;
    const float divisor = kernel.Divisor, offset = kernel.Offset;
    TPerSlot<std::vector<TPixelHdr>> lines;
    TProgressScope progress(rect.Height());
    // Each row reads only itself, so plain bands need no window of neighbouring rows.
    RunBands(rect.Top, rect.Bottom, DefaultBandRows, true, [&](const TBand &band) {
        std::vector<TPixelHdr> &line = lines[band.Slot];
        line.resize(size_t(n) + 2 * size_t(r));
        for (int y = band.Begin; y < band.End; ++y) {
            TRawHdr row = image.Row(y) + rect.Left;
            RowTaps(row, row, n, r, span, w, divisor, offset, line.data());
        }
    });
}

void ConvolveColumns(THdrImage &image, const TFilterMatrix &kernel, TRect rect)
{
    if (!OneRowKernel(kernel) || !ClipToImage(rect, image))
        return;
    ColumnPass(image, kernel, rect, [&](int y, TPixelHdr *row, int) { CopyRow(image, rect, y, row); });
}

void ConvolveSeparable(THdrImage &image, const TFilterMatrix &kernel, TRect rect)
{
    if (!OneRowKernel(kernel) || !ClipToImage(rect, image))
        return;
    const int n = rect.Width(), r = kernel.RadiusX();
    const TTapSpan span = RowSpan(kernel, 0);
    const float *w = kernel.Values.data() + span.First;
    const float divisor = kernel.Divisor, offset = kernel.Offset;
    TPerSlot<std::vector<TPixelHdr>> lines;
    // Each source row is filtered horizontally straight into its window buffer, so the column taps
    // combine rows that are already row-filtered.
    ColumnPass(image, kernel, rect, [&](int y, TPixelHdr *row, int slot) {
        std::vector<TPixelHdr> &line = lines[slot];
        line.resize(size_t(n) + 2 * size_t(r));
        RowTaps(image.Row(y) + rect.Left, row, n, r, span, w, divisor, offset, line.data());
    });
}

void Convolve(THdrImage &image, const TFilterMatrix &kernel, TRect rect)
{
    if (kernel.Width == 0 || kernel.Height == 0 || !ClipToImage(rect, image))
        return;
    const int n = rect.Width(), rx = kernel.RadiusX(), ry = kernel.RadiusY();
    const int kernelRows = 2 * ry + 1;
    // Disc rows have different non-zero spans, so each kernel row keeps its own span.
    std::vector<TTapSpan> spans(static_cast<size_t>(kernelRows));
    for (int j = 0; j < kernelRows; ++j)
        spans[size_t(j)] = RowSpan(kernel, j);
    const float divisor = kernel.Divisor, offset = kernel.Offset;
    auto weights = [&](int j) { return kernel.Values.data() + size_t(kernel.Width) * j + spans[size_t(j)].First; };
    std::vector<TTaps> taps(static_cast<size_t>(kernelRows));
    for (int j = 0; j < kernelRows; ++j)
        taps[size_t(j)] = {weights(j), spans[size_t(j)].Count};
    TPerSlot<std::vector<const TPixelHdr *>> shifted;
    // Pixels whose taps all fall inside the rectangle need no clamping.
    const int innerFirst = std::min(rx, n), innerLast = std::max(innerFirst, n - rx);

    TProgressScope progress(rect.Height());
    RunWindowed<TPixelHdr>(
        rect.Top, rect.Bottom, ry, size_t(n), [&](int y, TPixelHdr *row, int) { CopyRow(image, rect, y, row); },
        [&](int y, const TPixelHdr *const *rows, int slot) {
            // rows[j] is the source row y - ry + j from the window; only the columns are clamped
            // here.
            auto clamped = [&](int i) {
                TVec4 sum{};
                for (int j = 0; j < kernelRows; ++j) {
                    const TTapSpan &s = spans[size_t(j)];
                    sum = TapsClamped(sum, rows[j], i + s.First - rx, n, weights(j), s.Count);
                }
                return sum;
            };
            TRawHdr out = image.Row(y) + rect.Left;
            for (int i = 0; i < innerFirst; ++i)
                StoreRGB(out[i], clamped(i), divisor, offset);
            std::vector<const TPixelHdr *> &starts = shifted[slot];
            starts.resize(size_t(kernelRows));
            for (int j = 0; j < kernelRows; ++j)
                starts[size_t(j)] = rows[j] + innerFirst + spans[size_t(j)].First - rx;
            TapsOverRows(starts.data(), taps.data(), kernelRows, innerLast - innerFirst, divisor, offset,
                         out + innerFirst, out + innerFirst);
            for (int i = innerLast; i < n; ++i)
                StoreRGB(out[i], clamped(i), divisor, offset);
        });
}

void ConvolveCross(THdrImage &image, const TFilterMatrix &kernel, TRect rect, const TCombineFunc &combine)
{
    if (!OneRowKernel(kernel) || !combine || !ClipToImage(rect, image))
        return;
    const int n = rect.Width(), r = kernel.RadiusX();
    const TTapSpan span = RowSpan(kernel, 0);
    const float *w = kernel.Values.data() + span.First;
    // Each sum holds both the row and the column half, hence the doubled divisor.
    const float divisor = 2 * kernel.Divisor, offset = kernel.Offset;
    const int innerFirst = std::min(r, n), innerLast = std::max(innerFirst, n - r);
    // Each pixel's sum: the row taps first, then the column taps added row
    // by row over the whole line, in kernel order either way.
    TPerSlot<std::vector<TVec4>> scratch;

    TProgressScope progress(rect.Height());
    RunWindowed<TPixelHdr>(
        rect.Top, rect.Bottom, r, size_t(n), [&](int y, TPixelHdr *row, int) { CopyRow(image, rect, y, row); },
        [&](int y, const TPixelHdr *const *rows, int slot) {
            std::vector<TVec4> &sums = scratch[slot];
            sums.resize(size_t(n));
            // rows[r] is the window's unfiltered copy of row y itself.
            const TPixelHdr *current = rows[r];
            for (int i = 0; i < innerFirst; ++i)
                sums[size_t(i)] = TapsClamped(TVec4{}, current, i + span.First - r, n, w, span.Count);
            int i = innerFirst;
            // Interior pixels are handled in blocks of four; the leftover interior pixels and the
            // right edge fall through to the clamped loop below.
            for (; i + 4 <= innerLast; i += 4) {
                TVec4 block[4] = {};
                Taps4(block, current + i + span.First - r, w, span.Count);
                std::copy(block, block + 4, sums.begin() + i);
            }
            for (; i < n; ++i)
                sums[size_t(i)] = TapsClamped(TVec4{}, current, i + span.First - r, n, w, span.Count);
            // The column half adds weight k times window row First + k across the whole line,
            // after the row half.
            for (int k = 0; k < span.Count; ++k) {
                const TPixelHdr *source = rows[span.First + k];
                const float wk = w[k];
                for (int q = 0; q < n; ++q)
                    sums[size_t(q)] += wk * Load(source[q]);
            }

            TRawHdr out = image.Row(y) + rect.Left;
            for (int q = 0; q < n; ++q) {
                const TVec4 b = sums[size_t(q)] / divisor + offset;
                TPixelHdr &p = out[q];
                // p still holds the unfiltered value, since each output row is written only here.
                p.Blue = ClampUnit(combine(p.Blue, b[0]));
                p.Green = ClampUnit(combine(p.Green, b[1]));
                p.Red = ClampUnit(combine(p.Red, b[2]));
            }
        });
}

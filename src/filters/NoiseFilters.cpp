#include "filters/NoiseFilters.h"

#include "filters/BandWindow.h"
#include "filters/BlurFilters.h"
#include "filters/HdrConv.h"
#include "filters/HdrGeometry.h"
#include "filters/LumaChroma.h"
#include "filters/MedianKernels.h"
#include "filters/NoiseKernels.h"
#include "image/HdrOps.h"
#include "image/HdrProgress.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

struct TNoiseSettings {
    float L = 0;
    float C = 0;
    int K = 0;
    int N = 0;
};

float NonNegative(float v)
{
    return v > 0 ? v : 0.0f;
}

int DetailConstant(int details)
{
    const int d = 2 * std::clamp(details, 0, 10) + 5;
    return d * d;
}

int MedianHalfWindow(int noiseSize, bool progressive)
{
    const int n = 2 * std::clamp(noiseSize, 1, 4) + 1;
    return progressive ? RoundEven(1.5 * n) : n;
}

// The unfiltered copy must hold exactly the clipped rectangle.
bool MatchesRect(const THdrImage &unfiltered, const TRect &rect)
{
    return !unfiltered.IsEmpty() && unfiltered.Width() == rect.Width() && unfiltered.Height() == rect.Height();
}

inline float Towards(float base, float target, float amount)
{
    return base + amount * (target - base);
}

// The three histograms of one median, cleared per pixel.
struct TMedian3 {
    TCountData Y, Cb, Cr;

    explicit TMedian3(uint16_t bins)
    {
        Y.Setup(bins);
        Cb.Setup(bins);
        Cr.Setup(bins);
    }
    void Reset()
    {
        Y.Reset();
        Cb.Reset();
        Cr.Reset();
    }
    void Add(const TYcc &v, const TYcc &centre, float distanceWeight, int k)
    {
        Y.AddWeight(v.Y, RangeGauss(v.Y - centre.Y, k) * distanceWeight);
        Cb.AddWeight(v.Cb, Tent2(v.Cb - centre.Cb) * distanceWeight);
        Cr.AddWeight(v.Cr, Tent2(v.Cr - centre.Cr) * distanceWeight);
    }
    // An empty histogram (no sample, or only NaN values) keeps the base.
    TYcc Result(const TYcc &base, const TNoiseSettings &s) const
    {
        TYcc out = base;
        if (!Y.IsEmpty())
            out.Y = Towards(base.Y, Y.Median(), s.L);
        if (!Cb.IsEmpty())
            out.Cb = Towards(base.Cb, Cb.Median(), s.C);
        if (!Cr.IsEmpty())
            out.Cr = Towards(base.Cr, Cr.Median(), s.C);
        return out;
    }
};

// Converted rows of the unfiltered copy for a window of rows moving down:
// every copy row is converted once, not once per sample. Row y lives in
// slot y mod count, so rows less than count apart never share a slot.
class TYccRows {
public:
    TYccRows(const THdrImage &source, int count)
        : FSource(source), FCount(count), FData(size_t(count) * size_t(source.Width())), FRowOf(size_t(count), -1)
    {
    }
    const TYcc *Row(int y)
    {
        const size_t slot = size_t(y % FCount);
        TYcc *row = FData.data() + slot * size_t(FSource.Width());
        if (FRowOf[slot] != y) {
            const TPixelHdr *src = FSource.Row(y);
            for (int x = 0; x < FSource.Width(); ++x)
                row[x] = PixelToYcc(src[x]);
            FRowOf[slot] = y;
        }
        return row;
    }

private:
    const THdrImage &FSource;
    int FCount;
    std::vector<TYcc> FData;
    std::vector<int> FRowOf;
};

// TYccRows with each converted row stored as three planes, for the vector
// loops.
class TYccPlanes {
public:
    struct TRow {
        const float *Y, *Cb, *Cr;
    };
    TYccPlanes(const THdrImage &source, int count)
        : FSource(source), FCount(count), FWidth(size_t(source.Width())), FData(size_t(count) * 3 * FWidth),
          FRowOf(size_t(count), -1)
    {
    }
    TRow Row(int y)
    {
        const size_t slot = size_t(y % FCount);
        float *plane = FData.data() + slot * 3 * FWidth;
        if (FRowOf[slot] != y) {
            const TPixelHdr *src = FSource.Row(y);
            for (size_t x = 0; x < FWidth; ++x) {
                const TYcc c = PixelToYcc(src[x]);
                plane[x] = c.Y;
                plane[FWidth + x] = c.Cb;
                plane[2 * FWidth + x] = c.Cr;
            }
            FRowOf[slot] = y;
        }
        return {plane, plane + FWidth, plane + 2 * FWidth};
    }

private:
    const THdrImage &FSource;
    int FCount;
    size_t FWidth;
    std::vector<float> FData;
    std::vector<int> FRowOf;
};

// Scratch of one thread of FineDenoise: the copy's converted rows (afresh
// in every band), the guide's planes, the samples and sums of the vectors.
struct TFineScratch {
    std::optional<TYccPlanes> Copy;
    std::vector<TYccPlanes::TRow> Rows;
    std::array<std::vector<float>, 3> Guide;
    std::vector<TFineSample> Samples;
    std::array<std::vector<float>, 6> Sums;

    void Start(const THdrImage &source, int side, int width)
    {
        Copy.emplace(source, side);
        Rows.resize(size_t(side));
        for (std::vector<float> &g : Guide)
            g.resize(size_t(width));
        for (std::vector<float> &sum : Sums)
            sum.resize(size_t(width));
    }
};

// Scratch of one thread of the passes over an unfiltered copy: its
// converted rows, started afresh in every band, and the median's
// histograms for Denoise.
struct TCopyScratch {
    std::optional<TYccRows> Copy;
    std::vector<const TYcc *> Rows;
    std::optional<TMedian3> Median;

    void Start(const THdrImage &source, int side)
    {
        Copy.emplace(source, side);
        Rows.resize(size_t(side));
    }
};

// Weights of the distance fall-off for every offset of a (2 N + 1)^2
// window: Tent2(hypot(dx, dy) / (1.5 N)), or 1 without it.
std::vector<float> WindowFalloff(int n, bool progressive)
{
    const int side = 2 * n + 1;
    std::vector<float> t(size_t(side) * size_t(side), 1.0f);
    if (progressive)
        for (int dy = -n; dy <= n; ++dy)
            for (int dx = -n; dx <= n; ++dx)
                t[size_t((dy + n) * side + dx + n)] = Tent2(float(std::hypot(double(dx), double(dy)) / (1.5 * n)));
    return t;
}

// Pixels whose samples are weighed together: the pass along the rows
// takes them from a line, the pass down the columns from a tile of columns.
constexpr int LineChunk = 64;
constexpr int ColumnTile = 128;

// The planes of a line or row for the median: values of Y, Cb, Cr and
// their bins.
constexpr int MedianPlanes = 6;

// The weight of a sample depends on it and the centre only through their
// difference, squared or through Tent2, and on the distance through a
// symmetric fall-off: pixel a weighs sample b as b weighs a. So the passes
// weigh each pair of pixels d = 1 .. N apart once, as "pair x, d": centre
// x, sample x + d.

// Scratch of one thread of either pass: the line's planes; the pair
// weights; for the pass down the columns, which rows and tile it has
// weighed last; the results.
struct TMedianScratch {
    std::array<std::vector<float>, MedianPlanes> Line;
    std::vector<float> Pairs;
    size_t LastTile = SIZE_MAX;
    int LastRow = INT_MIN;
    std::array<std::vector<float>, 3> Result;

    // Room for `pairs` weights and the results of `chunk` pixels.
    void Start(size_t pairs, int chunk)
    {
        Pairs.resize(pairs);
        for (std::vector<float> &result : Result)
            result.resize(size_t(chunk));
    }
    // The row pass's padded line, `length` entries a plane.
    void StartLine(int length)
    {
        for (std::vector<float> &plane : Line)
            plane.resize(size_t(length));
    }
};

// The weights of count pairs of equal distance: centres from plane(c, q),
// samples from plane(c + d, q).
template <class P, class W>
void WeighPairs(const P &plane, int c, int d, int count, const TNoiseSettings &s, const std::vector<float> &falloff,
                const W &weights)
{
    const float *values[3] = {plane(c + d, 0), plane(c + d, 1), plane(c + d, 2)};
    const float *centres[3] = {plane(c, 0), plane(c, 1), plane(c, 2)};
    float *out[3] = {weights(0), weights(1), weights(2)};
    MedianWeights(values, centres, count, s.K, falloff[size_t(s.N + d)], out);
}

// The medians of count pixels: plane(k, q) gives the values (q = 0 .. 2) and
// bins (q = 3 .. 5) of window entry k = 0 .. 2 N for the first pixel, the
// centre being entry N; weight(k, q) the weights of entry k. Results go to
// t.Result.
template <class P, class W>
void MediansOf(const P &plane, const W &weight, int count, const TNoiseSettings &s, uint16_t bins, TMedianScratch &t)
{
    const float *binPlanes[3][MaxMedianSamples], *weightPlanes[3][MaxMedianSamples];
    int j = 0;
    for (int k = 0; k <= 2 * s.N; ++k) {
        if (k == s.N)
            continue;
        for (int q = 0; q < 3; ++q) {
            binPlanes[q][j] = plane(k, q + 3);
            weightPlanes[q][j] = weight(k, q);
        }
        ++j;
    }
    for (int q = 0; q < 3; ++q)
        WeightedMedians(binPlanes[q], weightPlanes[q], 2 * s.N, plane(s.N, q), q == 0 ? s.L : s.C, bins, count,
                        t.Result[size_t(q)].data());
}

// Rows per band of the passes that read an unfiltered copy: each band
// converts the copy's rows around it again, 2 N of them.
int CopyBandRows(int n, int rows)
{
    return WindowBandRows(n, rows);
}

} // namespace

bool Denoise(THdrImage &image, int noiseSize, int details, float luminance, float chrominance, bool highDensity,
             bool progressive, const TRect &rect)
{
    TNoiseSettings s{NonNegative(luminance), NonNegative(chrominance), DetailConstant(details),
                     MedianHalfWindow(noiseSize, progressive)};
    TRect r = rect;
    if ((s.L == 0 && s.C == 0) || !ClipToImage(r, image))
        return false;
    const int n = r.Width(), m = r.Height(), side = 2 * s.N + 1;
    std::vector<float> falloff(size_t(side), 1.0f);
    if (progressive) {
        const float scale = float(1.2 * s.N);
        for (int k = -s.N; k <= s.N; ++k)
            falloff[size_t(k + s.N)] = Tent2(float(k) / scale);
    }
    const uint16_t bins = highDensity ? 1000 : 255;
    TPerSlot<TMedianScratch> scratch;

    SetProgressPasses(2);
    BeginProgress(m);
    RunBands(r.Top, r.Bottom, DefaultBandRows, true, [&](const TBand &band) {
        TMedianScratch &t = scratch[band.Slot];
        // Pairs x, d of a chunk: x from the chunk's first window entry to
        // its last centre.
        const size_t stride = LineChunk + size_t(s.N);
        t.StartLine(n + 2 * s.N);
        t.Start(3 * size_t(s.N + 1) * stride, LineChunk);
        const auto pairs = [&](int d, int q) {
            return t.Pairs.data() + (size_t(q) * size_t(s.N + 1) + size_t(d)) * stride;
        };
        for (int y = band.Begin; y < band.End; ++y) {
            TRawHdr row = image.Row(y) + r.Left;
            for (int i = 0; i < n; ++i) {
                const TYcc c = PixelToYcc(row[i]);
                t.Line[0][size_t(s.N + i)] = c.Y;
                t.Line[1][size_t(s.N + i)] = c.Cb;
                t.Line[2][size_t(s.N + i)] = c.Cr;
            }
            for (int q = 0; q < 3; ++q) {
                std::vector<float> &line = t.Line[size_t(q)];
                std::fill(line.begin(), line.begin() + s.N, line[size_t(s.N)]);
                std::fill(line.begin() + s.N + n, line.end(), line[size_t(s.N + n - 1)]);
                for (size_t i = 0; i < line.size(); ++i)
                    t.Line[size_t(q + 3)][i] = MedianBin(line[i], bins);
            }
            // Pixel i's window is entries i .. i + 2 N of the padded line.
            for (int i0 = 0; i0 < n; i0 += LineChunk) {
                const int count = std::min(LineChunk, n - i0);
                const auto plane = [&](int k, int q) { return t.Line[size_t(q)].data() + i0 + k; };
                for (int d = 1; d <= s.N; ++d)
                    WeighPairs(plane, 0, d, count + s.N, s, falloff, [&](int q) { return pairs(d, q); });
                // Entry k of pixel p: pair p + N, k - N after the centre,
                // pair p + k, N - k before it.
                MediansOf(
                    plane,
                    [&](int k, int q) -> const float * {
                        return k > s.N ? pairs(k - s.N, q) + s.N : pairs(s.N - k, q) + k;
                    },
                    count, s, bins, t);
                for (int p = 0; p < count; ++p)
                    YccToPixel({t.Result[0][size_t(p)], t.Result[1][size_t(p)], t.Result[2][size_t(p)]}, row[i0 + p]);
            }
        }
    });
    EndProgress();
    // Down the columns: row y takes rows y - N .. y + N of the first pass,
    // a tile of columns at a time. A derived row holds each tile's planes
    // one after the other.
    BeginProgress(m);
    RunWindowedTiles<float>(
        r.Top, r.Bottom, s.N, MedianPlanes * size_t(n), MedianPlanes * size_t(ColumnTile),
        [&](int y, float *planes, int) {
            const TPixelHdr *px = image.Row(y) + r.Left;
            for (int tile = 0; tile < n; tile += ColumnTile) {
                const int w = std::min(ColumnTile, n - tile);
                float *at = planes + MedianPlanes * size_t(tile);
                for (int j = 0; j < w; ++j) {
                    const TYcc c = PixelToYcc(px[tile + j]);
                    at[j] = c.Y;
                    at[w + j] = c.Cb;
                    at[2 * w + j] = c.Cr;
                    at[3 * w + j] = MedianBin(c.Y, bins);
                    at[4 * w + j] = MedianBin(c.Cb, bins);
                    at[5 * w + j] = MedianBin(c.Cr, bins);
                }
            }
        },
        [&](int y, const float *const *rows, size_t x0, size_t x1, int slot) {
            TMedianScratch &t = scratch[slot];
            // Pairs y', d for the rows y' = y - N .. y, a ring of N + 1 rows
            // of weights.
            const int ring = s.N + 1;
            t.Start(size_t(ring) * 3 * size_t(s.N + 1) * ColumnTile, ColumnTile);
            const auto pairs = [&](int row, int d, int q) {
                const int at = (row % ring + ring) % ring;
                return t.Pairs.data() + ((size_t(at) * 3 + size_t(q)) * size_t(s.N + 1) + size_t(d)) * ColumnTile;
            };
            const int w = int(x1 - x0) / MedianPlanes, col0 = int(x0 / (MedianPlanes * ColumnTile)) * ColumnTile;
            const auto plane = [&](int k, int q) { return rows[k] + x0 + size_t(q) * size_t(w); };
            // Row y's pairs are new; a thread that did not weigh row y - 1
            // of this tile last has none of the earlier rows' either.
            const bool restart = t.LastTile != x0 || t.LastRow != y - 1;
            t.LastTile = x0;
            t.LastRow = y;
            for (int e = restart ? s.N : 0; e >= 0; --e)
                for (int d = 1; d <= s.N; ++d)
                    WeighPairs(plane, s.N - e, d, w, s, falloff, [&](int q) { return pairs(y - e, d, q); });
            MediansOf(
                plane,
                [&](int k, int q) -> const float * {
                    return k > s.N ? pairs(y, k - s.N, q) : pairs(y - (s.N - k), s.N - k, q);
                },
                w, s, bins, t);
            TRawHdr row = image.Row(y) + r.Left + col0;
            for (int p = 0; p < w; ++p)
                YccToPixel({t.Result[0][size_t(p)], t.Result[1][size_t(p)], t.Result[2][size_t(p)]}, row[p]);
        });
    EndProgress();
    SetProgressPasses(1);
    return true;
}

bool DenoiseFull(const THdrImage &unfiltered, THdrImage &image, int noiseSize, int details, float luminance,
                 float chrominance, bool highDensity, bool progressive, const TRect &rect)
{
    TNoiseSettings s{NonNegative(luminance), NonNegative(chrominance), DetailConstant(details),
                     MedianHalfWindow(noiseSize, progressive)};
    TRect r = rect;
    if ((s.L == 0 && s.C == 0) || !ClipToImage(r, image) || !MatchesRect(unfiltered, r))
        return false;
    const int n = r.Width(), m = r.Height(), side = 2 * s.N + 1;
    const std::vector<float> falloff = WindowFalloff(s.N, progressive);
    const uint16_t bins = highDensity ? 1000 : 255;
    TPerSlot<TCopyScratch> scratch;

    TProgressScope progress(m);
    RunBands(0, m, CopyBandRows(s.N, m), true, [&](const TBand &band) {
        TCopyScratch &t = scratch[band.Slot];
        t.Start(unfiltered, side);
        if (!t.Median)
            t.Median.emplace(bins);
        for (int ci = band.Begin; ci < band.End; ++ci) {
            const int y0 = std::max(ci - s.N, 0), y1 = std::min(ci + s.N, m - 1);
            for (int y = y0; y <= y1; ++y)
                t.Rows[size_t(y - y0)] = t.Copy->Row(y);
            TRawHdr out = image.Row(r.Top + ci) + r.Left;
            for (int cj = 0; cj < n; ++cj) {
                const int x0 = std::max(cj - s.N, 0), x1 = std::min(cj + s.N, n - 1);
                const TYcc centre = PixelToYcc(out[cj]);
                TMedian3 &median = *t.Median;
                median.Reset();
                for (int y = y0; y <= y1; ++y) {
                    const TYcc *row = t.Rows[size_t(y - y0)];
                    const float *f = falloff.data() + size_t((y - ci + s.N) * side + s.N);
                    for (int x = x0; x <= x1; ++x)
                        if (x != cj || y != ci)
                            median.Add(row[x], centre, f[x - cj], s.K);
                }
                YccToPixel(median.Result(t.Rows[size_t(ci - y0)][cj], s), out[cj]);
            }
        }
    });
    return true;
}

bool FineDenoise(const THdrImage &unfiltered, THdrImage &image, float luminance, float chrominance, int details,
                 bool prefiltering, bool progressive, bool full, const TRect &rect)
{
    const float L = NonNegative(luminance), C = NonNegative(chrominance);
    TRect r = rect;
    if ((L == 0 && C == 0) || !ClipToImage(r, image) || !MatchesRect(unfiltered, r))
        return false;
    const int K = DetailConstant(details);
    const int N = progressive ? 10 : 7, step = full ? 1 : 3, side = 2 * N + 1;
    const int n = r.Width(), m = r.Height();
    if (prefiltering)
        GaussianBlur(image, 1.5f * float(N), 5.0f, r);
    const std::vector<float> falloff = WindowFalloff(N, progressive);
    TPerSlot<TFineScratch> scratch;
    // Pixels at least N from the sides sample the same offsets: those run
    // on vectors, a lane per pixel.
    const int lanes = FineDenoiseLanes();
    const int inner = lanes > 0 ? std::max(n - 2 * N, 0) / lanes * lanes : 0;

    TProgressScope progress(m);
    RunBands(0, m, CopyBandRows(N, m), true, [&](const TBand &band) {
        TFineScratch &t = scratch[band.Slot];
        t.Start(unfiltered, side, n);
        for (int ci = band.Begin; ci < band.End; ++ci) {
            const int y0 = std::max(ci - N, 0), y1 = std::min(ci + N, m - 1);
            for (int y = y0; y <= y1; ++y)
                t.Rows[size_t(y - y0)] = t.Copy->Row(y);
            TRawHdr out = image.Row(r.Top + ci) + r.Left;
            for (int cj = 0; cj < n; ++cj) {
                const TYcc g = PixelToYcc(out[cj]);
                t.Guide[0][size_t(cj)] = g.Y;
                t.Guide[1][size_t(cj)] = g.Cb;
                t.Guide[2][size_t(cj)] = g.Cr;
            }
            const auto finish = [&](int cj, float wY, float wCb, float wCr, float vY, float vCb, float vCr) {
                const TYccPlanes::TRow &centre = t.Rows[size_t(ci - y0)];
                TYcc result{centre.Y[cj], centre.Cb[cj], centre.Cr[cj]};
                if (double(wY) > 0.001)
                    result.Y = Towards(result.Y, vY / wY, L);
                if (double(wCb) > 0.001)
                    result.Cb = Towards(result.Cb, vCb / wCb, C);
                if (double(wCr) > 0.001)
                    result.Cr = Towards(result.Cr, vCr / wCr, C);
                YccToPixel(result, out[cj]);
            };
            const auto single = [&](int cj) {
                const int x0 = std::max(cj - N, 0), x1 = std::min(cj + N, n - 1);
                const float gY = t.Guide[0][size_t(cj)], gCb = t.Guide[1][size_t(cj)], gCr = t.Guide[2][size_t(cj)];
                float wY = 0, wCb = 0, wCr = 0, vY = 0, vCb = 0, vCr = 0;
                for (int y = y0; y <= y1; y += step) {
                    const TYccPlanes::TRow &row = t.Rows[size_t(y - y0)];
                    const float *f = falloff.data() + size_t((y - ci + N) * side + N);
                    for (int x = x0; x <= x1; x += step) {
                        if (x == cj && y == ci)
                            continue;
                        const float fall = f[x - cj];
                        const float a = RangeGauss(gY - row.Y[x], K) * fall;
                        const float b = Tent2(gCb - row.Cb[x]) * fall;
                        const float c = Tent2(gCr - row.Cr[x]) * fall;
                        wY += a;
                        wCb += b;
                        wCr += c;
                        vY += a * row.Y[x];
                        vCb += b * row.Cb[x];
                        vCr += c * row.Cr[x];
                    }
                }
                finish(cj, wY, wCb, wCr, vY, vCb, vCr);
            };
            for (int cj = 0; cj < N && cj < n; ++cj)
                single(cj);
            if (inner > 0) {
                t.Samples.clear();
                for (int y = y0; y <= y1; y += step) {
                    const TYccPlanes::TRow &row = t.Rows[size_t(y - y0)];
                    const float *f = falloff.data() + size_t((y - ci + N) * side + N);
                    for (int dx = -N; dx <= N; dx += step)
                        if (dx != 0 || y != ci)
                            t.Samples.push_back({row.Y + N + dx, row.Cb + N + dx, row.Cr + N + dx, f[dx]});
                }
                float *sums[6];
                for (int q = 0; q < 6; ++q)
                    sums[q] = t.Sums[size_t(q)].data();
                FineDenoiseSums(t.Samples.data(), int(t.Samples.size()), K, t.Guide[0].data() + N,
                                t.Guide[1].data() + N, t.Guide[2].data() + N, inner, sums);
                for (int p = 0; p < inner; ++p)
                    finish(N + p, sums[0][p], sums[1][p], sums[2][p], sums[3][p], sums[4][p], sums[5][p]);
            }
            for (int cj = std::max(N + inner, N); cj < n; ++cj)
                single(cj);
        }
    });
    return true;
}

// ---------------------------------------------------------------- operations

namespace {

// Both denoisers do nothing when both amounts are 0.
template <class R> bool AnyAmount(const R &params)
{
    const R p = ClampToRanges(params);
    return p.Luminance > 0 || p.Chrominance > 0;
}

} // namespace

bool CanApply(const TDenoiseParams &params)
{
    return AnyAmount(params);
}

bool Apply(THdrImage &image, const TRect &area, const TDenoiseParams &params)
{
    return ApplyChecked(params, [&](const TDenoiseParams &p) {
        if (!p.Full) {
            Denoise(image, p.NoiseSize, p.Details, p.Luminance, p.Chrominance, p.HighDensity, p.Progressive, area);
            return true;
        }
        // The copy holds the clipped area (nothing for an empty one, which
        // DenoiseFull then leaves alone).
        THdrImage unfiltered;
        if (!CropTo(image, unfiltered, area))
            return false;
        DenoiseFull(unfiltered, image, p.NoiseSize, p.Details, p.Luminance, p.Chrominance, p.HighDensity, p.Progressive,
                    area);
        return true;
    });
}

bool CanApply(const TFineDenoiseParams &params)
{
    return AnyAmount(params);
}

bool Apply(THdrImage &image, const TRect &area, const TFineDenoiseParams &params)
{
    return ApplyChecked(params, [&](const TFineDenoiseParams &p) {
        THdrImage unfiltered;
        if (!CropTo(image, unfiltered, area))
            return false;
        FineDenoise(unfiltered, image, p.Luminance, p.Chrominance, p.Details, p.Prefiltering, p.Progressive, p.Full,
                    area);
        return true;
    });
}

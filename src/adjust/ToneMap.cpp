#include "adjust/ToneMap.h"

#include "adjust/ColorAdjust.h"
#include "adjust/CurveMemo.h"
#include "filters/BandWindow.h"
#include "filters/HdrConv.h"
#include "image/FastPower.h"
#include "image/HdrOps.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

TToneCurve ToneCurve(TToneMapMode mode)
{
    switch (mode) {
    case tmGamma: return ToneCurveGamma;
    case tmReinhard: return ToneCurveReinhard;
    case tmJimAndRichard: return ToneCurveJimAndRichard;
    default: return ToneCurveLinear;
    }
}

TLocalToneCurve LocalToneCurve(TToneMapMode mode)
{
    switch (mode) {
    case tmGamma: return LocalToneCurveGamma;
    case tmReinhard: return LocalToneCurveReinhard;
    case tmJimAndRichard: return LocalToneCurveJimAndRichard;
    default: return LocalToneCurveLinear;
    }
}

float ExposureFactor(int8_t exposure)
{
    if (exposure == 0)
        return 1;
    if (exposure > 0)
        return PowerPositive(2, float(exposure) * 0.5f);
    return 1.0f / PowerPositive(2, float(-exposure) * 0.5f);
}

namespace {

// The darkest colour value of the (clipped) rectangle, NaN left out; 99999
// when it has none. One read-only pass at memory speed: each pixel is one
// vector whose lanes gather the minimum of their channel (alpha's lane is
// dropped), and a NaN lane keeps the minimum so far.
float DarkestColorValue(const THdrImage &image, const TRect &rect)
{
    using TV4f = float __attribute__((vector_size(16)));
    constexpr float none = 99999;
    float darkest = none;
    ReduceRows(
        image, rect, darkest,
        [](float &part, TRawHdr row, int left, int right, int) {
            TV4f lo[4];
            for (TV4f &l : lo)
                l = TV4f{} + part;
            int x = left;
            for (; x + 4 <= right; x += 4)
                for (int j = 0; j < 4; ++j) {
                    TV4f v;
                    std::memcpy(&v, &row[x + j], sizeof v);
                    lo[j] = v < lo[j] ? v : lo[j];
                }
            for (; x < right; ++x) {
                TV4f v;
                std::memcpy(&v, &row[x], sizeof v);
                lo[0] = v < lo[0] ? v : lo[0];
            }
            for (int j = 1; j < 4; ++j)
                lo[0] = lo[j] < lo[0] ? lo[j] : lo[0];
            part = std::min({lo[0][0], lo[0][1], lo[0][2]});
        },
        [](float &acc, float part) { acc = std::min(acc, part); });
    return darkest;
}

// The amount that lifts a negative darkest colour value of the rectangle to
// 0; else 0.
float NegativeMinimumLift(const THdrImage &image, const TRect &rect)
{
    const float lo = DarkestColorValue(image, rect);
    return lo < 0 ? -lo : 0;
}

void ShiftNegativeMinimum(THdrImage &image, const TRect &rect)
{
    const float lift = NegativeMinimumLift(image, rect);
    if (lift != 0)
        image.AddToRGB(lift, rect);
}

// The curve is a template parameter so that each mode's loop inlines it;
// the curves built on a power remember their results per exposed value.
template <float (*F)(float), bool Memo> void ToneMapChannels(THdrImage &image, const TRect &rect, float k)
{
    if constexpr (Memo) {
        using TMemo = TCurveMemo<float (*)(float)>;
        TPerSlot<TMemo> memos(F);
        ForEachPixelWith(image, rect, memos, [k](TPixelHdr &p, TMemo &f) {
            p.Blue = f(k * p.Blue);
            p.Green = f(k * p.Green);
            p.Red = f(k * p.Red);
        });
    } else {
        ForEachPixel(image, rect, [k](TPixelHdr &p) {
            p.Blue = F(k * p.Blue);
            p.Green = F(k * p.Green);
            p.Red = F(k * p.Red);
        });
    }
}

template <float (*F)(float)> void ToneMapLuminosity(THdrImage &image, const TRect &rect, float k)
{
    ForEachPixel(image, rect, [k](TPixelHdr &p) {
        const float l = (p.Blue + p.Green + p.Red) / 3;
        if (l == 0)
            return;
        const float r = F(k * l) / l;
        p.Blue = std::min(p.Blue * r, 1.0f);
        p.Green = std::min(p.Green * r, 1.0f);
        p.Red = std::min(p.Red * r, 1.0f);
    });
}

// ToneCurveGamma over the lifted, exposed channels in one pass, its power
// computed several values at a time (FastPower.h). The curve is CapAtOne of
// the power everywhere: from x = 1 up the power is at least 1 as well.
void ToneMapGammaChannels(THdrImage &image, const TRect &rect, float lift, float k)
{
    ForEachRow(image, rect, [lift, k](TRawHdr row, int left, int right, int) {
        CappedPowerRGB(row + left, right - left, lift, k, tonemap_detail::GammaExponent);
    });
}

template <float (*F)(float), bool Memo = false>
void ToneMapWith(THdrImage &image, const TRect &rect, bool useLuminosity, float k)
{
    if (useLuminosity)
        ToneMapLuminosity<F>(image, rect, k);
    else
        ToneMapChannels<F, Memo>(image, rect, k);
}

} // namespace

void ToneMapImage(THdrImage &image, TToneMapMode mode, bool useLuminosity, int8_t exposure, const TRect &rect)
{
    TRect r = rect;
    if (!ClipToImage(r, image))
        return;
    const float k = ExposureFactor(exposure);
    if (mode == tmGamma && !useLuminosity) {
        ToneMapGammaChannels(image, r, NegativeMinimumLift(image, r), k);
        return;
    }
    ShiftNegativeMinimum(image, r);
    switch (mode) {
    case tmGamma: ToneMapLuminosity<ToneCurveGamma>(image, r, k); break;
    case tmReinhard: ToneMapWith<ToneCurveReinhard, true>(image, r, useLuminosity, k); break;
    case tmJimAndRichard: ToneMapWith<ToneCurveJimAndRichard>(image, r, useLuminosity, k); break;
    default: ToneMapWith<ToneCurveLinear>(image, r, useLuminosity, k); break;
    }
}

// ---------------------------------------------------------------- local

namespace {

constexpr float SimilarityThreshold = 0.3f;

// The one-row smoothing kernel of radius R: the Gaussian kernel of the blur
// filters with a centre factor of 1, w(d) = (R - |d|)^1.69 + 1. Its offset
// is 0, so the means below add nothing to sum / total.
std::vector<float> LocalKernel(int R)
{
    const TFilterMatrix k = GaussKernel(float(R), 0, KernelExponent, 1.0f);
    return std::vector<float>(k.Values.begin(), k.Values.end());
}

struct TSpan {
    int Lo, Hi; // [Lo, Hi) of the row's columns
};

// Columns of a block [lo, hi) split by where their neighbour j + d falls in
// a row of n columns: before the first column, inside, after the last.
struct TSplit {
    TSpan Left, Inside, Right;
};

inline TSplit SplitSpan(int n, int d, int lo, int hi)
{
    const int in0 = std::clamp(-d, lo, hi), in1 = std::clamp(n - d, in0, hi);
    return {{lo, in0}, {in0, in1}, {in1, hi}};
}

// Neighbour tests and weighted sums over one run of pixels. src points at
// the neighbour of pixel Lo; with Step 0 every pixel of the run sees the
// same neighbour (a clamped edge column). A neighbour that fails the test
// adds +0 (its term masked to zero bits, also when it is infinite), which
// leaves a sum unchanged and keeps the loops free of branches.
inline float Masked(float x, uint32_t mask)
{
    return std::bit_cast<float>(std::bit_cast<uint32_t>(x) & mask);
}

struct TRgbPlanes {
    const float *B, *G, *R;
};

struct TRgbSums {
    float *B, *G, *R, *Total;
};

// Restrict-qualified parameters (not locals) are what lets the compiler
// vectorise without alias checks on ten pointers.
template <int Step>
void AccumulateRGBRun(const float *__restrict nb, const float *__restrict ng, const float *__restrict nr,
                      const float *__restrict cb, const float *__restrict cg, const float *__restrict cr,
                      float *__restrict sb, float *__restrict sg, float *__restrict sr, float *__restrict tot, float w,
                      TSpan s)
{
    for (int j = s.Lo; j < s.Hi; ++j) {
        const int i = Step * (j - s.Lo);
        const float vb = nb[i], vg = ng[i], vr = nr[i];
        const uint32_t in = -uint32_t(std::fabs(vb - cb[j]) <= SimilarityThreshold) &
                            -uint32_t(std::fabs(vg - cg[j]) <= SimilarityThreshold) &
                            -uint32_t(std::fabs(vr - cr[j]) <= SimilarityThreshold);
        sb[j] += Masked(w * vb, in);
        sg[j] += Masked(w * vg, in);
        sr[j] += Masked(w * vr, in);
        tot[j] += Masked(w, in);
    }
}

template <int Step> inline void AccumulateRGB(TRgbPlanes src, TRgbPlanes cen, TRgbSums sum, float w, TSpan s)
{
    AccumulateRGBRun<Step>(src.B, src.G, src.R, cen.B, cen.G, cen.R, sum.B, sum.G, sum.R, sum.Total, w, s);
}

template <int Step>
void AccumulateLum(const float *__restrict src, const float *__restrict cen, float *__restrict sum,
                   float *__restrict tot, float w, TSpan s)
{
    for (int j = s.Lo; j < s.Hi; ++j) {
        const float v = src[Step * (j - s.Lo)];
        const uint32_t in = -uint32_t(std::fabs(v - cen[j]) <= SimilarityThreshold);
        sum[j] += Masked(w * v, in);
        tot[j] += Masked(w, in);
    }
}

// Columns per block: the sums, centre and neighbour runs of one block stay
// in the first-level cache while all 2 (2R + 1) neighbour runs pass over it.
constexpr int ColumnBlock = 512;

// Rows are read as planes (one array per channel, only the rectangle's
// columns) so that the neighbour loops above run over contiguous floats;
// the row engine hands every row its unprocessed neighbours
// (filters/BandWindow.h).
template <float (*G)(float, float)>
void LocalToneMapRows(THdrImage &image, const TRect &r, bool useLuminosity, int R, float k)
{
    const int n = r.Width();
    const int planes = useLuminosity ? 1 : 3;
    const std::vector<float> weights = LocalKernel(R);
    TPerSlot<std::vector<float>> scratch;

    const auto load = [&](int y, float *row, int) {
        const TPixelHdr *px = image.Row(y) + r.Left;
        if (useLuminosity) {
            for (int j = 0; j < n; ++j)
                row[j] = (px[j].Blue + px[j].Green + px[j].Red) / 3;
        } else {
            float *b = row, *g = row + n, *rd = row + 2 * n;
            for (int j = 0; j < n; ++j) {
                b[j] = px[j].Blue;
                g[j] = px[j].Green;
                rd[j] = px[j].Red;
            }
        }
    };

    const auto emit = [&](int y, const float *const *rows, int slot) {
        std::vector<float> &sums = scratch[slot];
        sums.assign(size_t(planes + 1) * size_t(n), 0.0f);
        const auto sumPlane = [&](int p) { return sums.data() + size_t(p) * size_t(n); };
        const float *centre = rows[R];
        // Sums over one source row for the columns [lo, hi): the horizontal
        // pass shifts it by d (edge columns repeat), the vertical pass takes
        // it unshifted (d = 0).
        const auto accumulate = [&](const float *source, int d, float w, int lo, int hi) {
            const TSplit s = SplitSpan(n, d, lo, hi);
            const int shift = s.Inside.Lo + d;
            if (useLuminosity) {
                float *sum = sumPlane(0), *tot = sumPlane(1);
                AccumulateLum<0>(source, centre, sum, tot, w, s.Left);
                if (s.Inside.Lo < s.Inside.Hi)
                    AccumulateLum<1>(source + shift, centre, sum, tot, w, s.Inside);
                AccumulateLum<0>(source + n - 1, centre, sum, tot, w, s.Right);
            } else {
                const TRgbPlanes src{source, source + n, source + 2 * n};
                const TRgbPlanes cen{centre, centre + n, centre + 2 * n};
                const TRgbSums sum{sumPlane(0), sumPlane(1), sumPlane(2), sumPlane(3)};
                AccumulateRGB<0>(src, cen, sum, w, s.Left);
                if (s.Inside.Lo < s.Inside.Hi)
                    AccumulateRGB<1>({src.B + shift, src.G + shift, src.R + shift}, cen, sum, w, s.Inside);
                AccumulateRGB<0>({src.B + n - 1, src.G + n - 1, src.R + n - 1}, cen, sum, w, s.Right);
            }
        };
        for (int lo = 0; lo < n; lo += ColumnBlock) {
            const int hi = std::min(n, lo + ColumnBlock);
            for (int d = -R; d <= R; ++d)
                accumulate(centre, d, weights[size_t(d + R)], lo, hi);
            for (int d = -R; d <= R; ++d)
                accumulate(rows[R + d], 0, weights[size_t(d + R)], lo, hi);
        }

        TPixelHdr *px = image.Row(y) + r.Left;
        if (useLuminosity) {
            const float *l = centre, *sum = sumPlane(0), *tot = sumPlane(1);
            for (int j = 0; j < n; ++j) {
                const float lc = l[j];
                if (lc == 0)
                    continue;
                const float f = G(k * lc, k * (sum[j] / tot[j]));
                px[j].Blue = std::min(px[j].Blue * f / lc, 1.0f);
                px[j].Green = std::min(px[j].Green * f / lc, 1.0f);
                px[j].Red = std::min(px[j].Red * f / lc, 1.0f);
            }
        } else {
            const float *sb = sumPlane(0), *sg = sumPlane(1), *sr = sumPlane(2), *tot = sumPlane(3);
            for (int j = 0; j < n; ++j) {
                px[j].Blue = G(k * px[j].Blue, k * (sb[j] / tot[j]));
                px[j].Green = G(k * px[j].Green, k * (sg[j] / tot[j]));
                px[j].Red = G(k * px[j].Red, k * (sr[j] / tot[j]));
            }
        }
    };

    TProgressScope progress(r.Height());
    RunWindowed<float>(r.Top, r.Bottom, R, size_t(planes) * size_t(n), load, emit);
}

} // namespace

void LocalToneMapImage(THdrImage &image, TToneMapMode mode, bool useLuminosity, float radius, int8_t exposure,
                       const TRect &rect)
{
    TRect r = rect;
    if (!ClipToImage(r, image))
        return;
    if (!(radius > 0) || radius > MaxLocalToneMapRadius)
        return;
    ShiftNegativeMinimum(image, r);
    const int R = int(std::ceil(radius));
    const float k = ExposureFactor(exposure);
    switch (mode) {
    case tmGamma: LocalToneMapRows<LocalToneCurveGamma>(image, r, useLuminosity, R, k); break;
    case tmReinhard: LocalToneMapRows<LocalToneCurveReinhard>(image, r, useLuminosity, R, k); break;
    case tmJimAndRichard: LocalToneMapRows<LocalToneCurveJimAndRichard>(image, r, useLuminosity, R, k); break;
    default: LocalToneMapRows<LocalToneCurveLinear>(image, r, useLuminosity, R, k); break;
    }
}

void OffsetImage(THdrImage &image, float offset, const TRect &rect)
{
    if (offset == 0)
        return;
    ForEachPixel(image, rect, [offset](TPixelHdr &p) {
        p.Blue = ClampUnit(p.Blue + offset);
        p.Green = ClampUnit(p.Green + offset);
        p.Red = ClampUnit(p.Red + offset);
    });
}

namespace {

void ToneMap(THdrImage &image, const TRect &area, const TToneMapParams &p, bool curveGraph)
{
    const bool luminosity = p.Luminosity && !curveGraph;
    if (p.Bilateral && !curveGraph)
        LocalToneMapImage(image, p.Mode, luminosity, float(p.Radius), p.Exposure, area);
    else
        ToneMapImage(image, p.Mode, luminosity, p.Exposure, area);
    if (p.Offset != 0)
        OffsetImage(image, p.Offset, area);
    if (p.AutoWhiteBalance && !curveGraph)
        AutoWhiteBalance(image, area, 0.2f);
}

} // namespace

bool Apply(THdrImage &image, const TRect &area, const TToneMapParams &params)
{
    return ApplyChecked(params, [&](const TToneMapParams &p) { ToneMap(image, area, p, false); });
}

void ApplyToneCurveGraph(THdrImage &ramp, const TRect &area, const TToneMapParams &params)
{
    ToneMap(ramp, area, ClampToRanges(params), true);
}

#include "adjust/ToneMap.h"

#include "adjust/ColorAdjust.h"
#include "image/HdrOps.h"

#include <algorithm>
#include <utility>
#include <vector>

TToneCurve ToneCurve(int mode)
{
    switch (NormalizeToneMapMode(mode)) {
    case tmGamma: return ToneCurveGamma;
    case tmReinhard: return ToneCurveReinhard;
    case tmJimAndRichard: return ToneCurveJimAndRichard;
    default: return ToneCurveLinear;
    }
}

TLocalToneCurve LocalToneCurve(int mode)
{
    switch (NormalizeToneMapMode(mode)) {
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

// Lifts a negative darkest colour value of the (clipped) rectangle to 0.
void ShiftNegativeMinimum(THdrImage &image, const TRect &rect)
{
    float lo = 0, hi = 0;
    image.GetMinMax(rect, lo, hi);
    if (lo < 0)
        image.AddToRGB(-lo, rect);
}

// The curve is a template parameter so that each mode's loop inlines it.
template <float (*F)(float)> void ToneMapChannels(THdrImage &image, const TRect &rect, float k)
{
    ForEachPixel(image, rect, [k](TPixelHdr &p) {
        p.Blue = F(k * p.Blue);
        p.Green = F(k * p.Green);
        p.Red = F(k * p.Red);
    });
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

template <float (*F)(float)> void ToneMapWith(THdrImage &image, const TRect &rect, bool useLuminosity, float k)
{
    if (useLuminosity)
        ToneMapLuminosity<F>(image, rect, k);
    else
        ToneMapChannels<F>(image, rect, k);
}

} // namespace

void ToneMapImage(THdrImage &image, int mode, bool useLuminosity, int8_t exposure, const TRect &rect)
{
    TRect r = rect;
    if (!ClipToImage(r, image))
        return;
    ShiftNegativeMinimum(image, r);
    const float k = ExposureFactor(exposure);
    switch (NormalizeToneMapMode(mode)) {
    case tmGamma: ToneMapWith<ToneCurveGamma>(image, r, useLuminosity, k); break;
    case tmReinhard: ToneMapWith<ToneCurveReinhard>(image, r, useLuminosity, k); break;
    case tmJimAndRichard: ToneMapWith<ToneCurveJimAndRichard>(image, r, useLuminosity, k); break;
    default: ToneMapWith<ToneCurveLinear>(image, r, useLuminosity, k); break;
    }
}

// ---------------------------------------------------------------- local

namespace {

constexpr float SimilarityThreshold = 0.3f;

// The one-row smoothing kernel of radius R: w(d) = (R - |d|)^1.69 + 1, so
// the outermost taps weigh 1 and the centre R^1.69 + 1; its offset is 0, so
// the means below add nothing to sum / total. This is the Gaussian kernel of
// the blur filters with a centre factor of 1.
std::vector<float> LocalKernel(int R)
{
    std::vector<float> w(size_t(2 * R + 1));
    for (int d = -R; d <= R; ++d)
        w[size_t(d + R)] = float(std::pow(double(R - std::abs(d)), double(1.69f)) + 1.0);
    return w;
}

// Unprocessed copies of the rows around the current one, stored as planes
// (one array per channel, only the rectangle's columns) so that the
// neighbour loops below run over contiguous floats. Slot of row y is
// (y - top) mod the slot count; min(2R + 1, rows) slots hold every row a
// pixel can reach, each row clamped to the rectangle.
class TRowRing {
public:
    TRowRing(int top, int width, int planes, int slots)
        : FTop(top), FWidth(size_t(width)), FPlanes(size_t(planes)), FSlots(slots),
          FData(size_t(slots) * FPlanes * FWidth)
    {
    }
    const float *Plane(int y, int plane) const
    {
        return FData.data() + (size_t((y - FTop) % FSlots) * FPlanes + size_t(plane)) * FWidth;
    }
    float *Plane(int y, int plane) { return const_cast<float *>(std::as_const(*this).Plane(y, plane)); }

private:
    int FTop;
    size_t FWidth, FPlanes;
    int FSlots;
    std::vector<float> FData;
};

struct TSpan {
    int Lo, Hi; // [Lo, Hi) of the row's columns
};

// Columns j of [0, n) whose neighbour j + d lies inside [0, n).
inline TSpan InsideSpan(int n, int d)
{
    return {std::clamp(-d, 0, n), std::clamp(n - d, 0, n)};
}

// Neighbour tests and weighted sums over one run of pixels. src points at
// the neighbour of pixel Lo; with Step 0 every pixel of the run sees the
// same neighbour (a clamped edge column). The selects keep the loops free of
// branches; adding 0 leaves a sum unchanged.
template <int Step>
void AccumulateRGB(const float *const src[3], const float *const cen[3], float *const sum[4], float w, TSpan s)
{
    const float *nb = src[0], *ng = src[1], *nr = src[2];
    const float *cb = cen[0], *cg = cen[1], *cr = cen[2];
    float *sb = sum[0], *sg = sum[1], *sr = sum[2], *tot = sum[3];
    for (int j = s.Lo, i = 0; j < s.Hi; ++j, i += Step) {
        const float vb = nb[i], vg = ng[i], vr = nr[i];
        const bool in = std::fabs(vb - cb[j]) <= SimilarityThreshold && std::fabs(vg - cg[j]) <= SimilarityThreshold &&
                        std::fabs(vr - cr[j]) <= SimilarityThreshold;
        sb[j] += in ? w * vb : 0.0f;
        sg[j] += in ? w * vg : 0.0f;
        sr[j] += in ? w * vr : 0.0f;
        tot[j] += in ? w : 0.0f;
    }
}

template <int Step> void AccumulateLum(const float *src, const float *cen, float *sum, float *tot, float w, TSpan s)
{
    for (int j = s.Lo, i = 0; j < s.Hi; ++j, i += Step) {
        const float v = src[i];
        const bool in = std::fabs(v - cen[j]) <= SimilarityThreshold;
        sum[j] += in ? w * v : 0.0f;
        tot[j] += in ? w : 0.0f;
    }
}

template <float (*G)(float, float)>
void LocalToneMapRows(THdrImage &image, const TRect &r, bool useLuminosity, int R, float k)
{
    const int n = r.Width(), rows = r.Height();
    const int planes = useLuminosity ? 1 : 3;
    const int slots = std::min(2 * R + 1, rows);
    TRowRing ring(r.Top, n, planes, slots);
    const std::vector<float> weights = LocalKernel(R);
    std::vector<float> sums(size_t(planes + 1) * size_t(n));
    const auto sumPlane = [&](int p) { return sums.data() + size_t(p) * size_t(n); };

    const auto load = [&](int y) {
        const TPixelHdr *px = image.Row(y) + r.Left;
        if (useLuminosity) {
            float *l = ring.Plane(y, 0);
            for (int j = 0; j < n; ++j)
                l[j] = (px[j].Blue + px[j].Green + px[j].Red) / 3;
        } else {
            float *b = ring.Plane(y, 0), *g = ring.Plane(y, 1), *rd = ring.Plane(y, 2);
            for (int j = 0; j < n; ++j) {
                b[j] = px[j].Blue;
                g[j] = px[j].Green;
                rd[j] = px[j].Red;
            }
        }
    };
    for (int y = r.Top; y < std::min(r.Top + R + 1, r.Bottom); ++y)
        load(y);

    // Sums over one source row: the horizontal pass shifts it by d (edge
    // columns repeat), the vertical pass takes it unshifted (d = 0).
    const auto accumulate = [&](int srcY, int cenY, int d, float w) {
        const TSpan inside = InsideSpan(n, d);
        const TSpan left{0, inside.Lo}, right{inside.Hi, n};
        if (useLuminosity) {
            const float *src = ring.Plane(srcY, 0), *cen = ring.Plane(cenY, 0);
            float *sum = sumPlane(0), *tot = sumPlane(1);
            AccumulateLum<0>(src, cen, sum, tot, w, left);
            AccumulateLum<1>(src + inside.Lo + d, cen, sum, tot, w, inside);
            AccumulateLum<0>(src + n - 1, cen, sum, tot, w, right);
        } else {
            const float *src[3], *cen[3];
            float *sum[4];
            for (int p = 0; p < 3; ++p) {
                src[p] = ring.Plane(srcY, p);
                cen[p] = ring.Plane(cenY, p);
                sum[p] = sumPlane(p);
            }
            sum[3] = sumPlane(3);
            const float *edge[3] = {src[0], src[1], src[2]};
            AccumulateRGB<0>(edge, cen, sum, w, left);
            const float *run[3] = {src[0] + inside.Lo + d, src[1] + inside.Lo + d, src[2] + inside.Lo + d};
            AccumulateRGB<1>(run, cen, sum, w, inside);
            const float *last[3] = {src[0] + n - 1, src[1] + n - 1, src[2] + n - 1};
            AccumulateRGB<0>(last, cen, sum, w, right);
        }
    };

    ForEachRowProgress(image, r, [&](TRawHdr row, int left, int, int y) {
        if (y > r.Top && y + R < r.Bottom)
            load(y + R);
        std::fill(sums.begin(), sums.end(), 0.0f);
        for (int d = -R; d <= R; ++d)
            accumulate(y, y, d, weights[size_t(d + R)]);
        for (int d = -R; d <= R; ++d)
            accumulate(std::clamp(y + d, r.Top, r.Bottom - 1), y, 0, weights[size_t(d + R)]);

        TPixelHdr *px = row + left;
        if (useLuminosity) {
            const float *l = ring.Plane(y, 0), *sum = sumPlane(0), *tot = sumPlane(1);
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
    });
}

} // namespace

void LocalToneMapImage(THdrImage &image, int mode, bool useLuminosity, float radius, int8_t exposure, const TRect &rect)
{
    TRect r = rect;
    if (!ClipToImage(r, image))
        return;
    if (!(radius > 0) || radius > MaxLocalToneMapRadius)
        return;
    ShiftNegativeMinimum(image, r);
    const int R = int(std::ceil(radius));
    const float k = ExposureFactor(exposure);
    switch (NormalizeToneMapMode(mode)) {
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

void Apply(const TToneMapParams &params, THdrImage &image, const TRect &rect, bool drawingCurve)
{
    const bool luminosity = params.Luminosity && !drawingCurve;
    if (params.Bilateral && !drawingCurve)
        LocalToneMapImage(image, params.Mode, luminosity, float(params.Radius), params.Exposure, rect);
    else
        ToneMapImage(image, params.Mode, luminosity, params.Exposure, rect);
    if (params.Offset != 0)
        OffsetImage(image, params.Offset, rect);
    if (params.AutoWhiteBalance && !drawingCurve)
        AutoWhiteBalance(image, rect, 0.2f);
}

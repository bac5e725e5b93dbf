/*
 * Checks the three noise filters, Denoise, DenoiseFull and FineDenoise, pixel for pixel against
 * slow direct references written here, over several rectangles, window sizes and flags. It then
 * checks properties that need no reference: a flat field, an impulse beside an edge, a one-pixel
 * area, refused input, progress reporting and the dialog parameter records. Each reference reads
 * neighbours from a snapshot taken before the pass (a by-value line, or the copy of the rect)
 * while writing into the image, so written results never feed back within a pass. DenoiseFull and
 * FineDenoise take that copy from CopyOfRect and index it relative to the rect's top-left corner.
 */
#include "filters/NoiseFilters.h"
#include "filters/BlurFilters.h"
#include "filters/ConvKernels.h"
#include "filters/HdrConv.h"
#include "filters/LumaChroma.h"
#include "image/RowEngine.h"

#include "FilterTestUtil.h"

#include <cmath>

namespace {

// Direct references, sample by sample, with the histogram's own Add.
struct TRefHist {
    // One count histogram per channel; Setup sizes each to the bin count, which the callers set to
    // 255 or 1000.
    TCountData Y, Cb, Cr;
    explicit TRefHist(int bins)
    {
        Y.Setup(uint16_t(bins));
        Cb.Setup(uint16_t(bins));
        Cr.Setup(uint16_t(bins));
    }
    void Reset()
    {
        Y.Reset();
        Cb.Reset();
        Cr.Reset();
    }
    // Passes each channel's neighbour value and its difference from the centre, with the true flag
    // given only for luma.
    void Add(const TYcc &q, const TYcc &c, float delta, int k)
    {
        Y.Add(q.Y, q.Y - c.Y, delta, true, k);
        Cb.Add(q.Cb, q.Cb - c.Cb, delta, false, k);
        Cr.Add(q.Cr, q.Cr - c.Cr, delta, false, k);
    }
    // Moves each channel from base towards its histogram's median: by l for luma and by c for both
    // chroma channels, so 1 lands on the median and 0 keeps base.
    TYcc Result(const TYcc &base, float l, float c) const
    {
        return {base.Y + l * (Y.Median() - base.Y), base.Cb + c * (Cb.Median() - base.Cb),
                base.Cr + c * (Cr.Median() - base.Cr)};
    }
};

// Window radius in samples is 2n + 1, or 1.5 times that rounded to nearest when progressive; n = 2
// gives 5, or 7.5 rounded to 8.
int HalfWindow(int n, bool progressive)
{
    return progressive ? int(std::nearbyint(1.5 * (2 * n + 1))) : 2 * n + 1;
}

// Squared detail width: details 0 gives 25, details 3 gives 11 squared = 121, and details 10 gives
// 625.
int DetailK(int details)
{
    return int(std::nearbyint(std::pow(2.0 * details + 5, 2)));
}

// line is taken by value, so every sample is read from the values before this pass even though out
// points at the same pixels and is written as p advances.
void RefDenoiseLine(std::vector<TYcc> line, const std::vector<TPixelHdr *> &out, int N, int K, float l, float c,
                    int bins, bool progressive)
{
    TRefHist h(bins);
    const int len = int(line.size());
    for (int p = 0; p < len; ++p) {
        h.Reset();
        for (int k = -N; k <= N; ++k) {
            if (k == 0)
                continue;
            // Positions past either end are clamped, so near the ends the edge sample is counted
            // several times, and a line of one sample adds itself 2N times.
            const int q = std::clamp(p + k, 0, len - 1);
            // Signed offset over 1.2 N: with N = 8 the outermost samples get -8 / 9.6 and 8 / 9.6,
            // about 0.83; every sample gets 0 when not progressive.
            const float delta = progressive ? float(k) / float(1.2 * N) : 0.0f;
            h.Add(line[size_t(q)], line[size_t(p)], delta, K);
        }
        YccToPixel(h.Result(line[size_t(p)], l, c), *out[size_t(p)]);
    }
}

// Separable filter: every row of r is filtered first, then every column, and the column pass
// snapshots the rows' output. Bins are 1000 for hd, else 255.
void RefDenoise(THdrImage &img, int n, int details, float l, float c, bool hd, bool progressive, const TRect &r)
{
    const int N = HalfWindow(n, progressive), K = DetailK(details), bins = hd ? 1000 : 255;
    for (int y = r.Top; y < r.Bottom; ++y) {
        std::vector<TYcc> line;
        std::vector<TPixelHdr *> out;
        for (int x = r.Left; x < r.Right; ++x) {
            line.push_back(PixelToYcc(img.Pixel(x, y)));
            out.push_back(&img.Pixel(x, y));
        }
        RefDenoiseLine(line, out, N, K, l, c, bins, progressive);
    }
    for (int x = r.Left; x < r.Right; ++x) {
        std::vector<TYcc> line;
        std::vector<TPixelHdr *> out;
        for (int y = r.Top; y < r.Bottom; ++y) {
            line.push_back(PixelToYcc(img.Pixel(x, y)));
            out.push_back(&img.Pixel(x, y));
        }
        RefDenoiseLine(line, out, N, K, l, c, bins, progressive);
    }
}

// Two-dimensional form: the square window of radius N is clipped to r rather than clamped,
// neighbours and the base come from copy, and only img is written.
void RefDenoiseFull(const THdrImage &copy, THdrImage &img, int n, int details, float l, float c, bool hd,
                    bool progressive, const TRect &r)
{
    const int N = HalfWindow(n, progressive), K = DetailK(details);
    TRefHist h(hd ? 1000 : 255);
    for (int i = r.Top; i < r.Bottom; ++i)
        for (int j = r.Left; j < r.Right; ++j) {
            // In this raster order img at (j, i) has not been written yet, so the centre is still
            // its value from before the pass.
            const TYcc centre = PixelToYcc(img.Pixel(j, i));
            h.Reset();
            for (int y = std::max(i - N, r.Top); y <= std::min(i + N, r.Bottom - 1); ++y)
                for (int x = std::max(j - N, r.Left); x <= std::min(j + N, r.Right - 1); ++x) {
                    if (x == j && y == i)
                        continue;
                    // Unsigned Euclidean distance over 1.5 N; with N = 4 a diagonal neighbour at
                    // offset (1, 1) gets about 1.414 / 6 = 0.24.
                    const float delta = progressive ? float(std::hypot(j - x, i - y) / (1.5 * N)) : 0.0f;
                    h.Add(PixelToYcc(copy.Pixel(x - r.Left, y - r.Top)), centre, delta, K);
                }
            YccToPixel(h.Result(PixelToYcc(copy.Pixel(j - r.Left, i - r.Top)), l, c), img.Pixel(j, i));
        }
}

// Weighted mean instead of a median: luma neighbours are weighted by RangeGauss of their
// difference with K, chroma by Tent2, each times a spatial Tent2 when progressive. N is 10 or 7,
// and without full only every third row and column of the window is sampled.
void RefFineDenoise(const THdrImage &copy, THdrImage &img, float l, float c, int details, bool prefilter,
                    bool progressive, bool full, const TRect &r)
{
    const int K = DetailK(details), N = progressive ? 10 : 7, s = full ? 1 : 3;
    // The blur changes img before the loop, so the centre g is the blurred value while neighbours
    // and base still come from the unblurred copy.
    if (prefilter)
        GaussianBlur(img, 1.5f * N, 5, r);
    for (int i = r.Top; i < r.Bottom; ++i)
        for (int j = r.Left; j < r.Right; ++j) {
            const TYcc g = PixelToYcc(img.Pixel(j, i));
            float wY = 0, wCb = 0, wCr = 0, vY = 0, vCb = 0, vCr = 0;
            // The stride starts at the clipped window's first row and column, not at the centre,
            // so with s = 3 the sampled grid shifts near r's edges.
            for (int y = std::max(i - N, r.Top); y <= std::min(i + N, r.Bottom - 1); y += s)
                for (int x = std::max(j - N, r.Left); x <= std::min(j + N, r.Right - 1); x += s) {
                    if (x == j && y == i)
                        continue;
                    const float t = progressive ? Tent2(float(std::hypot(j - x, i - y) / (1.5 * N))) : 1.0f;
                    const TYcc q = PixelToYcc(copy.Pixel(x - r.Left, y - r.Top));
                    const float a = RangeGauss(g.Y - q.Y, K) * t, b = Tent2(g.Cb - q.Cb) * t,
                                cc = Tent2(g.Cr - q.Cr) * t;
                    wY += a;
                    wCb += b;
                    wCr += cc;
                    vY += a * q.Y;
                    vCb += b * q.Cb;
                    vCr += cc * q.Cr;
                }
            TYcc base = PixelToYcc(copy.Pixel(j - r.Left, i - r.Top));
            // A channel whose total weight is 0.001 or less keeps copy's value; this covers a
            // window with no neighbour at all and avoids dividing by nearly zero.
            if (wY > 0.001)
                base.Y = base.Y + l * (vY / wY - base.Y);
            if (wCb > 0.001)
                base.Cb = base.Cb + c * (vCb / wCb - base.Cb);
            if (wCr > 0.001)
                base.Cr = base.Cr + c * (vCr / wCr - base.Cr);
            YccToPixel(base, img.Pixel(j, i));
        }
}

// The whole 13 x 11 image, an inset area, and a single column six pixels tall, whose rows each
// hold one sample in the row pass.
const TRect NoiseRects[] = {{0, 0, 13, 11}, {2, 1, 12, 10}, {5, 3, 6, 9}};

} // namespace

TEST(NoiseFilters, DenoiseMatchesDirectReference)
{
    for (int n = 1; n <= 4; ++n)
        for (bool progressive : {false, true})
            for (const TRect &r : NoiseRects) {
                // High-density bins on even n, so both bin counts meet both window kinds; details
                // 3 + n gives K from 169 (n = 1) to 361 (n = 4).
                const bool hd = n % 2 == 0;
                auto img = NoiseImage(13, 11, unsigned(40 + n), 0, 1);
                auto before = CopyImage(*img);
                auto expected = CopyImage(*img);
                RefDenoise(*expected, n, 3 + n, 0.8f, 0.6f, hd, progressive, r);
                EXPECT_TRUE(Denoise(*img, n, 3 + n, 0.8f, 0.6f, hd, progressive, r));
                EXPECT_TRUE(SameImage(*img, *expected)) << "n " << n << " progressive " << progressive;
                EXPECT_TRUE(OnlyColoursInside(*before, *img, r));
            }
}

// Rows longer than the pass works on at a time and a partial last tile of
// columns, with tied values, values far outside 0..1, isolated NaNs and
// detail settings whose range weights are all 0 apart from near values.
TEST(NoiseFilters, DenoiseMatchesDirectReferenceOnWideImagesAndSpecialValues)
{
    // One case per noise size, pairing details 0, 10 and 5 (K = 25, 625 and 225) with each
    // progressive and bin setting.
    struct TCase {
        int N, Details;
        bool Progressive, HighDensity;
    };
    const TCase cases[] = {{1, 0, false, false}, {2, 10, false, true}, {3, 5, true, false}, {4, 10, true, true}};
    for (const TCase &c : cases)
        for (const TRect &r : {TRect{0, 0, 260, 140}, TRect{5, 3, 255, 137}}) {
            auto img = NoiseImage(260, 140, unsigned(70 + c.N), -0.5f, 1.5f);
            for (int y = 0; y < 140; ++y)
                for (int x = 0; x < 260; ++x) {
                    TPixelHdr &p = img->Pixel(x, y);
                    // Linear pixel index; the moduli 7, 211 and 997 pick sparse pixels at
                    // different spacings.
                    const int i = y * 260 + x;
                    // Every seventh pixel gets red = green equal to one of 0, 0.25, 0.5, 0.75 and
                    // 1, so many samples tie.
                    if (i % 7 == 0)
                        p.Red = p.Green = float(i % 5) / 4;
                    // Blue of plus or minus 1e30 lies far outside 0..1 and far past any bin.
                    if (i % 211 == 0)
                        p.Blue = i % 2 ? 1e30f : -1e30f;
                    if (i % 997 == 0)
                        p.Green = std::nanf("");
                }
            // Computed once; every vector set below must reproduce this same image.
            auto expected = CopyImage(*img);
            RefDenoise(*expected, c.N, c.Details, 0.9f, 0.7f, c.HighDensity, c.Progressive, r);
            // Each setting given to LimitVectorSet must give the reference image; Avx512 is set
            // again after the loop so later tests start from it.
            for (TVectorSet set : {TVectorSet::Avx512, TVectorSet::Avx2, TVectorSet::Sse2}) {
                LimitVectorSet(set);
                auto out = CopyImage(*img);
                EXPECT_TRUE(Denoise(*out, c.N, c.Details, 0.9f, 0.7f, c.HighDensity, c.Progressive, r));
                EXPECT_TRUE(SameImage(*out, *expected)) << "noise size " << c.N << ", vector set " << int(set);
            }
            LimitVectorSet(TVectorSet::Avx512);
        }
}

TEST(NoiseFilters, DenoiseFullMatchesDirectReference)
{
    for (int n : {1, 3})
        for (bool progressive : {false, true})
            for (const TRect &r : NoiseRects) {
                auto img = NoiseImage(13, 11, unsigned(50 + n), 0, 1);
                auto before = CopyImage(*img);
                auto copy = CopyOfRect(*img, r);
                auto expected = CopyImage(*img);
                // The same flag goes to high density and to progressive, so these two settings are
                // only tested together here.
                RefDenoiseFull(*copy, *expected, n, 7, 0.9f, 0.4f, progressive, progressive, r);
                EXPECT_TRUE(DenoiseFull(*copy, *img, n, 7, 0.9f, 0.4f, progressive, progressive, r));
                EXPECT_TRUE(SameImage(*img, *expected)) << "n " << n << " progressive " << progressive;
                EXPECT_TRUE(OnlyColoursInside(*before, *img, r));
            }
}

TEST(NoiseFilters, FineDenoiseMatchesDirectReference)
{
    // The three low bits of flags cover all eight combinations of prefilter, progressive and full.
    for (int flags = 0; flags < 8; ++flags)
        for (const TRect &r : {TRect{0, 0, 25, 23}, TRect{3, 2, 21, 19}}) {
            const bool prefilter = flags & 1, progressive = flags & 2, full = flags & 4;
            auto img = NoiseImage(25, 23, unsigned(60 + flags), 0, 1);
            auto before = CopyImage(*img);
            auto copy = CopyOfRect(*img, r);
            auto expected = CopyImage(*img);
            // With prefilter the reference blurs expected itself, so both sides start from a
            // blurred image and read neighbours from the same unblurred copy.
            RefFineDenoise(*copy, *expected, 0.7f, 0.5f, 4, prefilter, progressive, full, r);
            EXPECT_TRUE(FineDenoise(*copy, *img, 0.7f, 0.5f, 4, prefilter, progressive, full, r));
            EXPECT_TRUE(SameImage(*img, *expected)) << "flags " << flags;
            EXPECT_TRUE(OnlyColoursInside(*before, *img, r));
        }
}

TEST(NoiseFilters, DenoiseQuantisesAFlatFieldToTheBins)
{
    // Every sample of a flat field is the centre's own value, so the median
    // is that value's bin: L moves Y towards round(Bins Y) / Bins.
    const TPixelHdr grey{0.5031f, 0.5031f, 0.5031f, 1};
    const float y = PixelToYcc(grey).Y;
    for (bool hd : {false, true}) {
        const int bins = hd ? 1000 : 255;
        const float bin = float(double(std::nearbyint(float(bins) * y)) / bins);
        auto img = FlatImage(7, 6, grey);
        // Luma strength 1 and chroma strength 0, so only Y moves, and all the way to the median's
        // bin.
        Denoise(*img, 2, 5, 1, 0, hd, false, WholeRect);
        const float out = PixelToYcc(img->Pixel(3, 3)).Y;
        EXPECT_NEAR(out, bin, 2e-5f) << hd;
        // Row 0 lies on the border, where clamped samples must still give the same value as the
        // centre pixel.
        for (int x = 0; x < 7; ++x)
            EXPECT_NEAR(img->Pixel(x, 0).Red, img->Pixel(3, 3).Red, 1e-6f);
    }
}

TEST(NoiseFilters, FineDenoiseKeepsAFlatField)
{
    const TPixelHdr colour{0.15f, 0.45f, 0.8f, 0.6f};
    for (bool progressive : {false, true}) {
        auto img = FlatImage(12, 10, colour);
        auto copy = CopyImage(*img);
        // The prefilter blurs a flat field into itself, and every neighbour equals the centre, so
        // each weighted mean is the colour itself.
        FineDenoise(*copy, *img, 1, 1, 5, true, progressive, false, WholeRect);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) {
                // Only the luminance/chrominance round trip's own error.
                EXPECT_NEAR(img->Pixel(x, y).Blue, colour.Blue, 1e-4f);
                EXPECT_NEAR(img->Pixel(x, y).Red, colour.Red, 1e-4f);
                EXPECT_EQ(img->Pixel(x, y).Alpha, colour.Alpha);
            }
    }
}

TEST(NoiseFilters, DenoiseRemovesAnImpulseAndKeepsAnEdge)
{
    // Both filters run with n = 1 (N = 3), details 0 (K = 25), strengths 1 and 1 and 1000 bins,
    // without progressive weights.
    for (bool full : {false, true}) {
        auto img = FlatImage(9, 9, {0.2f, 0.2f, 0.2f, 1});
        img->FillRect(TRect{5, 0, 9, 9}, {0.8f, 0.8f, 0.8f, 1});
        // Close enough to the dark side to count as its noise: the range
        // weights are relative to the centre, so a far brighter impulse
        // would side with the bright half instead.
        img->Pixel(2, 4) = {0.4f, 0.4f, 0.4f, 1};
        auto copy = CopyImage(*img);
        if (full)
            DenoiseFull(*copy, *img, 1, 0, 1, 1, true, false, WholeRect);
        else
            Denoise(*img, 1, 0, 1, 1, true, false, WholeRect);
        EXPECT_NEAR(img->Pixel(2, 4).Green, 0.2f, 1e-3f) << full;
        // (4, 4) is the last dark column, its window reaching three bright columns, and (5, 4) the
        // first bright one; both must keep their side.
        EXPECT_NEAR(img->Pixel(4, 4).Green, 0.2f, 1e-3f) << full;
        EXPECT_NEAR(img->Pixel(5, 4).Green, 0.8f, 1e-3f) << full;
    }
}

TEST(NoiseFilters, FineDenoiseSmoothsNoiseButNotAnEdge)
{
    auto img = FlatImage(20, 20, {0.25f, 0.25f, 0.25f, 1});
    img->FillRect(TRect{10, 0, 20, 20}, {0.75f, 0.75f, 0.75f, 1});
    // Fixed seed, so each run sees the same jitter.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> jitter(-0.03f, 0.03f);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            TPixelHdr &p = img->Pixel(x, y);
            // All three channels get the same jitter of up to 0.03, so every pixel stays grey.
            p.Red = p.Green = p.Blue = p.Red + jitter(rng);
        }
    auto copy = CopyImage(*img);
    // Full sampling with no prefilter and no spatial weight: only the range weights keep the two
    // halves apart.
    FineDenoise(*copy, *img, 1, 1, 5, false, false, true, WholeRect);
    float before = 0, after = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const float target = x < 10 ? 0.25f : 0.75f;
            before += std::abs(copy->Pixel(x, y).Green - target);
            after += std::abs(img->Pixel(x, y).Green - target);
        }
    // Total absolute error from the clean halves must drop by more than half, while the pixels
    // either side of the edge stay within 0.05 of their own side.
    EXPECT_LT(after, before * 0.5f);
    EXPECT_LT(img->Pixel(9, 10).Green, 0.3f);
    EXPECT_GT(img->Pixel(10, 10).Green, 0.7f);
}

TEST(NoiseFilters, OnePixelRectanglesKeepTheirValue)
{
    auto img = NoiseImage(4, 4, 8, 0, 1);
    // In the references a one-pixel rect gives FineDenoise and DenoiseFull no neighbour inside r,
    // while Denoise's clamping fills every window with the pixel itself.
    const TRect r{1, 2, 2, 3};
    auto copy = CopyOfRect(*img, r);
    const TPixelHdr before = img->Pixel(1, 2);
    // The passes run in turn on the same image, so each starts from the previous output; 1e-3
    // leaves room for Denoise's quantisation to 1000 bins.
    for (int pass = 0; pass < 3; ++pass) {
        if (pass == 0)
            EXPECT_TRUE(FineDenoise(*copy, *img, 1, 1, 5, false, true, true, r));
        else if (pass == 1)
            EXPECT_TRUE(DenoiseFull(*copy, *img, 2, 5, 1, 1, false, true, r));
        else
            EXPECT_TRUE(Denoise(*img, 2, 5, 1, 0, true, false, r));
        EXPECT_NEAR(img->Pixel(1, 2).Red, before.Red, 1e-3f) << pass;
        EXPECT_NEAR(img->Pixel(1, 2).Blue, before.Blue, 1e-3f) << pass;
    }
}

TEST(NoiseFilters, NeutralOrMismatchedInputChangesNothing)
{
    auto img = NoiseImage(8, 8, 9, 0, 1);
    auto before = CopyImage(*img);
    const TRect r{1, 1, 7, 7};
    auto copy = CopyOfRect(*img, r);
    auto wrong = CopyOfRect(*img, TRect{0, 0, 5, 6});
    // Refused: zero luma with negative chroma strength, a rect wholly outside the 8 x 8 image, a 5
    // x 6 copy for a 6 x 6 rect, zero strengths, a negative luma strength and an empty copy.
    EXPECT_FALSE(Denoise(*img, 2, 5, 0, -1, false, false, r));
    EXPECT_FALSE(Denoise(*img, 2, 5, 0.5f, 0.5f, false, false, TRect{9, 9, 20, 20}));
    EXPECT_FALSE(DenoiseFull(*wrong, *img, 2, 5, 0.5f, 0.5f, false, false, r));
    EXPECT_FALSE(DenoiseFull(*copy, *img, 2, 5, 0, 0, false, false, r));
    EXPECT_FALSE(FineDenoise(*wrong, *img, 0.5f, 0.5f, 5, false, false, false, r));
    // Refused with the prefilter on as well; the final comparison shows the blur did not run
    // first.
    EXPECT_FALSE(FineDenoise(*copy, *img, -1, 0, 5, true, false, false, r));
    THdrImage none;
    EXPECT_FALSE(FineDenoise(none, *img, 0.5f, 0.5f, 5, false, false, false, r));
    EXPECT_TRUE(SameImage(*img, *before));
}

TEST(NoiseFilters, DenoiseAnnouncesTwoPasses)
{
    auto img = NoiseImage(6, 6, 2, 0, 1);
    // Both passes run in bands of rows: the first in one band of six rows,
    // the second, whose windows reach up and down, in bands of one row,
    // each reported as it ends on the one thread.
    SetThreadCount(1);
    TProgressLog log;
    Denoise(*img, 1, 5, 0.5f, 0.5f, false, false, WholeRect);
    SetThreadCount(0);
    EXPECT_EQ(log.Begins, 1);
    EXPECT_EQ(log.Ends, 1);
    // The first pass reports 50 as its one band ends; the second's six bands step by 50 / 6,
    // giving 58.3, 66.7, 75, 83.3, 91.7 and 100 rounded to whole percents.
    EXPECT_EQ(log.Percents, (std::vector<int>{50, 58, 67, 75, 83, 92, 100}));
}

TEST(NoiseFilters, DialogRecords)
{
    TDenoiseParams d;
    // Defaults: noise size 2, with strengths CanApply accepts; with both strengths 0 CanApply
    // refuses.
    EXPECT_EQ(d.NoiseSize, 2);
    EXPECT_TRUE(CanApply(d));
    d.Luminance = d.Chrominance = 0;
    EXPECT_FALSE(CanApply(d));
    TFineDenoiseParams f;
    EXPECT_TRUE(CanApply(f));

    // The full variants read an unfiltered copy of the area, which Apply
    // takes itself.
    const TRect r{1, 1, 9, 8};
    auto img = NoiseImage(10, 9, 12, 0, 1);
    auto copy = CopyOfRect(*img, r);
    auto expected = CopyImage(*img);
    DenoiseFull(*copy, *expected, 3, 4, 0.6f, 0.2f, true, true, r);
    EXPECT_TRUE(Apply(*img, r, TDenoiseParams{3, 0.6f, 0.2f, 4, true, true, true}));
    EXPECT_TRUE(SameImage(*img, *expected));

    img = NoiseImage(10, 9, 12, 0, 1);
    expected = CopyImage(*img);
    Denoise(*expected, 1, 2, 0.6f, 0.2f, false, true, r);
    // Matched with the call above, the record's fields run noise size, luminance, chrominance,
    // details, then progressive, high density and full.
    EXPECT_TRUE(Apply(*img, r, TDenoiseParams{1, 0.6f, 0.2f, 2, true, false, false}));
    EXPECT_TRUE(SameImage(*img, *expected));

    img = NoiseImage(10, 9, 12, 0, 1);
    expected = CopyImage(*img);
    // Reuses copy from the first image; every image here is made by NoiseImage with seed 12, and
    // the test relies on it holding the same area as the new img.
    FineDenoise(*copy, *expected, 0.6f, 0.2f, 4, true, false, true, r);
    EXPECT_TRUE(Apply(*img, r, TFineDenoiseParams{0.6f, 0.2f, 4, false, true, true}));
    EXPECT_TRUE(SameImage(*img, *expected));
}

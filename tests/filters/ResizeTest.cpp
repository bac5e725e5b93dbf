/*
 * Checks the HDR resampler against a reference resampler written out in this file. It also checks
 * kernel values and supports, contributor lists with reflected borders, and the ResizeTo,
 * ResizeInPlace, StretchTo and dialog Apply entry points. The reference builds lists of integer
 * weights (kernel value times 1000, rounded) for each output position. It averages every source
 * row into a temporary of the new width, then averages each column of that temporary into the
 * output. Results are compared bit for bit with SameImage. One test changes the global thread
 * count and vector set and sets them back at its end.
 */
#include "GeometryFixtures.h"

#include "filters/ConvKernels.h"
#include "filters/GeometryParams.h"
#include "filters/HdrResize.h"
#include "image/HdrProgress.h"
#include "image/RowEngine.h"

#include <cmath>
#include <limits>
#include <vector>

using namespace geometry_test;

namespace {

// ------------------------------------------------------------ reference
// The resampler written out directly: contributor lists from the
// formulas, then a row pass and a column pass that walk each column.

struct TRefWeight {
    // Kernel value times 1000, rounded; may be negative, and a list never holds a zero.
    int Weight;
    // Source index after reflection into 0..oldSize-1.
    int Pixel;
};
using TRefList = std::vector<std::vector<TRefWeight>>;

// Maps the first centre onto the first and the last onto the last: 4 from 2 gives (4-1)/(2-1) = 3.
// When either side is 1, that ratio would be 0 or divide by zero, so the plain ratio is used: 1
// from 8 gives 0.125.
float RefScale(int a, int b)
{
    return a == 1 || b == 1 ? float(a) / float(b) : float(a - 1) / float(b - 1);
}

TRefList RefContributors(int newSize, int oldSize, TResizeKernel k, float support)
{
    TRefList list(newSize);
    const float xs = RefScale(newSize, oldSize);
    for (int i = 0; i < newSize; ++i) {
        const float centre = float(i) / xs;
        // When shrinking, the kernel is stretched by 1/xs so that it covers every source pixel the
        // output spans; 9 -> 4 has xs 3/8 and width support * 8/3.
        const float width = xs < 1 ? support / xs : support;
        // floor and ceil may take one extra pixel on each side; such taps weigh zero and are
        // dropped below.
        for (int j = int(std::floor(centre - width)); j <= int(std::ceil(centre + width)); ++j) {
            // When shrinking, the kernel is evaluated on the compressed distance and scaled by xs,
            // so the weights still total about 1000. When enlarging, it reads the plain distance.
            const float w = xs < 1 ? std::nearbyint(k((centre - float(j)) * xs) * xs * 1000.0f)
                                   : std::nearbyint(k(centre - float(j)) * 1000.0f);
            // Zero weights are left out, so a list holds only the taps that count.
            if (w == 0)
                continue;
            // The left edge mirrors without repeating pixel 0 (-1 -> 1, -2 -> 2). The right edge
            // repeats the last pixel: for 9 columns, 9 -> 8 and 10 -> 7.
            int p = j < 0 ? -j : j;
            if (p >= oldSize)
                p = 2 * oldSize - p - 1;
            // With a one-pixel source, p = 2 from the left reflects to -2 on the right; the clamp
            // pins such reads to the image.
            p = std::clamp(p, 0, oldSize - 1); // sources too small for one reflection
            list[i].push_back({int(w), p});
        }
    }
    return list;
}

// Weighted average of one contributor list over one row or column of pixels.
TPixelHdr RefMean(const std::vector<TRefWeight> &list, const std::vector<TPixelHdr> &line)
{
    // An output with no taps, as every output under NoKernel, is black.
    if (list.empty())
        return BlackPixel;
    int sum = 0;
    float b = 0, g = 0, r = 0, a = 0;
    for (const TRefWeight &c : list) {
        sum += c.Weight;
        const float w = float(c.Weight);
        b += w * line[c.Pixel].Blue;
        g += w * line[c.Pixel].Green;
        r += w * line[c.Pixel].Red;
        a += w * line[c.Pixel].Alpha;
    }
    // Weights that cancel to a zero sum, as OddKernel's symmetric taps do, give the raw weighted
    // sums, unclamped, instead of a division by zero.
    if (sum == 0)
        return {b, g, r, a};
    // Dividing by the integer sum normalises weights that miss 1000, such as 1031. Each channel
    // then goes through ClampUnit.
    return {ClampUnit(b / sum), ClampUnit(g / sum), ClampUnit(r / sum), ClampUnit(a / sum)};
}

std::unique_ptr<THdrImage> RefResample(const THdrImage &source, int nw, int nh, TResizeKernel k, float support)
{
    const int w = source.Width(), h = source.Height();
    // Holds the old height and the new width: the row pass runs first.
    std::vector<std::vector<TPixelHdr>> temp(h, std::vector<TPixelHdr>(nw));
    const TRefList columns = RefContributors(nw, w, k, support);
    for (int y = 0; y < h; ++y) {
        std::vector<TPixelHdr> line(source.Row(y), source.Row(y) + w);
        for (int i = 0; i < nw; ++i)
            temp[y][i] = RefMean(columns[i], line);
    }
    auto out = std::make_unique<THdrImage>(nw, nh);
    const TRefList rows = RefContributors(nh, h, k, support);
    for (int x = 0; x < nw; ++x) {
        // Each column of temp is copied into a contiguous line, so RefMean indexes it as it does a
        // row.
        std::vector<TPixelHdr> line(h);
        for (int y = 0; y < h; ++y)
            line[y] = temp[y][x];
        for (int j = 0; j < nh; ++j)
            out->Pixel(x, j) = RefMean(rows[j], line);
    }
    return out;
}

// Values of every kind a float image holds: in and out of 0..1, signed
// zeros, denormals, infinities and NaN, scattered so that every vector
// lane and the tails after the last whole vector meet them.
std::unique_ptr<THdrImage> WildImage(int width, int height)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float specials[] = {-0.0f, 1e-40f, inf, -inf, nan, 3e38f, -7.5f, 12.25f};
    auto image = std::make_unique<THdrImage>(width, height);
    // A fixed-seed linear congruential generator, so every run builds the same image.
    uint32_t state = 99;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float v[4];
            for (float &c : v) {
                state = state * 1664525u + 1013904223u;
                // About one value in 29, chosen by the top byte, is a special, picked from the
                // table by bits 8 to 10. The rest are 24-bit fractions in [0, 1).
                c = (state >> 24) % 29 == 0 ? specials[(state >> 8) % 8] : float(state >> 8) / 16777216.0f;
            }
            image->Pixel(x, y) = {v[0], v[1], v[2], v[3]};
        }
    // The first column often stands in for missing taps.
    for (int y = 0; y < height; y += 3)
        image->Pixel(0, y) = {inf, -inf, nan, 2};
    return image;
}

// Weights that cancel out for some outputs and not for others.
float OddKernel(float x)
{
    // An odd kernel: taps at equal distances on both sides cancel, so some weight sums are zero
    // and others are not.
    return x;
}

float NoKernel(float)
{
    // Every weight rounds to zero, so every list is empty.
    return 0;
}

} // namespace

TEST(ResizeKernels, ValuesOfTheNineFilters)
{
    struct {
        int Filter;
        float X;
        double Expected;
    } cases[] = {
        {0, 0.5f, 1},
        {0, -0.5f, 0},
        {0, 0.49f, 1},
        {0, 0.51f, 0},
        {1, 0.25f, 0.75},
        {1, -0.25f, 0.75},
        {1, 1, 0},
        {2, 0.5f, 0.5},
        {2, 1, 0},
        {3, 0, 0.75},
        {3, 1, 0.125},
        {3, 1.5f, 0},
        {4, 0.5f, 0.625},
        {4, 1.5f, -0.125},
        {4, -1.5f, -0.125},
        {4, 2, 0},
        {5, 0, 2.0 / 3},
        {5, 1, 1.0 / 6},
        {5, 2, 0},
        {6, 0, 1},
        {6, 0.5f, 0.5625},
        {6, 1.5f, -0.0625},
        {6, 2, 0},
        {7, 0, 8.0 / 9},
        {7, 1, 1.0 / 18},
        {7, 2, 0},
        {8, 0, 1},
        {8, 3, 0},
        {8, 0.5f, std::sin(1.5708) / 1.5708 * std::sin(0.5) / 0.5},
    };
    // The cases include points at and just past each support's edge, where the kernel must reach
    // zero.
    for (auto c : cases)
        EXPECT_NEAR(ResizeKernel(TInterpolation(c.Filter))(c.X), c.Expected, 2e-5) << c.Filter << " at " << c.X;
    // One support for each filter number, in the same order as the kernels.
    const float supports[] = {0.5f, 1, 1, 1.5f, 2, 2, 2, 2, 3};
    for (int f = 0; f < InterpolationCount; ++f)
        EXPECT_EQ(ResizeSupport(TInterpolation(f)), supports[f]);
    // Number 9 is past the last filter, and ipAutomatic names no kernel; neither has a function.
    EXPECT_EQ(ResizeKernel(TInterpolation(9)), nullptr);
    EXPECT_EQ(ResizeKernel(ipAutomatic), nullptr);
}

TEST(ResizeContributors, BordersReflectIntoTheImage)
{
    // 9 -> 4 bilinear: scale 3/8, width 1/scale; the first output reads
    // columns -2..2 as 2, 1, 0, 1, 2 and the last one 6..10 as 6, 7, 8, 8, 7.
    const TContributorList list = BuildContributors(4, 9, ResizeKernel(ipBilinear), 0);
    ASSERT_EQ(list.size(), 4u);
    // Column -2 lies 2 away: bilinear 1 - 2 * 3/8 = 0.25, times 3/8 times 1000 is 93.75, rounded
    // to 94. The five rounded weights add to 1031, not 1000.
    const std::vector<std::pair<int, int>> first = {{94, 2}, {234, 1}, {375, 0}, {234, 1}, {94, 2}};
    // The last output's centre is 3 / (3/8) = 8, so its taps read columns 6 to 10 at distances 2,
    // 1, 0, -1, -2.
    const std::vector<std::pair<int, int>> last = {{94, 6}, {234, 7}, {375, 8}, {234, 8}, {94, 7}};
    for (auto [entry, expected] : {std::pair{0, first}, std::pair{3, last}}) {
        ASSERT_EQ(list[entry].Count, int(expected.size()));
        for (size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(list[entry].Contributors[k].Weight, expected[k].first);
            EXPECT_EQ(list[entry].Contributors[k].Pixel, expected[k].second);
        }
        EXPECT_EQ(list[entry].WeightSum, 1031);
    }
}

TEST(ResizeContributors, WeightsSumToAboutAThousandWhenEnlarging)
{
    // Each weight is rounded on its own, so the sum may miss 1000 by half a
    // unit per contributor; Lanczos is only nearly a partition of unity.
    for (int f = 0; f < InterpolationCount; ++f) {
        // 7 -> 23 enlarges, so the weights are plain kernel values and no reflection leaves column
        // 6.
        const TContributorList list = BuildContributors(23, 7, ResizeKernel(TInterpolation(f)), 0);
        for (const TContributorEntry &e : list) {
            ASSERT_EQ(e.Count, int(e.Contributors.size()));
            int sum = 0;
            for (const TContributor &c : e.Contributors) {
                EXPECT_NE(c.Weight, 0);
                EXPECT_LT(c.Pixel, 7);
                sum += c.Weight;
            }
            EXPECT_EQ(sum, e.WeightSum);
            // Rounding each weight on its own moves the sum by at most half a unit per
            // contributor.
            EXPECT_NEAR(sum, 1000, f == ipLanczos ? 15 : e.Count / 2.0) << "filter " << f;
        }
    }
}

TEST(Resample, EveryFilterMatchesTheDirectFormulas)
{
    const auto source = SmoothImage(9, 7);
    // The sizes cover enlarging, shrinking, mixed directions and 1 x 1, where the scale falls back
    // to the plain ratio.
    const std::pair<int, int> sizes[] = {{20, 15}, {4, 3}, {13, 2}, {1, 1}, {9, 16}, {3, 7}};
    for (int f = 0; f < InterpolationCount; ++f)
        for (auto [nw, nh] : sizes) {
            THdrImage destination;
            ASSERT_TRUE(ResizeTo(*source, destination, nw, nh, TInterpolation(f), 0));
            const auto expected =
                RefResample(*source, nw, nh, ResizeKernel(TInterpolation(f)), ResizeSupport(TInterpolation(f)));
            EXPECT_TRUE(SameImage(destination, *expected)) << "filter " << f << " to " << nw << "x" << nh;
        }
}

TEST(Resample, WideRowsOnEveryVectorSetAndThreadCount)
{
    // Rows wide enough for whole vectors and tails on every instruction
    // set; special values pass through as the direct formulas pass them.
    const auto wild = WildImage(37, 29);
    const struct {
        int Width, Height;
        TResizeKernel Kernel;
        float Support;
    } cases[] = {
        {83, 61, ResizeKernel(ipBicubic), 2},
        {14, 12, ResizeKernel(ipLanczos), 3},
        {37, 7, ResizeKernel(ipBilinear), 1},
        {101, 3, ResizeKernel(ipMitchell), 2},
        {53, 40, OddKernel, 2},
        {30, 31, NoKernel, 2},
    };
    for (const auto &c : cases) {
        const auto expected = RefResample(*wild, c.Width, c.Height, c.Kernel, c.Support);
        // Each vector set and thread count must give the same bits as the reference. The calls
        // change global settings that the end of the test puts back.
        for (auto [threads, set] : {std::pair{1, TVectorSet::Sse2}, {2, TVectorSet::Avx2}, {2, TVectorSet::Avx512}}) {
            SetThreadCount(threads);
            LimitVectorSet(set);
            THdrImage destination(c.Width, c.Height);
            ASSERT_TRUE(Resample(*wild, destination, c.Kernel, c.Support));
            EXPECT_TRUE(SameImage(destination, *expected))
                << c.Width << "x" << c.Height << " at " << threads << " threads, set " << int(set);
        }
    }
    // Puts the thread count back to 0 and the vector set to Avx512, so later tests do not run
    // under the last case's limits.
    SetThreadCount(0);
    LimitVectorSet(TVectorSet::Avx512);
}

TEST(Resample, TinySourcesAndWideSupports)
{
    // A one-pixel source enlarged with wide kernels reflects past the
    // other edge; such reads stay on the image.
    for (auto [w, h] : {std::pair{1, 1}, {1, 3}, {2, 1}}) {
        const auto source = SmoothImage(w, h);
        for (int f = 0; f < InterpolationCount; ++f) {
            THdrImage destination;
            // Enlarging to 6 x 5 with supports up to 3 makes taps reach well past both edges of a
            // one- or two-pixel source.
            ASSERT_TRUE(ResizeTo(*source, destination, 6, 5, TInterpolation(f), 0));
            const auto expected =
                RefResample(*source, 6, 5, ResizeKernel(TInterpolation(f)), ResizeSupport(TInterpolation(f)));
            EXPECT_TRUE(SameImage(destination, *expected)) << "filter " << f << " from " << w << "x" << h;
        }
    }
    // A custom support is used as given.
    const auto source = SmoothImage(8, 8);
    THdrImage destination(5, 3);
    // Resample takes the support as given, rather than the filter's own support from
    // ResizeSupport.
    ASSERT_TRUE(Resample(*source, destination, ResizeKernel(ipBilinear), 2.5f));
    EXPECT_TRUE(SameImage(destination, *RefResample(*source, 5, 3, ResizeKernel(ipBilinear), 2.5f)));
}

TEST(Resample, DoublingTwoByTwoKeepsTheCorners)
{
    const auto source = SmoothImage(2, 2);
    THdrImage destination;
    // Both scales are (4-1)/(2-1) = 3, so outputs 0 and 3 land on source centres 0 and 1. There
    // the bilinear weight is 1000 on a single pixel, and the corners come out bit for bit.
    ASSERT_TRUE(ResizeTo(*source, destination, 4, 4, ipBilinear, 0));
    EXPECT_TRUE(SameBits(destination.Pixel(0, 0), source->Pixel(0, 0)));
    EXPECT_TRUE(SameBits(destination.Pixel(3, 0), source->Pixel(1, 0)));
    EXPECT_TRUE(SameBits(destination.Pixel(0, 3), source->Pixel(0, 1)));
    EXPECT_TRUE(SameBits(destination.Pixel(3, 3), source->Pixel(1, 1)));
}

TEST(Resample, AlphaAndRangeOfTheResult)
{
    THdrImage clear(6, 5); // transparent black
    clear.FillRect(WholeRect, {0.3f, 0.6f, 0.9f, 0});
    THdrImage bright(6, 5);
    // Every channel is at or above 1, so after normalising and clamping each output is expected to
    // equal WhitePixel, whatever the filter.
    bright.FillRect(WholeRect, {4, 2, 1.5f, 1});
    for (int f = 0; f < InterpolationCount; ++f) {
        THdrImage a, b;
        ASSERT_TRUE(ResizeTo(clear, a, 13, 3, TInterpolation(f), 0));
        ASSERT_TRUE(ResizeTo(bright, b, 2, 11, TInterpolation(f), 0));
        // Any weighted average of zero alphas is zero; EXPECT_EQ also accepts -0.
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x)
                EXPECT_EQ(a.Pixel(x, y).Alpha, 0) << "filter " << f;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                EXPECT_TRUE(SameBits(b.Pixel(x, y), WhitePixel)) << "filter " << f;
    }
}

TEST(Resample, UnchangedSizeLeavesPixelsEqual)
{
    // Even the smoothing filters and values above 1 come through untouched.
    auto source = MarkedImage(7, 4);
    // Starts at -1, the automatic choice. Both the 2 x 2 destination and the copy must come back
    // at 7 x 4, equal to the source.
    for (int f = -1; f < InterpolationCount; ++f) {
        THdrImage destination(2, 2);
        ASSERT_TRUE(ResizeTo(*source, destination, 7, 4, TInterpolation(f), 0));
        EXPECT_TRUE(SameImage(destination, *source));
        auto image = CopyOf(*source);
        ASSERT_TRUE(ResizeInPlace(*image, 7, 4, TInterpolation(f), 0));
        EXPECT_TRUE(SameImage(*image, *source));
    }
}

TEST(Resample, InPlaceAndOntoItselfMatchTheCopy)
{
    const auto source = SmoothImage(9, 7);
    THdrImage expected;
    ASSERT_TRUE(ResizeTo(*source, expected, 5, 11, ipBicubic, 0));
    auto a = CopyOf(*source), b = CopyOf(*source);
    ASSERT_TRUE(ResizeInPlace(*a, 5, 11, ipBicubic, 0));
    // Source and destination are the same image here.
    ASSERT_TRUE(ResizeTo(*b, *b, 5, 11, ipBicubic, 0));
    EXPECT_TRUE(SameImage(*a, expected));
    EXPECT_TRUE(SameImage(*b, expected));
    // No progress display is left open after the in-place resizes.
    EXPECT_FALSE(ProgressOpen());
}

TEST(Resample, AutomaticFilterChoice)
{
    // Per these cases, a side more than twice as large picks ipSpline, while exactly twice or
    // shrinking picks ipLanczos.
    EXPECT_EQ(AutoFilter(250, 100, 100, 100), ipSpline);
    EXPECT_EQ(AutoFilter(200, 200, 100, 100), ipLanczos);
    EXPECT_EQ(AutoFilter(100, 201, 100, 100), ipSpline);
    EXPECT_EQ(AutoFilter(10, 10, 100, 100), ipLanczos);
    // A negative filter number takes the automatic choice.
    const auto source = SmoothImage(4, 4);
    THdrImage automatic, spline;
    // 4 -> 9 columns is more than twice, so the automatic choice must give the same bits as
    // ipSpline.
    ASSERT_TRUE(ResizeTo(*source, automatic, 9, 4, ipAutomatic, 0));
    ASSERT_TRUE(ResizeTo(*source, spline, 9, 4, ipSpline, 0));
    EXPECT_TRUE(SameImage(automatic, spline));
}

TEST(Resample, ScaleMapsFirstAndLastCentres)
{
    // (4-1)/(2-1) = 3. When either size is 1, the plain ratio is used: 1/8 and 8/1.
    EXPECT_EQ(ScaleOf(4, 2), 3.0f);
    EXPECT_EQ(ScaleOf(1, 8), 0.125f);
    EXPECT_EQ(ScaleOf(8, 1), 8.0f);
    EXPECT_EQ(ScaleOf(250, 100), 249.0f / 99.0f);
}

TEST(Resample, FitSizeKeepsTheRatio)
{
    struct {
        int W, H, MaxW, MaxH;
        bool OnlyShrink;
        int OutW, OutH;
    } cases[] = {
        {4000, 3000, 800, 800, false, 800, 600}, {400, 300, 800, 800, false, 800, 600},
        {400, 300, 800, 800, true, 400, 300},    {1000, 10, 100, 100, true, 100, 1},
        {10, 1000, 100, 100, false, 1, 100},     {5, 0, 100, 100, false, 5, 0},
        {250, 100, 100, 100, false, 100, 40},    {3, 5, 2, 2, false, 1, 2},
    };
    // 250 x 100 into 100 x 100 scales by 0.4 to 100 x 40. 3 x 5 into 2 x 2 gives 2 * 3/5 = 1.2,
    // truncated to 1. With OnlyShrink, 400 x 300 stays as it is. A zero height stays zero.
    for (auto c : cases) {
        int w = c.W, h = c.H;
        FitSize(w, h, c.MaxW, c.MaxH, c.OnlyShrink);
        EXPECT_EQ(w, c.OutW) << c.W << "x" << c.H;
        EXPECT_EQ(h, c.OutH) << c.W << "x" << c.H;
    }
}

TEST(Resample, EmptyZeroAndOutOfRangeSizes)
{
    const auto source = SmoothImage(3, 2);
    auto destination = MarkedImage(2, 2);
    const auto before = CopyOf(*destination);
    THdrImage empty;
    // An empty source and a zero width return true without work. Sizes above 65535, negative sizes
    // and filter 9 are refused. In every case the destination keeps its pixels.
    EXPECT_TRUE(ResizeTo(empty, *destination, 5, 5, ipBilinear, 0));
    EXPECT_TRUE(ResizeTo(*source, *destination, 0, 5, ipBilinear, 0));
    EXPECT_FALSE(ResizeTo(*source, *destination, 70000, 5, ipBilinear, 0));
    EXPECT_FALSE(ResizeTo(*source, *destination, 5, -2, ipBilinear, 0));
    EXPECT_FALSE(ResizeTo(*source, *destination, 5, 5, TInterpolation(9), 0));
    EXPECT_FALSE(StretchTo(*source, *destination, 65536, 1, 0));
    EXPECT_TRUE(SameImage(*destination, *before));
    EXPECT_FALSE(ResizeInPlace(*destination, 1, 65536, ipBilinear, 0));
    EXPECT_TRUE(SameImage(*destination, *before));
}

TEST(Resample, HugeEnlargementIsDoneWithoutWrapping)
{
    // 19999 x 19999 takes 6.4 GB: the resize completes, or reports that
    // memory ran out; either way the size never wraps.
    const auto source = MarkedImage(3, 2);
    THdrImage destination;
    // A refused resize may leave the destination empty or at the new width, but never at a wrapped
    // size.
    if (!ResizeTo(*source, destination, 19999, 19999, ipNearest, 0)) {
        EXPECT_TRUE(destination.Width() == 0 || destination.Width() == 19999);
        GTEST_SKIP() << "refused: not enough memory for 19999 x 19999 on this machine";
    }
    ASSERT_EQ(destination.Width(), 19999);
    ASSERT_EQ(destination.Height(), 19999);
    // Nearest puts the source corners on the destination corners, clamped by ClampUnitPixel.
    EXPECT_TRUE(SameBits(destination.Pixel(0, 0), ClampUnitPixel(source->Pixel(0, 0))));
    EXPECT_TRUE(SameBits(destination.Pixel(19998, 19998), ClampUnitPixel(source->Pixel(2, 1))));
}

TEST(Stretch, NearestPicksRowsAndColumnsByRatio)
{
    const auto source = MarkedImage(3, 2);
    THdrImage destination;
    ASSERT_TRUE(StretchTo(*source, destination, 7, 5, 0));
    ASSERT_EQ(destination.Width(), 7);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            // Column x reads int(x * old/new), and the last column is pinned to the last source
            // column. For 10 -> 4, x 1 gives 2.5, truncated to column 2, and x 3 takes column 9.
            const int sx = x == 6 ? 2 : int(float(x) * (3.0f / 7.0f));
            const int sy = y == 4 ? 1 : int(float(y) * (2.0f / 5.0f));
            EXPECT_TRUE(SameBits(destination.Pixel(x, y), Marker(sx, sy))) << x << ", " << y;
        }
    // Shrinking by the same rule.
    const auto big = MarkedImage(10, 9);
    ASSERT_TRUE(StretchTo(*big, destination, 4, 3, 0));
    EXPECT_TRUE(SameBits(destination.Pixel(1, 1), Marker(2, 3)));
    EXPECT_TRUE(SameBits(destination.Pixel(3, 2), Marker(9, 8)));
}

TEST(Stretch, SamplerModesReadThroughTheSampler)
{
    const auto source = SmoothImage(5, 4);
    // Modes 1 to 9 go through the sampler with edge clamping. Each destination pixel reads source
    // position x / ((11-1)/(5-1)), which maps first centre to first and last to last.
    for (int mode = 1; mode <= 9; ++mode) {
        THdrImage destination;
        ASSERT_TRUE(StretchTo(*source, destination, 11, 3, mode));
        THdrManager sampler(*source, WholeRect);
        sampler.ClampToEdge = true;
        sampler.SetFilter(mode);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 11; ++x)
                ASSERT_TRUE(SameBits(destination.Pixel(x, y),
                                     sampler.Sample(float(x) / (10.0f / 4.0f), float(y) / (2.0f / 3.0f))))
                    << "mode " << mode;
    }
}

TEST(Stretch, EqualSizeCopies)
{
    const auto source = MarkedImage(5, 4);
    THdrImage destination;
    // With equal sizes, even a sampler mode copies the pixels unchanged.
    ASSERT_TRUE(StretchTo(*source, destination, 5, 4, 5));
    EXPECT_TRUE(SameImage(destination, *source));
}

TEST(ResizeDialog, ApplyAndCanApply)
{
    const auto saved = SmoothImage(8, 6);
    auto image = CopyOf(*saved);
    TResizeParams params;
    params.Width = 8;
    params.Height = 6;
    params.PpiThousandths = 72000;
    // The same size at the image's own 72000 resolution changes nothing, so Apply is not offered.
    // A new resolution alone is enough to enable it.
    EXPECT_FALSE(CanApplyResize(params, *image, 72000));
    params.PpiThousandths = 300000;
    EXPECT_TRUE(CanApplyResize(params, *image, 72000));
    // Only the resolution changed: the image stays.
    ASSERT_TRUE(Apply(*image, WholeRect, params));
    EXPECT_TRUE(SameImage(*image, *saved));
    params.Width = 20;
    params.Height = 4;
    // "<Automatic>" (list index 0): enlarging 2.5 times picks "Spline".
    params.Interpolation = ResizeInterpolationOfIndex(0);
    ASSERT_TRUE(Apply(*image, WholeRect, params));
    THdrImage spline;
    ASSERT_TRUE(ResizeTo(*saved, spline, 20, 4, ipSpline, 0));
    EXPECT_TRUE(SameImage(*image, spline));
    params.Interpolation = ResizeInterpolationOfIndex(2); // "Bilinear"
    EXPECT_EQ(ResizeIndexOfInterpolation(params.Interpolation), 2);
    image = CopyOf(*saved);
    ASSERT_TRUE(Apply(*image, WholeRect, params));
    THdrImage bilinear;
    ASSERT_TRUE(ResizeTo(*saved, bilinear, 20, 4, ipBilinear, 0));
    EXPECT_TRUE(SameImage(*image, bilinear));
    params.Width = 100000;
    ClearLastError();
    // 100000 is above the 65535 limit: Apply fails, sets LastError and leaves the image as it was.
    EXPECT_FALSE(Apply(*image, WholeRect, params));
    EXPECT_EQ(LastError(), "The new size must be between 1 and 65535 pixels.");
    EXPECT_TRUE(SameImage(*image, bilinear));
}

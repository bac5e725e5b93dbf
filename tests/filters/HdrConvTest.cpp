/*
 * Checks the convolution passes on rows, columns, both directions, two dimensions and a cross,
 * each against a slow direct reference, then the kernel builders, the row buffer list and the
 * weighted histogram. Each reference reads an untouched copy, clamps every tap index to the
 * clipped rectangle, divides by Divisor, adds Offset and clamps to 0..1, writing only blue, green
 * and red. CheckPass runs a pass and its reference on the same noise image for every rectangle in
 * Rects. It also requires alpha everywhere, and all channels outside the rectangle, to keep their
 * bits. Later tests vary thread count and vector set, track progress reports per band and pin
 * exact kernel weights.
 */
#include "filters/HdrConv.h"

#include "filters/ConvKernels.h"

#include "FilterTestUtil.h"
#include "image/HdrOps.h"
#include "image/RowEngine.h"

#include <cmath>

namespace {

// Direct references: every tap read from an untouched copy of the image at
// the index clamped to the rectangle, sums in kernel order.
float Channel(const TPixelHdr &p, int c)
{
    // Index 0 is blue and 1 is green; any other index gives red. The references loop c over 0..2
    // only, so alpha is never read or written.
    return c == 0 ? p.Blue : (c == 1 ? p.Green : p.Red);
}
float &Channel(TPixelHdr &p, int c)
{
    return c == 0 ? p.Blue : (c == 1 ? p.Green : p.Red);
}
int ClampIndex(int i, int lo, int hi)
{
    // Clamping the index makes the edge pixel repeat for taps that fall outside lo..hi.
    return i < lo ? lo : (i > hi ? hi : i);
}

void RefRows(const THdrImage &src, THdrImage &dst, const TFilterMatrix &k, TRect r)
{
    // The clipped rectangle is written back into r, so both tap clamping and writes stay inside
    // the image as well as the rectangle.
    IntersectRects(r, src.BoundsRect(), r);
    const int rx = k.RadiusX();
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            for (int c = 0; c < 3; ++c) {
                float sum = 0;
                // Tap t covers offset t - rx and reads Values[t] directly, so the kernel is not
                // mirrored. The lopsided test kernel catches a pass that mirrors it.
                for (int t = 0; t <= 2 * rx; ++t)
                    sum += k.Values[size_t(t)] * Channel(src.Pixel(ClampIndex(x + t - rx, r.Left, r.Right - 1), y), c);
                Channel(dst.Pixel(x, y), c) = ClampUnit(sum / k.Divisor + k.Offset);
            }
}

void RefColumns(const THdrImage &src, THdrImage &dst, const TFilterMatrix &k, TRect r)
{
    IntersectRects(r, src.BoundsRect(), r);
    const int rx = k.RadiusX();
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            for (int c = 0; c < 3; ++c) {
                float sum = 0;
                for (int t = 0; t <= 2 * rx; ++t)
                    sum += k.Values[size_t(t)] * Channel(src.Pixel(x, ClampIndex(y + t - rx, r.Top, r.Bottom - 1)), c);
                Channel(dst.Pixel(x, y), c) = ClampUnit(sum / k.Divisor + k.Offset);
            }
}

void Ref2D(const THdrImage &src, THdrImage &dst, const TFilterMatrix &k, TRect r)
{
    IntersectRects(r, src.BoundsRect(), r);
    const int rx = k.RadiusX(), ry = k.RadiusY();
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            for (int c = 0; c < 3; ++c) {
                float sum = 0;
                for (int dy = -ry; dy <= ry; ++dy)
                    for (int dx = -rx; dx <= rx; ++dx) {
                        const TPixelHdr &p =
                            src.Pixel(ClampIndex(x + dx, r.Left, r.Right - 1), ClampIndex(y + dy, r.Top, r.Bottom - 1));
                        // GetValue takes kernel coordinates, so offset (dx, dy) reads column dx +
                        // rx and row dy + ry.
                        sum += k.GetValue(dx + rx, dy + ry) * Channel(p, c);
                    }
                Channel(dst.Pixel(x, y), c) = ClampUnit(sum / k.Divisor + k.Offset);
            }
}

// Sums one row of taps across and the same row of taps down. The centre pixel is counted in both
// sums.
void RefCross(const THdrImage &src, THdrImage &dst, const TFilterMatrix &k, TRect r, const TCombineFunc &combine)
{
    IntersectRects(r, src.BoundsRect(), r);
    const int rad = k.RadiusX();
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            for (int c = 0; c < 3; ++c) {
                float sum = 0;
                for (int t = 0; t <= 2 * rad; ++t)
                    sum += k.Values[size_t(t)] * Channel(src.Pixel(ClampIndex(x + t - rad, r.Left, r.Right - 1), y), c);
                for (int t = 0; t <= 2 * rad; ++t)
                    sum += k.Values[size_t(t)] * Channel(src.Pixel(x, ClampIndex(y + t - rad, r.Top, r.Bottom - 1)), c);
                // Both sums use the full kernel, so dividing by twice the divisor keeps a
                // normalised kernel normalised before the offset is added.
                const float blurred = sum / (2 * k.Divisor) + k.Offset;
                // combine receives the unclamped source channel and the blurred value; only its
                // result is clamped.
                Channel(dst.Pixel(x, y), c) = ClampUnit(combine(Channel(src.Pixel(x, y), c), blurred));
            }
}

// Lopsided one-row kernel with zero ends, a divisor that is not the sum and
// an offset: mirroring, skipped ends or a lost offset all show.
TFilterMatrix OddRowKernel(int radius)
{
    // Values start at zero, per the comment above, so the loop never touches index 0 or 2 x
    // radius. For radius 0 the loop does not run at all. For radius 1 the single set tap is 1 x 1
    // % 7 x 0.37 - 0.4 + 2 = 1.97.
    TFilterMatrix k(2 * radius + 1, 1);
    for (int i = 1; i < k.Width - 1; ++i)
        k.Values[size_t(i)] = float(i * i % 7) * 0.37f - 0.4f + (i == radius ? 2.0f : 0.0f);
    k.Divisor = 1.9f;
    k.Offset = 0.01f;
    return k;
}

TFilterMatrix Odd2DKernel(int rx, int ry)
{
    TFilterMatrix k(2 * rx + 1, 2 * ry + 1);
    for (int y = 0; y < k.Height; ++y)
        for (int x = 0; x < k.Width; ++x)
            k.SetValue(x, y, float((x * 3 + y * 5) % 11) * 0.21f - 0.6f);
    // The zero corners check that taps with zero weight still land at the right places.
    k.SetValue(0, 0, 0); // a zero corner and a zero first entry of row 0
    k.SetValue(k.Width - 1, k.Height - 1, 0);
    // A divisor half above the sum catches any pass that divides by the weights' sum instead of
    // Divisor.
    k.Divisor = k.Sum() + 0.5f;
    k.Offset = -0.02f;
    return k;
}

// Rectangles inside the image, at its edges, beyond it, one pixel wide or
// tall, and smaller than the kernel.
const TRect Rects[] = {
    {3, 2, 19, 14}, {0, 0, 23, 17}, WholeRect, {-5, 4, 9, 40}, {7, 0, 8, 17}, {0, 9, 23, 10}, {10, 5, 12, 7},
};

using TPass = void (*)(THdrImage &, const TFilterMatrix &, TRect);
using TRef = void (*)(const THdrImage &, THdrImage &, const TFilterMatrix &, TRect);

// A fresh image is built for every rectangle. The reference reads src and writes expected, and the
// pass works on img, so neither sees the other's output.
void CheckPass(TPass pass, TRef ref, const TFilterMatrix &kernel)
{
    for (const TRect &r : Rects) {
        auto img = NoiseImage(23, 17, 7);
        auto src = CopyImage(*img);
        auto expected = CopyImage(*img);
        ref(*src, *expected, kernel, r);
        pass(*img, kernel, r);
        EXPECT_TRUE(SameImage(*img, *expected)) << "rect " << r.Left << "," << r.Top << "," << r.Right << ","
                                                << r.Bottom << " kernel " << kernel.Width << "x" << kernel.Height;
        TRect clipped;
        IntersectRects(r, img->BoundsRect(), clipped);
        // OnlyColoursInside gets the clipped rectangle, so a rectangle reaching past the image
        // still limits the changes to the image's part of it.
        EXPECT_TRUE(OnlyColoursInside(*src, *img, clipped));
    }
}

} // namespace

TEST(HdrConv, RowsMatchDirectReference)
{
    // Radius 0 gives a single-tap kernel. Radius 12 spans 25 taps, more than the 23-pixel width,
    // so many taps clamp on every rectangle.
    for (int radius : {0, 1, 3, 12})
        CheckPass(ConvolveRows, RefRows, OddRowKernel(radius));
}

TEST(HdrConv, ColumnsMatchDirectReference)
{
    for (int radius : {0, 1, 3, 12})
        CheckPass(ConvolveColumns, RefColumns, OddRowKernel(radius));
}

TEST(HdrConv, TwoDimensionalMatchesDirectReference)
{
    // {4, 0} and {0, 2} are one-row and one-column kernels sent through the general
    // two-dimensional path.
    for (auto [rx, ry] : {std::pair{1, 1}, {2, 3}, {4, 0}, {0, 2}, {5, 9}})
        CheckPass(Convolve, Ref2D, Odd2DKernel(rx, ry));
    CheckPass(Convolve, Ref2D, GaussKernel(3, 3, KernelExponent, 2));
}

TEST(HdrConv, CrossMatchesDirectReference)
{
    const TCombineFunc combine = [](float u, float b) { return (u - b) * 0.7f + u; };
    for (int radius : {0, 1, 2, 6, 11}) {
        const TFilterMatrix kernel = OddRowKernel(radius);
        for (const TRect &r : Rects) {
            auto img = NoiseImage(23, 17, 11);
            auto src = CopyImage(*img);
            auto expected = CopyImage(*img);
            RefCross(*src, *expected, kernel, r, combine);
            ConvolveCross(*img, kernel, r, combine);
            EXPECT_TRUE(SameImage(*img, *expected)) << "radius " << radius;
            TRect clipped;
            IntersectRects(r, img->BoundsRect(), clipped);
            EXPECT_TRUE(OnlyColoursInside(*src, *img, clipped));
        }
    }
}

// The passes run in bands of rows on every core, on the widest vectors the
// processor has. On an image tall enough for several bands at each reach,
// with rectangles that move the seams, every thread count and every set of
// vector instructions gives the references' results bit for bit.
TEST(HdrConv, BandSeamsMatchTheReferencesAtAnyThreadCount)
{
    // The 61x203 image and rectangles starting at rows 0, 5 and 70 move where the band seams fall.
    const TRect rects[] = {WholeRect, {3, 5, 58, 200}, {0, 70, 61, 135}};
    const TCombineFunc combine = [](float u, float b) { return (u - b) * 0.7f + u; };
    for (int radius : {1, 9, 20})
        for (const TRect &r : rects) {
            const auto src = NoiseImage(61, 203, 5);
            const TFilterMatrix row = OddRowKernel(radius), disc = Odd2DKernel(2, radius);
            auto rows = CopyImage(*src), columns = CopyImage(*src), both = CopyImage(*src);
            auto twoD = CopyImage(*src), cross = CopyImage(*src);
            RefRows(*src, *rows, row, r);
            RefColumns(*src, *columns, row, r);
            // The separable reference runs the column pass on a copy of the row result, so columns
            // read the already clamped row output.
            RefColumns(*CopyImage(*rows), *both, row, r);
            Ref2D(*src, *twoD, disc, r);
            RefCross(*src, *cross, row, r, combine);
            // Each pair sets the thread count and the vector set together. The last pair reruns
            // the widest set on a single thread.
            for (auto [threads, set] : {std::pair{1, TVectorSet::Sse2},
                                        {2, TVectorSet::Avx2},
                                        {8, TVectorSet::Avx512},
                                        {1, TVectorSet::Avx512}}) {
                SCOPED_TRACE(::testing::Message() << "radius " << radius << " rect top " << r.Top << " threads "
                                                  << threads << " vector set " << int(set));
                SetThreadCount(threads);
                LimitVectorSet(set);
                auto img = CopyImage(*src);
                ConvolveRows(*img, row, r);
                EXPECT_TRUE(SameImage(*img, *rows));
                img = CopyImage(*src);
                ConvolveColumns(*img, row, r);
                EXPECT_TRUE(SameImage(*img, *columns));
                img = CopyImage(*src);
                ConvolveSeparable(*img, row, r);
                EXPECT_TRUE(SameImage(*img, *both));
                img = CopyImage(*src);
                Convolve(*img, disc, r);
                EXPECT_TRUE(SameImage(*img, *twoD));
                img = CopyImage(*src);
                ConvolveCross(*img, row, r, combine);
                EXPECT_TRUE(SameImage(*img, *cross));
            }
        }
    // Both settings are global and outlive this test, so they are set back here to 0 threads and
    // the Avx512 limit.
    SetThreadCount(0);
    LimitVectorSet(TVectorSet::Avx512);
}

TEST(HdrConv, IdentityKernelsOnlyClamp)
{
    auto img = NoiseImage(9, 6, 3);
    auto clamped = CopyImage(*img);
    ForEachPixel(*clamped, WholeRect, [](TPixelHdr &p) {
        p.Blue = ClampUnit(p.Blue);
        p.Green = ClampUnit(p.Green);
        p.Red = ClampUnit(p.Red);
    });
    // One tap of 4 over a divisor of 4 multiplies by exactly 1, so each pass can only clamp.
    TFilterMatrix single(1, 1);
    single.Values[0] = 4;
    single.Divisor = 4;
    for (TPass pass : {ConvolveRows, ConvolveColumns, Convolve}) {
        auto work = CopyImage(*img);
        pass(*work, single, WholeRect);
        EXPECT_TRUE(SameImage(*work, *clamped));
    }
    // Any normalised kernel on a one-pixel-wide rectangle reads one pixel.
    auto work = CopyImage(*img);
    // On a one-column rectangle every tap clamps to column 0. Since the weights sum to the
    // divisor, the result is the pixel itself up to rounding, hence EXPECT_NEAR.
    ConvolveRows(*work, GaussKernel(4, 0, KernelExponent, 1), TRect{0, 0, 1, 6});
    for (int y = 0; y < 6; ++y)
        EXPECT_NEAR(work->Pixel(0, y).Red, clamped->Pixel(0, y).Red, 1e-6f);
    work = CopyImage(*img);
    // The combine function returns the original value, so the cross pass must give just the
    // clamped image, whatever the blur.
    ConvolveCross(*work, GaussKernel(3, 0, KernelExponent, 1), WholeRect, [](float u, float) { return u; });
    EXPECT_TRUE(SameImage(*work, *clamped));
}

TEST(HdrConv, EdgesReplicateAtTheRectangleNotTheImage)
{
    // A bright column just left of the rectangle must not leak into it.
    auto img = FlatImage(8, 3, {0.2f, 0.2f, 0.2f, 1});
    for (int y = 0; y < 3; ++y)
        img->Pixel(1, y) = {1, 1, 1, 1};
    const TRect r{2, 0, 8, 3};
    auto work = CopyImage(*img);
    // Taps left of column 2 clamp to column 2, which holds 0.2. The radius 3 box average therefore
    // stays at 0.2 and column 1's 1.0 never enters.
    ConvolveRows(*work, BoxKernel(3, 0), r);
    for (int x = 2; x < 8; ++x)
        EXPECT_NEAR(work->Pixel(x, 1).Green, 0.2f, 1e-6f);
    work = CopyImage(*img);
    Convolve(*work, BoxKernel(3, 3), r);
    EXPECT_NEAR(work->Pixel(2, 1).Green, 0.2f, 1e-6f);
}

TEST(HdrConv, KernelOutsideRequirementsOrEmptyRectangleChangeNothing)
{
    auto img = NoiseImage(6, 5, 5);
    auto before = CopyImage(*img);
    // A zero-width kernel and a two-row kernel given to the one-row passes must both be rejected,
    // as must a null combine, a zero-width rectangle, one outside the image and an empty image.
    const TFilterMatrix empty(0, 1), twoRows(3, 2);
    TProgressLog log;
    ConvolveRows(*img, twoRows, WholeRect);
    ConvolveColumns(*img, twoRows, WholeRect);
    ConvolveCross(*img, twoRows, WholeRect, [](float u, float) { return u; });
    ConvolveRows(*img, empty, WholeRect);
    Convolve(*img, empty, WholeRect);
    ConvolveCross(*img, BoxKernel(1, 0), WholeRect, nullptr);
    Convolve(*img, BoxKernel(1, 1), TRect{2, 2, 2, 5});
    Convolve(*img, BoxKernel(1, 1), TRect{10, 10, 20, 20});
    THdrImage none;
    Convolve(none, BoxKernel(1, 1), WholeRect);
    EXPECT_TRUE(SameImage(*img, *before));
    // No pass may even begin progress reporting when it has nothing to do.
    EXPECT_EQ(log.Begins, 0);
}

TEST(HdrConv, ProgressOncePerBandOfRows)
{
    // One thread reports after each of its bands: 8 rows for the row pass;
    // for the passes with a vertical reach of at most 8 rows, 64 on a tall
    // rectangle and a sixteenth of a short one.
    SetThreadCount(1);
    // Models one report after each band. The done count is capped at the row count, percentages
    // are rounded, and a repeat of the previous percentage is dropped. With 1100 rows and bands of
    // 8, the first report is round(0.727) = 1.
    const auto percents = [](int rows, int band) {
        std::vector<int> p;
        for (int done = band;; done += band) {
            const int percent = int(std::lround(100.0 * std::min(done, rows) / rows));
            if (p.empty() || p.back() != percent)
                p.push_back(percent);
            if (done >= rows)
                return p;
        }
    };
    auto img = NoiseImage(4, 1100, 1);
    {
        TProgressLog log;
        ConvolveRows(*img, BoxKernel(1, 0), WholeRect);
        EXPECT_EQ(log.Percents, percents(1100, 8));
        EXPECT_EQ(log.Begins, 1);
        EXPECT_EQ(log.Ends, 1);
    }
    for (int pass = 0; pass < 8; ++pass) {
        TProgressLog log;
        const bool tall = pass < 4;
        // The rectangle starts at row 5, so the tall case covers 1095 rows and the short one 145.
        // 145 / 16 is 9 in integer division.
        const TRect r{0, 5, 4, tall ? 1100 : 150};
        if (pass % 4 == 0)
            ConvolveColumns(*img, BoxKernel(1, 0), r);
        else if (pass % 4 == 1)
            ConvolveSeparable(*img, BoxKernel(8, 0), r);
        else if (pass % 4 == 2)
            Convolve(*img, BoxKernel(1, 1), r);
        else
            ConvolveCross(*img, BoxKernel(1, 0), r, [](float u, float b) { return u + b; });
        EXPECT_EQ(log.Percents, tall ? percents(1095, 64) : percents(145, 145 / 16)) << "pass " << pass;
        EXPECT_EQ(log.Begins, 1);
        EXPECT_EQ(log.Ends, 1);
    }
    SetThreadCount(0);
}

// ---------------------------------------------------------------- kernels

TEST(HdrConv, WorkedOneRowKernels)
{
    struct TCase {
        TFilterMatrix Kernel;
        float Outer, Centre, Divisor;
    };
    const TCase cases[] = {
        {BoxKernel(1, 0), 1, 1, 3},
        {SoftenKernel(1, 0, KernelExponent, 12 * 0.5f + 1), 1, 11.83f, 13.83f},
        {GaussKernel(1, 0, KernelExponent, 12 * 0.5f + 1), 1, 14, 16},
        {SharpenKernel(1, 0, KernelExponent, float(0.5 + 1.23)), -1, 5.19f, 3.19f},
    };
    for (const TCase &c : cases) {
        ASSERT_EQ(c.Kernel.Width, 3);
        ASSERT_EQ(c.Kernel.Height, 1);
        EXPECT_FLOAT_EQ(c.Kernel.Values[0], c.Outer);
        EXPECT_FLOAT_EQ(c.Kernel.Values[1], c.Centre);
        EXPECT_FLOAT_EQ(c.Kernel.Values[2], c.Outer);
        EXPECT_FLOAT_EQ(c.Kernel.Divisor, c.Divisor);
        EXPECT_EQ(c.Kernel.Divisor, c.Kernel.Sum());
        EXPECT_EQ(c.Kernel.Offset, 0);
    }
}

TEST(HdrConv, KernelShapesAndWeights)
{
    // Radius 2.3 rounds up to 3: seven taps (R - |d|)^1.69 + 1.
    const TFilterMatrix g = GaussKernel(2.3f, 0, KernelExponent, 1);
    ASSERT_EQ(g.Width, 7);
    for (int x = 0; x < 7; ++x)
        EXPECT_FLOAT_EQ(g.Values[size_t(x)], float(std::pow(3.0 - std::abs(x - 3), double(KernelExponent)) + 1));
    // Every radius in (0, 1] gives the same kernel.
    EXPECT_EQ(GaussKernel(0.1f, 0, KernelExponent, 3).Values, GaussKernel(1.0f, 0, KernelExponent, 3).Values);

    // Two-dimensional kernels are discs of radius R; the box is square.
    const TFilterMatrix disc = GaussKernel(2, 2, KernelExponent, 1);
    ASSERT_EQ(disc.Width, 5);
    ASSERT_EQ(disc.Height, 5);
    EXPECT_EQ(disc.GetValue(0, 0), 0);       // d = 2.83 > 2
    EXPECT_EQ(disc.GetValue(1, 0), 0);       // d = 2.24 > 2
    EXPECT_FLOAT_EQ(disc.GetValue(2, 0), 1); // d = 2: the outer ring weighs 1
    EXPECT_FLOAT_EQ(disc.GetValue(1, 1), float(std::pow(2 - std::sqrt(2.0), 1.69f) + 1));
    EXPECT_FLOAT_EQ(disc.GetValue(2, 2), float(std::pow(2.0, 1.69f) + 1));
    EXPECT_EQ(disc.Divisor, disc.Sum());
    const TFilterMatrix box = BoxKernel(2, 1);
    EXPECT_EQ(box.Width, 5);
    EXPECT_EQ(box.Height, 3);
    EXPECT_EQ(box.Divisor, 15);
    EXPECT_EQ(box.GetValue(0, 0), 1);

    // Unequal radii: the disc has radius max(rx, ry), cut to the rectangle.
    const TFilterMatrix wide = SoftenKernel(3, 1, KernelExponent, 1);
    EXPECT_EQ(wide.Width, 7);
    EXPECT_EQ(wide.Height, 3);
    EXPECT_NE(wide.GetValue(0, 1), 0);                                 // d = 3
    EXPECT_EQ(wide.GetValue(0, 0), 0);                                 // d = 3.16
    EXPECT_FLOAT_EQ(wide.GetValue(3, 0), float(std::pow(1.69f, 2.0))); // d = 1

    // The unsharp centre makes the weights sum to a positive divisor that
    // grows with the centre factor.
    for (float s : {0.0f, 1.0f}) {
        const TFilterMatrix sh = SharpenKernel(4, 4, KernelExponent, float(s + 1.23));
        EXPECT_GT(sh.Divisor, 0);
        EXPECT_EQ(sh.Divisor, sh.Sum());
    }
    // A radius of 40000 and a NaN radius both throw length_error, while a negative radius gives a
    // single tap.
    EXPECT_THROW(BoxKernel(40000, 0), std::length_error);
    EXPECT_THROW(BoxKernel(NAN, 0), std::length_error);
    EXPECT_EQ(BoxKernel(-3, 0).Width, 1);
}

TEST(HdrConv, BufferListKeepsTheLastRows)
{
    const TPixelHdr a[2] = {{1, 1, 1, 1}, {2, 2, 2, 2}}, b[2] = {{3, 3, 3, 3}, {4, 4, 4, 4}},
                    c[2] = {{5, 5, 5, 5}, {6, 6, 6, 6}}, d[2] = {{7, 7, 7, 7}, {8, 8, 8, 8}};
    TBufferList list(2 * 16);
    // Init fills all three rows with a. Each Push drops Row(0), moves the others up and puts the
    // new row at Row(2). After pushing a, b, c and d, the rows are b, c and d, giving 3, 5, 7 and
    // 8.
    list.Init(a, 3);
    list.Push(a);
    auto firsts = [&] {
        return std::vector<float>{list.Row(0)[0].Red, list.Row(1)[0].Red, list.Row(2)[0].Red, list.Row(2)[1].Red};
    };
    EXPECT_EQ(firsts(), (std::vector<float>{1, 1, 1, 2}));
    list.Push(b);
    EXPECT_EQ(firsts(), (std::vector<float>{1, 1, 3, 4}));
    list.Push(c);
    list.Push(d);
    EXPECT_EQ(firsts(), (std::vector<float>{3, 5, 7, 8}));
}

// ---------------------------------------------------------------- histogram

TEST(HdrConv, WeightFunctions)
{
    EXPECT_FLOAT_EQ(Tent2(0), 1);
    // These values fit (1 - |d|)^2: 0.75^2 = 0.5625 for both signs, and 0 at 1.
    EXPECT_FLOAT_EQ(Tent2(0.25f), 0.5625f);
    EXPECT_FLOAT_EQ(Tent2(-0.25f), 0.5625f);
    EXPECT_FLOAT_EQ(Tent2(1), 0);
    EXPECT_EQ(RangeGauss(0, 625), 1);
    // These values fit exp(-d^2 x s): 0.01 x 225 = 2.25 and 0.01 x 25 = 0.25.
    EXPECT_FLOAT_EQ(RangeGauss(0.1f, 225), float(std::exp(-2.25)));
    EXPECT_FLOAT_EQ(RangeGauss(-0.1f, 25), float(std::exp(-0.25)));
    EXPECT_EQ(RangeGauss(0.5f, 625), 0); // exp(-156) underflows in single
}

TEST(HdrConv, WeightedMedian)
{
    TCountData h;
    // Setup(10) gives 11 bins, 0 to 10, and a value goes to bin round(v x 10), as the Counts size
    // of 11 below shows.
    h.Setup(10);
    EXPECT_TRUE(h.IsEmpty());
    EXPECT_EQ(h.Median(), 0);
    // Bins 2, 5 and 8 with weights 1, 1, 3: half of 5 is reached at bin 8.
    h.AddWeight(0.2f, 1);
    h.AddWeight(0.5f, 1);
    h.AddWeight(0.8f, 3);
    EXPECT_EQ(h.Low, 2);
    EXPECT_EQ(h.High, 8);
    // The total weight is 5 and the running sums are 1, 2 and 5. The first bin to reach 2.5 is bin
    // 8, so the median is 0.8.
    EXPECT_FLOAT_EQ(h.Median(), 0.8f);
    h.Reset();
    EXPECT_TRUE(h.IsEmpty());
    EXPECT_EQ(h.Counts, std::vector<float>(11, 0.0f));
    // Equal halves stop at the first bin that reaches half.
    h.AddWeight(0.3f, 2);
    h.AddWeight(0.7f, 2);
    // The running sum reaches half the total, 2, already at bin 3, so the median stops there.
    EXPECT_FLOAT_EQ(h.Median(), 0.3f);
    h.Reset();
    // Ties to even: 0.25 x 10 = 2.5 goes to bin 2, 0.35 x 10 = 3.5 to bin 4.
    h.AddWeight(0.25f, 1);
    h.AddWeight(0.35f, 1);
    EXPECT_EQ(h.Low, 2);
    EXPECT_EQ(h.High, 4);
    h.Reset();
    // Out-of-range values go to the end bins; NaN is not counted.
    h.AddWeight(-3, 1);
    h.AddWeight(7, 1);
    h.AddWeight(NAN, 5);
    EXPECT_EQ(h.Low, 0);
    EXPECT_EQ(h.High, 10);
    EXPECT_EQ(h.Counts[0], 1);
    EXPECT_EQ(h.Counts[10], 1);
    h.Reset();
    // Add weighs by range x Tent2(distance).
    h.Add(0.5f, 0.1f, 0.5f, true, 225);
    h.Add(0.6f, 0.2f, -0.5f, false, 225);
    EXPECT_FLOAT_EQ(h.Counts[5], RangeGauss(0.1f, 225) * 0.25f);
    EXPECT_FLOAT_EQ(h.Counts[6], Tent2(0.2f) * 0.25f);
    // A NaN weight cannot push the median past the touched bins.
    h.Reset();
    h.AddWeight(0.4f, NAN);
    h.AddWeight(0.6f, 1);
    const float m = h.Median();
    // Either touched bin is accepted, since only staying within Low..High is required.
    EXPECT_TRUE(m == 0.4f || m == 0.6f);
}

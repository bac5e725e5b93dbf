// The neighbourhood filters run in bands of rows on every core, on the
// widest vectors the processor has; an image of several bands at every
// reach gives the same bits at 1, 2 and 8 threads and with every set of
// vector instructions.
#include "adjust/ToneMap.h"
#include "filters/BlurFilters.h"
#include "filters/ConvKernels.h"
#include "filters/DetailFilters.h"
#include "filters/HdrResize.h"
#include "filters/HdrRotate.h"
#include "filters/NoiseFilters.h"
#include "image/RowEngine.h"

#include "FilterTestUtil.h"

#include <functional>

namespace {

// Names one filter run. Run changes the image in place or, for resize and rotation, assigns a new
// image of another size to it.
struct TFilterCase {
    const char *Name;
    std::function<void(THdrImage &)> Run; // may replace the image
};

// Builds the result into a fresh image and records a failure if the maker returns false. The cases
// below assign the result back over their input.
THdrImage Replaced(THdrImage &image, const std::function<bool(const THdrImage &, THdrImage &)> &make)
{
    THdrImage out;
    EXPECT_TRUE(make(image, out));
    return out;
}

// Leaves 3 columns on the left and right, 5 rows at the top and 3 at the bottom of the 61x203
// image. This lets some cases work on a sub-rectangle rather than WholeRect.
const TRect Inner{3, 5, 58, 200};

// Each case runs on a copy of one noise image. Radii, strengths and flags vary, so both
// whole-image and clipped runs are compared.
const TFilterCase Cases[] = {
    {"soften", [](THdrImage &i) { Soften(i, 4, 0.3f, WholeRect); }},
    {"blur full", [](THdrImage &i) { BlurFull(i, 9, 9, Inner); }},
    {"gaussian blur", [](THdrImage &i) { GaussianBlur(i, 20, 0.5f, Inner); }},
    {"unsharp mask full", [](THdrImage &i) { UnsharpMaskFull(i, 3, 3, 0.5f, WholeRect); }},
    {"micro details", [](THdrImage &i) { MicroDetails(i, false, 9, 0.5f, Inner); }},
    {"micro details log", [](THdrImage &i) { MicroDetails(i, true, 2, 0.7f, WholeRect); }},
    {"denoise", [](THdrImage &i) { Denoise(i, 1, 5, 0.7f, 0.3f, false, false, WholeRect); }},
    {"denoise progressive", [](THdrImage &i) { Denoise(i, 4, 2, 0.7f, 0.9f, true, true, Inner); }},
    {"denoise full",
     [](THdrImage &i) {
         TDenoiseParams p;
         p.Full = true;
         EXPECT_TRUE(Apply(i, Inner, p));
     }},
    {"fine denoise",
     [](THdrImage &i) {
         TFineDenoiseParams p;
         p.Prefiltering = true;
         EXPECT_TRUE(Apply(i, WholeRect, p));
     }},
    {"fine denoise full",
     [](THdrImage &i) {
         TFineDenoiseParams p;
         p.Full = true;
         p.Progressive = true;
         EXPECT_TRUE(Apply(i, Inner, p));
     }},
    {"local tone mapping", [](THdrImage &i) { LocalToneMapImage(i, tmReinhard, false, 3, 1, WholeRect); }},
    {"local tone mapping luminosity", [](THdrImage &i) { LocalToneMapImage(i, tmGamma, true, 20, -2, Inner); }},
    {"resize up",
     [](THdrImage &i) {
         i = Replaced(i, [](const THdrImage &s, THdrImage &d) { return ResizeTo(s, d, 122, 406, ipBicubic, 0); });
     }},
    {"resize down",
     [](THdrImage &i) {
         i = Replaced(i, [](const THdrImage &s, THdrImage &d) { return ResizeTo(s, d, 25, 81, ipLanczos, 0); });
     }},
    {"rotate",
     [](THdrImage &i) {
         i = Replaced(i,
                      [](const THdrImage &s, THdrImage &d) { return RotateTo(s, d, 17, true, WhitePixel, ipBicubic); });
     }},
    {"rotate keeping the source",
     [](THdrImage &i) {
         i = Replaced(i,
                      [](const THdrImage &s, THdrImage &d) { return RotateTo(s, d, -33, false, NoColor, ipLanczos); });
     }},
};

} // namespace

TEST(ThreadCount, EveryNeighbourhoodFilterGivesTheSameBits)
{
    // The sizes are odd, so no power-of-two vector length divides them.
    const auto source = NoiseImage(61, 203, 9);
    for (const TFilterCase &c : Cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<THdrImage> first;
        // The first combination, one thread on the widest set, gives the reference. Every later
        // thread count and vector set must match it bit for bit.
        for (auto [threads, set] : {std::pair{1, TVectorSet::Avx512},
                                    {2, TVectorSet::Avx512},
                                    {8, TVectorSet::Avx512},
                                    {2, TVectorSet::Avx2},
                                    {1, TVectorSet::Sse2}}) {
            SetThreadCount(threads);
            LimitVectorSet(set);
            auto img = CopyImage(*source);
            c.Run(*img);
            if (!first) {
                // A filter that left its input alone would match itself at every setting
                // trivially, so the reference must differ from the source.
                EXPECT_FALSE(SameImage(*img, *source)) << "the filter did nothing";
                first = std::move(img);
            } else {
                EXPECT_TRUE(SameImage(*img, *first)) << threads << " threads, vector set " << int(set);
            }
        }
    }
    // Puts back thread count 0 and the widest vector limit, so later tests do not run on a reduced
    // setting.
    SetThreadCount(0);
    LimitVectorSet(TVectorSet::Avx512);
}

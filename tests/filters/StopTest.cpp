// A stop requested while an operation runs (the batch dialog's stop
// control, Ctrl+C in -batch) ends every kind of row loop at its next band
// of rows.
#include "adjust/ToneMap.h"
#include "filters/BlurFilters.h"
#include "filters/HdrResize.h"
#include "filters/HdrRotate.h"
#include "filters/NoiseFilters.h"
#include "image/RowEngine.h"

#include "FilterTestUtil.h"
#include "StopAtFirstReport.h"

#include <functional>

namespace {

struct StopTest : ::testing::Test {
    void SetUp() override
    {
        SetProgressHooks(&Hooks);
        // Every call two seconds later: every step is due for a report.
        SetProgressClock([this] { return Now += 2; });
        // One thread: no other band is under way when the stop comes.
        SetThreadCount(1);
    }
    void TearDown() override
    {
        SetThreadCount(0);
        SetProgressHooks(nullptr);
        SetProgressClock(nullptr);
        ClearStopRequest();
    }
    TStopAtFirstReport Hooks;
    double Now = 0;
};

bool RowsEqual(const THdrImage &a, const THdrImage &b, int y)
{
    return std::memcmp(a.Row(y), b.Row(y), sizeof(TPixelHdr) * size_t(a.Width())) == 0;
}

} // namespace

TEST_F(StopTest, EveryKindOfRowLoopEndsAtTheNextBand)
{
    constexpr int W = 96, H = 240;
    const TPixelHdr white{1, 1, 1, 1};
    const struct {
        const char *Name;
        bool InPlace; // false: the result is a new image
        std::function<void(THdrImage &)> Run;
    } operations[] = {
        {"blur (rows and columns)", true, [](THdrImage &i) { BlurFull(i, 6, 6, WholeRect); }},
        {"gaussian blur", true, [](THdrImage &i) { GaussianBlur(i, 8, 0, WholeRect); }},
        {"soften", true, [](THdrImage &i) { Soften(i, 3, 0, WholeRect); }},
        {"unsharp mask", true, [](THdrImage &i) { UnsharpMask(i, 5, 0, WholeRect); }},
        {"denoise", true, [](THdrImage &i) { Denoise(i, 2, 5, 0.7f, 0.7f, false, false, WholeRect); }},
        {"fine denoise", true,
         [](THdrImage &i) {
             const auto copy = CopyImage(i);
             FineDenoise(*copy, i, 0.7f, 0.7f, 5, false, false, true, WholeRect);
         }},
        {"local tone mapping", true, [](THdrImage &i) { LocalToneMapImage(i, tmReinhard, false, 6, 0, WholeRect); }},
        {"resize", false,
         [](THdrImage &i) {
             THdrImage out(2 * W, 2 * H);
             ResizeTo(i, out, 2 * W, 2 * H, ipHermite, 0);
         }},
        {"rotate", false,
         [&](THdrImage &i) {
             THdrImage out;
             RotateTo(i, out, 10, true, white, ipHermite);
         }},
    };
    for (const auto &op : operations) {
        SCOPED_TRACE(op.Name);
        Hooks.Percents.clear();
        ClearStopRequest();
        const auto original = NoiseImage(W, H, 5, 0.0f, 1.0f);
        const auto image = CopyImage(*original);
        op.Run(*image);
        ASSERT_FALSE(Hooks.Percents.empty());
        // Once stopped, no pass goes on: at most the closing 100 follows.
        for (size_t i = 1; i < Hooks.Percents.size(); ++i)
            EXPECT_EQ(Hooks.Percents[i], 100) << "report " << i;
        EXPECT_LT(Hooks.Percents.front(), 50);
        if (op.InPlace) {
            EXPECT_TRUE(RowsEqual(*image, *original, H - 1)) << "the last row was processed";
        }
        EXPECT_TRUE(StopRequested());
    }
}

TEST_F(StopTest, AStoppedResizeOrRotationLeavesNoPixelsOfAnEarlierImage)
{
    // The new raster is not cleared before the rows are written: after a
    // stop the rows never written are transparent black, as in a new
    // image, even on a reused block that held another image.
    constexpr int W = 384, H = 400;
    int rotatedWidth = 0, rotatedHeight = 0;
    RotatedSize(W, H, 10, true, WhitePixel, rotatedWidth, rotatedHeight);
    const struct {
        const char *Name;
        int Width, Height;
        std::function<void(const THdrImage &, THdrImage &)> Run;
    } operations[] = {
        {"resize", 2 * W, 2 * H,
         [](const THdrImage &s, THdrImage &out) { ResizeTo(s, out, 2 * W, 2 * H, ipBilinear, 0); }},
        {"rotate", rotatedWidth, rotatedHeight,
         [](const THdrImage &s, THdrImage &out) { RotateTo(s, out, 10, true, WhitePixel, ipBicubic); }},
    };
    for (const auto &op : operations) {
        SCOPED_TRACE(op.Name);
        Hooks.Percents.clear();
        ClearStopRequest();
        const auto source = NoiseImage(W, H, 3, 0.0f, 1.0f);
        {
            THdrImage earlier(op.Width, op.Height);
            earlier.FillRect(WholeRect, {7, 7, 7, 7});
        }
        THdrImage out;
        op.Run(*source, out);
        ASSERT_EQ(out.Width(), op.Width);
        ASSERT_EQ(out.Height(), op.Height);
        int cleared = 0;
        for (int y = 0; y < out.Height(); ++y) {
            bool zero = true;
            for (int x = 0; x < out.Width(); ++x) {
                const TPixelHdr &p = out.Pixel(x, y);
                ASSERT_LE(p.Blue, 1) << x << ", " << y;
                zero = zero && p.Blue == 0 && p.Green == 0 && p.Red == 0 && p.Alpha == 0;
            }
            cleared += zero;
        }
        EXPECT_GT(cleared, op.Height / 2) << "the stop came too late to leave rows unwritten";
    }
}

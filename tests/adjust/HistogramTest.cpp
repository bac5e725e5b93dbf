/*
 * Checks the HDR histogram and the levels adjustments built on it. It covers soft binning, clamped
 * statistics, sampling steps and clipping, smoothing from 401 bins, the drawing and cursor
 * helpers, and the dialog's Apply and CanApply. Each test builds a small image with the
 * AdjustTestUtil helpers, then sets channels and a bin count on a THistogramHdr. It then runs
 * Compute or ComputeSampled over a rectangle and reads bins through GetArray or results through
 * GetStatistics. The local helpers hide the HistoFirstBin offset, so bin numbers in the tests
 * start at 0.
 */
#include "adjust/HdrHistog.h"

#include "AdjustTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace adjust_test;

namespace {

// Defaults to luminosity only, the channel set a fresh THistogramHdr starts with, so most tests
// pass just the channel they read.
THistogramHdr Histogram(uint16_t bins, THistoChannels channels = HistoChannelBit(hcLuminosity))
{
    THistogramHdr h;
    h.SetChannels(channels);
    h.SetBinCount(bins);
    return h;
}

float Bin(const THistogramHdr &h, int channel, int bin)
{
    // Arrays hold more entries than bins (10 bins give 14 entries) and the bins start at
    // HistoFirstBin, so test bin 0 is read at that offset.
    return h.GetArray(channel)[size_t(HistoFirstBin + bin)];
}

float BinTotal(const THistogramHdr &h, int channel)
{
    const THistoArray &a = h.GetArray(channel);
    // Sums every entry from the first bin to the end of the array; the tests expect this to equal
    // the number of samples counted, whatever way each sample was split between bins.
    return std::accumulate(a.begin() + HistoFirstBin, a.end(), 0.0f);
}

} // namespace

TEST(Histogram, CreateAndArrays)
{
    THistogramHdr h;
    EXPECT_EQ(h.BinCount(), 0);
    // ComputeSampled divides the image by this 800 to choose its steps;
    // SampledStepsComeFromTheWholeImage relies on the default.
    EXPECT_EQ(h.MaxSamples, 800);
    EXPECT_EQ(h.Channels(), HistoChannelBit(hcLuminosity));
    EXPECT_TRUE(h.GetArray(hcLuminosity).empty());

    h.SetBinCount(10);
    // Four entries more than the 10 bins; only channels enabled in the mask get sized.
    EXPECT_EQ(h.GetArray(hcLuminosity).size(), 14u);
    EXPECT_TRUE(h.GetArray(hcRed).empty()); // only enabled channels own arrays
    // Compares addresses: index 9 hands back the luminosity array object itself.
    EXPECT_EQ(&h.GetArray(9), &h.GetArray(hcLuminosity));

    // A channel enabled later gets its array at the current size.
    h.SetChannels(HistoChannelBit(hcRed) | HistoChannelBit(hcLuminosity));
    EXPECT_EQ(h.GetArray(hcRed).size(), 14u);
    // A bin count of 0 empties the array of every enabled channel, including the one enabled after
    // the first resize.
    h.SetBinCount(0);
    EXPECT_TRUE(h.GetArray(hcRed).empty());
    EXPECT_TRUE(h.GetArray(hcLuminosity).empty());
    // Counting without bins does nothing.
    auto image = MakeUniform(2, 2, Px(0.5f, 0.5f, 0.5f));
    // Compute over a real image must not resize the arrays back up when there are no bins.
    h.Compute(*image, WholeRect, 1, 1);
    EXPECT_TRUE(h.GetArray(hcRed).empty());
}

TEST(Histogram, SoftBinning)
{
    // low and high are the shares a single sample gives to bin and bin + 1; BinTotal below checks
    // they add up to one count.
    struct Case {
        float value;
        uint16_t bins;
        int bin;
        float low, high; // weights of bin and bin + 1
    } cases[] = {
        {0.5f, 101, 50, 1, 0}, {0.5f, 100, 49, 0.5f, 0.5f}, {1.0f, 11, 10, 1, 0},
        {0.0f, 11, 0, 1, 0},   {1.7f, 11, 10, 1, 0},        {-0.4f, 11, 0, 1, 0},
        {0.25f, 5, 1, 1, 0},   {0.3f, 11, 3, 1, 0},         {0.125f, 3, 0, 0.75f, 0.25f},
    };
    // A value v sits at position v × (bins - 1) after clamping to 0..1: 0.5 into 100 bins is 49.5,
    // split 0.5 / 0.5 between bins 49 and 50; 0.125 into 3 bins is 0.25, giving 0.75 to bin 0 and
    // 0.25 to bin 1; 1.7 clamps to 1 and lands wholly in bin 10 of 11.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " into " << c.bins);
        auto image = MakeUniform(1, 1, Px(0, c.value, 0));
        THistogramHdr h = Histogram(c.bins, HistoChannelBit(hcGreen));
        h.Compute(*image, WholeRect, 1, 1);
        EXPECT_NEAR(Bin(h, hcGreen, c.bin), c.low, 1e-6f);
        // When the sample falls in the last bin there is no bin + 1 to check, as for 1.0 and 1.7
        // into 11 bins.
        if (c.bin + 1 < c.bins) {
            EXPECT_NEAR(Bin(h, hcGreen, c.bin + 1), c.high, 1e-6f);
        }
        // One pixel must add exactly one count, however it is split.
        EXPECT_NEAR(BinTotal(h, hcGreen), 1.0f, 1e-6f);
    }
}

TEST(Histogram, StatisticsClampOutOfRangeValues)
{
    // Above 1 counts as 1, below 0 and NaN as 0.
    auto image = MakeImage(4, 1, [](int x, int) {
        const float v[] = {2.0f, -1.0f, 0.5f, NAN};
        return Px(v[x], 0, 0);
    });
    THistogramHdr h = Histogram(11, HistoChannelBit(hcBlue));
    h.Compute(*image, WholeRect, 1, 1);
    const THistoStatistics s = h.GetStatistics(hcBlue);
    EXPECT_EQ(s.Minimum, 0.0f);
    EXPECT_EQ(s.Maximum, 1.0f);
    // The average uses the clamped values: 1 + 0 + 0.5 + 0 = 1.5 over four samples.
    EXPECT_FLOAT_EQ(s.Average, 1.5f / 4);
    // 2.0 counts in bin 10, -1 and NaN both count in bin 0, and 0.5 lands exactly on position 5 of
    // 0..10.
    EXPECT_EQ(Bin(h, hcBlue, 10), 1.0f);
    EXPECT_EQ(Bin(h, hcBlue, 0), 2.0f);
    EXPECT_EQ(Bin(h, hcBlue, 5), 1.0f);
}

TEST(Histogram, UniformImage)
{
    auto image = MakeUniform(5, 4, Px(0.25f, 0.25f, 0.25f));
    // 101 bins put 0.25 exactly on position 25, so all 20 pixels of the 5 x 4 image count in a
    // single bin with no split.
    THistogramHdr h = Histogram(101);
    h.Compute(*image, WholeRect, 1, 1);
    const THistoStatistics s = h.GetStatistics(hcLuminosity);
    EXPECT_FLOAT_EQ(s.Minimum, 0.25f);
    EXPECT_FLOAT_EQ(s.Maximum, 0.25f);
    EXPECT_FLOAT_EQ(s.Average, 0.25f);
    EXPECT_FLOAT_EQ(s.Median, 0.25f);
    EXPECT_FLOAT_EQ(Bin(h, hcLuminosity, 25), 20.0f);
    EXPECT_FLOAT_EQ(BinTotal(h, hcLuminosity), 20.0f);
}

TEST(Histogram, MedianIsTheFirstBinReachingHalf)
{
    struct Case {
        std::vector<float> values;
        float median;
    } cases[] = {
        {{0.2f, 0.2f, 0.2f, 0.8f}, 0.2f},
        {{0.1f, 0.9f}, 0.1f}, // half is reached in the first bin
        {{0.1f, 0.6f, 0.6f, 0.9f}, 0.6f},
        {{1.0f}, 1.0f},
    };
    // With 11 bins, value v sits in bin 10v. For {0.1, 0.6, 0.6, 0.9} bin 1 holds 1 of 4 and bin 6
    // raises the running count to 3, which reaches half (2), so the median is 0.6. For {0.1, 0.9}
    // bin 1 already holds 1 of 2.
    for (const Case &c : cases) {
        auto image = MakeImage(int(c.values.size()), 1, [&](int x, int) { return Px(c.values[size_t(x)], 0, 0); });
        THistogramHdr h = Histogram(11, HistoChannelBit(hcBlue));
        h.Compute(*image, WholeRect, 1, 1);
        EXPECT_FLOAT_EQ(h.GetStatistics(hcBlue).Median, c.median);
    }
    // One bin has no positions to spread over: the median is 0, not 0 / 0.
    auto image = MakeUniform(2, 2, Px(0.7f, 0, 0));
    THistogramHdr one = Histogram(1, HistoChannelBit(hcBlue));
    one.Compute(*image, WholeRect, 1, 1);
    EXPECT_EQ(one.GetStatistics(hcBlue).Median, 0.0f);
    // With one bin every value counts in bin 0, so 0.7 still yields all four pixels there.
    EXPECT_EQ(Bin(one, hcBlue, 0), 4.0f);
}

TEST(Histogram, ChannelsAndLuminosity)
{
    // Px takes blue, green, red, alpha in that order, as the averages read below show.
    auto image = MakeUniform(1, 1, Px(0.2f, 0.4f, 0.6f, 0.8f));
    // 0x1F sets five channel bits, enabling the four colour and alpha channels read below along
    // with luminosity.
    THistogramHdr h = Histogram(1001, 0x1F);
    h.Compute(*image, WholeRect, 1, 1);
    EXPECT_FLOAT_EQ(h.GetStatistics(hcBlue).Average, 0.2f);
    EXPECT_FLOAT_EQ(h.GetStatistics(hcGreen).Average, 0.4f);
    EXPECT_FLOAT_EQ(h.GetStatistics(hcRed).Average, 0.6f);
    EXPECT_FLOAT_EQ(h.GetStatistics(hcAlpha).Average, 0.8f);
    // Luminosity weights red 0.3, green 0.59 and blue 0.11: 0.18 + 0.236 + 0.022 = 0.438.
    EXPECT_FLOAT_EQ(h.GetStatistics(hcLuminosity).Average, float(0.6 * 0.3 + (0.4 * 0.59 + 0.2 * 0.11)));
    // A negative channel index reads the luminosity statistics.
    EXPECT_FLOAT_EQ(h.GetStatistics(-3).Average, h.GetStatistics(hcLuminosity).Average);
}

TEST(Histogram, CountsOnlyTheClippedRectangleWithSteps)
{
    // Columns and rows off the step carry a value that must not be counted;
    // so does everything outside the rectangle.
    auto image = MakeImage(10, 8, [](int x, int y) {
        const bool inside = x >= 2 && y >= 3;
        const bool sampled = (x - 2) % 3 == 0 && (y - 3) % 2 == 0;
        return Px(inside && sampled ? 0.5f : 0.9f, 0, 0);
    });
    THistogramHdr h = Histogram(11, HistoChannelBit(hcBlue));
    // The rectangle {left, top, right, bottom} runs past the 10 x 8 image and is clipped to
    // columns 2..9 and rows 3..7; the steps count from the rectangle's corner, not from 0.
    h.Compute(*image, {2, 3, 40, 40}, 3, 2);
    // Columns 2, 5, 8 and rows 3, 5, 7: nine samples.
    EXPECT_EQ(Bin(h, hcBlue, 5), 9.0f);
    // 0.9 would land on position 9, so any pixel off the step or outside the rectangle that got
    // counted would show here.
    EXPECT_EQ(Bin(h, hcBlue, 9), 0.0f);
    EXPECT_FLOAT_EQ(h.GetStatistics(hcBlue).Average, 0.5f);
    // A step of 0 counts as 1.
    h.Compute(*image, {2, 3, 4, 4}, 0, 0);
    // {2, 3, 4, 4} covers columns 2 and 3 of row 3, giving two samples. A total of 2 rather than
    // 11 shows that Compute replaces the earlier counts instead of adding to them.
    EXPECT_FLOAT_EQ(BinTotal(h, hcBlue), 2.0f);
    // An empty rectangle leaves the last result.
    h.Compute(*image, {20, 20, 30, 30}, 1, 1);
    EXPECT_FLOAT_EQ(BinTotal(h, hcBlue), 2.0f);
}

TEST(Histogram, SampledStepsComeFromTheWholeImage)
{
    // 1600 x 400 with the default 800 samples: every 2nd column, every row.
    auto image = MakeImage(1600, 400, [](int x, int) { return Px(x % 2 ? 1.0f : 0.0f, 0, 0); });
    THistogramHdr h = Histogram(11, HistoChannelBit(hcBlue));
    // Sampling starts at column 0, which holds 0, so with a column step of 2 every sample lands in
    // bin 0 and bin 10 stays empty.
    h.ComputeSampled(*image, WholeRect);
    EXPECT_EQ(Bin(h, hcBlue, 0), 800.0f * 400);
    EXPECT_EQ(Bin(h, hcBlue, 10), 0.0f);
    // The steps stay those of the whole image for a smaller rectangle.
    h.ComputeSampled(*image, {0, 0, 10, 1});
    EXPECT_EQ(Bin(h, hcBlue, 0), 5.0f);
    // With MaxSamples at 0 the step becomes 1, so all ten columns count and the five odd ones,
    // holding 1, fill bin 10.
    h.MaxSamples = 0;
    h.ComputeSampled(*image, {0, 0, 10, 1});
    EXPECT_EQ(Bin(h, hcBlue, 10), 5.0f);
}

TEST(Histogram, SmoothingFrom401Bins)
{
    auto image = MakeUniform(7, 1, Px(0.5f, 0, 0));
    THistogramHdr h400 = Histogram(400, HistoChannelBit(hcBlue));
    h400.Compute(*image, WholeRect, 1, 1);
    // 400 bins are not smoothed: 0.5 sits at position 0.5 × 399 = 199.5 and splits between bins
    // 199 and 200, leaving bin 198 empty.
    EXPECT_NEAR(Bin(h400, hcBlue, 199) + Bin(h400, hcBlue, 200), 7.0f, 1e-5f);
    EXPECT_EQ(Bin(h400, hcBlue, 198), 0.0f);

    // 401 bins: 0.5 lands wholly in bin 200, then a 7-bin window runs in
    // place from the left.
    THistogramHdr h = Histogram(401, HistoChannelBit(hcBlue));
    h.Compute(*image, WholeRect, 1, 1);
    std::vector<float> expected(401, 0.0f);
    expected[200] = 7;
    // Replays the smoothing: a 7-wide window over offsets -3..3 with indices clamped to 0..400.
    // Each result is written back before the next bin reads it, so later windows see
    // already-smoothed values, just as an in-place pass would.
    for (int i = 0; i < 401; ++i) {
        float sum = 0;
        for (int d = -3; d <= 3; ++d)
            sum += expected[size_t(std::clamp(i + d, 0, 400))];
        expected[size_t(i)] = sum / 7;
    }
    for (int i = 0; i < 401; ++i)
        EXPECT_EQ(Bin(h, hcBlue, i), expected[size_t(i)]) << i;
    EXPECT_EQ(Bin(h, hcBlue, 196), 0.0f);
    // Bin 197's window 194..200 is the first to reach the 7 in bin 200: 7 / 7 = 1. Bin 196's
    // window stops at 199 and stays 0.
    EXPECT_EQ(Bin(h, hcBlue, 197), 1.0f);
    // The statistics are computed before smoothing.
    EXPECT_FLOAT_EQ(h.GetStatistics(hcBlue).Median, 0.5f);
}

// Counts beyond 2^24 samples stay exact (a full count of a large image).
TEST(Histogram, LargeCountsStayExact)
{
    // 4100 × 4100 = 16,810,000 samples, just above 2^24 = 16,777,216, past which a float no longer
    // holds every integer. 0.7 with 11 bins sits at position 7, so all samples go to bin 7.
    auto image = MakeUniform(4100, 4100, Px(0.7f, 0, 0));
    THistogramHdr h = Histogram(11, HistoChannelBit(hcBlue));
    h.Compute(*image, WholeRect, 1, 1);
    EXPECT_EQ(Bin(h, hcBlue, 7), 4100.0f * 4100);
    EXPECT_FLOAT_EQ(h.GetStatistics(hcBlue).Average, 0.7f);
    EXPECT_FLOAT_EQ(h.GetStatistics(hcBlue).Median, 0.7f);
}

TEST(Histogram, DrawingHelpers)
{
    // A full bar here is 100 for a height of 107, and a quarter of the maximum draws half of it
    // (50). A zero value or zero maximum draws nothing, and a height of 6 leaves no room, so the
    // length is 0 rather than negative.
    EXPECT_EQ(HistogramBarLength(50, 50, 107), 100);
    EXPECT_EQ(HistogramBarLength(12.5f, 50, 107), 50);
    EXPECT_EQ(HistogramBarLength(0, 50, 107), 0);
    EXPECT_EQ(HistogramBarLength(5, 0, 107), 0);
    EXPECT_EQ(HistogramBarLength(5, 5, 6), 0);
    // Grid line i sits at i quarters of the width: 300 / 4 = 75, and 2 × 301 / 4 = 150.5 becomes
    // 150.
    EXPECT_EQ(HistogramGridX(1, 300), 75);
    EXPECT_EQ(HistogramGridX(2, 301), 150); // 150.5 rounds to even
    EXPECT_EQ(HistogramGridX(3, 300), 225);
}

// ---------------------------------------------------------------- levels

TEST(Levels, MapsInputRangeToOutputRange)
{
    // TLevelsChannel is brace-filled as InLow, InHigh, OutLow, OutHigh, Gamma, the order the field
    // list in ApplyAndCanApply uses.
    struct Case {
        TLevelsChannel levels;
        float in, out;
    } cases[] = {
        {{0.2f, 0.8f, 0, 1, 1}, 0.5f, 0.5f},
        {{0.2f, 0.8f, 0, 1, 1}, 0.2f, 0.0f},
        {{0.2f, 0.8f, 0, 1, 1}, -3.0f, 0.0f},
        {{0.2f, 0.8f, 0, 1, 1}, 0.8f, 1.0f},
        {{0.2f, 0.8f, 0, 1, 1}, 7.0f, 1.0f},
        {{0.2f, 0.8f, 0.1f, 0.9f, 1}, 0.1f, 0.1f},
        {{0.2f, 0.8f, 0.1f, 0.9f, 1}, 0.9f, 0.9f},
        {{0.2f, 0.8f, 0.1f, 0.9f, 1}, 0.35f, 0.3f},
        {{0, 1, 0, 1, 2}, 0.25f, 0.5f},
        {{0, 1, 0, 1, 0.5f}, 0.5f, 0.25f},
        {{0, 1, 0, 1, 2}, 1.5f, 1.0f}, // the input ends clamp as soon as any part is not neutral
        {{0, 1, 0.2f, 1, 1}, 0.5f, 0.6f},
    };
    // Trace for {0.2, 0.8, 0.1, 0.9, 1} on 0.35: (0.35 - 0.2) / 0.6 = 0.25, then 0.1 + 0.25 × 0.8
    // = 0.3. Gamma 2 raises to 1/2, so 0.25 gives 0.5. Gamma 0.5 squares, so 0.5 gives 0.25.
    for (const Case &c : cases) {
        auto image = MakeUniform(1, 1, Px(c.in, c.in, c.in, 0.4f));
        const TLevelsChannel &l = c.levels;
        // ApplyLevels takes the gamma first, ahead of the input and output ranges.
        ApplyLevels(*image, l.Gamma, l.InLow, l.InHigh, l.OutLow, l.OutHigh, WholeRect);
        EXPECT_NEAR(image->Pixel(0, 0).Green, c.out, 1e-6f) << c.in;
        // Levels touch only the colour channels; alpha 0.4 must come back with the same value.
        EXPECT_EQ(image->Pixel(0, 0).Alpha, 0.4f);
    }
}

TEST(Levels, InvalidOrNeutralChangesNothing)
{
    // A default-constructed channel is the neutral one that the neutral case is paired with.
    const TLevelsChannel neutral;
    const TLevelsChannel cases[] = {
        {0.5f, 0.5f, 0, 1, 1}, // empty input range
        {0.6f, 0.4f, 0, 1, 1}, // reversed
        {0, 1, 0.7f, 0.7f, 1}, // empty output range
        {0.1f, 0.9f, 0, 1, 0}, // gamma 0
        {-0.5f, 2, -1, 3, 1},  // neutral (wider than 0..1)
    };
    for (int channel = 0; channel < 3; ++channel)
        for (const TLevelsChannel &bad : cases) {
            auto image = MakeRandom(3, 2, -0.5f, 1.5f, 5);
            auto before = Copy(*image);
            // The bad channel spoils an otherwise valid stretch.
            const TLevelsChannel valid{0.1f, 0.9f, 0, 1, 1};
            // A neutral bad channel needs neutral partners, since a valid partner would change the
            // image by itself. For the invalid cases, the valid partners show that one bad channel
            // drops the whole call.
            const bool neutralCase = bad.Gamma == 1 && bad.InLow <= 0 && bad.InHigh >= 1;
            const TLevelsChannel other = neutralCase ? neutral : valid;
            ApplyLevelsRGB(*image, channel == 0 ? bad : other, channel == 1 ? bad : other, channel == 2 ? bad : other,
                           WholeRect);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x)
                    EXPECT_TRUE(SameBits(image->Pixel(x, y), before->Pixel(x, y)));
        }
}

TEST(Levels, ChannelsAreIndependent)
{
    auto image = MakeUniform(1, 1, Px(0.5f, 0.5f, 0.5f));
    // ApplyLevelsRGB takes blue, green and red in that order. Green's input range 0..0.5 stretches
    // 0.5 to 1, and red's gamma 2 gives the square root.
    ApplyLevelsRGB(*image, {0, 1, 0, 1, 1}, {0, 0.5f, 0, 1, 1}, {0, 1, 0, 1, 2}, WholeRect);
    EXPECT_EQ(image->Pixel(0, 0).Blue, 0.5f);
    EXPECT_EQ(image->Pixel(0, 0).Green, 1.0f);
    EXPECT_NEAR(image->Pixel(0, 0).Red, std::sqrt(0.5f), 1e-6f);
}

// ---------------------------------------------------------------- dialog

TEST(HistogramDialog, ApplyAndCanApply)
{
    THistogramParams p;
    EXPECT_FALSE(CanApply(p));
    // Moving any single field of any of the four entries off neutral (lows to 0.1, highs and gamma
    // to 0.9) is enough for CanApply.
    for (int e = 0; e < 4; ++e)
        for (int field = 0; field < 5; ++field) {
            THistogramParams q;
            TLevelsChannel &c = q.Entries[e];
            float *values[] = {&c.InLow, &c.InHigh, &c.OutLow, &c.OutHigh, &c.Gamma};
            *values[field] = field == 0 || field == 2 ? 0.1f : 0.9f;
            EXPECT_TRUE(CanApply(q)) << e << " " << field;
        }

    // Luminosity levels first on all channels, then each colour's own.
    p.Entries[heLuminosity] = {0, 0.5f, 0, 1, 1};
    p.Entries[heRed] = {0, 1, 0, 0.5f, 1};
    p.Entries[heBlue] = {0, 1, 0.5f, 1, 1};
    auto image = MakeUniform(1, 1, Px(0.25f, 0.25f, 0.25f));
    // Trace on 0.25: luminosity stretches 0..0.5 onto 0..1, giving 0.5 on every channel. Red's
    // output 0..0.5 then brings red back to 0.25, blue's output 0.5..1 lifts blue to 0.75, and
    // green keeps 0.5.
    Apply(*image, WholeRect, p);
    EXPECT_EQ(image->Pixel(0, 0).Blue, 0.75f);
    EXPECT_EQ(image->Pixel(0, 0).Green, 0.5f);
    EXPECT_EQ(image->Pixel(0, 0).Red, 0.25f);

    EXPECT_EQ(HistogramEntryChannel(heLuminosity), hcLuminosity);
    EXPECT_EQ(HistogramEntryChannel(heRed), hcRed);
    EXPECT_EQ(HistogramEntryChannel(heGreen), hcGreen);
    EXPECT_EQ(HistogramEntryChannel(heBlue), hcBlue);
}

TEST(HistogramDialog, MiddleCursorAndGamma)
{
    // Cursors black 0, white 200: centre 100.
    struct Case {
        int middle;
        float gamma;
    } cases[] = {{100, 1}, {200, 0.2f}, {150, 0.6f}, {0, 5}, {50, 3}, {125, 0.8f}};
    for (const Case &c : cases) {
        // Each case must convert both ways. To the right of the centre, gamma falls to 0.2 at the
        // white cursor (150 gives 0.6); to the left it rises to 5 at the black cursor (50 gives
        // 3).
        EXPECT_NEAR(HistogramGammaFromCursors(0, 200, c.middle), c.gamma, 1e-6f) << c.middle;
        EXPECT_EQ(HistogramMiddleCursor(0, 200, c.gamma), c.middle) << c.gamma;
    }
    EXPECT_EQ(HistogramGammaFromCursors(10, 11, 11), 1.0f); // no left half
    EXPECT_EQ(HistogramMiddleCursor(10, 20, 1), 15);
    EXPECT_EQ(HistogramMiddleCursor(0, 5, 1), 2); // 2.5 rounds to even
    EXPECT_EQ(HistogramCursorFromParam(0.5f, 301), 150);
    EXPECT_FLOAT_EQ(HistogramParamFromCursor(75, 300), 0.25f);
    // A width of 0 gives 0 rather than a division by zero.
    EXPECT_EQ(HistogramParamFromCursor(75, 0), 0.0f);
}

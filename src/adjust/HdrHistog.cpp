/*
 * Fills THistogramHdr's per-channel float arrays and maps channel values through levels curves. In
 * each array, the first HistoFirstBin entries hold the statistics (minimum, maximum, mean and
 * median at indices 0..3) and the bins follow. SetBinCount and SetChannels reallocate the arrays
 * as zeros. Compute, called directly or through ComputeSampled, counts a clipped rectangle in
 * double counters, one set per band of rows, merges the bands and writes the arrays back.
 * ApplyLevelsRGB maps blue, green and red each through a TLevelsMap, memoized when a gamma needs a
 * power.
 */
#include "adjust/HdrHistog.h"

#include "adjust/CurveMemo.h"
#include "image/HdrOps.h"

#include <algorithm>
#include <cmath>

void THistogramHdr::SetBinCount(uint16_t n)
{
    // An unchanged count keeps the arrays and their counts; SetChannels reallocates, and so clears
    // them, on every call.
    if (n == FBinCount)
        return;
    FBinCount = n;
    Allocate();
}

void THistogramHdr::SetChannels(THistoChannels channels)
{
    FChannels = THistoChannels(channels & 0x1F);
    Allocate();
}

void THistogramHdr::Allocate()
{
    for (int c = 0; c < 5; ++c) {
        THistoArray &a = FArrays[size_t(c)];
        // Unselected channels are freed, and so is every channel when the bin count is 0;
        // GetStatistics then returns empty statistics for them.
        if (FBinCount > 0 && (FChannels & HistoChannelBit(c))) {
            a.assign(size_t(FBinCount) + HistoFirstBin, 0.0f);
        } else {
            a.clear();
            a.shrink_to_fit();
        }
    }
}

const THistoArray &THistogramHdr::GetArray(int channel) const
{
    return FArrays[size_t(NormalizeHistoChannel(channel))];
}

THistoStatistics THistogramHdr::GetStatistics(int channel) const
{
    const THistoArray &a = GetArray(channel);
    if (a.size() < HistoFirstBin)
        return {};
    return {a[0], a[1], a[2], a[3]};
}

namespace {

// Counting runs in double: single-precision sums stall once they reach 2^24
// (a full count of a 24-megapixel image), which would freeze the bins of a
// flat image and the sum behind the average.
struct TCounter {
    std::vector<double> Bins;
    double Sum = 0;
    // Min starts above Max so the first clamped value replaces both.
    float Min = 1, Max = 0;

    void Add(float v, float scale)
    {
        if (!(v >= 0)) // negative values and NaN count as 0
            v = 0;
        else if (v > 1)
            v = 1;
        Min = std::min(Min, v);
        Max = std::max(Max, v);
        Sum += v;
        // Soft binning: the sample's weight of 1 is split linearly between
        // the two nearest bins; v = 1 lands wholly in the last one.
        const float c = scale * v + float(HistoFirstBin);
        // Example with 256 bins (scale 255): v = 0.5 lands 127.5 past HistoFirstBin, so each of
        // two bins gets 0.5. The f > 0 test keeps v = 1 from writing past the last bin.
        const int i = int(c);
        const float f = c - float(i);
        Bins[size_t(i)] += 1.0f - f;
        if (f > 0)
            Bins[size_t(i) + 1] += f;
    }

    void Merge(const TCounter &part)
    {
        for (size_t i = 0; i < Bins.size(); ++i)
            Bins[i] += part.Bins[i];
        Sum += part.Sum;
        Min = std::min(Min, part.Min);
        Max = std::max(Max, part.Max);
    }
};

inline float ChannelValue(const TPixelHdr &p, int channel)
{
    switch (channel) {
    case hcBlue: return p.Blue;
    case hcGreen: return p.Green;
    case hcRed: return p.Red;
    case hcAlpha: return p.Alpha;
    default: return ColorLuminosity(p);
    }
}

// Each bin becomes the mean of the window of 2r + 1 bins around it (indices
// clamped to the bins), in place from the first bin upward, so the left
// half of each window already holds smoothed values.
void Smooth(THistoArray &a, int binCount)
{
    // Example: 401 bins give r = 2 + 1 = 3 and a 7-bin window. Windows at either edge repeat the
    // first or last bin.
    const int r = RoundEven(double(binCount - 1) / 255) + 1;
    const float w = float(2 * r + 1);
    const int first = HistoFirstBin, last = int(a.size()) - 1;
    for (int i = first; i <= last; ++i) {
        float sum = 0;
        for (int d = -r; d <= r; ++d)
            sum += a[size_t(std::clamp(i + d, first, last))];
        a[size_t(i)] = sum / w;
    }
}

} // namespace

void THistogramHdr::Compute(const THdrImage &image, const TRect &rect, int stepX, int stepY)
{
    // With nothing to count, or an empty clipped rectangle, the arrays keep their earlier
    // contents.
    if (FBinCount == 0 || FChannels == 0)
        return;
    TRect r = rect;
    if (!ClipToImage(r, image))
        return;
    stepX = std::max(stepX, 1);
    stepY = std::max(stepY, 1);

    int channels[5], count = 0;
    for (int c = 0; c < 5; ++c)
        if (FChannels & HistoChannelBit(c))
            channels[count++] = c;
    const float binScale = float(FBinCount - 1);

    // One counter per channel and band, the bands' counts added in band
    // order. Bands of at least a 64th of the rows keep the partial bins to
    // a few dozen copies however tall the image is.
    std::vector<TCounter> counters(static_cast<size_t>(count));
    for (TCounter &counter : counters)
        counter.Bins.assign(size_t(FBinCount) + HistoFirstBin, 0.0);
    ReduceRows(
        image, r, counters,
        [&](std::vector<TCounter> &part, TRawHdr row, int left, int right, int y) {
            // Steps count from the rectangle's top row, so that row is always sampled.
            if ((y - r.Top) % stepY != 0)
                return;
            for (int x = left; x < right; x += stepX)
                for (int k = 0; k < count; ++k)
                    part[size_t(k)].Add(ChannelValue(row[x], channels[k]), binScale);
        },
        [](std::vector<TCounter> &acc, const std::vector<TCounter> &part) {
            for (size_t k = 0; k < acc.size(); ++k)
                acc[k].Merge(part[k]);
        },
        std::max(DefaultBandRows, (r.Height() + 63) / 64));

    // n is the exact number of samples: a width of 10 with step 3 takes columns 0, 3, 6 and 9,
    // which is the ceiling of 10 / 3.
    const double n = double((r.Width() + stepX - 1) / stepX) * double((r.Height() + stepY - 1) / stepY);
    for (int k = 0; k < count; ++k) {
        const TCounter &counter = counters[size_t(k)];
        THistoArray &a = Array(channels[k]);
        for (size_t i = HistoFirstBin; i < a.size(); ++i)
            a[i] = float(counter.Bins[i]);
        a[0] = counter.Min;
        a[1] = counter.Max;
        a[2] = float(counter.Sum / n);
        a[3] = 0;
        double running = 0;
        for (size_t i = HistoFirstBin; i < a.size(); ++i) {
            running += counter.Bins[i];
            // The median is the first bin where the running weight reaches half the samples,
            // expressed as a position from 0 to 1. All four statistics are taken before smoothing.
            if (running >= n * 0.5) {
                // One bin has no spread: its median position is 0.
                if (FBinCount > 1)
                    a[3] = float(double(i - HistoFirstBin) / double(FBinCount - 1));
                break;
            }
        }
        if (FBinCount >= 401)
            Smooth(a, FBinCount);
    }
}

void THistogramHdr::ComputeSampled(const THdrImage &image, const TRect &rect)
{
    int stepX = 1, stepY = 1;
    // Steps come from the whole image, not from the rectangle. A width of 4000 with MaxSamples
    // 1000 gives step 4, and MaxSamples of 0 or less samples every pixel.
    if (MaxSamples > 0) {
        stepX = (image.Width() + MaxSamples - 1) / MaxSamples;
        stepY = (image.Height() + MaxSamples - 1) / MaxSamples;
    }
    Compute(image, rect, stepX, stepY);
}

int HistogramBarLength(float bin, float maxBin, int plotHeight)
{
    if (!(bin > 0) || !(maxBin > 0) || plotHeight <= 7)
        return 0;
    // The square root lifts small bins, and 7 pixels of the height are left out. Example: a height
    // of 107 and a bin a quarter of the largest give 100 * 0.5 = 50.
    return RoundEven(double(plotHeight - 7) * std::sqrt(double(bin) / double(maxBin)));
}

// ---------------------------------------------------------------- levels

namespace {

struct TLevelsMap {
    float InLow, InHigh, OutLow, OutHigh, Exponent, InRange, OutRange;

    explicit TLevelsMap(const TLevelsChannel &c)
        : InLow(c.InLow), InHigh(c.InHigh), OutLow(c.OutLow), OutHigh(c.OutHigh), Exponent(1.0f / c.Gamma),
          InRange(c.InHigh - c.InLow), OutRange(c.OutHigh - c.OutLow)
    {
    }
    // Example: input and output 0..1 with gamma 2 (exponent 0.5) map 0.25 to 0.5; values at or
    // beyond the input ends take the output ends.
    float operator()(float v) const
    {
        if (v <= InLow)
            return OutLow;
        if (v >= InHigh)
            return OutHigh;
        return OutLow + OutRange * PowerPositive((v - InLow) / InRange, Exponent);
    }
};

} // namespace

void ApplyLevelsRGB(THdrImage &image, const TLevelsChannel &blue, const TLevelsChannel &green,
                    const TLevelsChannel &red, const TRect &rect)
{
    // Gamma 0 would make the exponent infinite. That, or an empty or reversed range in any one
    // channel, cancels the whole call.
    if (blue.Gamma == 0 || green.Gamma == 0 || red.Gamma == 0)
        return;
    if (blue.IsNeutral() && green.IsNeutral() && red.IsNeutral())
        return;
    for (const TLevelsChannel *c : {&blue, &green, &red})
        if (c->InLow >= c->InHigh || c->OutLow >= c->OutHigh)
            return;
    const TLevelsMap mb(blue), mg(green), mr(red);
    if (mb.Exponent == 1 && mg.Exponent == 1 && mr.Exponent == 1) {
        ForEachPixel(image, rect, [&](TPixelHdr &p) {
            p.Blue = mb(p.Blue);
            p.Green = mg(p.Green);
            p.Red = mr(p.Red);
        });
        return;
    }
    // A gamma takes a power per value: remember the results (exact).
    TPerSlot<TRgbCurveMemo<TLevelsMap>> memos(mb, mg, mr);
    // TCurveMemo writes its table on every miss, so each slot of TPerSlot holds its own three
    // memos.
    ForEachPixelWith(image, rect, memos, [](TPixelHdr &p, TRgbCurveMemo<TLevelsMap> &m) { m.Map(p); });
}

void ApplyLevels(THdrImage &image, float gamma, float inLow, float inHigh, float outLow, float outHigh,
                 const TRect &rect)
{
    const TLevelsChannel c{inLow, inHigh, outLow, outHigh, gamma};
    ApplyLevelsRGB(image, c, c, c, rect);
}

// ---------------------------------------------------------------- dialog

int HistogramEntryChannel(int entry)
{
    switch (entry) {
    case heRed: return hcRed;
    case heGreen: return hcGreen;
    case heBlue: return hcBlue;
    default: return hcLuminosity;
    }
}

bool Apply(THdrImage &image, const TRect &area, const THistogramParams &params)
{
    return ApplyChecked(params, [&](const THistogramParams &p) {
        // The luminosity entry is applied to all three channels first, and the per-channel entries
        // then act on its result.
        const TLevelsChannel &l = p.Entries[heLuminosity];
        ApplyLevels(image, l.Gamma, l.InLow, l.InHigh, l.OutLow, l.OutHigh, area);
        ApplyLevelsRGB(image, p.Entries[heBlue], p.Entries[heGreen], p.Entries[heRed], area);
    });
}

bool CanApply(const THistogramParams &params)
{
    return std::any_of(std::begin(params.Entries), std::end(params.Entries),
                       [](const TLevelsChannel &c) { return !c.IsNeutral(); });
}

float HistogramGammaFromCursors(int low, int high, int middle)
{
    // c is the truncated midpoint. Example: low 0 and high 200 give c = 100; middle 150 gives 1 -
    // 0.5 * 0.8 = 0.6, and middle 50 gives 0.5 * 4 + 1 = 3.
    const int c = (low + high) / 2;
    const int cl = c - low, cr = high - c;
    if (cl == 0 || cr == 0 || middle == c)
        return 1;
    if (middle > c)
        return float(1.0 - double(middle - c) / cr * 0.8); // 0.2 at the white cursor
    return float(double(c - middle) / cl * 4 + 1);         // 5 at the black cursor
}

int HistogramMiddleCursor(int low, int high, float gamma)
{
    // This inverts HistogramGammaFromCursors: with low 0 and high 200, gamma 0.6 gives 150 and
    // gamma 3 gives 50. The midpoint here is rounded while that function truncates, so odd sums
    // can differ by one.
    const int c = RoundEven((low + high) * 0.5);
    if (gamma < 1)
        return RoundEven(double(high - c) * (1 - double(gamma)) / 0.8 + c);
    if (gamma > 1)
        return RoundEven(c - double(c - low) * (double(gamma) - 1) * 0.25);
    return c;
}

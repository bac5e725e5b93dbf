// Histogram of a float image and the levels operation.
//
// Shared rules: the rectangle is clipped to the image and nothing happens
// when the result is empty; rows are visited in bands on every core
// (image/HdrOps.h). The levels operations change blue, green and red only, never alpha.
//
// Channel numbers: 0 blue, 1 green, 2 red, 3 alpha, 4 luminosity (any other
// number means 4). Luminosity is ColorLuminosity: 0.3 red + 0.59 green +
// 0.11 blue, formed in double precision and stored as single.
#pragma once

#include "adjust/ColorAdjust.h"
#include "image/HdrOps.h"

#include <cstdint>
#include <vector>

enum THistoChannel : int { hcBlue = 0, hcGreen = 1, hcRed = 2, hcAlpha = 3, hcLuminosity = 4 };

inline int NormalizeHistoChannel(int channel)
{
    return channel >= 0 && channel <= 3 ? channel : hcLuminosity;
}

// Entries 0..3 of a histogram array: minimum, maximum, average, median (a
// position 0..1); then BinCount bins, value 0 in the first, 1 in the last.
using THistoArray = std::vector<float>;
inline constexpr int HistoFirstBin = 4;

struct THistoStatistics {
    float Minimum = 0, Maximum = 0, Average = 0, Median = 0;
};

// A set of channel numbers 0..4 as bits.
using THistoChannels = uint8_t;
inline constexpr THistoChannels HistoChannelBit(int channel)
{
    return THistoChannels(1u << channel);
}

class THistogramHdr {
public:
    THistogramHdr() = default;

    uint16_t BinCount() const { return FBinCount; }
    // Arrays of enabled channels get n + 4 entries (contents undefined
    // until the next Compute); 0 releases every array. Same n: no change.
    void SetBinCount(uint16_t n);

    // Channels counted (and drawable); arrays follow at the current BinCount.
    THistoChannels Channels() const { return FChannels; }
    void SetChannels(THistoChannels channels);
    bool HasChannel(int channel) const { return FChannels & HistoChannelBit(NormalizeHistoChannel(channel)); }

    // Samples per axis of ComputeSampled; 0 counts every pixel.
    uint16_t MaxSamples = 800;

    // Counts every stepX-th column and stepY-th row of the clipped
    // rectangle (a step of 0 counts as 1), starting at its top-left pixel.
    // Nothing happens without bins.
    void Compute(const THdrImage &image, const TRect &rect, int stepX, int stepY);
    // Compute with the steps that keep at most MaxSamples per axis of the
    // whole image.
    void ComputeSampled(const THdrImage &image, const TRect &rect);

    // The array of a channel; empty when the channel is not enabled.
    const THistoArray &GetArray(int channel) const;
    THistoStatistics GetStatistics(int channel) const;

private:
    THistoArray &Array(int channel) { return FArrays[size_t(NormalizeHistoChannel(channel))]; }
    void Allocate();

    uint16_t FBinCount = 0;
    THistoChannels FChannels = HistoChannelBit(hcLuminosity);
    THistoArray FArrays[5];
};

// Bar length of a bin in a plot h pixels high, the tallest bin being
// maxBin: round((h - 7) * sqrt(bin / maxBin)), 0 for an empty bin.
int HistogramBarLength(float bin, float maxBin, int plotHeight);
// x of grid line k (1..3) across binCount columns.
inline int HistogramGridX(int k, int binCount)
{
    return RoundEven(double(k) * binCount * 0.25);
}

// ---------------------------------------------------------------- levels

// One channel's levels: values at or below InLow become OutLow, at or above
// InHigh become OutHigh, and in between follow the power 1 / Gamma.
struct TLevelsChannel {
    float InLow = 0, InHigh = 1, OutLow = 0, OutHigh = 1, Gamma = 1;
    bool IsNeutral() const { return Gamma == 1 && InLow <= 0 && InHigh >= 1 && OutLow <= 0 && OutHigh >= 1; }
};

// Nothing happens when a gamma is 0, when all three channels are neutral, or
// when a channel's input or output range is empty or reversed.
void ApplyLevelsRGB(THdrImage &image, const TLevelsChannel &blue, const TLevelsChannel &green,
                    const TLevelsChannel &red, const TRect &rect);
void ApplyLevels(THdrImage &image, float gamma, float inLow, float inHigh, float outLow, float outHigh,
                 const TRect &rect);

// ---------------------------------------------------------------- dialog

// The "Histogram" dialog's five values per list entry.
enum THistogramEntry : int { heLuminosity = 0, heRed = 1, heGreen = 2, heBlue = 3 };
inline constexpr const char *HistogramEntryNames[4] = {"Luminosity", "Red", "Green", "Blue"};

// Channel drawn for a list entry.
int HistogramEntryChannel(int entry);

struct THistogramParams {
    TLevelsChannel Entries[4];
};

// Levels of the "Luminosity" entry on all channels, then each colour entry
// on its own channel. The entries' values come from the dialog's cursors
// and need no declared ranges: the levels operations refuse empty or
// reversed ranges themselves.
bool CanApply(const THistogramParams &params);
bool Apply(THdrImage &image, const TRect &area, const THistogramParams &params);

// The middle cursor of the input slider and the gamma it stands for, given
// the black (low) and white (high) cursor positions.
float HistogramGammaFromCursors(int low, int high, int middle);
int HistogramMiddleCursor(int low, int high, float gamma);
// Cursor position <-> parameter on a slider of width s.
inline float HistogramParamFromCursor(int position, int s)
{
    return s > 0 ? float(double(position) / s) : 0.0f;
}
inline int HistogramCursorFromParam(float param, int s)
{
    return RoundEven(double(s) * param);
}

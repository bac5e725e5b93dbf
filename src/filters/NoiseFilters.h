// "Denoise" and "Fine denoise": edge-preserving smoothing in luminance/
// chrominance space (LumaChroma.h), luminance weighted by a Gaussian of the
// difference with detail constant K = round((2 Details + 5)^2), chrominance
// by a squared tent.
//
// Denoise takes a weighted median: the fast variant runs along the rows and
// then down the columns with 2 N samples per pixel (edges replicated); the
// full variant uses the whole (2 N + 1)^2 window cut to the rectangle,
// reading samples from the unfiltered copy. N = 2 n + 1 for noise size n in
// 1..4, or round(1.5 (2 n + 1)) with "Progressive", which also weighs
// samples down with distance. "High density range" uses 1000 histogram bins
// instead of 255: the median is quantised to the bins.
//
// Fine denoise takes a weighted mean over a window of half size 7 (10 with
// "Progressive"), every third row and column unless full, compared against
// a guide: the image itself, Gaussian-blurred first with "Prefiltering".
//
// Each result moves the unfiltered value towards the filtered one by the
// luminance amount L or the chrominance amount C (negative amounts count as
// 0). The back conversion is not clamped.
//
// Shared rules: the rectangle is clipped to the image; both amounts 0, an
// empty rectangle, or an unfiltered copy whose size differs from the
// clipped rectangle's leave the image unchanged and the functions return
// false. The unfiltered copy holds exactly the rectangle's pixels (the
// dialog framework's undo copy). Only blue, green and red change; alpha is
// untouched. Rows run in bands on every core, with the same result at any
// thread count; progress is reported per band of rows, and the fast
// Denoise announces its two passes.
#pragma once

#include "image/HdrOps.h"

// noiseSize is clamped to 1..4 and details to 0..10.
bool Denoise(THdrImage &image, int noiseSize, int details, float luminance, float chrominance, bool highDensity,
             bool progressive, const TRect &rect);
bool DenoiseFull(const THdrImage &unfiltered, THdrImage &image, int noiseSize, int details, float luminance,
                 float chrominance, bool highDensity, bool progressive, const TRect &rect);
bool FineDenoise(const THdrImage &unfiltered, THdrImage &image, float luminance, float chrominance, int details,
                 bool prefiltering, bool progressive, bool full, const TRect &rect);

// ---------------------------------------------------------------- operations

// "Denoise": NoiseSize = list index + 1, amounts = sliders / 100.
struct TDenoiseParams {
    int NoiseSize = 2;
    float Luminance = 0.7f;
    float Chrominance = 0.3f;
    int Details = 5;
    bool Progressive = false;
    bool HighDensity = false;
    bool Full = false;

    static constexpr auto Fields()
    {
        return std::tuple{Field("NoiseSize", &TDenoiseParams::NoiseSize, 1, 4),
                          Field("Luminance", &TDenoiseParams::Luminance, 0.0f, 1.0f),
                          Field("Chrominance", &TDenoiseParams::Chrominance, 0.0f, 1.0f),
                          Field("Details", &TDenoiseParams::Details, 0, 10)};
    }
};

// "Fine denoise".
struct TFineDenoiseParams {
    float Luminance = 0.7f;
    float Chrominance = 0.3f;
    int Details = 5;
    bool Progressive = false;
    bool Prefiltering = false;
    bool Full = false;

    static constexpr auto Fields()
    {
        return std::tuple{Field("Luminance", &TFineDenoiseParams::Luminance, 0.0f, 1.0f),
                          Field("Chrominance", &TFineDenoiseParams::Chrominance, 0.0f, 1.0f),
                          Field("Details", &TFineDenoiseParams::Details, 0, 10)};
    }
};

// The full Denoise and FineDenoise read their samples from an unfiltered
// copy of the area, which Apply takes first.
bool CanApply(const TDenoiseParams &params);
bool Apply(THdrImage &image, const TRect &area, const TDenoiseParams &params);
bool CanApply(const TFineDenoiseParams &params);
bool Apply(THdrImage &image, const TRect &area, const TFineDenoiseParams &params);

// Single-channel float masks and what is drawn through them.
//
// A THdrAlpha has the geometry of a THdrImage and one float per pixel:
// 0 = not covered, 1 = covered, values between for soft edges. Selections,
// brush stamps and polygon coverage are masks. The mask does not clamp its
// values; everything the program writes lies in 0..1.
//
// Shared rules for the operations below: a mask is placed on an image with
// its top-left corner at an image position; only the overlap of image and
// placed mask is visited, in bands of rows on every core (HdrOps.h);
// nothing happens when either is empty or they do not overlap.
//
// When the drawing engine targets a mask, the level to draw travels in the
// low 16 bits of the colour value (LevelFromColor); the alpha byte must be
// non-zero for anything to be drawn, so ColorFromLevel always sets it.
#pragma once

#include "image/HdrImg.h"

#include <cstdint>
#include <memory>

using TRawAlpha = float *;

class THdrAlpha {
public:
    THdrAlpha() = default;
    // Zero-filled mask; nothing is allocated when either size is 0. Sizes
    // beyond 0..MaxImageSide throw std::length_error.
    THdrAlpha(int width, int height);
    THdrAlpha(const THdrAlpha &) = delete;
    THdrAlpha &operator=(const THdrAlpha &) = delete;
    THdrAlpha(THdrAlpha &&) noexcept = default;
    THdrAlpha &operator=(THdrAlpha &&) noexcept = default;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    TRawAlpha Row(int y) const { return FData.get() + size_t(y) * FWidth; }
    float &Value(int x, int y) const { return Row(y)[x]; }

    void Clear();
    bool IsEmpty() const { return !FData; }
    // Keeps the content when the size is unchanged; otherwise the mask is
    // reallocated and zero-filled.
    void SetSize(int width, int height);
    TRect GetBounds() const { return IsEmpty() ? EmptyRect : TRect{0, 0, FWidth, FHeight}; }
    void FillRect(float value, const TRect &rect);
    int64_t MemorySize() const { return IsEmpty() ? 0 : int64_t(FWidth) * FHeight * int64_t(sizeof(float)); }

private:
    struct TFree {
        void operator()(float *p) const;
    };
    uint16_t FWidth = 0;
    uint16_t FHeight = 0;
    std::unique_ptr<float[], TFree> FData;
};

// ---------------------------------------------------------------- levels

inline float LevelFromColor(TColor32 c)
{
    return float(double(c & 0xFFFF) / 65535.0);
}

inline TColor32 ColorFromLevel(float v)
{
    if (!(v > 0))
        return 0xFF000000u;
    if (v >= 1)
        return 0xFF00FFFFu;
    return 0xFF000000u | TColor32(RoundHalfEvenSmall(v * 65535.0f));
}

inline void BlendLevel(float level, float &value, float weight)
{
    if (weight <= 0)
        return;
    if (weight < 1)
        value = value + (level - value) * weight;
    else
        value = level;
}

// ---------------------------------------------------------------- through a mask

// Paints the colour over each overlapped pixel with weight m (the mask
// value), compositing with BlendColor so alpha is built up.
void PaintThroughMask(const THdrAlpha &mask, THdrImage &image, int x, int y, TColor32 color);
// Each overlapped pixel's alpha becomes (1 - m) * alpha; colours are kept.
void EraseThroughMask(const THdrAlpha &mask, THdrImage &image, int x, int y);

// Restriction of an operation to the selection: `saved` holds the pixels of
// `rect` as they were before the operation (its pixel (0, 0) stands for
// image pixel (rect.Left, rect.Top)); each image pixel of `rect` moves back
// toward its saved value by m, the value of the mask placed at (x, y), on
// all four channels. Done only when `rect` lies wholly inside the image,
// inside the placed mask, and `saved` has the size of `rect`; returns
// whether it was done.
bool MixThroughMask(THdrImage &image, const THdrImage &saved, const TRect &rect, const THdrAlpha &mask, int x, int y);

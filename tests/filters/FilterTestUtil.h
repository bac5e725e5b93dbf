// Small images and checks shared by the filter tests.
#pragma once

#include "ImageAsserts.h"
#include "image/HdrImg.h"
#include "image/HdrProgress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

// Deterministic noise in lo..hi for the colours; alpha spreads over -0.5..1.5
// so that a pass touching alpha (or clamping it) shows.
inline std::unique_ptr<THdrImage> NoiseImage(int w, int h, unsigned seed, float lo = -0.2f, float hi = 1.3f)
{
    auto img = std::make_unique<THdrImage>(w, h);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> colour(lo, hi), alpha(-0.5f, 1.5f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            TPixelHdr &p = img->Pixel(x, y);
            p.Blue = colour(rng);
            p.Green = colour(rng);
            p.Red = colour(rng);
            p.Alpha = alpha(rng);
        }
    return img;
}

inline std::unique_ptr<THdrImage> FlatImage(int w, int h, TPixelHdr value)
{
    auto img = std::make_unique<THdrImage>(w, h);
    img->FillRect(img->BoundsRect(), value);
    return img;
}

inline std::unique_ptr<THdrImage> CopyImage(const THdrImage &src)
{
    auto img = std::make_unique<THdrImage>();
    img->Assign(&src);
    return img;
}

// The pixels of rect as an image of their own (the dialog's unfiltered copy).
inline std::unique_ptr<THdrImage> CopyOfRect(const THdrImage &src, const TRect &rect)
{
    auto img = std::make_unique<THdrImage>(rect.Width(), rect.Height());
    for (int y = rect.Top; y < rect.Bottom; ++y)
        for (int x = rect.Left; x < rect.Right; ++x)
            img->Pixel(x - rect.Left, y - rect.Top) = src.Pixel(x, y);
    return img;
}

// Alpha everywhere and every channel outside rect are as in before.
inline ::testing::AssertionResult OnlyColoursInside(const THdrImage &before, const THdrImage &after, const TRect &rect)
{
    for (int y = 0; y < before.Height(); ++y)
        for (int x = 0; x < before.Width(); ++x) {
            const TPixelHdr &p = before.Pixel(x, y), &q = after.Pixel(x, y);
            const bool inside = PointInRect(rect, TPoint{x, y});
            if (std::memcmp(&p.Alpha, &q.Alpha, sizeof(float)) != 0)
                return ::testing::AssertionFailure() << "alpha changed at (" << x << ", " << y << ")";
            if (!inside && !SameBits(p, q))
                return ::testing::AssertionFailure()
                       << "pixel outside the rectangle changed at (" << x << ", " << y << ")";
        }
    return ::testing::AssertionSuccess();
}

inline bool AnyColourChanged(const THdrImage &a, const THdrImage &b)
{
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const TPixelHdr &p = a.Pixel(x, y), &q = b.Pixel(x, y);
            if (p.Blue != q.Blue || p.Green != q.Green || p.Red != q.Red)
                return true;
        }
    return false;
}

// Records progress with a clock that jumps 10 s per reading, so that every
// StepProgress reaches the hooks.
struct TProgressLog : TProgressHooks {
    std::vector<int> Percents;
    int Begins = 0, Ends = 0;
    double Now = 0;
    void ProgressBegin() override { ++Begins; }
    void Progress(int p) override { Percents.push_back(p); }
    void ProgressEnd() override { ++Ends; }
    TProgressLog()
    {
        SetProgressHooks(this);
        SetProgressClock([this] { return Now += 10; });
        SetProgressPasses(1);
    }
    ~TProgressLog() override
    {
        SetProgressHooks(nullptr);
        SetProgressClock(nullptr);
    }
};

// Comparisons of pixels and images shared by the tests.
#pragma once

#include "image/HdrImg.h"

#include <gtest/gtest.h>

#include <cstring>

// Bitwise equality, so NaN equals NaN and -0 differs from +0.
inline bool SameBits(const TPixelHdr &a, const TPixelHdr &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Same size and the same bits in every pixel; names the first difference.
inline ::testing::AssertionResult SameImage(const THdrImage &a, const THdrImage &b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return ::testing::AssertionFailure()
               << "sizes " << a.Width() << "x" << a.Height() << " and " << b.Width() << "x" << b.Height();
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const TPixelHdr &p = a.Pixel(x, y), &q = b.Pixel(x, y);
            if (!SameBits(p, q))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << "): " << p.Blue << " " << p.Green << " " << p.Red << " "
                       << p.Alpha << " vs " << q.Blue << " " << q.Green << " " << q.Red << " " << q.Alpha;
        }
    return ::testing::AssertionSuccess();
}

// Comparisons of two float images: equal values, or the same bits (which
// also tells -0 from 0 and one NaN from another).
#pragma once

#include "image/HdrImg.h"

#include <cstring>

inline bool SameImage(const THdrImage &a, const THdrImage &b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (!SamePixel(a.Pixel(x, y), b.Pixel(x, y)))
                return false;
    return true;
}

inline bool SameBits(const THdrImage &a, const THdrImage &b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.Row(y), b.Row(y), sizeof(TPixelHdr) * size_t(a.Width())) != 0)
            return false;
    return true;
}

// Bit-for-bit comparison of two float images.
#pragma once

#include "image/HdrImg.h"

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

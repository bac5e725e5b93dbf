// Full-range luminance/chrominance (JFIF YCbCr with BT.601 weights, chroma
// centred on 0.5) used by the colour-aware filters. Both directions compute
// in double and store singles; the way back does not clamp, so filters
// working in this space can leave values outside 0..1.
#pragma once

#include "image/HdrImg.h"

struct TYcc {
    float Y = 0, Cb = 0.5f, Cr = 0.5f;
};

inline TYcc PixelToYcc(const TPixelHdr &p)
{
    const double r = p.Red, g = p.Green, b = p.Blue;
    return {float(0.299 * r + 0.587 * g + 0.114 * b), float(-0.1687 * r - 0.3313 * g + 0.5 * b + 0.5),
            float(0.5 * r - 0.4187 * g - 0.0813 * b + 0.5)};
}

// Writes blue, green and red; alpha stays.
inline void YccToPixel(const TYcc &c, TPixelHdr &p)
{
    const double y = c.Y, cb = double(c.Cb) - 0.5, cr = double(c.Cr) - 0.5;
    p.Red = float(y + 1.402 * cr);
    p.Green = float(y - 0.34414 * cb - 0.71414 * cr);
    p.Blue = float(y + 1.772 * cb);
}

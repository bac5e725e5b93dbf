// The four channels of a pixel as one vector of singles. Each lane gets
// exactly the single-precision operations the channel would get on its own,
// so vector code gives the same results as the per-channel formulas.
#pragma once

#include "image/HdrImg.h"

#include <cstring>

typedef float TPixelLanes __attribute__((vector_size(16)));
static_assert(sizeof(TPixelLanes) == sizeof(TPixelHdr));

inline TPixelLanes LoadLanes(const TPixelHdr &p)
{
    TPixelLanes v;
    std::memcpy(&v, &p, sizeof v);
    return v;
}

inline void StoreLanes(TPixelHdr &p, TPixelLanes v)
{
    std::memcpy(static_cast<void *>(&p), &v, sizeof v);
}

inline TPixelLanes SplatLanes(float v)
{
    return TPixelLanes{v, v, v, v};
}

// ClampUnit on every lane, NaN included (it becomes 1).
inline TPixelLanes ClampUnitLanes(TPixelLanes x)
{
    const TPixelLanes one = SplatLanes(1), zero = SplatLanes(0);
    const TPixelLanes y = x < one ? x : one;
    return y > zero ? y : zero;
}

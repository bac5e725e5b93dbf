// The picture the benchmarks work on: a smooth colour ramp with a little
// noise, all in 0..1, so that curves and filters see continuous data as in
// a photo (memos and shortcuts for repeated values get no free ride).
#pragma once

#include "image/HdrImg.h"

#include <cstdint>

inline void FillPicture(THdrImage &img)
{
    uint32_t state = 12345;
    for (int y = 0; y < img.Height(); ++y) {
        TPixelHdr *row = img.Row(y);
        for (int x = 0; x < img.Width(); ++x) {
            state = state * 1664525u + 1013904223u;
            const float noise = float(state >> 8) * (0.08f / 16777216.0f) - 0.04f;
            const float fx = float(x) / float(img.Width()), fy = float(y) / float(img.Height());
            row[x] = {ClampUnit(0.2f + 0.6f * fx + noise), ClampUnit(0.3f + 0.5f * fy - noise),
                      ClampUnit(0.8f - 0.5f * fx * fy + 0.5f * noise), 1};
        }
    }
}

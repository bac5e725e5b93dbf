// OpenEXR files holding values that are not finite numbers, as renderers
// write them: written straight through the image library, since the
// program's own saves never hold such values.
#pragma once

#include "io/FreeHdr.h"

#include <cstring>
#include <string>

// 64 x 64 pixels of grey 0.5; the three colours of pixel (20, 30) are
// `odd`. Needs the image library.
inline bool WriteGreyExr(const std::string &name, float odd)
{
    constexpr int Size = 64;
    TBmpFree bitmap(fi::FIT_RGBF, Size, Size, 96);
    if (!bitmap.HasBitmap())
        return false;
    for (int y = 0; y < Size; ++y) {
        uint8_t *row = bitmap.ScanLine(Size - 1 - y);
        for (int x = 0; x < Size; ++x) {
            const float v = x == 20 && y == 30 ? odd : 0.5f;
            const float rgb[3] = {v, v, v};
            std::memcpy(row + 12 * x, rgb, sizeof(rgb));
        }
    }
    return bitmap.Save(fi::FIF_EXR, name, fi::EXR_FLOAT);
}

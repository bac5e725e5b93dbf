// Small images for the geometry tests: every pixel tells where it came
// from, so a moved pixel can be traced back exactly.
#pragma once

#include "ImageAsserts.h"
#include "image/HdrImg.h"

#include <gtest/gtest.h>

#include <memory>

namespace geometry_test {

// Blue = x, green = y, red = an id above 1, alpha below 1 and different
// for every pixel.
inline TPixelHdr Marker(int x, int y)
{
    return {float(x), float(y), float(100 + x + 1000 * y), 0.5f / float(1 + x + 7 * y)};
}

inline std::unique_ptr<THdrImage> MarkedImage(int width, int height)
{
    auto image = std::make_unique<THdrImage>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->Pixel(x, y) = Marker(x, y);
    return image;
}

// Values within 0..1 that differ in every channel, for filters that clamp.
inline std::unique_ptr<THdrImage> SmoothImage(int width, int height)
{
    auto image = std::make_unique<THdrImage>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->Pixel(x, y) = {float((x * 37 + y * 11) % 17) / 16.0f, float((x * 5 + y * 23) % 13) / 12.0f,
                                  float((x * x + 3 * y) % 11) / 10.0f, float((x + 2 * y) % 5) / 4.0f};
    return image;
}

inline std::unique_ptr<THdrImage> CopyOf(const THdrImage &image)
{
    auto copy = std::make_unique<THdrImage>();
    copy->Assign(&image);
    return copy;
}

inline TPixelHdr ClampUnitPixel(const TPixelHdr &p)
{
    return {ClampUnit(p.Blue), ClampUnit(p.Green), ClampUnit(p.Red), ClampUnit(p.Alpha)};
}

} // namespace geometry_test

// Small images and comparisons shared by the adjustment tests.
#pragma once

#include "ImageAsserts.h"
#include "image/HdrImg.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>

namespace adjust_test {

inline std::unique_ptr<THdrImage> MakeImage(int w, int h, const std::function<TPixelHdr(int x, int y)> &f)
{
    auto image = std::make_unique<THdrImage>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image->Pixel(x, y) = f(x, y);
    return image;
}

inline std::unique_ptr<THdrImage> MakeUniform(int w, int h, const TPixelHdr &p)
{
    return MakeImage(w, h, [&](int, int) { return p; });
}

// Colour values uniform in [lo, hi), alpha from a fixed set that includes
// values outside 0..1.
inline std::unique_ptr<THdrImage> MakeRandom(int w, int h, float lo, float hi, uint32_t seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> d(lo, hi);
    static constexpr float alphas[] = {1.0f, 0.0f, 0.3f, -0.5f, 2.5f, 0.75f};
    return MakeImage(w, h, [&](int x, int y) {
        return TPixelHdr{d(gen), d(gen), d(gen), alphas[size_t(x + 3 * y) % 6]};
    });
}

inline std::unique_ptr<THdrImage> Copy(const THdrImage &src)
{
    auto image = std::make_unique<THdrImage>();
    image->Assign(&src);
    return image;
}

inline TPixelHdr Px(float b, float g, float r, float a = 1)
{
    return {b, g, r, a};
}

} // namespace adjust_test

// Helpers shared by the fuzz targets: splitting the input and stopping
// with a readable report when a target's own check fails (libFuzzer keeps
// the input that made the process abort).
#pragma once

#include "image/HdrImg.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Stops the run on a broken promise of the code under test.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);                         \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)

// The input's lines (split at "\n", at most maxLines).
inline std::vector<std::string> FuzzLines(const uint8_t *data, size_t size, size_t maxLines)
{
    std::vector<std::string> lines;
    const char *p = reinterpret_cast<const char *>(data), *end = p + size;
    while (p < end && lines.size() < maxLines) {
        const char *eol = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        if (!eol)
            eol = end;
        lines.emplace_back(p, eol);
        p = eol + 1;
    }
    return lines;
}

// Takes fixed-size values off the front of the input; zeros once it is used
// up.
class TFuzzReader {
public:
    TFuzzReader(const uint8_t *data, size_t size) : FData(data), FSize(size) {}

    template <class T> T Take()
    {
        T v{};
        const size_t n = std::min(sizeof(T), FSize - FAt);
        std::memcpy(&v, FData + FAt, n);
        FAt += n;
        return v;
    }
    const uint8_t *Rest() const { return FData + FAt; }
    size_t RestSize() const { return FSize - FAt; }

private:
    const uint8_t *FData;
    size_t FSize;
    size_t FAt = 0;
};

// Every channel of every pixel is a finite number.
inline void CheckFinite(const THdrImage &image)
{
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const TPixelHdr &p = image.Pixel(x, y);
            FUZZ_CHECK(std::isfinite(p.Red) && std::isfinite(p.Green) && std::isfinite(p.Blue) &&
                       std::isfinite(p.Alpha));
        }
}

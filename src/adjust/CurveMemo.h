// An exact table for per-value curves that cost a logarithm and an
// exponential.
//
// A curve applied channel by channel meets the same input again and again in
// practice: a picture read from an 8-bit file holds at most 256 values per
// channel, half-float and RGBE files a few thousand, and every per-channel
// adjustment maps those to at most as many. TCurveMemo remembers recent
// results keyed by the exact bits of the input, so it returns the curve's own
// single result bit for bit, and on continuous data costs only a failed
// lookup per value.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>

template <class F> class TCurveMemo {
public:
    explicit TCurveMemo(F f) : FCurve(f), FSlots(std::make_unique<TSlot[]>(Size))
    {
        const TSlot start{0, FCurve(0.0f)};
        for (size_t i = 0; i < Size; ++i)
            FSlots[i] = start;
    }

    float operator()(float x)
    {
        const uint32_t key = std::bit_cast<uint32_t>(x);
        TSlot &slot = FSlots[size_t((uint64_t(key) * 0x9E3779B97F4A7C15ull) >> (64 - Bits))];
        if (slot.Key != key) {
            slot.Key = key;
            slot.Value = FCurve(x);
        }
        return slot.Value;
    }

private:
    // 4096 slots (32 KB); the 64-bit multiplicative hash spreads the 256
    // levels of 8-bit data over them without a single collision.
    static constexpr int Bits = 12;
    static constexpr size_t Size = size_t(1) << Bits;
    struct TSlot {
        uint32_t Key;
        float Value;
    };
    F FCurve;
    std::unique_ptr<TSlot[]> FSlots;
};

// A memo per colour channel, for curves applied to blue, green and red.
template <class F> struct TRgbCurveMemo {
    TRgbCurveMemo(F blue, F green, F red) : Blue(blue), Green(green), Red(red) {}
    template <class P> void Map(P &p)
    {
        p.Blue = Blue(p.Blue);
        p.Green = Green(p.Green);
        p.Red = Red(p.Red);
    }
    TCurveMemo<F> Blue, Green, Red;
};

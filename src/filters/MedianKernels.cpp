#include "filters/MedianKernels.h"

#include "filters/ConvKernels.h"

#include <array>
#include <utility>
#include <vector>

namespace {

#define LANE_INLINE inline __attribute__((always_inline))

// A sort key holds the bin above the sample's index, so that keys are
// unique and sorting them keeps the samples of a bin in sample order; NaN
// samples sort after every bin.
constexpr int IndexBits = 5;
constexpr int32_t NoBinKey = 65535;
static_assert(MaxMedianSamples <= 1 << IndexBits);

// The median of one pixel given its samples' keys and weights sorted by key.
LANE_INLINE float SortedMedian(const int32_t *keys, const float *weights, int samples, float base, float amount,
                               uint16_t binCount)
{
    int valid = 0;
    while (valid < samples && keys[valid] >> IndexBits != NoBinKey)
        ++valid;
    if (valid == 0)
        return base;
    float total = 0, sum = 0;
    for (int j = 0; j < valid; ++j) {
        if (j > 0 && keys[j] >> IndexBits != keys[j - 1] >> IndexBits) {
            sum += total;
            total = 0;
        }
        total += weights[j];
    }
    sum += total;
    const float half = sum * 0.5f;
    // The running sum over completed bins, first compared after the first.
    float running = 0;
    bool started = false;
    total = 0;
    for (int j = 0; j < valid; ++j) {
        total += weights[j];
        if (j + 1 == valid || keys[j + 1] >> IndexBits != keys[j] >> IndexBits) {
            running = started ? running + total : total;
            started = true;
            if (!(running < half) || j + 1 == valid) {
                const float median = float(double(keys[j] >> IndexBits) / binCount);
                return base + amount * (median - base);
            }
            total = 0;
        }
    }
    return base; // not reached: the last bin ends the walk
}

void ScalarMedians(const float *const *bins, const float *const *weights, int samples, const float *base, float amount,
                   uint16_t binCount, int begin, int end, float *out)
{
    int32_t keys[MaxMedianSamples];
    float w[MaxMedianSamples];
    for (int p = begin; p < end; ++p) {
        for (int j = 0; j < samples; ++j) {
            const int32_t key = int32_t(bins[j][p]) << IndexBits | j;
            const float weight = weights[j][p];
            int i = j;
            for (; i > 0 && keys[i - 1] > key; --i) {
                keys[i] = keys[i - 1];
                w[i] = w[i - 1];
            }
            keys[i] = key;
            w[i] = weight;
        }
        out[p] = SortedMedian(keys, w, samples, base[p], amount, binCount);
    }
}

// Batcher's merge exchange (Knuth, TAOCP 3, 5.2.2 M) for n elements:
// exchange(i, j) for each compare-exchange, in an order that sorts any
// input.
template <class E> constexpr void MergeExchange(int n, E &&exchange)
{
    if (n < 2)
        return;
    int t = 0;
    while ((1 << t) < n)
        ++t;
    for (int p = 1 << (t - 1); p > 0; p >>= 1)
        for (int q = 1 << (t - 1), r = 0, d = p;; d = q - p, q >>= 1, r = p) {
            for (int i = 0; i + d < n; ++i)
                if ((i & p) == r)
                    exchange(i, i + d);
            if (q == p)
                break;
        }
}

template <int N> constexpr int NetworkSize()
{
    int count = 0;
    MergeExchange(N, [&](int, int) { ++count; });
    return count;
}

template <int N> constexpr std::array<std::pair<int, int>, NetworkSize<N>()> Network()
{
    std::array<std::pair<int, int>, NetworkSize<N>()> network{};
    size_t count = 0;
    MergeExchange(N, [&](int i, int j) { network[count++] = {i, j}; });
    return network;
}

template <int L> struct TVectors {
    typedef float F __attribute__((vector_size(4 * L)));
    typedef int32_t I __attribute__((vector_size(4 * L)));
};

template <class V> LANE_INLINE void Load(V &v, const float *p)
{
    __builtin_memcpy(&v, p, sizeof v);
}

template <class I, class F, size_t... C>
LANE_INLINE void Sort(I *keys, F *w, const auto &network, std::index_sequence<C...>)
{
    const auto exchange = [&](int a, int b) {
        const I ka = keys[a], kb = keys[b], swap = ka > kb;
        keys[a] = swap ? kb : ka;
        keys[b] = swap ? ka : kb;
        const F wa = w[a], wb = w[b];
        w[a] = swap ? wb : wa;
        w[b] = swap ? wa : wb;
    };
    (exchange(network[C].first, network[C].second), ...);
}

// L pixels at a time, M samples each; Counted: whether any of them is NaN.
template <int L, int M, bool AnyNaN>
LANE_INLINE void MedianGroup(typename TVectors<L>::I *keys, typename TVectors<L>::F *w, const float *base, float amount,
                             const float *values, float *out)
{
    using I = typename TVectors<L>::I;
    using F = typename TVectors<L>::F;
    static constexpr auto network = Network<M>();
    Sort(keys, w, network, std::make_index_sequence<network.size()>());
    // Forward: bin totals and their running sum; ends[j] marks the last
    // sample of a bin, prefix[j] the running sum there. NaN samples sort
    // last and end nothing.
    const I noBin = I{} + NoBinKey;
    I bin[M], ends[M];
    F prefix[M];
#pragma GCC unroll 32
    for (int j = 0; j < M; ++j)
        bin[j] = keys[j] >> IndexBits;
    F total = w[0], sum = F{};
#pragma GCC unroll 32
    for (int j = 0; j < M; ++j) {
        if (j > 0)
            total = ends[j - 1] ? w[j] : total + w[j];
        ends[j] = j + 1 < M ? bin[j] != bin[j + 1] : I{} - 1;
        if (AnyNaN)
            ends[j] &= bin[j] != noBin;
        prefix[j] = sum + total;
        sum = ends[j] ? prefix[j] : sum;
    }
    // The median is the bin of the first end whose running sum is not below
    // half the total. The last end always qualifies (the total is not below
    // its half, and NaN compares false), so walking backwards leaves the
    // first in result.
    const F half = sum * 0.5f;
    I result = bin[0];
#pragma GCC unroll 32
    for (int j = M - 1; j >= 0; --j)
        result = ends[j] & ~(prefix[j] < half) ? bin[j] : result;
    // bin / binCount as the histogram divides, looked up.
    F median;
    for (int l = 0; l < L; ++l)
        median[l] = values[result[l]];
    F b;
    Load(b, base);
    F value = b + amount * (median - b);
    if (AnyNaN)
        value = bin[0] != noBin ? value : b;
    __builtin_memcpy(out, &value, sizeof value);
}

// bin / binCount for the bin counts "Denoise" uses, else nullptr.
const float *BinValues(uint16_t binCount)
{
    const auto table = [](int count) {
        std::vector<float> values(size_t(count) + 1);
        for (int b = 0; b <= count; ++b)
            values[size_t(b)] = float(double(b) / count);
        return values;
    };
    static const std::vector<float> normal = table(255), high = table(1000);
    return binCount == 255 ? normal.data() : binCount == 1000 ? high.data() : nullptr;
}

template <int L, int M>
LANE_INLINE void MediansOf(const float *const *bins, const float *const *weights, const float *base, float amount,
                           uint16_t binCount, int count, float *out)
{
    using I = typename TVectors<L>::I;
    using F = typename TVectors<L>::F;
    I keys[M];
    F w[M];
    const float *values = BinValues(binCount);
    int p = 0;
    for (; p + L <= count; p += L) {
        I nan = I{};
#pragma GCC unroll 32
        for (int j = 0; j < M; ++j) {
            F b;
            Load(b, bins[j] + p);
            const I bin = __builtin_convertvector(b, I);
            nan |= bin == NoBinKey;
            keys[j] = bin << IndexBits | j;
            Load(w[j], weights[j] + p);
        }
        I none = nan == 0;
        bool clean = true;
        for (int l = 0; l < L; ++l)
            clean &= none[l] != 0;
        if (clean)
            MedianGroup<L, M, false>(keys, w, base + p, amount, values, out + p);
        else
            MedianGroup<L, M, true>(keys, w, base + p, amount, values, out + p);
    }
    ScalarMedians(bins, weights, M, base, amount, binCount, p, count, out);
}

// The sample counts of the window sizes: 2 N for N = 2 n + 1, and for the
// progressive N = round(1.5 (2 n + 1)), n = 1 .. 4.
template <int L>
LANE_INLINE bool Medians(const float *const *bins, const float *const *weights, int samples, const float *base,
                         float amount, uint16_t binCount, int count, float *out)
{
    if (!BinValues(binCount))
        return false;
    switch (samples) {
    case 6: MediansOf<L, 6>(bins, weights, base, amount, binCount, count, out); return true;
    case 8: MediansOf<L, 8>(bins, weights, base, amount, binCount, count, out); return true;
    case 10: MediansOf<L, 10>(bins, weights, base, amount, binCount, count, out); return true;
    case 14: MediansOf<L, 14>(bins, weights, base, amount, binCount, count, out); return true;
    case 16: MediansOf<L, 16>(bins, weights, base, amount, binCount, count, out); return true;
    case 18: MediansOf<L, 18>(bins, weights, base, amount, binCount, count, out); return true;
    case 20: MediansOf<L, 20>(bins, weights, base, amount, binCount, count, out); return true;
    case 28: MediansOf<L, 28>(bins, weights, base, amount, binCount, count, out); return true;
    default: return false;
    }
}

__attribute__((target("avx2"))) bool Medians256(const float *const *bins, const float *const *weights, int samples,
                                                const float *base, float amount, uint16_t binCount, int count,
                                                float *out)
{
    return Medians<8>(bins, weights, samples, base, amount, binCount, count, out);
}

} // namespace

void WeightedMedians(const float *const *bins, const float *const *weights, int samples, const float *base,
                     float amount, uint16_t binCount, int count, float *out)
{
    // AVX-512 processors take the AVX2 loop too: GCC turns the selects of
    // 16-lane vectors into lane-by-lane code.
    if (VectorSet() >= TVectorSet::Avx2 && Medians256(bins, weights, samples, base, amount, binCount, count, out))
        return;
    ScalarMedians(bins, weights, samples, base, amount, binCount, 0, count, out);
}

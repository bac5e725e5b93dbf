/*
 * Checks the band engine at one, two and eight threads. A row range is cut into fixed bands that
 * run on worker slots, and results and exceptions come back to the caller. The expectations are
 * the same at every thread count, so the band cuts, the merge order of reductions and the float
 * sums must not depend on scheduling. Each test resets the thread count and any stop request in
 * TearDown.
 */
#include "image/RowEngine.h"
#include "image/HdrProgress.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

class RowEngineTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { SetThreadCount(GetParam()); }
    void TearDown() override
    {
        SetThreadCount(0);
        // Without this, a stop requested in one test would cut short the next test's work.
        ClearStopRequest();
    }
};

TEST_P(RowEngineTest, EveryRowOnceInBandsThatDoNotDependOnTheThreads)
{
    EXPECT_EQ(ThreadCount(), GetParam());
    // The cases include a negative start, one-row bands, and an empty (5, 5) and a reversed (7, 3)
    // range that must visit nothing. The range 0..1021 ends with a short band [1016, 1021).
    for (const auto &[first, last, bandRows] : std::vector<std::tuple<int, int, int>>{
             {0, 1, 8}, {3, 10, 8}, {0, 1021, 8}, {-5, 37, 4}, {0, 100, 1}, {5, 5, 8}, {7, 3, 8}}) {
        std::vector<std::atomic<int>> visits(size_t(std::max(0, last - first)));
        // Each band writes only its own entry, chosen by Index, so concurrent bands need no lock.
        std::vector<std::pair<int, int>> bands(size_t(BandCount(first, last, bandRows)));
        std::atomic<int> badSlot{0};
        ForEachBand(
            first, last,
            [&](const TBand &band) {
                bands[size_t(band.Index)] = {band.Begin, band.End};
                // Slot must lie in [0, ThreadCount()) for every band.
                if (band.Slot < 0 || band.Slot >= ThreadCount())
                    ++badSlot;
                for (int y = band.Begin; y < band.End; ++y)
                    ++visits[size_t(y - first)];
            },
            bandRows);
        for (const auto &v : visits)
            EXPECT_EQ(v.load(), 1) << first << ".." << last;
        // Band i covers [first + i * bandRows, ...): the cut is the work's own.
        for (size_t i = 0; i < bands.size(); ++i) {
            EXPECT_EQ(bands[i].first, first + int(i) * bandRows);
            EXPECT_EQ(bands[i].second, std::min(last, first + int(i + 1) * bandRows));
        }
        EXPECT_EQ(badSlot.load(), 0);
    }
}

TEST_P(RowEngineTest, ReductionMergesInBandOrder)
{
    // Concatenation is not commutative: any other merge order shows.
    const std::string joined = ReduceBands(
        0, 100, std::string(), [](const TBand &band) { return std::to_string(band.Begin) + ","; },
        [](std::string &acc, const std::string &part) { acc += part; }, 7);
    std::string expected;
    // Bands of 7 start at 0, 7, …, 98, so the expected string holds 15 numbers in ascending order.
    for (int y = 0; y < 100; y += 7)
        expected += std::to_string(y) + ",";
    EXPECT_EQ(joined, expected);

    // A float sum: the same bits at every thread count.
    const float sum = ReduceBands(
        0, 1000, 0.0f,
        [](const TBand &band) {
            float s = 0;
            for (int y = band.Begin; y < band.End; ++y)
                s += 1.0f / float(y + 1);
            return s;
        },
        [](float &acc, float part) { acc += part; });
    float reference = 0; // the same bands summed in order by hand
    for (int b = 0; b < 1000; b += DefaultBandRows) {
        float s = 0;
        for (int y = b; y < b + DefaultBandRows; ++y)
            s += 1.0f / float(y + 1);
        reference += s;
    }
    // The check is exact equality: float addition is not associative, so equal bits show that the
    // partial sums were merged in band order.
    EXPECT_EQ(sum, reference);
}

TEST_P(RowEngineTest, NestedWorkAndFailuresReachTheCaller)
{
    std::atomic<int> inner{0};
    ForEachBand(0, 64, [&](const TBand &) { ForEachBand(0, 16, [&](const TBand &b) { inner += b.End - b.Begin; }); });
    // 64 rows give eight outer bands, and each one runs the full 16-row inner range from inside a
    // band.
    EXPECT_EQ(inner.load(), 8 * 16);

    std::atomic<int> ran{0};
    EXPECT_THROW(ForEachBand(0, 400,
                             [&](const TBand &band) {
                                 ++ran;
                                 if (band.Index == 3)
                                     throw std::bad_alloc();
                             }),
                 std::bad_alloc);
    // At least four bands run, band 3 among them, and the bad_alloc is rethrown to the caller.
    EXPECT_GE(ran.load(), 4);
    // The engine is usable again afterwards.
    std::atomic<int> rows{0};
    ForEachBand(0, 50, [&](const TBand &b) { rows += b.End - b.Begin; });
    EXPECT_EQ(rows.load(), 50);
}

TEST_P(RowEngineTest, AStopRequestEndsTheWorkEarly)
{
    std::atomic<int> bands{0};
    ForEachBand(0, 10000, [&](const TBand &) {
        // The stop is requested from inside the second band counted; later bands are skipped, so
        // the count stays below the full 10000 / DefaultBandRows.
        if (++bands == 2)
            RequestStop();
    });
    EXPECT_LT(bands.load(), 10000 / DefaultBandRows);
}

struct TCounter : TProgressHooks {
    std::vector<int> Percents;
    std::thread::id Thread;
    bool OtherThread = false;
    void Progress(int p) override
    {
        Percents.push_back(p);
        // Records whether any report came from a thread other than the test's own.
        OtherThread |= std::this_thread::get_id() != Thread;
    }
};

TEST_P(RowEngineTest, ProgressIsReportedOnTheCallingThreadOnly)
{
    TCounter hooks;
    hooks.Thread = std::this_thread::get_id();
    double now = 0;
    SetProgressHooks(&hooks);
    // Each reading advances the clock 2 s, so neither the start delay nor the throttle holds back
    // any report.
    SetProgressClock([&] { return now += 2.0; });
    SetProgressPasses(1);
    BeginProgress(400);
    RunBands(0, 400, 8, true, [](const TBand &) {});
    EndProgress();
    SetProgressHooks(nullptr);
    SetProgressClock(nullptr);
    EXPECT_FALSE(hooks.OtherThread);
    ASSERT_FALSE(hooks.Percents.empty());
    // The last value is the 100 that EndProgress sends.
    EXPECT_EQ(hooks.Percents.back(), 100);
}

// Runs every test in the suite at 1, 2 and 8 threads.
INSTANTIATE_TEST_SUITE_P(Threads, RowEngineTest, ::testing::Values(1, 2, 8));

} // namespace

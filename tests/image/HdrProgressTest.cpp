/*
 * Checks the progress reporter with a hook object that records every call and a clock that the
 * tests move by hand. Each test starts with one pass and Rec installed. It calls BeginProgress,
 * StepProgress and EndProgress, or the busy push and pop calls, then compares the counts and
 * percentages that Rec collected.
 */
#include "image/HdrProgress.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TRecorder : TProgressHooks {
    std::vector<int> Percents;
    int Begins = 0, Ends = 0, BusyBegins = 0, BusyEnds = 0;
    void BusyBegin() override { ++BusyBegins; }
    void BusyEnd() override { ++BusyEnds; }
    void ProgressBegin() override { ++Begins; }
    void Progress(int p) override { Percents.push_back(p); }
    void ProgressEnd() override { ++Ends; }
};

struct ProgressTest : ::testing::Test {
    TRecorder Rec;
    double Now = 100;
    void SetUp() override
    {
        SetProgressHooks(&Rec);
        // The clock reads Now, so Now += moves time forward without waiting, and the first step
        // after BeginProgress counts as 0 s.
        SetProgressClock([this] { return Now; });
        SetProgressPasses(1);
    }
    void TearDown() override
    {
        // Rec and the lambda capturing this are destroyed with the fixture, so both are unset
        // before the next test runs.
        SetProgressHooks(nullptr);
        SetProgressClock(nullptr);
    }
};

} // namespace

TEST_F(ProgressTest, FirstReportAfterDelayThenThrottled)
{
    BeginProgress(100);
    StepProgress(10); // 0 s: too early
    Now += 1.0;
    StepProgress(20); // 1.0 s: still too early
    Now += 0.3;
    StepProgress(30); // 1.3 s: first report
    Now += 0.1;
    StepProgress(40); // throttled
    Now += 0.3;
    StepProgress(50);
    EndProgress();
    EXPECT_EQ(Rec.Begins, 1);
    EXPECT_EQ(Rec.Ends, 1);
    // 30 and 50 are step over total (30/100, 50/100). The final 100 comes from EndProgress once
    // reports have begun; the quick test below gets no 100 because nothing was reported.
    EXPECT_EQ(Rec.Percents, (std::vector<int>{30, 50, 100}));
}

TEST_F(ProgressTest, QuickOperationSendsNothingButBeginEnd)
{
    BeginProgress(10);
    for (int i = 0; i < 10; ++i)
        StepProgress(i);
    EndProgress();
    EXPECT_TRUE(Rec.Percents.empty());
    EXPECT_EQ(Rec.Ends, 1);
}

TEST_F(ProgressTest, PassesShareOneScale)
{
    SetProgressPasses(2);
    BeginProgress(10);
    Now += 2;
    StepProgress(5); // 25 %
    EndProgress();
    EXPECT_EQ(Rec.Ends, 0);
    BeginProgress(4);
    Now += 1;
    StepProgress(2); // 75 %
    EndProgress();
    // Two passes share one 0–100 scale: 5/10 of the first half gives 25, and 2/4 of the second
    // half gives 50 + 25 = 75. The begin and end hooks fire once for the whole run.
    EXPECT_EQ(Rec.Begins, 1);
    EXPECT_EQ(Rec.Ends, 1);
    EXPECT_EQ(Rec.Percents, (std::vector<int>{25, 75, 100}));
}

TEST_F(ProgressTest, BusyNests)
{
    PushBusy();
    PushBusy();
    EXPECT_TRUE(IsBusy());
    PopBusy();
    // Only the outermost pop ends the busy state, just as BusyBegin fires only for the first push.
    EXPECT_EQ(Rec.BusyEnds, 0);
    PopBusy();
    PopBusy(); // unbalanced extra pop is ignored
    EXPECT_EQ(Rec.BusyBegins, 1);
    EXPECT_EQ(Rec.BusyEnds, 1);
    EXPECT_FALSE(IsBusy());
}

/*
 * Tests the status-line progress reporting: nested busy markers with the wait cursor, percentages
 * throttled by time across several passes, and reports from rows worked on two threads. Each test
 * installs a TStatusProgress whose callbacks read and write a local field, plus a fake clock,
 * through global hooks, and resets both hooks to nullptr at the end.
 */
#include "app/StatusProgress.h"
#include "image/HdrOps.h"
#include "image/RowEngine.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

TEST(StatusProgress, BusyAndThrottledPercentages)
{
    TStatusProgress status;
    QStringList shown;
    QString field = "Ready";
    status.SetMessage = [&](const QString &t) {
        field = t;
        shown << t;
    };
    status.Message = [&] { return field; };
    double now = 100;
    SetProgressClock([&] { return now; });
    SetProgressHooks(&status);

    PushBusy();
    // Busy markers nest: the second push shows nothing new, and the cursor and text are restored
    // only when the last one is popped.
    PushBusy();
    EXPECT_EQ(field, "Processing...");
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    bool eventRan = false;
    QTimer::singleShot(0, [&] { eventRan = true; });
    // With two passes each one is half the total: 50 of 100 in the first pass gives 25%, and 5 of
    // 10 in the second gives 50 + 25 = 75%.
    SetProgressPasses(2);
    BeginProgress(100);
    now += 0.5;
    StepProgress(40); // too early: nothing shown, no events processed
    EXPECT_FALSE(eventRan);
    now += 1.0;
    StepProgress(50);
    EXPECT_EQ(field, "Processing : 25%");
    EXPECT_TRUE(eventRan);
    now += 0.1;
    StepProgress(90); // within 0.3 s of the last report
    EXPECT_EQ(field, "Processing : 25%");
    EndProgress();
    BeginProgress(10);
    now += 0.5;
    StepProgress(5);
    EXPECT_EQ(field, "Processing : 75%");
    EndProgress();
    EXPECT_EQ(field, "Processing..."); // the text before the progress
    // EndProgress reports 100% before restoring the earlier text.
    EXPECT_TRUE(shown.contains("Processing : 100%"));
    PopBusy();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    PopBusy();
    EXPECT_EQ(field, "Ready");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    SetProgressHooks(nullptr);
    SetProgressClock(nullptr);
}

TEST(StatusProgress, RowsDoneOnEveryCoreShowFromTheWindowsThread)
{
    TStatusProgress status;
    const std::thread::id windowThread = std::this_thread::get_id();
    QStringList shown;
    bool otherThread = false;
    QString field = "Ready";
    status.SetMessage = [&](const QString &t) {
        otherThread |= std::this_thread::get_id() != windowThread;
        field = t;
        shown << t;
    };
    status.Message = [&] { return field; };
    double now = 100;
    // Every clock read advances 0.4 s, more than the 0.3 s between reports, so no report is
    // skipped for time.
    SetProgressClock([&] { return now += 0.4; }); // every report is due
    SetProgressHooks(&status);
    // Two threads split the rows; 0 afterwards restores the default count.
    SetThreadCount(2);

    // A repaint waiting in the queue runs while the rows are worked on.
    bool repainted = false;
    QTimer::singleShot(0, [&] { repainted = true; });
    std::atomic<int> rows{0};
    bool repaintedMeanwhile = false; // seen by a later band of the window's thread
    THdrImage image(64, 400);
    {
        const TBusyScope busy;
        ForEachRowProgress(image, WholeRect, [&](TRawHdr, int, int, int) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            ++rows;
            if (std::this_thread::get_id() == windowThread)
                repaintedMeanwhile |= repainted;
        });
    }
    SetThreadCount(0);
    SetProgressHooks(nullptr);
    SetProgressClock(nullptr);

    EXPECT_EQ(rows.load(), 400);
    // Every message is set on the window's thread even though rows run on both threads.
    EXPECT_FALSE(otherThread);
    EXPECT_TRUE(repaintedMeanwhile);
    // Percentages on the way, rising, then the end.
    QList<int> percents;
    for (const QString &t : shown)
        if (t.startsWith("Processing : "))
            percents << t.mid(13).chopped(1).toInt();
    ASSERT_GE(percents.size(), 2) << shown.join(" | ").toStdString();
    EXPECT_LT(percents.front(), 100);
    EXPECT_EQ(percents.back(), 100);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(field, "Ready");
}

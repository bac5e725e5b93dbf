#include "app/StatusProgress.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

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
    PushBusy();
    EXPECT_EQ(field, "Processing...");
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    bool eventRan = false;
    QTimer::singleShot(0, [&] { eventRan = true; });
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
    EXPECT_TRUE(shown.contains("Processing : 100%"));
    PopBusy();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    PopBusy();
    EXPECT_EQ(field, "Ready");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    SetProgressHooks(nullptr);
    SetProgressClock(nullptr);
}

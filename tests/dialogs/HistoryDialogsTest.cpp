// "Fade", "Histories" and "Properties": the dialogs that work on the
// document's history and state.
#include "AdjustFixture.h"

#include "adjust/ColorAdjust.h"
#include "dialogs/adjust/FrmFade.h"
#include "dialogs/adjust/FrmLuminosity.h"
#include "dialogs/misc/FrmHistories.h"
#include "dialogs/misc/FrmProperties.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

class HistoryDialogsTest : public AdjustDialogTest {
protected:
    // "Brightness / Color balance" at +50 % luminosity, accepted.
    void Brighten()
    {
        TFrmLuminosity *d = Open<TFrmLuminosity>("Brightness / Color balance");
        MoveCursorTo(d->Slider(0), 0, 50);
        Ok(d);
        Result.SetSize(W, H);
        Result.Assign(&Doc.Image);
    }
    // What the "Fade" command does before showing the dialog.
    TFrmFade *OpenFade() { return Open<TFrmFade>(QString::fromStdString(FadeCaption(Doc.UndoList)), ukFade); }
    // The operation's result with q of its effect left.
    THdrImage Faded(int percent) const
    {
        THdrImage out(W, H);
        const float a = 1 - percent / 100.0f;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const TPixelHdr &r = Result.Pixel(x, y), &o = Original.Pixel(x, y);
                out.Pixel(x, y) = {r.Blue + (o.Blue - r.Blue) * a, r.Green + (o.Green - r.Green) * a,
                                   r.Red + (o.Red - r.Red) * a, r.Alpha + (o.Alpha - r.Alpha) * a};
            }
        return out;
    }
    // Runs a modal dialog's Open while `drive` acts on it from the event
    // loop, as a user would.
    template <class D, class A> void RunModal(D *dialog, A &&openArgument, std::function<void()> drive)
    {
        QTimer::singleShot(0, dialog, [drive] { drive(); });
        dialog->Open(openArgument);
    }

    THdrImage Result;
};

} // namespace

TEST_F(HistoryDialogsTest, FadeKeepsPartOfTheLastOperation)
{
    Brighten();
    TFrmFade *d = OpenFade();
    EXPECT_EQ(d->windowTitle(), "Fade Brightness / Color balance...");
    EXPECT_EQ(d->Amount()->Position(0), 100);
    EXPECT_FALSE(d->CanApply());
    MoveCursorTo(d->Amount(), 0, 70);
    MoveCursorTo(d->Amount(), 0, 40); // amounts do not add up
    EXPECT_TRUE(Near(Doc.Image, Faded(40)));
    Ok(d);
    EXPECT_TRUE(Near(Doc.Image, Faded(40)));
    ASSERT_EQ(Doc.UndoList.Count(), 2);
    EXPECT_EQ(Doc.UndoList.CurrentItem()->Tags[utFade], 40);
    EXPECT_EQ(FadeCaption(Doc.UndoList), "Fade Brightness / Color balance...");
    EXPECT_EQ(Shell.RepeatCaption, "Brightness / Color balance"); // Fade is not repeatable

    // A second fade works on the same record, starting from 40; Cancel
    // keeps 40 and the record.
    d = OpenFade();
    EXPECT_EQ(Doc.UndoList.Count(), 2);
    EXPECT_EQ(d->Amount()->Position(0), 40);
    EXPECT_TRUE(Near(Doc.Image, Faded(40)));
    MoveCursorTo(d->Amount(), 0, 80);
    EXPECT_TRUE(Near(Doc.Image, Faded(80)));
    Cancel(d);
    EXPECT_TRUE(Near(Doc.Image, Faded(40)));
    EXPECT_EQ(Doc.UndoList.Count(), 2);
    EXPECT_EQ(Doc.UndoList.CurrentItem()->Tags[utFade], 40);

    // Undo of the fade gives the full operation, then the original.
    UndoCommand(Host);
    EXPECT_TRUE(SameImage(Doc.Image, Result));
    UndoCommand(Host);
    EXPECT_TRUE(SameImage(Doc.Image, Original));
}

TEST_F(HistoryDialogsTest, FadeAtAHundredPercentActsAsCancel)
{
    Brighten();
    TFrmFade *d = OpenFade();
    MoveCursorTo(d->Amount(), 0, 0);
    EXPECT_TRUE(Near(Doc.Image, Original));
    MoveCursorTo(d->Amount(), 0, 100);
    Ok(d);
    EXPECT_FALSE(d->Accepted());
    EXPECT_TRUE(SameImage(Doc.Image, Result));
    ASSERT_EQ(Doc.UndoList.Count(), 1);
    EXPECT_EQ(Doc.UndoList.CurrentItem()->Caption, "Brightness / Color balance");
}

TEST_F(HistoryDialogsTest, HistoriesUndoesAndRedoesToTheChosenLine)
{
    const auto negative = [this](const char *caption) {
        ASSERT_TRUE(SaveUndo(Host, ukArea, caption));
        Negative(Doc.Image, {0, 0, W / (Doc.UndoList.Count() + 1), H});
    };
    negative("First");
    THdrImage afterFirst(W, H);
    afterFirst.Assign(&Doc.Image);
    negative("Second");
    negative("Third");
    THdrImage afterAll(W, H);
    afterAll.Assign(&Doc.Image);

    TFrmHistories d;
    d.AfterConstruction();
    RunModal(&d, Host, [&] {
        EXPECT_EQ(d.windowTitle(), "Histories");
        ASSERT_EQ(d.List()->count(), 4);
        EXPECT_EQ(d.List()->item(0)->text(), "<None>");
        EXPECT_EQ(d.List()->item(3)->text(), "Third");
        EXPECT_EQ(d.List()->currentRow(), 3);
        EXPECT_FALSE(d.ExecuteButton()->isEnabled());
        // Three records of 32 x 4 pixels, 16 bytes each.
        EXPECT_EQ(d.MemoryLabel()->Caption(), "Memory used : 6.00 Kb");
        d.List()->setCurrentRow(1);
        EXPECT_TRUE(d.ExecuteButton()->isEnabled());
        Click(d.ExecuteButton());
        EXPECT_TRUE(SameImage(Doc.Image, afterFirst));
        EXPECT_EQ(Doc.UndoList.Current(), 0);
        EXPECT_EQ(d.List()->currentRow(), 1);
        EXPECT_FALSE(d.ExecuteButton()->isEnabled());
        // Back before everything, then forward to the last line.
        d.List()->setCurrentRow(0);
        Click(d.ExecuteButton());
        EXPECT_TRUE(SameImage(Doc.Image, Original));
        d.List()->setCurrentRow(3);
        Click(d.ExecuteButton());
        EXPECT_TRUE(SameImage(Doc.Image, afterAll));
        Click(d.CloseButton());
    });
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(Doc.UndoList.Current(), 2);

    // With everything undone the first line is chosen.
    UndoCommand(Host);
    UndoCommand(Host);
    UndoCommand(Host);
    RunModal(&d, Host, [&] {
        EXPECT_EQ(d.List()->currentRow(), 0);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_FALSE(d.isVisible());
}

TEST_F(HistoryDialogsTest, PropertiesListsSizeAndMemory)
{
    Brighten();
    TFrmProperties d;
    d.AfterConstruction();
    QString text;
    RunModal(&d, static_cast<const TImageDocument &>(Doc), [&] {
        text = d.Lines()->toPlainText();
        EXPECT_TRUE(d.Lines()->isReadOnly());
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_FALSE(d.isVisible());
    const QStringList lines = text.split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(d.windowTitle(), "Properties");
    EXPECT_EQ(lines[0], "--- Image ---");
    EXPECT_EQ(lines[1], "Size in pixels [Memory]=32 x 4 [2.00 Kb]");
    EXPECT_EQ(lines[2], "Histories=2.00 Kb");
}

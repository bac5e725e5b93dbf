// The dialog framework over a real document and its undo history.
#include "DemoDialogs.h"

#include "ImageAsserts.h"
#include "dialogs/DlgDocument.h"
#include "io/ImageDocument.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Stub shell that hands dialogs the document under test and keeps the callback given to SetRepeat,
// so a test can run "repeat" itself; the caption and owner passed with it are dropped.
class TDocShell : public TDialogShell {
public:
    TDialogDocument *ActiveDocument() override { return Document; }
    void SetRepeat(const QString &, QObject *, std::function<void()> repeat) override { Repeat = std::move(repeat); }
    TDialogDocument *Document = nullptr;
    std::function<void()> Repeat;
};

class UndoDocumentTest : public ::testing::Test {
protected:
    // Each pixel differs from its neighbours (red steps 0.05 per column, green 0.1 per row), so a
    // filter that touches a pixel shows up in SameImage; Original keeps the untouched copy.
    void SetUp() override
    {
        Doc.Image.SetSize(8, 6);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                Doc.Image.Pixel(x, y) = {0.05f * x, 0.1f * y, 0.3f, 1};
        Original.SetSize(8, 6);
        Original.Assign(&Doc.Image);
        // Dialogs reach the document through the global shell, so the shell must be installed
        // before NewDialog runs.
        Shell.Document = &Dialogs;
        SetDialogShell(&Shell);
    }
    void TearDown() override
    {
        // The dialog goes first, while its shell is still installed, then the shell is cleared for
        // the next test.
        Dialog.reset();
        SetDialogShell(nullptr);
    }
    TFrmDemoFilter *Open()
    {
        // Every Open saves an undo step before Execute, as the program does before a filter
        // dialog; Cancel is expected to take that step away again, OK to keep it.
        EXPECT_TRUE(Dialogs.SaveUndo(ukArea, "Demo filter"));
        // The dialog is created once per test and executed again on later Opens, so the second
        // Open in the first test reuses the same object.
        if (!Dialog)
            Dialog.reset(NewDialog<TFrmDemoFilter>());
        Dialog->Execute();
        return Dialog.get();
    }

    TImageDocument Doc;
    // Members are built in declaration order: Host wraps Doc and Dialogs wraps Host, so these
    // lines must stay in this order.
    TDocumentUndoHost Host{Doc};
    TUndoDialogDocument Dialogs{Host};
    TDocShell Shell;
    THdrImage Original;
    std::unique_ptr<TFrmDemoFilter> Dialog;
};

} // namespace

TEST_F(UndoDocumentTest, CancelLeavesNoTraceAndOkLeavesOneStep)
{
    TFrmDemoFilter *d = Open();
    EXPECT_EQ(d->windowTitle(), "Demo filter");
    const int level = Doc.UndoLevel();
    // Two previews in a row; Cancel must restore the original no matter how many previews ran.
    d->Amount->SetPosition(0, 30);
    d->Amount->SetPosition(0, 60);
    d->CancelButton()->click();
    EXPECT_TRUE(SameImage(Doc.Image, Original));
    EXPECT_EQ(Doc.UndoList.Count(), 0);
    // Cancel removed the step saved by Open, one level below the level read after opening.
    EXPECT_EQ(Doc.UndoLevel(), level - 1);

    d = Open();
    d->Red->SetPosition(0, 50);
    d->Amount->SetPosition(0, 20);
    d->OkButton()->click();
    THdrImage expected(8, 6);
    expected.Assign(&Original);
    TFrmDemoFilter::Apply(expected, WholeRect, 20, 50);
    EXPECT_TRUE(SameImage(Doc.Image, expected));
    ASSERT_EQ(Doc.UndoList.Count(), 1);
    EXPECT_EQ(Doc.UndoList.CurrentItem()->Caption, "Demo filter");
    UndoCommand(Host);
    EXPECT_TRUE(SameImage(Doc.Image, Original));
    RedoCommand(Host);
    EXPECT_TRUE(SameImage(Doc.Image, expected));

    // Repeat records its own step and applies the accepted values again.
    ASSERT_TRUE(Shell.Repeat);
    // Repeat filters the already filtered image again, so the expected image gets Apply a second
    // time.
    Shell.Repeat();
    ASSERT_EQ(Doc.UndoList.Count(), 2);
    TFrmDemoFilter::Apply(expected, WholeRect, 20, 50);
    EXPECT_TRUE(SameImage(Doc.Image, expected));
}

TEST_F(UndoDocumentTest, PreviewsKeepToTheSelectionMask)
{
    // Selection: the rectangle (2, 1)-(6, 5) with its left column cut out.
    Dialogs.Selection = {2, 1, 6, 5};
    // A 4 x 4 mask placed at (2, 1) via MaskX and MaskY; filling its column 0 cuts out image
    // column 2, so the preview may only touch x 3..5.
    THdrAlpha inverted(4, 4);
    inverted.FillRect(1, {0, 0, 1, 4});
    Dialogs.InvertedMask = &inverted;
    Dialogs.MaskX = 2;
    Dialogs.MaskY = 1;
    TFrmDemoFilter *d = Open();
    d->Amount->SetPosition(0, 40);
    d->Amount->SetPosition(0, 10);
    THdrImage expected(8, 6);
    expected.Assign(&Original);
    // Only the last slider value, 10, counts: the preview at 40 is undone before the one at 10.
    TFrmDemoFilter::Apply(expected, {3, 1, 6, 5}, 10, 0);
    EXPECT_TRUE(SameImage(Doc.Image, expected));
    d->CancelButton()->click();
    EXPECT_TRUE(SameImage(Doc.Image, Original));
    EXPECT_EQ(Doc.UndoList.Count(), 0);
}

// Uses the simpler test shell and document, whose FailSave makes the next SaveUndo fail.
TEST(FailedUndoStep, RepeatDoesNotRunWithoutItsStep)
{
    TTestShell shell;
    TTestDocument doc;
    shell.Document = &doc;
    SetDialogShell(&shell);
    doc.SaveUndo(ukArea, "Demo filter");
    std::unique_ptr<TFrmDemoFilter> d(NewDialog<TFrmDemoFilter>());
    d->Execute();
    d->Amount->SetPosition(0, 50);
    d->OkButton()->click();
    // Counts applications after OK; a repeat whose undo step could not be saved must leave this
    // count and the single undo entry unchanged.
    const int applied = d->Applied;
    ASSERT_TRUE(shell.RepeatCall);
    doc.FailSave = true;
    shell.RepeatCall();
    EXPECT_EQ(d->Applied, applied);
    EXPECT_EQ(doc.Undo.size(), 1u);
    d.reset();
    SetDialogShell(nullptr);
}

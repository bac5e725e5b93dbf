// "R-Touch" over a document with its undo history: the centre from a click,
// the circle on the view, the area snapshot following the disc, Repeat.
#include "DemoDialogs.h"

#include "dialogs/DlgDocument.h"
#include "dialogs/SplText.h"
#include "dialogs/paint/FrmRadialRetouch.h"
#include "dialogs/paint/FrmStrokeFill.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// A document whose selection is given by the test.
class TOutlineDocument : public TUndoDialogDocument {
public:
    using TUndoDialogDocument::TUndoDialogDocument;
    // Set by each test; WorkRect and SelectionOutline both read it when called, so a box changed
    // before Repeat is used by that run.
    TSelectionOutline Outline;
    TRect WorkRect() override { return SelectionRect(Outline, *Image()); }
    TSelectionOutline SelectionOutline() override { return Outline; }
};

class PaintDialogTest : public ::testing::Test {
protected:
    // Blue is a constant 0.4 while Green and Red follow x and y, so a change shows in Blue alone;
    // the copy taken after filling is what SameAsOriginal compares against.
    void SetUp() override
    {
        for (int y = 0; y < Image.Height(); ++y)
            for (int x = 0; x < Image.Width(); ++x)
                Image.Pixel(x, y) = {0.4f, float(x) / 500.0f, float(y) / 400.0f, 1};
        Original.Assign(&Image);
        // Dialogs report picks, overlays and Repeat through this shell; TearDown frees the dialogs
        // before unsetting it.
        SetDialogShell(&Shell);
        Shell.Document = &Doc;
    }
    void TearDown() override
    {
        Retouch.reset();
        StrokeFill.reset();
        SetDialogShell(nullptr);
    }
    // What the command does: an (empty) area snapshot, then the dialog.
    TFrmRadialRetouch *OpenRetouch()
    {
        // The record starts with an empty area; the dialog widens it as the centre or selection
        // changes.
        EXPECT_TRUE(Doc.SaveUndo(ukTool, QStringLiteral("R-Touch")));
        // Kept across calls within one test, so values from an earlier session carry into the
        // next, as when a command runs twice.
        if (!Retouch)
            Retouch.reset(NewDialog<TFrmRadialRetouch>());
        Retouch->Execute();
        return Retouch.get();
    }
    TFrmStrokeFill *OpenStrokeFill()
    {
        EXPECT_TRUE(Doc.SaveUndo(ukTool, QStringLiteral("Stroke and fill")));
        if (!StrokeFill)
            StrokeFill.reset(NewDialog<TFrmStrokeFill>());
        StrokeFill->Execute();
        return StrokeFill.get();
    }
    // Area of the current undo record, or all -1 when there is none or it is not an image record.
    TRect CurrentRect() const
    {
        const auto *item = dynamic_cast<const TUndoHdrItem *>(List.CurrentItem());
        return item ? item->GetRect() : TRect{-1, -1, -1, -1};
    }
    bool SameAsOriginal() const
    {
        // Byte comparison, so any float difference counts, even one a tolerance would accept.
        for (int y = 0; y < Image.Height(); ++y)
            if (std::memcmp(Image.Row(y), Original.Row(y), size_t(Image.Width()) * sizeof(TPixelHdr)) != 0)
                return false;
        return true;
    }

    THdrImage Image{400, 300};
    THdrImage Original;
    TUndoList List;
    bool Alpha = false;
    float Resolution = 96;
    uint8_t Hdr = 0;
    // Holds references to the fields above and must be declared after them, since members are
    // built in declaration order; Doc likewise follows Host.
    TUndoFields Host{Image, List, Alpha, Resolution, Hdr};
    TOutlineDocument Doc{Host};
    TTestShell Shell;
    std::unique_ptr<TFrmRadialRetouch> Retouch;
    std::unique_ptr<TFrmStrokeFill> StrokeFill;
};

} // namespace

TEST_F(PaintDialogTest, RetouchFollowsTheClickedCentreAndSavesOnlyTheDisc)
{
    TFrmRadialRetouch *d = OpenRetouch();
    EXPECT_EQ(d->windowTitle(), "R-Touch");
    EXPECT_FALSE(d->CanApply()); // no centre yet
    EXPECT_TRUE(RectIsEmpty(CurrentRect()));
    EXPECT_FALSE(Shell.Overlay);
    d->FilterBox()->setCurrentIndex(rfHighlights);
    d->AmountSlider()->SetPosition(0, 100);
    d->RadiusSlider()->SetPosition(0, 20);

    ASSERT_TRUE(Shell.Pick);
    // Centre (100, 80), radius 20: the snapshot is the square 80..120 by 60..100, 40 x 40 pixels
    // of four floats, 16 x 40 x 40 bytes.
    Shell.Pick(100, 80, 0);
    EXPECT_EQ(Image.Pixel(100, 80).Blue, 1.0f);
    // Column 130 is 30 from the centre, past the radius, so Blue keeps 0.4.
    EXPECT_EQ(Image.Pixel(130, 80).Blue, 0.4f);
    EXPECT_EQ(CurrentRect(), (TRect{80, 60, 120, 100}));
    EXPECT_EQ(List.MemorySize(), 16 * 40 * 40);
    ASSERT_TRUE(Shell.Overlay);
    EXPECT_EQ(Shell.Overlay->Kind, skEllipse);
    EXPECT_EQ(Shell.Overlay->StrokeColor, 0xFFFFF777u);
    EXPECT_EQ(Shell.OverlayRect, (TRectF{80, 60, 120, 100}));

    // Another click: the first disc comes back, the snapshot moves along.
    Shell.Pick(390, 200, 0);
    // The first disc is restored from the snapshot before the new area is saved.
    EXPECT_EQ(Image.Pixel(100, 80).Blue, 0.4f);
    EXPECT_EQ(Image.Pixel(390, 200).Blue, 1.0f);
    // 390 + 20 passes the 400-pixel width, so the right edge stops at 400.
    EXPECT_EQ(CurrentRect(), (TRect{370, 180, 400, 220})); // cut at the border
    d->ShowSelectionBox()->setChecked(false);
    EXPECT_FALSE(Shell.Overlay);
    d->ShowSelectionBox()->setChecked(true);
    EXPECT_TRUE(Shell.Overlay);

    // Accepting keeps the one record, clears the overlay and offers the command for Repeat.
    d->CloseForm(true);
    EXPECT_FALSE(Shell.Overlay);
    ASSERT_EQ(List.Count(), 1);
    EXPECT_EQ(List.CurrentItem()->Caption, "R-Touch");
    EXPECT_EQ(List.CurrentItem()->Kind(), ukTool);
    EXPECT_EQ(Shell.RepeatCaption, "R-Touch");

    // Repeat takes a new snapshot of the same disc and applies again.
    const float once = Image.Pixel(395, 200).Blue;
    // Repeat needs no click: it reuses the stored centre and applies again on top, so Blue at
    // (395, 200) rises past its once-applied value.
    ASSERT_TRUE(Shell.RepeatCall);
    Shell.RepeatCall();
    ASSERT_EQ(List.Count(), 2);
    EXPECT_EQ(CurrentRect(), (TRect{370, 180, 400, 220}));
    EXPECT_GT(Image.Pixel(395, 200).Blue, once);
    UndoCommand(Host);
    UndoCommand(Host);
    // One undo per record brings back the exact bytes.
    EXPECT_TRUE(SameAsOriginal());
}

TEST_F(PaintDialogTest, RetouchCancelRestoresAndDropsTheSnapshot)
{
    TFrmRadialRetouch *d = OpenRetouch();
    d->FilterBox()->setCurrentIndex(rfShadows);
    Shell.Pick(200, 150, 0);
    EXPECT_NEAR(Image.Pixel(200, 150).Blue, 0.4f * 0.1f, 1e-6); // amount 90 % of the way to black
    // Cancel restores the pixels and drops the record OpenRetouch saved.
    d->CloseForm(false);
    EXPECT_EQ(List.Count(), 0);
    EXPECT_TRUE(SameAsOriginal());
    EXPECT_FALSE(Shell.Overlay);
}

TEST_F(PaintDialogTest, RetouchResetAndTheAdjustSliders)
{
    TFrmRadialRetouch *d = OpenRetouch();
    EXPECT_EQ(d->FilterBox()->currentText(), "Adjust");
    EXPECT_TRUE(d->AdjustList()->isEnabled());
    d->FilterBox()->setCurrentIndex(rfSoften);
    EXPECT_FALSE(d->AdjustList()->isEnabled());
    d->AdjustList()->SetItemPosition(0, 40);
    // Radius 300 here, so the 50 after Reset shows the reset took effect.
    d->RadiusSlider()->SetPosition(0, 300);
    Shell.Pick(10, 10, 0);
    ASSERT_TRUE(d->CanApply());

    // Reset also clears the centre (X = -1), which restores the image and removes the overlay.
    d->Reset();
    const TRadialRetouchParams p = d->Params();
    EXPECT_EQ(p.X, -1);
    EXPECT_EQ(p.Filter, rfAdjust);
    EXPECT_EQ(p.Luminosity, 0);
    EXPECT_EQ(p.Radius, 50);
    EXPECT_EQ(p.Contour, 3);
    EXPECT_EQ(p.Amount, 100); // not the 90 of a new dialog
    EXPECT_TRUE(d->AdjustList()->isEnabled());
    EXPECT_TRUE(SameAsOriginal());
    EXPECT_FALSE(Shell.Overlay);

    // Each slider sits under the label showing its value.
    const QList<TSimpleText *> labels = d->findChildren<TSimpleText *>();
    const std::pair<TSlider *, QString> sliders[] = {{d->RadiusSlider(), "Radius : 50"},
                                                     {d->ContourSlider(), "Progressive contour : 3"},
                                                     {d->AmountSlider(), "Amount : 100%"}};
    // For each slider the nearest label above it, the one with the largest y still above the
    // slider, must show the reset value.
    for (const auto &[slider, caption] : sliders) {
        const TSimpleText *above = nullptr;
        for (const TSimpleText *label : labels)
            if (label->y() < slider->y() && (!above || label->y() > above->y()))
                above = label;
        ASSERT_TRUE(above) << caption.toStdString();
        EXPECT_EQ(above->Caption().toStdString(), caption.toStdString());
    }
    d->CloseForm(false);
}

TEST_F(PaintDialogTest, StrokeAndFillSnapshotsTheSelectionGrownByThePen)
{
    Doc.Outline.Shown = true;
    Doc.Outline.Shape.Kind = skEllipse;
    Doc.Outline.Box = {50, 40, 150, 120};
    TFrmStrokeFill *d = OpenStrokeFill();
    EXPECT_EQ(d->windowTitle(), "Stroke and fill");
    // Opening previews the initial values: white fill, black 1-pixel outline.
    EXPECT_EQ(Image.Pixel(100, 80).Blue, 1.0f);
    EXPECT_LT(Image.Pixel(100, 40).Blue, 0.75f); // the outline darkens its top
    EXPECT_EQ(Image.Pixel(52, 42).Blue, 0.4f);   // outside the ellipse
    // The snapshot is the selection box grown by the pen width on each side: 1 pixel gives 49..151
    // by 39..121, the width 12 below gives 38..162 by 28..132.
    EXPECT_EQ(CurrentRect(), (TRect{49, 39, 151, 121}));

    d->WidthBox()->setValue(12);
    EXPECT_EQ(CurrentRect(), (TRect{38, 28, 162, 132}));
    d->AlphaBox()->setValue(50);
    // 50 maps to 128 of 255, so the white fill covers Blue 0.4 with weight 128/255.
    EXPECT_NEAR(Image.Pixel(100, 80).Blue, 0.4f + 0.6f * 128 / 255.0f, 1e-6);

    d->CloseForm(true);
    ASSERT_EQ(List.Count(), 1);
    EXPECT_EQ(List.CurrentItem()->Caption, "Stroke and fill");
    ASSERT_TRUE(Shell.RepeatCall);
    Doc.Outline.Box = {200, 100, 260, 160}; // Repeat works on the selection of the moment
    Shell.RepeatCall();
    ASSERT_EQ(List.Count(), 2);
    // The new box 200..260 by 100..160, grown by the pen width 12 kept from the session.
    EXPECT_EQ(CurrentRect(), (TRect{188, 88, 272, 172}));
    UndoCommand(Host);
    UndoCommand(Host);
    EXPECT_TRUE(SameAsOriginal());
}

TEST_F(PaintDialogTest, StrokeAndFillGroupsAndPickedColours)
{
    TFrmStrokeFill *d = OpenStrokeFill();
    EXPECT_EQ(d->StyleBox()->currentText(), "psSolid");
    // While the stroke is on, a pick sets the stroke colour; once it is off, picks go to the fill
    // colour and leave the stroke colour as it was.
    Shell.Pick(10, 10, 0x0000FF);
    EXPECT_EQ(d->StrokeColorBox()->Color(), 0x0000FFu);
    d->StrokeBox()->setChecked(false);
    EXPECT_FALSE(d->WidthBox()->isEnabled());
    EXPECT_FALSE(d->StrokeColorBox()->isEnabled());
    EXPECT_TRUE(d->AlphaBox()->isEnabled());
    Shell.Pick(10, 10, 0x00FF00);
    EXPECT_EQ(d->FillColorBox()->Color(), 0x00FF00u);
    EXPECT_EQ(d->StrokeColorBox()->Color(), 0x0000FFu);

    // Neither part on: nothing to apply; Ok leaves no trace.
    d->FillBox()->setChecked(false);
    // With stroke and fill both off nothing can be applied and the preview is undone; accepting
    // then also removes the snapshot record.
    EXPECT_FALSE(d->CanApply());
    EXPECT_FALSE(d->AlphaBox()->isEnabled());
    EXPECT_TRUE(SameAsOriginal());
    d->CloseForm(true);
    EXPECT_EQ(List.Count(), 0);
    EXPECT_TRUE(SameAsOriginal());
}

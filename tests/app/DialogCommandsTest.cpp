// Every dialog entry of the window's menus, opened through the Alt popup on
// a small image: Cancel leaves the document as it was, and Ok on a few of
// them gives the core operation's result, one undo step and "Repeat".
#include "adjust/ColorAdjust.h"
#include "adjust/HdrLayers.h"
#include "adjust/ToneMap.h"
#include "app/window/AdjustPanel.h"
#include "app/window/SideBar.h"
#include "app/window/WindowPanels.h"
#include "dialogs/PosCtrl.h"
#include "dialogs/adjust/FrmFade.h"
#include "dialogs/adjust/FrmHue.h"
#include "dialogs/adjust/FrmToneMap.h"
#include "dialogs/filters/FrmGaussBlur.h"
#include "dialogs/geometry/FrmCanvasSize.h"
#include "dialogs/geometry/FrmNewImage.h"
#include "dialogs/misc/FrmHistories.h"
#include "dialogs/misc/FrmProperties.h"
#include "dialogs/paint/FrmRadialRetouch.h"
#include "dialogs/scripts/FrmBatchScript.h"
#include "filters/BlurFilters.h"
#include "io/Metadata.h"
#include "view/tools/VirtOverlay.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ImageAsserts.h"
#include "MainWindowFixture.h"
#include "SliderInput.h"

#include <array>
#include <functional>
#include <random>

namespace {

// Size of every noise document; the Properties test expects "12 x 9" and the canvas test grows
// from these sizes to 15 x 11.
constexpr int W = 12, H = 9;

// Colours in 0..1 with noise, so that every filter changes something.
void FillNoise(THdrImage &image, unsigned seed, float top = 1)
{
    // A fixed seed gives the same pixels on every run, and alpha is always 1; top limits each
    // colour channel to the range 0..top.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> v(0, top);
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            image.Pixel(x, y) = {v(rng), v(rng), v(rng), 1};
}

// Returns a separate image on the heap, used as the "before" picture that the document is compared
// against after a command.
std::unique_ptr<THdrImage> CopyOf(const THdrImage &image)
{
    auto copy = std::make_unique<THdrImage>();
    copy->Assign(&image);
    return copy;
}

void TypeInto(QAbstractSpinBox *field, const QString &text)
{
    field->setFocus();
    // Selecting everything first makes the typed text replace the field's value instead of being
    // added to it.
    field->selectAll();
    QTest::keyClicks(field, text);
}

struct DialogCommandsTest : TMainWindowFixture {
    void SetUp() override
    {
        TMainWindowFixture::SetUp();
        // The window is shown so the tests can click widgets and check that dialogs become
        // visible.
        Window->show();
    }
    TImageFrameChild *AddNoise(unsigned seed = 3, float top = 1)
    {
        // A new W x H document is made and its pixels are then overwritten with noise, so the fill
        // colour given here does not show in the result.
        TImageFrameChild *frame = NewDocument(*Window->Frames(), W, H, 0xFFFFFFFF, 96);
        FillNoise(frame->Document().Image, seed, top);
        Window->Refresh();
        return frame;
    }
    QWidget *Sliders() const { return Window->Panels()->SideBar()->Adjust()->Sliders(); }
    THdrImage &Image() const { return Active()->Document().Image; }
    const TUndoList &History() const { return Active()->Document().UndoList; }
    // Chooses the row's entry under its caption of the moment.
    bool Choose(const QString &menu, TCommandId id)
    {
        // remove("...") drops the ellipsis from the caption, so the text passed to ChooseFromMenu
        // has none.
        return ChooseFromMenu({menu, Actions().Caption(id).remove("...")});
    }
    // An image a little above 1 that waits for its tone mapping.
    void MakeHighDynamicRange()
    {
        // With HdrState at 1 the Cancel test expects the side bar's sliders to be disabled, and
        // the tone-mapping test expects Hue to be disabled until tone mapping is applied.
        Active()->Document().HdrState = 1;
        Image().Pixel(2, 3) = {2.5f, 1.5f, 3.0f, 1};
        Window->Refresh();
    }
};

// One row of the Cancel table: the menu, the command, what must happen first, and whether the
// dialog runs its own event loop.
struct TDialogEntry {
    const char *Menu;
    TCommandId Id;
    // What must hold before the entry is enabled.
    enum { Plain, AfterNegative, HighDynamicRange } Before = Plain;
    // Shown with its own event loop until closed.
    bool Modal = false;
};

// Moves the first slider that can move, with direct preview on, so that
// Cancel has a preview to take back.
void Preview(TDialogForm *dialog)
{
    auto *filter = qobject_cast<TFrmCustomFilter *>(dialog);
    // Only filter dialogs have a direct preview; every other dialog is left as it is.
    if (!filter)
        return;
    // The box is clicked only when preview is off, because a click when it is already on would
    // turn it off.
    if (!filter->DirectPreview() && filter->DirectPreviewBox()->isVisible() && filter->DirectPreviewBox()->isEnabled())
        filter->DirectPreviewBox()->click();
    for (TSlider *slider : filter->findChildren<TSlider *>()) {
        if (!slider->isVisible() || !slider->isEnabled())
            continue;
        // Away from the end of its track where it may stand.
        const int before = slider->Position(0);
        // Three steps right, then up to three steps left if the position did not change; a slider
        // already at the right end of its track still moves.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(slider, Qt::Key_Right);
        for (int i = 0; i < 3 && slider->Position(0) == before; ++i)
            QTest::keyClick(slider, Qt::Key_Left);
        // Only the first slider that can move is touched.
        return;
    }
}

} // namespace

TEST_F(DialogCommandsTest, EveryRowRunsACommandOrOpensADialog)
{
    QStringList unbound;
    // Every id between cmNone and cmCommandCount must sit in its own row and be bound; a row
    // holding a different id means the table order is off, and the message names both.
    for (int i = cmNone + 1; i < cmCommandCount; ++i) {
        const TCommand &row = Command(TCommandId(i));
        if (row.Id != TCommandId(i))
            unbound << QStringLiteral("row %1 holds %2").arg(i).arg(int(row.Id));
        // The two submenu entries only open their submenus.
        else if (!row.Bound() && i != cmShapeMenu && i != cmTransformMenu)
            unbound << row.Caption;
    }
    EXPECT_TRUE(unbound.isEmpty()) << unbound.join(", ").toStdString();
}

TEST_F(DialogCommandsTest, CancelLeavesTheDocumentAsItWas)
{
    const TDialogEntry entries[] = {
        {"File", cmProperties, TDialogEntry::Plain, true},
        {"Edit", cmFade, TDialogEntry::AfterNegative},
        {"Edit", cmHistories, TDialogEntry::AfterNegative, true},
        {"Image", cmImageSize},
        {"Image", cmCanvasSize},
        {"Image", cmRotateFree},
        {"Adjust", cmBrightness},
        {"Adjust", cmContrastLinear},
        {"Adjust", cmSaturation},
        {"Adjust", cmHue},
        {"Adjust", cmLevelsLinear},
        {"Adjust", cmHistogram},
        {"Adjust", cmGamma},
        {"Adjust", cmSCurve},
        {"Adjust", cmLevelsExponential},
        {"Filter", cmGrayscale},
        {"Filter", cmColoredLayer},
        {"Filter", cmSoften},
        {"Filter", cmBlur},
        {"Filter", cmGaussBlur},
        {"Filter", cmUnsharpMask},
        {"Filter", cmMicroDetails},
        {"Filter", cmDenoise},
        {"Filter", cmFineDenoise},
        {"Filter", cmPartialDesaturate},
        {"Tools", cmToneMapping, TDialogEntry::HighDynamicRange},
        {"Tools", cmRTouch},
        {"Tools", cmVectorScript},
        {"Tools", cmBatchScript, TDialogEntry::Plain, true},
    };
    for (const TDialogEntry &e : entries) {
        const QString caption = Actions().Caption(e.Id);
        SCOPED_TRACE(caption.toStdString());
        // Each entry gets a fresh noise document, which is closed at the end of the iteration.
        AddNoise();
        if (e.Before == TDialogEntry::AfterNegative) {
            ASSERT_TRUE(ChooseFromMenu({"Filter", "Negative"}));
        } else if (e.Before == TDialogEntry::HighDynamicRange) {
            MakeHighDynamicRange();
        }
        // The image, undo count and HdrState are taken after the preparation step, so the Negative
        // step of an AfterNegative entry is part of the expected state.
        const auto before = CopyOf(Image());
        const int steps = History().Count();
        const int hdrState = Active()->Document().HdrState;

        bool shown = false;
        // The handler must be armed before Choose, because Choose only returns after the modal
        // dialog has closed.
        if (e.Modal)
            OnNextDialog<TDialogForm>([&](TDialogForm *d) {
                // shown becomes true only if the dialog that appeared is the one registered for
                // this command.
                shown = d == Actions().Dialog(e.Id);
                QTest::mouseClick(static_cast<TFrmCustomDlg *>(d)->CancelButton(), Qt::LeftButton);
            });
        ASSERT_TRUE(Choose(e.Menu, e.Id));
        if (!e.Modal) {
            auto *d = static_cast<TFrmCustomDlg *>(Actions().Dialog(e.Id));
            ASSERT_TRUE(d && d->isVisible());
            shown = true;
            // Nothing else runs meanwhile, nor do the side bar's sliders.
            EXPECT_FALSE(Actions().Enabled(cmNegative));
            EXPECT_FALSE(Sliders()->isEnabled());
            Preview(d);
            QTest::mouseClick(d->CancelButton(), Qt::LeftButton);
            EXPECT_FALSE(d->isVisible());
        }
        EXPECT_TRUE(shown);
        // After Cancel: the same pixels, the same number of undo steps, the same HdrState, no
        // dialog still open and tools enabled again; the sliders come back only when the image is
        // not waiting for tone mapping.
        EXPECT_TRUE(SameImage(Image(), *before));
        EXPECT_EQ(History().Count(), steps);
        EXPECT_EQ(Active()->Document().HdrState, hdrState);
        EXPECT_EQ(OpenDialogCount(), 0);
        EXPECT_TRUE(Active()->ImageBox->ToolsEnabled());
        EXPECT_EQ(Sliders()->isEnabled(), hdrState != 1);
        // mrNo is queued for any question the close asks, then cleared so it cannot answer a
        // prompt in a later iteration.
        Answers = {mrNo};
        ASSERT_TRUE(Window->CloseDocument(Active()));
        Answers.clear();
    }
}

TEST_F(DialogCommandsTest, NewMakesADocumentOfTheChosenSizeAndCancelMakesNone)
{
    ASSERT_TRUE(ChooseFromMenu({"File", "New"}));
    auto *d = static_cast<TFrmNewImage *>(Actions().Dialog(cmNew));
    ASSERT_TRUE(d && d->isVisible());
    // The first round cancels and no document may exist; the second round reuses the same dialog
    // object d.
    QTest::mouseClick(d->CancelButton(), Qt::LeftButton);
    EXPECT_EQ(Documents(), 0);

    ASSERT_TRUE(ChooseFromMenu({"File", "New"}));
    TypeInto(d->Size().Width, "30");
    TypeInto(d->Size().Height, "20");
    // The click must leave the alpha box unchecked, which the next ASSERT confirms before Ok is
    // pressed.
    QTest::mouseClick(d->AlphaBox(), Qt::LeftButton, {}, QPoint(4, d->AlphaBox()->height() / 2));
    ASSERT_FALSE(d->AlphaBox()->isChecked());
    QTest::mouseClick(d->OkButton(), Qt::LeftButton);
    ASSERT_EQ(Documents(), 1);
    const TImageDocument &doc = Active()->Document();
    ASSERT_EQ(doc.Image.Width(), 30);
    ASSERT_EQ(doc.Image.Height(), 20);
    EXPECT_FALSE(doc.AlphaEnabled);
    // The bottom-right pixel (29, 19) must be opaque white; a new document starts with no undo
    // steps and with CreatedWithComment as its comment.
    EXPECT_TRUE(SamePixel(doc.Image.Pixel(29, 19), TPixelHdr{1, 1, 1, 1}));
    EXPECT_EQ(doc.UndoList.Count(), 0);
    EXPECT_EQ(GetComment(doc.Metadata), CreatedWithComment);
    // The new document takes the commands at once.
    EXPECT_TRUE(Actions().Enabled(cmNegative));
}

TEST_F(DialogCommandsTest, AdjustmentAndFilterApplyTheirOperationAndRepeat)
{
    struct TCase {
        const char *Menu;
        TCommandId Id;
        // Sets the controls as a user does.
        std::function<void(TDialogForm *)> Drive;
        // The core operation with the values the controls stand for.
        std::function<void(THdrImage &)> Expected;
    };
    // Slider positions map to the parameters shown: Hue position 40 gives 40, while Gauss blur
    // positions 23 and 6 give 2.3 and 0.6, tenths of the slider value.
    const TCase cases[] = {
        {"Adjust", cmHue, [](TDialogForm *d) { MoveCursorTo(static_cast<TFrmHue *>(d)->Slider(0), 0, 40); },
         [](THdrImage &image) {
             Apply(image, WholeRect, THueParams{40, 0, 0, 0});
         }},
        {"Filter", cmGaussBlur,
         [](TDialogForm *d) {
             auto *blur = static_cast<TFrmGaussBlur *>(d);
             MoveCursorTo(blur->RadiusSlider(), 0, 23);
             MoveCursorTo(blur->SensitivitySlider(), 0, 6);
         },
         [](THdrImage &image) {
             Apply(image, WholeRect, TGaussBlurParams{{2.3f, 0.6f, false}});
         }},
    };
    for (const TCase &c : cases) {
        const QString caption = Actions().Caption(c.Id);
        SCOPED_TRACE(caption.toStdString());
        AddNoise();
        const auto original = CopyOf(Image());
        ASSERT_TRUE(Choose(c.Menu, c.Id));
        TDialogForm *d = Actions().Dialog(c.Id);
        ASSERT_TRUE(d && d->isVisible());
        EXPECT_EQ(d->windowTitle(), caption);
        c.Drive(d);
        QTest::mouseClick(static_cast<TFrmCustomDlg *>(d)->OkButton(), Qt::LeftButton);

        // once is the original with the operation applied once, and twice applies it again to
        // once, so Repeat must match a second application exactly.
        auto once = CopyOf(*original);
        c.Expected(*once);
        EXPECT_TRUE(SameImage(Image(), *once));
        ASSERT_EQ(History().Count(), 1);
        EXPECT_EQ(History().CurrentItem()->Caption, caption.toStdString());

        // Repeat does it again, in a step of its own.
        ASSERT_TRUE(ChooseFromMenu({"Edit", "Repeat " + caption}));
        auto twice = CopyOf(*once);
        c.Expected(*twice);
        EXPECT_TRUE(SameImage(Image(), *twice));
        EXPECT_EQ(History().Count(), 2);

        // Two undos, each naming the same caption, take back first the repeat and then the first
        // application.
        ASSERT_TRUE(ChooseFromMenu({"Edit", "Undo " + caption}));
        ASSERT_TRUE(ChooseFromMenu({"Edit", "Undo " + caption}));
        EXPECT_TRUE(SameImage(Image(), *original));
        Answers = {mrNo};
        ASSERT_TRUE(Window->CloseDocument(Active()));
        Answers.clear();
    }
}

TEST_F(DialogCommandsTest, CanvasSizeGrowsTheImageAndUndoGivesItBack)
{
    AddNoise();
    const auto original = CopyOf(Image());
    ASSERT_TRUE(ChooseFromMenu({"Image", "Canvas size"}));
    auto *d = static_cast<TFrmCanvasSize *>(Actions().Dialog(cmCanvasSize));
    ASSERT_TRUE(d && d->isVisible());
    TypeInto(d->Size().Width, "15");
    TypeInto(d->Size().Height, "11");
    TPositionControl *grid = d->AnchorControl();
    // Cell 0 of the anchor grid puts the old image at the top left, so growing from 12 x 9 to 15 x
    // 11 adds 3 white columns on the right and 2 white rows below.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(0).center()); // top left
    QTest::mouseClick(d->OkButton(), Qt::LeftButton);

    // The image at the top left, white to the right and below it.
    ASSERT_EQ(Image().Width(), 15);
    ASSERT_EQ(Image().Height(), 11);
    bool same = true;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 15; ++x)
            same &= SamePixel(Image().Pixel(x, y), x < W && y < H ? original->Pixel(x, y) : TPixelHdr{1, 1, 1, 1});
    EXPECT_TRUE(same);
    ASSERT_EQ(History().Count(), 1);
    // The step is recorded for the whole image, and Fade stays disabled after it.
    EXPECT_EQ(History().CurrentItem()->Kind(), ukWholeImage);
    EXPECT_FALSE(Actions().Enabled(cmFade)); // a change of size cannot fade
    ASSERT_TRUE(ChooseFromMenu({"Edit", "Undo Canvas size"}));
    EXPECT_TRUE(SameImage(Image(), *original));
}

TEST_F(DialogCommandsTest, FadeKeepsPartOfTheLastEffect)
{
    AddNoise();
    const auto original = CopyOf(Image());
    ASSERT_TRUE(ChooseFromMenu({"Filter", "Negative"}));
    const auto negative = CopyOf(Image());
    ASSERT_TRUE(ChooseFromMenu({"Edit", "Fade Negative"}));
    auto *d = static_cast<TFrmFade *>(Actions().Dialog(cmFade));
    ASSERT_TRUE(d && d->isVisible());
    EXPECT_EQ(d->windowTitle(), "Fade Negative");
    MoveCursorTo(d->Amount(), 0, 40);
    QTest::mouseClick(d->OkButton(), Qt::LeftButton);

    // 40 % of the negative's effect.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const TPixelHdr o = original->Pixel(x, y), n = negative->Pixel(x, y), p = Image().Pixel(x, y);
            // Each channel must be o + 0.4 * (n - o): for o = 0.2 and n = 0.8 that gives 0.44,
            // within 1e-6.
            EXPECT_NEAR(p.Red, o.Red + 0.4f * (n.Red - o.Red), 1e-6);
            EXPECT_NEAR(p.Green, o.Green + 0.4f * (n.Green - o.Green), 1e-6);
            EXPECT_NEAR(p.Blue, o.Blue + 0.4f * (n.Blue - o.Blue), 1e-6);
        }
    EXPECT_EQ(History().Count(), 2);
    // Fading is not repeated; "Repeat" stays with what was repeatable.
    EXPECT_FALSE(Actions().Enabled(cmRepeat));
    ASSERT_TRUE(ChooseFromMenu({"Edit", "Undo Fade Negative"}));
    EXPECT_TRUE(SameImage(Image(), *negative));
    ASSERT_TRUE(ChooseFromMenu({"Edit", "Undo Negative"}));
    EXPECT_TRUE(SameImage(Image(), *original));
}

TEST_F(DialogCommandsTest, ToneMappingEnablesTheAdjustmentsAndIsNotRepeated)
{
    AddNoise();
    MakeHighDynamicRange();
    const auto original = CopyOf(Image());
    EXPECT_FALSE(Actions().Enabled(cmHue));
    ASSERT_TRUE(ChooseFromMenu({"Tools", "Tone mapping"}));
    auto *d = static_cast<TFrmToneMap *>(Actions().Dialog(cmToneMapping));
    ASSERT_TRUE(d && d->isVisible());
    // The curve list starts on "Gamma 2.2", and pressing Ok with it must equal applying tmGamma to
    // the whole image.
    EXPECT_EQ(d->CurveList()->currentText(), "Gamma 2.2");
    QTest::mouseClick(d->OkButton(), Qt::LeftButton);

    auto expected = CopyOf(*original);
    Apply(*expected, WholeRect, TToneMapParams{.Mode = tmGamma});
    EXPECT_TRUE(SameImage(Image(), *expected));
    // Tone mapping sets HdrState to 0, which enables Hue; the plain "Repeat" caption shows there
    // is nothing named to repeat.
    EXPECT_EQ(Active()->Document().HdrState, 0);
    EXPECT_TRUE(Actions().Enabled(cmHue));
    ASSERT_EQ(History().Count(), 1);
    EXPECT_EQ(History().CurrentItem()->Kind(), ukToneMapping);
    EXPECT_EQ(Actions().Caption(cmRepeat), "Repeat");

    ASSERT_TRUE(ChooseFromMenu({"Edit", "Undo Tone mapping"}));
    EXPECT_TRUE(SameImage(Image(), *original));
    // Undo restores HdrState 1 together with the pixels, and Hue is disabled again.
    EXPECT_EQ(Active()->Document().HdrState, 1);
    EXPECT_FALSE(Actions().Enabled(cmHue));
}

TEST_F(DialogCommandsTest, HistoriesUndoesUpToTheChosenLine)
{
    AddNoise();
    const auto original = CopyOf(Image());
    ASSERT_TRUE(ChooseFromMenu({"Filter", "Negative"}));
    ASSERT_TRUE(ChooseFromMenu({"Image", "Flip horizontal"}));
    int lines = 0;
    OnNextDialog<TFrmHistories>([&](TFrmHistories *d) {
        // Two steps give 3 lines: the starting state plus one per step; executing row 0 takes the
        // image back to the original.
        lines = d->List()->count();
        d->List()->setCurrentRow(0); // the state before every step
        QTest::mouseClick(d->ExecuteButton(), Qt::LeftButton);
        QTest::mouseClick(d->CloseButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(ChooseFromMenu({"Edit", "Histories"}));
    EXPECT_EQ(lines, 3);
    EXPECT_TRUE(SameImage(Image(), *original));
    // Both steps wait to be redone, and the menus know it.
    EXPECT_EQ(History().Count(), 2);
    EXPECT_EQ(Actions().Caption(cmRedo), "Redo Negative");
}

TEST_F(DialogCommandsTest, PropertiesShowTheImageSize)
{
    AddNoise();
    QString text;
    OnNextDialog<TFrmProperties>([&](TFrmProperties *d) {
        text = d->Lines()->toPlainText();
        QTest::mouseClick(d->CancelButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(ChooseFromMenu({"File", "Properties"}));
    // 12 x 9 pixels of 16 bytes.
    EXPECT_TRUE(text.contains(QStringLiteral("Size in pixels [Memory]=12 x 9 [1.69 Kb]"))) << text.toStdString();
}

TEST_F(DialogCommandsTest, RTouchShowsItsCircleWhereTheImageIsClicked)
{
    TImageFrameChild *frame = NewDocument(*Window->Frames(), 40, 30, 0xFF808080, 96);
    Window->Refresh();
    ASSERT_TRUE(ChooseFromMenu({"Tools", "R-Touch"}));
    auto *d = static_cast<TFrmRadialRetouch *>(Actions().Dialog(cmRTouch));
    ASSERT_TRUE(d && d->isVisible());
    // No circle is drawn until a click in the image sets its centre.
    EXPECT_EQ(ViewOverlay(*frame->ImageBox), nullptr); // no centre yet
    MoveCursorTo(d->RadiusSlider(), 0, 12);
    ASSERT_EQ(d->RadiusSlider()->Position(0), 12);

    THdrImageBox *box = frame->ImageBox;
    const TPointF at = box->Mapping().ImageToScreenF({20.5f, 11.5f});
    // The click lands at image point (20.5, 11.5), inside pixel (20, 11); with radius 12 the
    // circle runs 20 - 12 = 8 to 32 across and 11 - 12 = -1 to 23 down, so it reaches one row
    // above the image.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(int(at.X), int(at.Y)));
    const TVirtualOverlay *circle = ViewOverlay(*box);
    ASSERT_NE(circle, nullptr);
    const TRectF r = circle->ImageRect();
    EXPECT_EQ((std::array{r.Left, r.Top, r.Right, r.Bottom}), (std::array{8.0f, -1.0f, 32.0f, 23.0f}));

    // Closing the dialog takes the circle away.
    QTest::mouseClick(d->CancelButton(), Qt::LeftButton);
    // Cancel removes the overlay along with the dialog.
    EXPECT_EQ(ViewOverlay(*box), nullptr);
}

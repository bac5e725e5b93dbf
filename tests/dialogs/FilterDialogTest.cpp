/*
 * Checks the behaviour that filter dialogs share, using a demo filter over a test shell and a test
 * document. It covers when previews run and how each one starts again from the undo step, what Ok,
 * Cancel, Esc and Enter do, how accepted values are stored and read back, repeat on another
 * document, selections, changes made during a running operation, colour picking, layout and label
 * text. SetUp installs the shell and document, keeps stored dialog streams in the Stored map and
 * copies the starting image into Original. Open reuses one dialog, so accepted values carry over
 * between calls within a test. Expected builds reference images with the demo filter's static
 * Apply.
 */
#include "DemoDialogs.h"
#include "StreamHooks.h"

#include "ImageAsserts.h"
#include "app/Settings.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>

namespace {

class FilterDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shell is installed before any dialog is created, and KeepStreamsIn sends the streams
        // that dialogs store into Stored, where later checks read them and new dialogs load from.
        SetDialogShell(&Shell);
        Shell.Document = &Doc;
        KeepStreamsIn(Stored);
        // Original is sized first and then filled; it is the reference for every "image unchanged"
        // check.
        Original.SetSize(Doc.FImage.Width(), Doc.FImage.Height());
        Original.Assign(&Doc.FImage);
    }
    void TearDown() override
    {
        // The dialog is destroyed first because its destruction stores its stream, which must
        // happen while the shell and hooks are still set; the hooks are then cleared so the next
        // test starts without them.
        Dialog.reset();
        SetDialogShell(nullptr);
        SetDialogStateHooks(nullptr, nullptr);
    }
    // What the shell's command does: record the undo step, then show.
    TFrmDemoFilter *Open()
    {
        // Each call records a new undo step, so each use of the dialog has its own step to preview
        // from and to delete on Cancel.
        Shell.Document->SaveUndo(ukArea, QStringLiteral("Demo filter"));
        // The dialog is created only on the first call; later calls show the same object again.
        if (!Dialog)
            Dialog.reset(NewDialog<TFrmDemoFilter>());
        Dialog->Execute();
        return Dialog.get();
    }
    // Copies Original, or `from` when given, and applies the demo filter with these values over
    // rect; the default rect is WholeRect.
    std::unique_ptr<THdrImage> Expected(int amount, int red, const THdrImage *from = nullptr, TRect rect = WholeRect)
    {
        auto img = std::make_unique<THdrImage>(Original.Width(), Original.Height());
        img->Assign(from ? from : &Original);
        TFrmDemoFilter::Apply(*img, rect, amount, red);
        return img;
    }

    TTestShell Shell;
    TTestDocument Doc;
    THdrImage Original;
    TStoredStreams Stored;
    std::unique_ptr<TFrmDemoFilter> Dialog;
};

} // namespace

TEST_F(FilterDialogTest, EachPreviewStartsFromTheUndoStep)
{
    TFrmDemoFilter *d = Open();
    EXPECT_EQ(d->windowTitle(), "Demo filter");
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(Shell.Opened, 1);
    EXPECT_EQ(OpenDialogCount(), 1);
    EXPECT_TRUE(d->DirectPreview());
    EXPECT_FALSE(d->PreviewButton()->isEnabled());
    // Amount and Red both at 0 count as neutral, so showing the dialog runs no operation.
    EXPECT_EQ(d->Applied, 0); // neutral parameters: nothing to show

    // With direct preview on, every slider change previews at once.
    d->Amount->SetPosition(0, 50);
    EXPECT_TRUE(SameImage(Doc.FImage, *Expected(50, 0)));
    d->Red->SetPosition(0, 20);
    d->Amount->SetPosition(0, 10);
    // Three changes give three applies. Restores is 2 because each preview after the first puts
    // the undo step's image back before applying, so the result equals Expected(10, 20) on the
    // original instead of stacking on the earlier previews.
    EXPECT_EQ(d->Applied, 3);
    EXPECT_EQ(Doc.Restores, 2);
    EXPECT_TRUE(SameImage(Doc.FImage, *Expected(10, 20)));
    EXPECT_TRUE(d->PreviewShown());

    d->OkButton()->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(d->Accepted());
    // Ok with the same values as the last preview keeps that result and does not run the operation
    // again.
    EXPECT_EQ(d->Applied, 3); // nothing changed since the last preview
    EXPECT_TRUE(SameImage(Doc.FImage, *Expected(10, 20)));
    ASSERT_EQ(Doc.Undo.size(), 1u);
    // An accepted Ok registers a repeat command under the dialog's caption.
    EXPECT_EQ(Shell.RepeatCaption, "Demo filter");
    EXPECT_EQ(Shell.Closed, 1);
    EXPECT_EQ(OpenDialogCount(), 0);
}

TEST_F(FilterDialogTest, CancelRestoresTheImageAndDeletesTheStep)
{
    TFrmDemoFilter *d = Open();
    d->Amount->SetPosition(0, 40);
    ASSERT_FALSE(SameImage(Doc.FImage, Original));
    d->CancelButton()->click();
    EXPECT_FALSE(d->Accepted());
    EXPECT_TRUE(SameImage(Doc.FImage, Original));
    EXPECT_TRUE(Doc.Undo.empty());
    // Cancel deletes the undo step that Open recorded and registers no repeat.
    EXPECT_EQ(Doc.Deletes, 1);
    EXPECT_FALSE(Shell.RepeatCall);

    // Esc does the same; the slider shows the last accepted value (0).
    d = Open();
    // Cancel put the controls back to the last accepted values, which are still the start values
    // here.
    EXPECT_EQ(d->Amount->Position(0), 0);
    d->Red->SetPosition(0, 30);
    QTest::keyClick(d, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(SameImage(Doc.FImage, Original));
    EXPECT_TRUE(Doc.Undo.empty());
}

TEST_F(FilterDialogTest, OkWithNeutralParametersActsAsCancel)
{
    TFrmDemoFilter *d = Open();
    d->Amount->SetPosition(0, 40);
    d->Amount->SetPosition(0, 0); // back to neutral: the preview is removed
    EXPECT_TRUE(SameImage(Doc.FImage, Original));
    EXPECT_FALSE(d->PreviewShown());
    d->OkButton()->click();
    // OkClicked records the button press, while Accepted stays false because neutral values leave
    // nothing to apply.
    EXPECT_TRUE(d->OkClicked());
    EXPECT_FALSE(d->Accepted());
    EXPECT_TRUE(Doc.Undo.empty());
    EXPECT_TRUE(SameImage(Doc.FImage, Original));
    EXPECT_FALSE(Shell.RepeatCall);
}

TEST_F(FilterDialogTest, DirectPreviewOffPreviewsOnlyOnThePreviewButton)
{
    TFrmDemoFilter *d = Open();
    d->SetDirectPreview(false);
    // With direct preview off, the Preview button becomes available.
    EXPECT_TRUE(d->PreviewButton()->isEnabled());
    d->Amount->SetPosition(0, 25);
    EXPECT_EQ(d->Applied, 0);
    EXPECT_TRUE(SameImage(Doc.FImage, Original));
    d->PreviewButton()->click();
    EXPECT_EQ(d->Applied, 1);
    EXPECT_TRUE(SameImage(Doc.FImage, *Expected(25, 0)));
    d->PreviewButton()->click(); // nothing changed
    // A second Preview with unchanged values does not apply again.
    EXPECT_EQ(d->Applied, 1);
    d->Amount->SetPosition(0, 35);
    EXPECT_TRUE(SameImage(Doc.FImage, *Expected(25, 0)));
    d->OkButton()->click();
    // The change to 35 was never previewed, so Ok runs the operation once more before closing.
    EXPECT_EQ(d->Applied, 2);
    EXPECT_TRUE(SameImage(Doc.FImage, *Expected(35, 0)));
    ASSERT_EQ(Doc.Undo.size(), 1u);

    // "Direct preview" stays off next time; switching it on previews.
    Doc.Undo.clear();
    Original.Assign(&Doc.FImage);
    d = Open();
    EXPECT_FALSE(d->DirectPreview());
    EXPECT_EQ(d->Amount->Position(0), 35);
    // Reopening with direct preview off shows the remembered values without applying them.
    EXPECT_EQ(d->Applied, 2);
    d->SetDirectPreview(true);
    EXPECT_EQ(d->Applied, 3);
    EXPECT_TRUE(SameImage(Doc.FImage, *Expected(35, 0)));
    // Switching it off removes the preview; Ok applies again.
    d->SetDirectPreview(false);
    EXPECT_TRUE(SameImage(Doc.FImage, Original));
    d->OkButton()->click();
    EXPECT_TRUE(SameImage(Doc.FImage, *Expected(35, 0)));
}

TEST_F(FilterDialogTest, RememberedValuesComeBackAndSurviveTheDialog)
{
    TFrmDemoFilter *d = Open();
    d->Amount->SetPosition(0, 30);
    d->Red->SetPosition(0, -20);
    d->OkButton()->click();
    // Direct preview (1 byte), then the two sliders (32-bit each).
    const std::vector<uint8_t> bytes{1, 30, 0, 0, 0, 0xEC, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(d->Stream()->Data(), bytes);

    d = Open();
    EXPECT_EQ(d->Amount->Position(0), 30);
    d->Amount->SetPosition(0, 70);
    d->CancelButton()->click();
    // Cancel restores both sliders to the accepted 30 and -20, not the 70 that was tried.
    EXPECT_EQ(d->Amount->Position(0), 30);
    EXPECT_EQ(d->Red->Position(0), -20);

    Dialog.reset(); // program end: the save hook stores the stream
    ASSERT_TRUE(Stored.count("DemoFilter"));
    EXPECT_EQ(Stored["DemoFilter"], bytes);
    std::unique_ptr<TFrmDemoFilter> again(NewDialog<TFrmDemoFilter>());
    EXPECT_EQ(again->Amount->Position(0), 30);
    EXPECT_EQ(again->Red->Position(0), -20);

    // A short stream fills what it holds; the rest keeps its defaults and
    // Cancel restores every control.
    Stored["DemoFilter"] = {0, 5, 0, 0, 0, 1};
    again.reset(NewDialog<TFrmDemoFilter>());
    EXPECT_FALSE(again->DirectPreviewBox()->isChecked());
    EXPECT_EQ(again->Amount->Position(0), 5);
    EXPECT_EQ(again->Red->Position(0), 0);
    // The dialog's stream is written again with all three fields: 1 + 4 + 4 = 9 bytes.
    EXPECT_EQ(again->Stream()->Size(), 9);
}

TEST_F(FilterDialogTest, RememberedValuesGoThroughTheSettingsFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An empty first argument gives the default file name inside the temporary folder.
    SetSettingsFile(QString(), dir.path());
    EXPECT_EQ(SettingsFile(), QDir(dir.path()).filePath("lumini.ini"));
    TFrmDemoFilter *d = Open();
    d->Amount->SetPosition(0, -45);
    d->Red->SetPosition(0, 12);
    d->OkButton()->click();
    // Destroying the dialog writes its values into the settings file.
    Dialog.reset();

    QFile file(SettingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The expected value is built by writing the same fields in the same order as the dialog
    // (flag, amount, red) and encoding them, so the check does not depend on how the encoding
    // looks.
    TArrayStream s;
    s.WriteBool(true);
    s.WriteInt(-45);
    s.WriteInt(12);
    EXPECT_TRUE(text.contains("[Dialogs]\nDemoFilter=" + QString::fromStdString(EncodeStream(s))))
        << text.toStdString();

    std::unique_ptr<TFrmDemoFilter> again(NewDialog<TFrmDemoFilter>());
    EXPECT_EQ(again->Amount->Position(0), -45);
    EXPECT_EQ(again->Red->Position(0), 12);
    // The dialog is destroyed before the settings file is cleared, so its final store goes to the
    // temporary folder.
    again.reset();
    ClearSettingsFile();
}

TEST_F(FilterDialogTest, DamagedStoredValuesNeverBreakTheDialog)
{
    // Thousands of rewrites: a memory file system keeps them quick.
    auto dir = QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                   ? std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/lumini-XXXXXX"))
                   : std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir->isValid());
    SetSettingsFile(QString(), dir->path());
    std::unique_ptr<TFrmDemoFilter> d(NewDialog<TFrmDemoFilter>());
    // A fixed seed makes the 2000 damaged inputs the same on every run.
    std::mt19937 rng(5);
    const std::string alphabet = "0123456789ABCDEFabcdef!Z-";
    // The first seed is the valid encoding of the dialog's current stream; the mutations made from
    // these seeds test nearly valid input.
    const std::string seeds[] = {EncodeStream(*d->Stream()), "01E080001", "0FF7FFFFFF", "08"};
    for (int n = 0; n < 2000; ++n) {
        std::string text;
        // Odd rounds use random text from the alphabet, which includes characters that are not hex
        // digits; even rounds change one to three characters of a seed by replacing or inserting.
        if (n % 2) {
            // The length is 0 to 39 characters, so some rounds write an empty value.
            for (int i = int(rng() % 40); i > 0; --i)
                text += alphabet[rng() % alphabet.size()];
        } else {
            text = seeds[rng() % std::size(seeds)];
            for (int e = 1 + int(rng() % 3); e > 0; --e) {
                // An empty seed can only be extended, so the position falls back to 0 and the
                // insertion branch is taken.
                const size_t at = text.empty() ? 0 : rng() % text.size();
                if (rng() % 2 && !text.empty())
                    text[at] = alphabet[rng() % alphabet.size()];
                else
                    text.insert(at, 1, alphabet[rng() % alphabet.size()]);
            }
        }
        {
            // The inner scope closes the ofstream, so the file is complete before LoadDialogState
            // reads it.
            std::ofstream out(SettingsFile().toStdString(), std::ios::trunc);
            out << "[Dialogs]\nDemoFilter=" << text << "\n";
        }
        std::unique_ptr<TArrayStream> stream;
        LoadDialogState(stream, QStringLiteral("DemoFilter"));
        // The stream is read only when loading produced one; either way both sliders must stay
        // within -100..100.
        if (stream)
            d->ReadParams(*stream);
        ASSERT_GE(d->Amount->Position(0), -100);
        ASSERT_LE(d->Amount->Position(0), 100);
        ASSERT_GE(d->Red->Position(0), -100);
        ASSERT_LE(d->Red->Position(0), 100);
    }
    d.reset();
    ClearSettingsFile();
}

TEST_F(FilterDialogTest, RepeatAppliesTheAcceptedValuesToAnotherDocument)
{
    TFrmDemoFilter *d = Open();
    d->Amount->SetPosition(0, 15);
    d->Red->SetPosition(0, 40);
    d->OkButton()->click();
    ASSERT_TRUE(Shell.RepeatCall);

    TTestDocument other(5, 3);
    THdrImage before(5, 3);
    before.Assign(&other.FImage);
    Shell.Document = &other;
    // Repeat runs on whatever document the shell now holds. It records a step there with the same
    // caption and kind and applies the accepted 15 and 40 without showing the dialog.
    Shell.RepeatCall();
    ASSERT_EQ(other.Undo.size(), 1u);
    EXPECT_EQ(other.Undo[0].Caption, "Demo filter");
    EXPECT_EQ(other.Undo[0].Kind, ukArea);
    TFrmDemoFilter::Apply(before, WholeRect, 15, 40);
    EXPECT_TRUE(SameImage(other.FImage, before));
    // The repeated operation is applied to the other document's selection once.
    EXPECT_EQ(other.SelectionApplied, 1);
    EXPECT_FALSE(d->isVisible());
}

TEST_F(FilterDialogTest, PreviewKeepsToTheSelection)
{
    Doc.Selection = {1, 1, 3, 3};
    TFrmDemoFilter *d = Open();
    d->Amount->SetPosition(0, 50);
    // Only the selected rectangle is filtered; pixels outside it keep their original values.
    EXPECT_TRUE(SameImage(Doc.FImage, *Expected(50, 0, nullptr, Doc.Selection)));
    EXPECT_GE(Doc.SelectionApplied, 1);
    d->CancelButton()->click();
}

TEST_F(FilterDialogTest, ResetReturnsToNeutralAndRemovesThePreview)
{
    TFrmDemoFilter *d = Open();
    d->Amount->SetPosition(0, 60);
    d->Red->SetPosition(0, 60);
    d->ResetButton()->click();
    EXPECT_EQ(d->Amount->Position(0), 0);
    EXPECT_EQ(d->Red->Position(0), 0);
    EXPECT_TRUE(SameImage(Doc.FImage, Original));
    EXPECT_FALSE(d->PreviewShown());
    d->OkButton()->click();
    EXPECT_TRUE(Doc.Undo.empty());
}

TEST_F(FilterDialogTest, ChangesDuringARunningPreviewWaitForIt)
{
    TFrmDemoFilter *d = Open();
    // DuringApply runs inside the operation; the change to 80 it makes is not applied inside that
    // operation but once it finishes, so depth stays 1 and there are two applies.
    d->DuringApply = [d] { d->Amount->SetPosition(0, 80); };
    d->Amount->SetPosition(0, 50);
    EXPECT_EQ(d->MaxDepth, 1);
    EXPECT_EQ(d->Applied, 2);
    EXPECT_TRUE(SameImage(Doc.FImage, *Expected(80, 0)));

    // Cancel pressed while the operation runs closes once it has finished.
    d->DuringApply = [d] { d->CancelButton()->click(); };
    d->Red->SetPosition(0, 10);
    EXPECT_EQ(d->MaxDepth, 1);
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(SameImage(Doc.FImage, Original));
    EXPECT_TRUE(Doc.Undo.empty());
}

TEST_F(FilterDialogTest, ADocumentThatGoesAwayIsLeftAlone)
{
    TFrmDemoFilter *d = Open();
    d->Amount->SetPosition(0, 50);
    const int restores = Doc.Restores, deletes = Doc.Deletes;
    // After the document is forgotten, the dialog closes without restoring its image or deleting
    // its undo step.
    TFrmCustomFilter::ForgetDocument(&Doc);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(Doc.Restores, restores);
    EXPECT_EQ(Doc.Deletes, deletes);
    EXPECT_EQ(OpenDialogCount(), 0);
}

TEST_F(FilterDialogTest, ColourPickingCountsAsAChange)
{
    // The dialog is created before Open so picking mode is set before it is shown; Open then
    // reuses it because Dialog is no longer null.
    Dialog.reset(NewDialog<TFrmDemoFilter>());
    Dialog->SetPickingColor(true);
    TFrmDemoFilter *d = Open();
    ASSERT_TRUE(Shell.Pick);
    d->Amount->SetPosition(0, 20);
    const int applied = d->Applied;
    // A pick at (3, 2) counts as one more change and runs one more apply.
    Shell.Pick(3, 2, 0x112233);
    EXPECT_EQ(d->Applied, applied + 1);
    d->CancelButton()->click();
    // The pick callback is cleared when the dialog closes.
    EXPECT_FALSE(Shell.Pick);
}

TEST_F(FilterDialogTest, LayoutKeepsControlsApartAndInside)
{
    TFrmDemoFilter *d = Open();
    const QRect client = d->rect();
    EXPECT_EQ(client.width(), ScaleDpi(370));
    std::vector<QWidget *> widgets;
    // Only visible direct children count; each must lie inside the client rectangle and be
    // disjoint from every other one, checked pair by pair.
    for (QObject *o : d->children())
        if (auto *w = qobject_cast<QWidget *>(o); w && w->isVisible())
            widgets.push_back(w);
    ASSERT_GE(widgets.size(), 10u);
    for (size_t i = 0; i < widgets.size(); ++i) {
        EXPECT_TRUE(client.contains(widgets[i]->geometry())) << widgets[i]->objectName().toStdString();
        for (size_t j = i + 1; j < widgets.size(); ++j)
            EXPECT_FALSE(widgets[i]->geometry().intersects(widgets[j]->geometry()))
                << widgets[i]->objectName().toStdString() << " / " << widgets[j]->objectName().toStdString();
    }
    // Ok and Cancel bottom right, Cancel rightmost; Preview bottom left.
    EXPECT_LT(d->OkButton()->x(), d->CancelButton()->x());
    // Cancel's right edge sits exactly one margin in from the client's right edge.
    EXPECT_EQ(d->CancelButton()->geometry().right(), client.right() - d->Margin());
    EXPECT_EQ(d->PreviewButton()->x(), d->Margin());
    EXPECT_EQ(d->PreviewButton()->y(), d->OkButton()->y());
    // Labels follow their sliders.
    d->Amount->SetPosition(0, 42);
    bool found = false;
    for (QObject *o : d->children())
        if (auto *t = qobject_cast<TSimpleText *>(o))
            found |= t->Caption() == "Brightness : 42%";
    EXPECT_TRUE(found);
    d->CancelButton()->click();
}

TEST_F(FilterDialogTest, EnterAcceptsButStaysWithEditFields)
{
    TFrmDemoFilter *d = Open();
    d->Amount->SetPosition(0, 10);
    d->Amount->setFocus();
    // Enter on a slider accepts the dialog.
    QTest::keyClick(d->Amount, Qt::Key_Return);
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(d->Accepted());

    class TSpinDialog : public TFrmCustomDlg {
    public:
        TSpinDialog() { Spin = AddSpinEdit(0, 10, 3, 0); }
        // CanApply returns true so Ok can accept with the spin box at any value.
        bool CanApply() override { return true; }
        QSpinBox *Spin;
    };
    std::unique_ptr<TSpinDialog> spin(NewDialog<TSpinDialog>());
    spin->Execute();
    spin->Spin->setFocus();
    QTest::keyClick(spin->Spin, Qt::Key_Return);
    // Enter in a spin box does not accept; it moves the focus to Ok, and a second Enter there
    // accepts.
    EXPECT_TRUE(spin->isVisible());
    EXPECT_TRUE(spin->OkButton()->hasFocus());
    QTest::keyClick(spin->OkButton(), Qt::Key_Return);
    EXPECT_FALSE(spin->isVisible());
    EXPECT_TRUE(spin->Accepted());
}

TEST_F(FilterDialogTest, AnchorPlacesTheTopRightCorner)
{
    const QRect wa = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint anchor(wa.left() + 700, wa.top() + 50);
    Shell.Anchor = &anchor;
    TFrmDemoFilter *d = Open();
    // The frame's top-right corner, not the client area's, lands exactly on the anchor, which lies
    // inside the available screen area.
    EXPECT_EQ(d->frameGeometry().topRight(), anchor);
    d->CancelButton()->click();
}

TEST(DialogNames, ClassNameWithoutPrefix)
{
    std::unique_ptr<TFrmCustomCurves> d(NewDialog<TFrmCustomCurves>());
    // The name is the class name without the leading "TFrm": TFrmCustomCurves gives
    // "CustomCurves".
    EXPECT_EQ(d->DialogName(), "CustomCurves");
    // LabelText builds printf-style formats, so a literal percent sign is written as "%%".
    EXPECT_EQ(TFrmCustomDlg::LabelText("Red", lkPercent), "Red : %d%%");
    EXPECT_EQ(TFrmCustomDlg::LabelText("Hue", lkDegree), QString("Hue : %d") + QChar(0xB0));
    EXPECT_EQ(TFrmCustomDlg::LabelText("Level", lkTwoDecimals), "Level : %.2f");
    EXPECT_EQ(TFrmCustomDlg::LabelText("Radius", lkInteger), "Radius : %d");
    EXPECT_EQ(TFrmCustomDlg::LabelText("Color", lkColon), "Color :");
    EXPECT_EQ(TFrmCustomDlg::LabelText("Open", lkMenu), "Open...");
    EXPECT_EQ(TFrmCustomDlg::LabelText("Step", lkDash), "- Step");
}

TEST_F(FilterDialogTest, CurveGraphFollowsTheSliderAndPreviewsAtTheEndOfADrag)
{
    // In all three cases the result is the smallest number above the input that leaves 3 when
    // divided by 4: 150 gives 151, 152 gives 155 and 225 gives 227.
    EXPECT_EQ(TFrmCustomCurves::BoxSide(150), 151);
    EXPECT_EQ(TFrmCustomCurves::BoxSide(152), 155);
    EXPECT_EQ(TFrmCustomCurves::BoxSide(225), 227);

    Doc.SaveUndo(ukArea, "Demo curves");
    std::unique_ptr<TFrmDemoCurves> d(NewDialog<TFrmDemoCurves>());
    EXPECT_EQ(d->width(), ScaleDpi(450));
    EXPECT_EQ(d->CurveBox()->width(), TFrmCustomCurves::BoxSide(ScaleDpi(150)));
    EXPECT_GT(d->Lift->x(), d->CurveBox()->geometry().right());
    d->Execute();
    // The ramp exists while the dialog is shown and is gone after Ok.
    ASSERT_NE(d->Ramp(), nullptr);
    // The luminosity curve holds one value per pixel column and starts as a straight line: entry i
    // is i / (w - 1).
    const auto &lum = d->CurveBox()->Values[TCurveBox::CurveLuminosity];
    const int w = d->CurveBox()->width();
    ASSERT_EQ(int(lum.size()), w);
    EXPECT_FLOAT_EQ(lum[0], 0.0f);
    EXPECT_NEAR(lum[size_t(w - 1)], 1.0f, 1e-6);
    EXPECT_NEAR(lum[size_t(w / 2)], float(w / 2) / (w - 1), 1e-6);

    const int ramp = d->RampApplications;
    // Dragging near the bottom edge of Lift from 0 to 50 rebuilds the ramp on each move and lifts
    // the curve's start to 0.5, but the image is previewed only on release.
    QTest::mousePress(d->Lift, Qt::LeftButton, Qt::NoModifier, QPoint(d->Lift->PixelOf(0), d->Lift->height() - 3));
    QTest::mouseMove(d->Lift, QPoint(d->Lift->PixelOf(30), d->Lift->height() - 3));
    QTest::mouseMove(d->Lift, QPoint(d->Lift->PixelOf(50), d->Lift->height() - 3));
    EXPECT_EQ(d->Lift->Position(0), 50);
    EXPECT_GE(d->RampApplications, ramp + 2);
    EXPECT_NEAR(lum[0], 0.5f, 1e-6);
    EXPECT_TRUE(SameImage(Doc.FImage, Original)); // no preview during the drag
    QTest::mouseRelease(d->Lift, Qt::LeftButton, Qt::NoModifier, QPoint(d->Lift->PixelOf(50), d->Lift->height() - 3));
    EXPECT_TRUE(d->PreviewShown());
    EXPECT_FALSE(SameImage(Doc.FImage, Original));
    // Direct preview is switched off before Ok so the next show can check that this state is
    // remembered.
    d->SetDirectPreview(false);
    d->OkButton()->click();
    EXPECT_EQ(d->Ramp(), nullptr);

    // Shown again: reset to neutral, "Direct preview" as accepted.
    Doc.SaveUndo(ukArea, "Demo curves");
    d->Execute();
    EXPECT_EQ(d->Lift->Position(0), 0);
    EXPECT_FALSE(d->DirectPreview());
    // The stream of this curves dialog holds a single byte, the direct-preview flag, so the
    // sliders start from neutral on each show.
    EXPECT_EQ(d->Stream()->Size(), 1);
    d->CancelButton()->click();
}

/*
 * Drives the main window through its test fixture: closing with and without modified documents,
 * opening files from the start argument, a drop or key O, zoom keys, high-dynamic-range and
 * non-finite files, and the settings file. Questions that would show a message box take the
 * answers queued in Answers and are recorded in Shown, so a test checks both what the window did
 * and what it asked. Files from the start argument or a drop open later through the event loop, so
 * those tests wait for the document count instead of reading it right away.
 */
#include "app/window/StatusBar.h"
#include "app/window/WindowPanels.h"
#include "io/FreeHdr.h"

#include <QFileDialog>
#include <QMimeData>
#include <QUrl>

#include "MainWindowFixture.h"
#include "NonFiniteExr.h"

#include <cmath>

using MainWindowTest = TMainWindowFixture;

// With no document open there is nothing to ask about, so close() succeeds and no question is
// recorded.
TEST_F(MainWindowTest, ClosesAtOnceWithoutDocuments)
{
    Window->show();
    EXPECT_TRUE(Window->close());
    EXPECT_TRUE(Shown.empty());
}

TEST_F(MainWindowTest, CancelKeepsTheWindowOpen)
{
    Window->show();
    NewDocument(*Window->Frames(), 20, 10, 0xFFFFFFFF, 96); // new: counts as modified
    // Cancel makes close() return false and keeps the document. The later No discards it, so the
    // second close() goes through.
    Answers = {mrCancel};
    EXPECT_FALSE(Window->close());
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(Documents(), 1);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0], "Save image|Save changes before continuing ?|5");

    Answers = {mrNo};
    EXPECT_TRUE(Window->close());
    EXPECT_EQ(Documents(), 0);
}

TEST_F(MainWindowTest, ClosingStopsAtTheFirstCancel)
{
    Window->show();
    NewDocument(*Window->Frames(), 20, 10, 0xFFFFFFFF, 96);
    NewDocument(*Window->Frames(), 20, 10, 0xFFFFFFFF, 96);
    NewDocument(*Window->Frames(), 20, 10, 0xFFFFFFFF, 96);
    // Three modified documents but only two answers: the No closes one, and the Cancel ends the
    // whole close before a third question is asked. That leaves two documents and two recorded
    // questions.
    Answers = {mrNo, mrCancel};
    EXPECT_FALSE(Window->close());
    EXPECT_EQ(Documents(), 2);
    EXPECT_EQ(Shown.size(), 2u);
    // The one asked about was activated for the question.
    EXPECT_EQ(Window->ActiveDocument()->Title(), "New [2]");
}

TEST_F(MainWindowTest, NoClosingWhileAnOperationRuns)
{
    Window->show();
    NewDocument(*Window->Frames(), 20, 10, 0xFFFFFFFF, 96);
    // While PushBusy is in effect, close() refuses without asking anything. Each PushBusy here is
    // matched by a PopBusy.
    PushBusy();
    EXPECT_FALSE(Window->close());
    PopBusy();
    EXPECT_TRUE(Shown.empty());
    EXPECT_EQ(Documents(), 1);
}

TEST_F(MainWindowTest, FirstArgumentOpensOnceTheWindowIsShown)
{
    const std::string name = TestData("pngsuite_basn2c08_rgb8.png");
    Window->SetStartFile(name);
    Window->show();
    // The start file is queued by show(), so the count only becomes 1 once WaitFor has let the
    // event loop run.
    EXPECT_EQ(Documents(), 0); // queued, not yet
    ASSERT_TRUE(WaitFor([&] { return Documents() == 1; }));
    TImageFrameChild *d = Window->ActiveDocument();
    EXPECT_EQ(d->Title(), name);
    EXPECT_EQ(d->GetTitle(), "pngsuite_basn2c08_rg..."); // 22 characters
    EXPECT_TRUE(d->HasImage);
    EXPECT_FALSE(d->IsModified(false));
    EXPECT_TRUE(d->ImageBox->ZoomAuto());
    EXPECT_EQ(d->ImageBox->Tool(), tlSelection);
    EXPECT_TRUE(Shown.empty());
    // Opening the same file again activates the open document.
    NewDocument(*Window->Frames(), 20, 10, 0xFFFFFFFF, 96);
    // The file is already open, so OpenImage returns false and reactivates d rather than adding a
    // third document.
    EXPECT_FALSE(OpenImage(*Window, nullptr, name));
    EXPECT_EQ(Documents(), 2);
    EXPECT_EQ(Window->ActiveDocument(), d);
}

TEST_F(MainWindowTest, MissingFirstArgumentOpensNothing)
{
    Window->SetStartFile("/no/such/file.png");
    Window->show();
    // A 50 ms wait gives the queued open its chance to run; a missing file adds nothing and asks
    // nothing.
    QTest::qWait(50);
    EXPECT_EQ(Documents(), 0);
    EXPECT_TRUE(Shown.empty());
}

TEST_F(MainWindowTest, DroppedFilesOpen)
{
    Window->show();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(TestData("pngsuite_basn2c08_rgb8.png"))),
                  QUrl::fromLocalFile(QString::fromStdString(TestData("pngsuite_basn6a08_rgba8.png")))});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window.get(), &enter);
    // The drop is only delivered after the enter event is accepted for the offered URLs.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window.get(), &drop);
    EXPECT_EQ(Documents(), 0); // opened after the drop
    ASSERT_TRUE(WaitFor([&] { return Documents() == 2; }));
    // In the order dropped; the transparent image shows its alpha channel.
    EXPECT_EQ(Window->ActiveDocument()->GetTitle(), "pngsuite_basn6a08_rg...");
    EXPECT_TRUE(Window->ActiveDocument()->ImageBox->AlphaEnabled());
}

TEST_F(MainWindowTest, KeyOAsksForAFile)
{
    Window->show();
    int dialogs = 0;
    // The hook rejects the next file dialog, so key O opens the dialog once and loads nothing.
    OnNextDialog<QFileDialog>([&](QFileDialog *d) {
        ++dialogs;
        d->reject();
    });
    QTest::keyClick(Window.get(), Qt::Key_O);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(Documents(), 0);

    // From inside a document's view the key reaches the window too; the
    // chosen file opens.
    NewDocument(*Window->Frames(), 20, 10, 0xFFFFFFFF, 96);
    const std::string name = TestData("pngsuite_basn2c08_rgb8.png");
    OnNextDialog<QFileDialog>([&](QFileDialog *d) {
        ++dialogs;
        TypeFileName(d, QString::fromStdString(name));
        // accept is invoked through the meta-object system once the name is typed, so the chosen
        // file opens as if confirmed.
        QMetaObject::invokeMethod(d, "accept");
    });
    QTest::keyClick(Window->ActiveDocument()->ImageBox, Qt::Key_O, Qt::NoModifier);
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(Documents(), 2);
    EXPECT_EQ(Window->ActiveDocument()->Title(), name);
}

TEST_F(MainWindowTest, ZoomKeysReachTheActiveView)
{
    Window->show();
    TImageFrameChild *d = NewDocument(*Window->Frames(), 20, 10, 0xFFFFFFFF, 96);
    // Plus on the window reaches the active view and doubles its zoom from 1 to 2; Minus on the
    // view itself brings it back to 1.
    QTest::keyClick(Window.get(), Qt::Key_Plus, Qt::NoModifier);
    EXPECT_EQ(d->ImageBox->Zoom(), 2.0f);
    QTest::keyClick(d->ImageBox, Qt::Key_Minus, Qt::NoModifier);
    EXPECT_EQ(d->ImageBox->Zoom(), 1.0f);
}

TEST_F(MainWindowTest, HighDynamicRangeFilesAreToneMappedOnOpening)
{
    if (!IsLibraryLoaded())
        GTEST_SKIP() << "OpenEXR needs the image library";
    Window->show();
    ASSERT_TRUE(OpenImage(*Window, nullptr, TestData("openexr_BrightRings_half_over1000.exr")));
    TImageFrameChild *d = Window->ActiveDocument();
    const TImageDocument &doc = d->Document();
    // HdrState 0 after automatic tone mapping; the mapping is the document's single undo step,
    // tagged with the method used, and the highest value is brought to at most 1.
    EXPECT_EQ(doc.HdrState, 0);
    ASSERT_EQ(doc.UndoList.Count(), 1);
    EXPECT_EQ(doc.UndoList.CurrentItem()->Caption, "Automatic tone mapping");
    EXPECT_EQ(doc.UndoList.CurrentItem()->Tags[utAutoToneMap], tmJimAndRichard);
    EXPECT_FALSE(d->IsModified(true)); // closing asks nothing
    EXPECT_TRUE(Shown.empty());        // no tone-mapping hint
    float lo = 0, hi = 0;
    doc.Image.GetMinMax(WholeRect, lo, hi);
    EXPECT_LE(hi, 1.0f);

    // Without the option the hint is shown and the values stay.
    Window->AutoToneMap = false;
    ASSERT_TRUE(OpenImage(*Window, nullptr, TestData("oiio_grid-small_half_rgba_neg_gt1.exr")));
    EXPECT_EQ(Window->ActiveDocument()->Document().HdrState, 1);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_NE(Shown[0].find("You should apply a \"Tone Mapping\""), std::string::npos);
}

TEST_F(MainWindowTest, ReplacedValuesAreCountedOnTheStatusLine)
{
    if (!IsLibraryLoaded())
        GTEST_SKIP() << "OpenEXR needs the image library";
    TTempDir files;
    const std::string name = files.File("nan.exr");
    // The file is written with NaN values. Opening it counts the replaced values on the status
    // line, and pixel (20, 30) comes out with finite channels.
    ASSERT_TRUE(WriteGreyExr(name, NAN));
    Window->show();
    ASSERT_TRUE(OpenImage(*Window, nullptr, name));
    EXPECT_EQ(Window->Panels()->Status()->Message().toStdString(),
              "3 values that were not finite numbers were replaced");
    const TPixelHdr &p = Window->ActiveDocument()->Document().Image.Pixel(20, 30);
    EXPECT_TRUE(std::isfinite(p.Red) && std::isfinite(p.Green) && std::isfinite(p.Blue));
}

TEST_F(MainWindowTest, SettingsFileKeepsFoldersBetweenRuns)
{
    TTempDir folders;
    FileFolders().LastOpen = folders.Path();
    FileFolders().LastSave = folders.Path();
    // Destroying the window writes lumini.ini, so the file is read only after the reset.
    // FileFolders is then cleared, so the new window's values can only come from that file.
    Window.reset();
    const std::string ini = ReadBytes(SettingsDir.File("lumini.ini"));
    EXPECT_NE(ini.find("[Main]"), std::string::npos);
    EXPECT_NE(ini.find(folders.Path()), std::string::npos);
    FileFolders() = {};
    Window = std::make_unique<TFrmMain>(nullptr, QString::fromStdString(SettingsDir.Path()));
    EXPECT_EQ(FileFolders().LastOpen, folders.Path());
    EXPECT_EQ(FileFolders().LastSave, folders.Path());
}

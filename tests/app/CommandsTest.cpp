// The command set driven through the main window: the Alt popup, keys and
// dialogs, with results checked against values worked out here.
#include "app/commands/MainMenus.h"
#include "io/FreeImageApi.h"

#include <QPushButton>

#include "../dialogs/DemoDialogs.h"
#include "MainWindowFixture.h"

#include <set>

using CommandsTest = TMainWindowFixture;

namespace {

// Pixel (x, y) of the test pattern: every pixel differs from the others.
TPixelHdr PatternPixel(int x, int y)
{
    // Blue grows with x, green with y, and red falls with both. Blue alone fixes x and green alone
    // fixes y, so no two pixels are equal and a moved pixel can be traced back. At (3,2): blue
    // 0.4, green 0.45, red 0.5.
    return {0.1f + 0.1f * x, 0.05f + 0.2f * y, 0.9f - 0.1f * x - 0.05f * y, 1};
}

TImageFrameChild *AddPattern(TFrmMain &window, int w, int h, bool alpha = false)
{
    // The alpha flag picks one of two fill values for NewDocument; the erase test checks that the
    // first gives a document with alpha enabled. Every pixel is then overwritten with the pattern.
    TImageFrameChild *frame = NewDocument(*window.Frames(), w, h, alpha ? 0x80FFFFFF : 0xFFFFFFFF, 96);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            frame->Document().Image.Pixel(x, y) = PatternPixel(x, y);
    return frame;
}

std::set<TCommandId> EnabledCommands(const TMainActions &actions)
{
    std::set<TCommandId> ids;
    // Walks every id strictly between cmNone and cmCommandCount and keeps those that are both
    // available and enabled.
    for (int i = cmNone + 1; i < cmCommandCount; ++i)
        if (actions.Available(TCommandId(i)) && actions.Enabled(TCommandId(i)))
            ids.insert(TCommandId(i));
    return ids;
}

// A stand-in dialog bound to a row for one test; the row gets its own
// dialog back afterwards, for the tests that follow in this program.
class TStandInDialog {
public:
    // Keeps the row's current dialog factory and then binds TFrmDemoFilter to the id. The
    // destructor writes the kept factory back, so the binding lasts only for the enclosing scope.
    explicit TStandInDialog(TCommandId id) : FId(id), FSaved(TCommandTable::Instance().Row(id).Dialog)
    {
        TCommandTable::Instance().BindDialog<TFrmDemoFilter>(id);
    }
    ~TStandInDialog() { TCommandTable::Instance().Row(FId).Dialog = FSaved; }

private:
    TCommandId FId;
    TDialogFactory FSaved;
};

} // namespace

TEST_F(CommandsTest, WithoutADocumentOnlyFileBasicsSettingsAndAboutAreEnabled)
{
    Window->show();
    std::set<TCommandId> expected;
    // Only available entries are expected, since EnabledCommands never counts an id that is not
    // available.
    for (TCommandId id : {cmOpen, cmNew, cmExit, cmBatchScript, cmAutoToneMap, cmAboutProgram, cmAboutLibrary})
        if (Actions().Available(id))
            expected.insert(id);
    EXPECT_EQ(EnabledCommands(Actions()), expected);
    // Entries that exist only with the image library or the sibling editor.
    EXPECT_EQ(Actions().Available(cmAboutLibrary), IsLibraryLoaded());
}

TEST_F(CommandsTest, ImageCommandsMoveEveryPixelAndUndoBringsThemBack)
{
    Window->show();
    const int w = 3, h = 2;
    // Where the pixel shown at (x, y) of the result comes from.
    struct TCase {
        QStringList Path;
        int ResultW, ResultH;
        std::function<TPoint(int x, int y)> Source;
    };
    // Source maps each result position back to the pattern. Rotate 90° cw gives a result 2 wide
    // and 3 high, and result (1,0) comes from source (0,0); for ccw, result (0,0) comes from
    // (2,0).
    const TCase cases[] = {
        {{"Image", "Flip horizontal"},
         w,
         h,
         [](int x, int y) {
             return TPoint{w - 1 - x, y};
         }},
        {{"Image", "Flip vertcal"},
         w,
         h,
         [](int x, int y) {
             return TPoint{x, h - 1 - y};
         }},
        {{"Image", "Rotate 90° cw"},
         h,
         w,
         [](int x, int y) {
             return TPoint{y, h - 1 - x};
         }},
        {{"Image", "Rotate 90° ccw"},
         h,
         w,
         [](int x, int y) {
             return TPoint{w - 1 - y, x};
         }},
        {{"Image", "Rotate 180°"},
         w,
         h,
         [](int x, int y) {
             return TPoint{w - 1 - x, h - 1 - y};
         }},
    };
    TImageFrameChild *frame = AddPattern(*Window, w, h);
    const THdrImage &image = frame->Document().Image;
    // Each case starts from the pattern that the previous case's undo restored.
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Path.join(" > ").toStdString());
        ASSERT_TRUE(ChooseFromMenu(c.Path));
        ASSERT_EQ(image.Width(), c.ResultW);
        ASSERT_EQ(image.Height(), c.ResultH);
        for (int y = 0; y < c.ResultH; ++y)
            for (int x = 0; x < c.ResultW; ++x) {
                const TPoint s = c.Source(x, y);
                EXPECT_TRUE(SamePixel(image.Pixel(x, y), PatternPixel(s.X, s.Y))) << x << "," << y;
            }
        // The geometry commands record the whole image for undo; Ctrl+Z must bring back both the
        // size and the pixels.
        EXPECT_EQ(frame->Document().UndoList.CurrentItem()->Kind(), ukWholeImage);
        QTest::keyClick(Window.get(), Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(image.Width(), w);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                EXPECT_TRUE(SamePixel(image.Pixel(x, y), PatternPixel(x, y)));
    }
}

TEST_F(CommandsTest, EditCaptionsFollowUndoAndRedo)
{
    Window->show();
    TImageFrameChild *frame = AddPattern(*Window, 4, 3);
    EXPECT_EQ(Actions().Caption(cmUndo), "Undo");
    // Negative turns each channel v into 1 - v and records an area undo step; the Undo and Fade
    // captions then name it.
    ASSERT_TRUE(ChooseFromMenu({"Filter", "Negative"}));
    EXPECT_FLOAT_EQ(frame->Document().Image.Pixel(2, 1).Red, 1 - PatternPixel(2, 1).Red);
    EXPECT_EQ(frame->Document().UndoList.CurrentItem()->Kind(), ukArea);
    EXPECT_EQ(Actions().Caption(cmUndo), "Undo Negative");
    EXPECT_EQ(Actions().Caption(cmRedo), "Redo");
    EXPECT_EQ(Actions().Caption(cmFade), "Fade Negative...");
    EXPECT_FALSE(Actions().Enabled(cmRedo));

    ASSERT_TRUE(ChooseFromMenu({"Edit", "Undo Negative"}));
    EXPECT_TRUE(SamePixel(frame->Document().Image.Pixel(2, 1), PatternPixel(2, 1)));
    EXPECT_EQ(Actions().Caption(cmUndo), "Undo");
    EXPECT_EQ(Actions().Caption(cmRedo), "Redo Negative");
    EXPECT_EQ(Actions().Caption(cmFade), "Fade");
    // Undo is disabled once the only step has been undone.
    EXPECT_FALSE(Actions().Enabled(cmUndo));

    QTest::keyClick(Window.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Actions().Caption(cmUndo), "Undo Negative");
    QTest::keyClick(Window.get(), Qt::Key_Z, Qt::ControlModifier);
    // After Ctrl+Z, Ctrl+Shift+Z redoes just as Ctrl+Y does, which the caption and the negated
    // pixel show.
    QTest::keyClick(Window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Actions().Caption(cmUndo), "Undo Negative");
    EXPECT_FLOAT_EQ(frame->Document().Image.Pixel(0, 0).Blue, 1 - PatternPixel(0, 0).Blue);
}

TEST_F(CommandsTest, EraseClearsToTheBackgroundColourOrToTransparency)
{
    Window->show();
    Window->ToolSettings().SecondColor = 0x563412; // red 0x12, green 0x34, blue 0x56
    for (bool alpha : {false, true}) {
        SCOPED_TRACE(alpha ? "with alpha" : "without alpha");
        TImageFrameChild *frame = AddPattern(*Window, 3, 2, alpha);
        ASSERT_EQ(frame->Document().AlphaEnabled, alpha);
        ASSERT_TRUE(ChooseFromMenu({"Edit", "Erase"}));
        // With alpha the whole image becomes transparent zero; without it every pixel takes the
        // second colour, each byte divided by 255.
        const TPixelHdr expected =
            alpha ? TPixelHdr{0, 0, 0, 0} : TPixelHdr{0x56 / 255.0f, 0x34 / 255.0f, 0x12 / 255.0f, 1};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_TRUE(SamePixel(frame->Document().Image.Pixel(x, y), expected)) << x << "," << y;
        EXPECT_EQ(Actions().Caption(cmUndo), "Undo Erase");
    }
}

TEST_F(CommandsTest, RepeatRunsTheLastDialogAgainOnAnotherDocument)
{
    // Bound for this test only; the destructor gives cmSoften its own dialog back at the end.
    const TStandInDialog standIn(cmSoften);
    Window->show();
    AddPattern(*Window, 4, 3);
    EXPECT_EQ(Actions().Caption(cmRepeat), "Repeat");
    EXPECT_FALSE(Actions().Enabled(cmRepeat));
    ASSERT_TRUE(ChooseFromMenu({"Filter", "Soften"}));
    auto *dialog = dynamic_cast<TFrmDemoFilter *>(Actions().Dialog(cmSoften));
    ASSERT_TRUE(dialog && dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Soften");
    // Commands and tools are locked while the dialog is open.
    EXPECT_FALSE(Actions().Enabled(cmNegative));
    EXPECT_FALSE(Active()->ImageBox->ToolsEnabled());
    // Position -20 on the demo dialog shows up below as 0.2 subtracted from blue and red.
    dialog->Amount->SetPosition(0, -20);
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(Active()->ImageBox->ToolsEnabled());
    EXPECT_EQ(Actions().Caption(cmRepeat), "Repeat Soften");

    // Repeat runs on the active document, here the new 2×2 one, and leaves exactly one undo step
    // there.
    TImageFrameChild *second = AddPattern(*Window, 2, 2);
    ASSERT_TRUE(ChooseFromMenu({"Edit", "Repeat Soften"}));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            const TPixelHdr p = PatternPixel(x, y), q = second->Document().Image.Pixel(x, y);
            EXPECT_FLOAT_EQ(q.Blue, p.Blue - 0.2f);
            EXPECT_FLOAT_EQ(q.Red, p.Red - 0.2f);
        }
    EXPECT_EQ(Actions().Caption(cmUndo), "Undo Soften");
    EXPECT_EQ(second->Document().UndoList.Count(), 1);
}

TEST_F(CommandsTest, TwoToneMappingRunsLeaveOneUndoStep)
{
    const TStandInDialog standIn(cmToneMapping);
    Window->show();
    TImageFrameChild *frame = AddPattern(*Window, 3, 3);
    // A value above 1 and HdrState 1 mark the document as HDR; Refresh updates the command states,
    // after which Negative is disabled.
    frame->Document().Image.Pixel(1, 1) = {4, 3, 2, 1};
    frame->Document().HdrState = 1;
    Window->Refresh();
    EXPECT_FALSE(Actions().Enabled(cmNegative));
    // Two OK runs of -10 each. If the second built on the first, blue would be 4 - 0.2 instead of
    // 4 - 0.1.
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(ChooseFromMenu({"Tools", "Tone mapping"}));
        auto *dialog = dynamic_cast<TFrmDemoFilter *>(Actions().Dialog(cmToneMapping));
        ASSERT_TRUE(dialog && dialog->isVisible());
        dialog->Amount->SetPosition(0, -10);
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    }
    const TUndoList &list = frame->Document().UndoList;
    // Both runs share one undo step of the tone-mapping kind.
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.CurrentItem()->Caption, "Tone mapping");
    EXPECT_EQ(list.CurrentItem()->Kind(), ukToneMapping);
    // The second run started again from the values before the first.
    EXPECT_FLOAT_EQ(frame->Document().Image.Pixel(1, 1).Blue, 4 - 0.1f);
}

TEST_F(CommandsTest, DialogValuesReachTheSettingsFileWhenTheWindowClosesWithTheDialogOpen)
{
    const TStandInDialog standIn(cmBlur);
    Window->show();
    AddPattern(*Window, 3, 3);
    ASSERT_TRUE(ChooseFromMenu({"Filter", "Blur"}));
    auto *dialog = dynamic_cast<TFrmDemoFilter *>(Actions().Dialog(cmBlur));
    ASSERT_TRUE(dialog);
    // The first OK stores a value; the second opening leaves the dialog visible when the window is
    // destroyed.
    dialog->Amount->SetPosition(0, 30);
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    // Open again, and the window goes while the dialog shows.
    ASSERT_TRUE(ChooseFromMenu({"Filter", "Blur"}));
    ASSERT_TRUE(dialog->isVisible());
    // One mrNo is queued as a reply while the window closes. Window.reset destroys the window,
    // after which the settings file must hold the dialog section and the demo filter's key.
    Answers = {mrNo};
    Window.reset();
    const std::string ini = ReadBytes(SettingsDir.File("lumini.ini"));
    EXPECT_NE(ini.find("[Dialogs]"), std::string::npos);
    EXPECT_NE(ini.find("DemoFilter="), std::string::npos);
}

TEST_F(CommandsTest, ClosingADocumentClosesTheDialogsWorkingOnIt)
{
    const TStandInDialog standIn(cmBlur);
    Window->show();
    TImageFrameChild *first = AddPattern(*Window, 3, 3);
    AddPattern(*Window, 2, 2);
    Window->Frames()->SelectFrame(first);
    ASSERT_TRUE(ChooseFromMenu({"Filter", "Blur"}));
    auto *dialog = dynamic_cast<TFrmDemoFilter *>(Actions().Dialog(cmBlur));
    ASSERT_TRUE(dialog && dialog->isVisible());
    dialog->Amount->SetPosition(0, 30); // previews on the document
    Answers = {mrNo};
    // Closing the first document must hide the dialog and detach it without touching the second
    // document, whose undo list stays empty; commands are unlocked again.
    ASSERT_TRUE(Window->CloseDocument(first));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->Document(), nullptr);
    // The other document was not touched by the closing dialog.
    EXPECT_EQ(Active()->Document().UndoList.Count(), 0);
    EXPECT_TRUE(Actions().Enabled(cmNegative));
}

TEST_F(CommandsTest, AutomaticToneMappingIsASetting)
{
    Window->show();
    // The setting starts checked. Toggling it through the menu clears both the window field and
    // the check mark, and a new window that reads the same settings directory starts with it off.
    EXPECT_TRUE(Actions().Checked(cmAutoToneMap));
    ASSERT_TRUE(ChooseFromMenu({"Settings", "Automatic tone mapping"}));
    EXPECT_FALSE(Window->AutoToneMap);
    EXPECT_FALSE(Actions().Checked(cmAutoToneMap));
    Window.reset();
    Window = std::make_unique<TFrmMain>(nullptr, QString::fromStdString(SettingsDir.Path()));
    EXPECT_FALSE(Window->AutoToneMap);
    EXPECT_FALSE(Actions().Checked(cmAutoToneMap));
}

TEST_F(CommandsTest, KeysReachTheirCommands)
{
    Window->show();
    TImageFrameChild *frame = AddPattern(*Window, 4, 3);
    QWidget *view = frame->ImageBox;

    // Tool letters, either case.
    const std::pair<char, int> tools[] = {
        {'b', tlScroll}, {'c', tlLine}, {'d', tlBrush}, {'e', tlClone}, {'a', tlSelection}};
    for (auto [key, tool] : tools) {
        QTest::keyClick(view, key);
        EXPECT_EQ(frame->ImageBox->Tool(), tool);
        // Tool command ids run consecutively from cmSelectionTool, offset by the tool number minus
        // one.
        EXPECT_TRUE(Actions().Checked(TCommandId(cmSelectionTool + tool - 1)));
    }
    // Upper-case C selects the line tool as well.
    QTest::keyClick(view, 'C');
    EXPECT_EQ(frame->ImageBox->Tool(), tlLine);

    // "u" duplicates; "U" duplicates with the two synchronised.
    QTest::keyClick(view, 'u');
    ASSERT_EQ(Documents(), 2);
    EXPECT_FALSE(Active()->IsSynchronized());
    QTest::keyClick(Active()->ImageBox, 'U');
    ASSERT_EQ(Documents(), 3);
    EXPECT_TRUE(Active()->IsSynchronized());

    // "x" closes once the key has been handled; "X" closes all.
    Answers = {mrNo, mrNo, mrNo};
    // x closes only after the key event has been handled, so three documents remain right after
    // the click and WaitFor then sees two. The three mrNo replies are used up by the closes.
    QTest::keyClick(Active()->ImageBox, 'x');
    EXPECT_EQ(Documents(), 3);
    ASSERT_TRUE(WaitFor([&] { return Documents() == 2; }));
    QTest::keyClick(Window.get(), 'X');
    ASSERT_TRUE(WaitFor([&] { return Documents() == 0; }));
}

TEST_F(CommandsTest, AltOpensTheMenuWhenIdleOrWithTheSelectionTool)
{
    Window->show();
    // Presses Alt and collects the titles of the active popup's non-separator actions, then closes
    // the popup; an empty list means no popup opened.
    auto popupAfterAlt = [&] {
        QTest::keyClick(Window.get(), Qt::Key_Alt);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QStringList titles;
        if (menu) {
            for (QAction *a : menu->actions())
                if (!a->isSeparator())
                    titles << a->text();
            menu->close();
        }
        return titles;
    };
    QStringList menus{"File", "Edit",  "Selection",    "Image",    "Adjust", "Filter",
                      "View", "Tools", "Tool palette", "Settings", "About"};
    // A menu without any entry bound yet is left out.
    if (!Actions().Available(cmShowSelection))
        menus.removeOne("Selection");
    EXPECT_EQ(popupAfterAlt(), menus);
    TImageFrameChild *frame = AddPattern(*Window, 4, 3);
    // A new document starts with the selection tool, where Alt opens the menu; with the scroll
    // tool it does not.
    ASSERT_EQ(frame->ImageBox->Tool(), tlSelection);
    EXPECT_FALSE(popupAfterAlt().isEmpty());
    frame->ImageBox->SetTool(tlScroll);
    EXPECT_TRUE(popupAfterAlt().isEmpty());
}

TEST_F(CommandsTest, CropKeepsTheSelectionsBoxAndClearsOutsideItsShape)
{
    Window->show();
    Window->ToolSettings().SecondColor = 0x0000FF; // red
    TImageFrameChild *frame = AddPattern(*Window, 70, 35);
    THdrImageBox *view = frame->ImageBox;
    // Crop is disabled without a visible selection and also while the selection is inverted.
    EXPECT_FALSE(Actions().Enabled(cmCrop));
    view->ShowOrHideSelection(); // a box inset by about a seventh
    view->SetSelectionShape(1);  // an ellipse
    const TRect box = view->SelectionRect();
    ASSERT_TRUE(box.Left > 0 && box.Top > 0 && box.Right < 70 && box.Bottom < 35);
    view->SetInverted(true);
    EXPECT_FALSE(Actions().Enabled(cmCrop));
    view->SetInverted(false);
    // Crop cuts the image to the selection box and hides the selection. Pixels of the box outside
    // the ellipse take the second colour, red.
    ASSERT_TRUE(ChooseFromMenu({"Image", "Crop"}));
    const THdrImage &image = frame->Document().Image;
    ASSERT_EQ(image.Width(), box.Width());
    ASSERT_EQ(image.Height(), box.Height());
    EXPECT_FALSE(view->SelectionVisible());
    // The corners lie outside the ellipse, the centre inside.
    const TPixelHdr red{0, 0, 1, 1};
    EXPECT_TRUE(SamePixel(image.Pixel(0, 0), red));
    EXPECT_TRUE(SamePixel(image.Pixel(box.Width() - 1, box.Height() - 1), red));
    // The crop's centre pixel is pattern pixel (box.Left + cx, box.Top + cy), shifted by the box's
    // corner.
    const int cx = box.Width() / 2, cy = box.Height() / 2;
    EXPECT_TRUE(SamePixel(image.Pixel(cx, cy), PatternPixel(box.Left + cx, box.Top + cy)));
    // Undo restores the 70-pixel width and the original pixel at the box's corner.
    QTest::keyClick(Window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(image.Width(), 70);
    EXPECT_TRUE(SamePixel(image.Pixel(box.Left, box.Top), PatternPixel(box.Left, box.Top)));
}

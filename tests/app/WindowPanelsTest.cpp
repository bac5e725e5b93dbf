// The palette, side bar and status line of the main window, driven through
// their controls.
#include "app/window/WindowPanels.h"
#include "adjust/ColorAdjust.h"
#include "adjust/ToneCurves.h"
#include "app/FileCommands.h"
#include "app/window/AdjustPanel.h"
#include "app/window/SideBar.h"
#include "app/window/StatusBar.h"
#include "app/window/ToolPalette.h"
#include "dialogs/ColorMng.h"
#include "dialogs/DlgCustom.h"
#include "dialogs/MenuTxtLink.h"
#include "dialogs/MultiOnOff.h"
#include "dialogs/PnlBar.h"
#include "dialogs/SliderEx.h"
#include "dialogs/SplButton.h"
#include "image/HdrProgress.h"
#include "io/FreeHdr.h"
#include "view/ImgData.h"
#include "view/tools/VirtCur.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "ImageAsserts.h"
#include "MainWindowFixture.h"

#include <filesystem>

namespace {

// The accessors query the window on each call, so they stay valid after Window is destroyed and
// rebuilt inside a test.
struct WindowPanelsTest : TMainWindowFixture {
    TSideBar *Side() const { return Window->Panels()->SideBar(); }
    TToolPalette *Palette() const { return Window->Panels()->Palette(); }
    TMainStatusBar *Status() const { return Window->Panels()->Status(); }
    QString Field(int i) const { return Status()->FieldText(i); }
    TTextSlider *Slider(int i) const { return Side()->Adjust()->Sliders()->Item(i); }
    TImageFrameChild *Open(const char *name)
    {
        // EXPECT rather than ASSERT, because a fatal gtest assertion cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(OpenImage(*Window, nullptr, TestData(name)));
        return Window->ActiveDocument();
    }
    void ClickToggle(int cell)
    {
        TMultiUpDown *t = Side()->Toggles();
        // Clicks the centre of the toggle's cell for the given panel.
        QTest::mouseClick(t, Qt::LeftButton, {}, t->Region(cell).Rect.center());
    }
    // Shows the side bar with every panel.
    void ShowAllPanels()
    {
        // Only hidden panels are toggled, since a click on a shown panel's toggle hides it.
        for (int i = 0; i < TSideBar::PanelCount; ++i)
            if (!Side()->Panel(i)->isVisible())
                ClickToggle(i);
    }
    static void Keys(QWidget *w, Qt::Key key, int count = 1)
    {
        for (int i = 0; i < count; ++i)
            QTest::keyClick(w, key);
    }
    std::vector<int> ShownOptionPages() const
    {
        std::vector<int> shown;
        for (int i = TToolPalette::FirstOptionPage; i < TToolPalette::PageCount; ++i)
            if (Palette()->Page(i)->isVisible())
                shown.push_back(i);
        return shown;
    }
};

// The four adjustments of the panel, in its order, from the core.
void AdjustReference(THdrImage &image, int luminosity, int contrast, int saturation, int gamma)
{
    // Positions are percentages divided by 100; gamma steps are 0.04 above zero and 0.008 below,
    // so position 10 gives 1.4 and -20 gives 0.84.
    Brightness(image, float(luminosity / 100.0), WholeRect);
    Contrast(image, float(contrast / 100.0), WholeRect);
    Saturation(image, float(saturation / 100.0), WholeRect);
    const double g = gamma >= 0 ? 1 + gamma * 0.04 : 1 + gamma * 0.008;
    Gamma(image, float(g), WholeRect);
}

} // namespace

TEST_F(WindowPanelsTest, PanelTogglesShowPanelsAndAreKeptInTheSettings)
{
    Window->show();
    // Default 503: every panel but the adjust panel.
    for (int i = 0; i < TSideBar::PanelCount; ++i)
        EXPECT_EQ(Side()->Panel(i)->isVisible(), i != TSideBar::spAdjust) << i;
    // Shows the adjust panel and hides the histogram.
    ClickToggle(TSideBar::spAdjust);
    ClickToggle(TSideBar::spHistogram);
    EXPECT_TRUE(Side()->Panel(TSideBar::spAdjust)->isVisible());
    EXPECT_FALSE(Side()->Panel(TSideBar::spHistogram)->isVisible());
    // Visible panels are stacked without overlapping.
    int bottom = 0;
    for (int i = 0; i < TSideBar::PanelCount; ++i)
        if (TPanelItem *p = Side()->Panel(i); p->isVisible()) {
            EXPECT_GE(p->y(), bottom) << i;
            bottom = p->y() + p->height();
        }

    // Destroying the window writes the settings, and the new window reads them back from the same
    // folder.
    Window.reset();
    const std::string ini = ReadBytes(SettingsDir.File("lumini.ini"));
    EXPECT_NE(ini.find("ToolWindows=510"), std::string::npos) << ini;
    Window = std::make_unique<TFrmMain>(nullptr, QString::fromStdString(SettingsDir.Path()));
    Window->show();
    EXPECT_EQ(Side()->ToolWindows(), 510);
    EXPECT_FALSE(Side()->Panel(TSideBar::spHistogram)->isVisible());
    EXPECT_TRUE(Side()->Panel(TSideBar::spAdjust)->isVisible());
}

TEST_F(WindowPanelsTest, AdjustSlidersShareOneUndoStepRemovedAtNeutral)
{
    Window->show();
    ShowAllPanels();
    TImageFrameChild *d = Open("pngsuite_basn2c08_rgb8.png");
    ASSERT_TRUE(d);
    THdrImage original;
    original.Assign(&d->Document().Image);
    const TUndoList &undo = d->Document().UndoList;
    const int before = undo.Count();

    // A page step is 10 and an arrow step is 1, so the positions become 20, -10, 3 and 10, all
    // merged into one undo step.
    Keys(Slider(TAdjustPanel::asLuminosity), Qt::Key_PageUp, 2);
    Keys(Slider(TAdjustPanel::asContrast), Qt::Key_PageDown);
    Keys(Slider(TAdjustPanel::asSaturation), Qt::Key_Right, 3);
    Keys(Slider(TAdjustPanel::asGamma), Qt::Key_PageUp);
    ASSERT_EQ(undo.Count(), before + 1);
    EXPECT_EQ(undo.CurrentItem()->Caption, "Adjust");
    EXPECT_EQ(undo.CurrentItem()->Kind(), ukArea);
    THdrImage expected;
    expected.Assign(&original);
    AdjustReference(expected, 20, -10, 3, 10);
    EXPECT_TRUE(SameImage(d->Document().Image, expected));
    EXPECT_FALSE(SameImage(d->Document().Image, original));

    // A negative gamma position, applied from the original again.
    Keys(Slider(TAdjustPanel::asGamma), Qt::Key_PageDown, 3);
    expected.Assign(&original);
    AdjustReference(expected, 20, -10, 3, -20);
    EXPECT_TRUE(SameImage(d->Document().Image, expected));
    EXPECT_EQ(undo.Count(), before + 1);

    // Back to neutral: the image is the original and the step is gone.
    Keys(Slider(TAdjustPanel::asLuminosity), Qt::Key_PageDown, 2);
    Keys(Slider(TAdjustPanel::asContrast), Qt::Key_PageUp);
    Keys(Slider(TAdjustPanel::asSaturation), Qt::Key_Left, 3);
    // The step remains while gamma is still at -20; two pages up bring it to 0, and only then is
    // the step removed.
    EXPECT_EQ(undo.Count(), before + 1);
    Keys(Slider(TAdjustPanel::asGamma), Qt::Key_PageUp, 2);
    EXPECT_EQ(undo.Count(), before);
    EXPECT_TRUE(SameImage(d->Document().Image, original));
}

TEST_F(WindowPanelsTest, AdjustSlidersFollowUndoRedoAndTheActiveDocument)
{
    Window->show();
    ShowAllPanels();
    TImageFrameChild *a = Open("pngsuite_basn2c08_rgb8.png");
    Keys(Slider(TAdjustPanel::asContrast), Qt::Key_PageUp, 3);
    Keys(Slider(TAdjustPanel::asGamma), Qt::Key_PageDown);
    // Three pages up give contrast 30 and one page down gives gamma -10.
    const TAdjustPanel::TPositions moved{0, 30, 0, -10};
    EXPECT_EQ(Side()->Adjust()->Positions(), moved);

    UndoCommand(*a);
    EXPECT_EQ(Side()->Adjust()->Positions(), TAdjustPanel::TPositions{});
    RedoCommand(*a);
    EXPECT_EQ(Side()->Adjust()->Positions(), moved);

    TImageFrameChild *b = Open("pngsuite_basn6a08_rgba8.png");
    ASSERT_NE(a, b);
    // The newly opened document has its own neutral positions, and selecting the first one
    // restores its positions.
    EXPECT_EQ(Side()->Adjust()->Positions(), TAdjustPanel::TPositions{});
    Window->Frames()->SelectFrame(a);
    EXPECT_EQ(Side()->Adjust()->Positions(), moved);

    // After another operation the panel starts a step of its own.
    ASSERT_TRUE(SaveUndo(*a, ukArea, "Negative"));
    Window->Refresh();
    EXPECT_EQ(Side()->Adjust()->Positions(), TAdjustPanel::TPositions{});
    Keys(Slider(TAdjustPanel::asLuminosity), Qt::Key_Right);
    const TUndoList &undo = a->Document().UndoList;
    EXPECT_EQ(undo.CurrentItem()->Caption, "Adjust");
    EXPECT_EQ(undo.PreviousItem()->Caption, "Negative");
}

TEST_F(WindowPanelsTest, SlidersAreDisabledUntilAHighDynamicRangeImageIsToneMapped)
{
    if (!IsLibraryLoaded())
        GTEST_SKIP() << "OpenEXR needs the image library";
    Window->show();
    ShowAllPanels();
    // Automatic tone mapping is off so the opened image stays in its high dynamic range state.
    Window->AutoToneMap = false;
    Answers = {mrOk};
    TImageFrameChild *d = Open("oiio_grid-small_half_rgba_neg_gt1.exr");
    ASSERT_EQ(d->Document().HdrState, 1);
    EXPECT_FALSE(Slider(0)->isEnabled());
    // A click near the right end of the disabled slider must not create an undo step.
    QTest::mouseClick(Slider(0), Qt::LeftButton, {}, QPoint(Slider(0)->width() - 2, Slider(0)->height() / 2));
    EXPECT_EQ(d->Document().UndoList.Count(), 0);
}

TEST_F(WindowPanelsTest, OnlyTheActiveToolsOptionPageIsShownWithADocument)
{
    Window->show();
    EXPECT_TRUE(ShownOptionPages().empty());
    TImageFrameChild *d = NewDocument(*Window->Frames(), 20, 10, 0xFFFFFFFF, 96);
    for (int tool = tlSelection; tool <= tlClone; ++tool) {
        d->ImageBox->SetTool(tool);
        Window->Refresh();
        // The option page index for each tool is its number plus 4.
        EXPECT_EQ(ShownOptionPages(), std::vector<int>{tool + 4}) << tool;
    }
    d->ImageBox->SetTool(tlNone);
    Window->Refresh();
    EXPECT_TRUE(ShownOptionPages().empty());
    d->ImageBox->SetTool(tlScroll);
    // With no document open no page is shown, whatever tool was last chosen.
    Window->CloseAllDocuments();
    EXPECT_TRUE(ShownOptionPages().empty());
}

TEST_F(WindowPanelsTest, OptionControlsWriteTheirSettingsAtOnce)
{
    Window->show();
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    TImageFrameChild *d = NewDocument(*Window->Frames(), 20, 10, 0xFFFFFFFF, 96);
    std::vector<TToolSettingId> reported;
    // The window's own handler is captured by value and called after recording, so settings are
    // still stored while each id is logged.
    Palette()->OnSettingChanged = [&, window = Palette()->OnSettingChanged](TToolSettingId id) {
        reported.push_back(id);
        window(id);
    };
    const TToolSettings &t = Window->ToolSettings();

    d->ImageBox->SetTool(tlLine);
    Window->Refresh();
    auto *width = Palette()->findChild<QSpinBox *>("LineWidth");
    width->setFocus();
    width->selectAll();
    // Each typed digit is a change: 3, then 37, which is why tsLineWidth appears twice in the
    // expected list.
    QTest::keyClicks(width, "37");
    EXPECT_EQ(t.LineWidth, 37); // no Enter needed
    Keys(Palette()->findChild<QComboBox *>("LineStyle"), Qt::Key_Down, 2);
    EXPECT_EQ(t.LineStyle, 2);
    // Escape leaves the edit field for the image.
    width->setFocus();
    // Escape moves focus from the edit field to the image box.
    QTest::keyClick(width, Qt::Key_Escape);
    EXPECT_TRUE(d->ImageBox->hasFocus());

    d->ImageBox->SetTool(tlBrush);
    Window->Refresh();
    auto *pressure = Palette()->findChild<TTextSlider *>("BrushPressure");
    QTest::keyClick(pressure, Qt::Key_Home);
    // The stored value 0 is displayed as 3%.
    EXPECT_EQ(t.BrushPressure, 0);
    EXPECT_EQ(pressure->Caption(), "Pressure : 3%");
    // The brush on the view takes a new size at once.
    auto *size = Palette()->findChild<QSpinBox *>("BrushSize");
    size->selectAll();
    QTest::keyClicks(size, "9");
    EXPECT_EQ(t.BrushSize, 9);
    // The active tool object must be a TVirtualCursor for its size to be checked.
    auto *brush = dynamic_cast<TVirtualCursor *>(d->ImageBox->ToolObject);
    ASSERT_TRUE(brush);
    EXPECT_EQ(brush->ToolSize(), 9);
    auto *round = Palette()->findChild<TShapeButton *>("BrushRound");
    QTest::mouseClick(round, Qt::LeftButton);
    EXPECT_EQ(t.BrushRound, 0);
    EXPECT_EQ(round->ShapeKind(), 0); // square

    d->ImageBox->SetTool(tlClone);
    Window->Refresh();
    Keys(Palette()->findChild<QComboBox *>("CloneMode"), Qt::Key_Down);
    EXPECT_EQ(t.CloneMode, 2);
    d->ImageBox->SetTool(tlScroll);
    Window->Refresh();
    Keys(Palette()->findChild<QComboBox *>("ScrollSpeed"), Qt::Key_Down);
    EXPECT_EQ(t.ScrollSpeed, 1);
    d->ImageBox->SetTool(tlSelection);
    Window->Refresh();
    QTest::mouseClick(Palette()->findChild<TShapeButton *>("Shape3"), Qt::LeftButton);
    EXPECT_EQ(t.SelectionShape, 3);
    TColorManager *colors = Palette()->Colors();
    // The swap area exchanges the two colours, so white becomes the first colour and black the
    // second.
    QTest::mouseClick(colors, Qt::LeftButton, {}, colors->AreaRect(TColorManager::AreaSwap).center());
    EXPECT_EQ(t.FirstColor, 0xFFFFFFu);
    EXPECT_EQ(t.SecondColor, 0x000000u);

    // One entry per change in the order made: two digits, two combo steps, then one for each later
    // control.
    const std::vector<TToolSettingId> expected{tsLineWidth,     tsLineWidth,      tsLineStyle,  tsLineStyle,
                                               tsBrushPressure, tsBrushSize,      tsBrushRound, tsCloneMode,
                                               tsScrollSpeed,   tsSelectionShape, tsColors};
    EXPECT_EQ(reported, expected);

    // The next start shows the same values.
    const TToolSettings written = t;
    Window.reset();
    Window = std::make_unique<TFrmMain>(nullptr, QString::fromStdString(SettingsDir.Path()));
    // The rebuilt window reads back exactly the settings written when the previous one was
    // destroyed.
    EXPECT_EQ(Window->ToolSettings(), written);
    EXPECT_EQ(Palette()->findChild<QSpinBox *>("LineWidth")->value(), 37);
    EXPECT_EQ(Palette()->findChild<QComboBox *>("CloneMode")->currentIndex(), 2);
    EXPECT_EQ(Palette()->Colors()->FirstColor(), 0xFFFFFFu);
}

TEST_F(WindowPanelsTest, StatusFieldsShowDocumentZoomPositionAndMessages)
{
    Window->show();
    EXPECT_EQ(Field(TMainStatusBar::sfMessage), "Ready");
    EXPECT_EQ(Field(TMainStatusBar::sfFile), "<No file>");
    EXPECT_EQ(Field(TMainStatusBar::sfSize), "");
    EXPECT_EQ(Field(TMainStatusBar::sfZoom), "");

    TImageFrameChild *d = Open("pngsuite_basn2c08_rgb8.png");
    // Sizes report 32 bits per channel: 3 x 32 = 96 for RGB, and 4 x 32 = 128 for RGBA below.
    EXPECT_EQ(Field(TMainStatusBar::sfSize), "32 x 32 (RGB 96 bits)");
    EXPECT_EQ(Field(TMainStatusBar::sfFile), QString::fromStdString(TestData("pngsuite_basn2c08_rgb8.png")));
    d->ImageBox->ZoomCommand(zcOriginal);
    EXPECT_EQ(Field(TMainStatusBar::sfZoom), "100%");
    // Plus doubles the zoom from 100% to 200%.
    QTest::keyClick(d->ImageBox, Qt::Key_Plus);
    EXPECT_EQ(Field(TMainStatusBar::sfZoom), "200%");

    // Pixel (5, 7) at zoom 2 covers screen pixels from its mapped corner on.
    const TPoint corner = d->ImageBox->ImageToScreen({5, 7});
    // The offset of one keeps the cursor inside the 2 x 2 block of screen pixels that covers pixel
    // (5, 7).
    QTest::mouseMove(d->ImageBox, QPoint(corner.X + 1, corner.Y + 1));
    EXPECT_EQ(Field(TMainStatusBar::sfPosition), "X:Y = 5:7");
    QEvent leave(QEvent::Leave);
    // Leaving the view clears the position field.
    QApplication::sendEvent(d->ImageBox, &leave);
    EXPECT_EQ(Field(TMainStatusBar::sfPosition), "");

    Status()->ShowRectangle({10, 20, 110, 70});
    // Right and bottom are exclusive, so 110 and 70 show as 109 and 69, the size as 100 by 50, and
    // the ratio as 100 / 50 = 2.000000.
    EXPECT_EQ(Field(TMainStatusBar::sfFile), "10:20 => 109:69 (100:50:2.000000)");
    // An empty rectangle brings back the file name.
    Status()->ShowRectangle(EmptyRect);
    EXPECT_EQ(Field(TMainStatusBar::sfFile), QString::fromStdString(TestData("pngsuite_basn2c08_rgb8.png")));

    Open("pngsuite_basn6a08_rgba8.png");
    EXPECT_EQ(Field(TMainStatusBar::sfSize), "32 x 32 (RGBA 128 bits)");

    PushBusy();
    EXPECT_EQ(Field(TMainStatusBar::sfMessage), "Processing...");
    PopBusy();
    EXPECT_EQ(Field(TMainStatusBar::sfMessage), "Ready");
    Window->CloseAllDocuments();
    EXPECT_EQ(Field(TMainStatusBar::sfFile), "<No file>");
    EXPECT_EQ(Field(TMainStatusBar::sfSize), "");
}

TEST_F(WindowPanelsTest, MemoryUsedCountsTheImageAndItsHistory)
{
    Window->show();
    ShowAllPanels();
    EXPECT_EQ(Side()->MemoryLabel()->Caption(), "Memory used : 0 byte");
    Open("pngsuite_basn2c08_rgb8.png");
    // 32 x 32 pixels of 16 bytes.
    EXPECT_EQ(Side()->MemoryLabel()->Caption(), "Memory used : 16.00 Kb");
    Keys(Slider(TAdjustPanel::asLuminosity), Qt::Key_Right);
    // The step keeps a copy of the whole image.
    EXPECT_EQ(Side()->MemoryLabel()->Caption(), "Memory used : 32.00 Kb");
}

TEST_F(WindowPanelsTest, PaletteAndHistoryButtonsRunTheirRows)
{
    Window->show();
    ShowAllPanels();
    TImageFrameChild *frame = Open("pngsuite_basn2c08_rgb8.png");
    THdrImage original;
    original.Assign(&frame->Document().Image);
    // The history buttons follow the undo list.
    TRectButton *undo = Side()->HistoryButton(0), *fade = Side()->HistoryButton(1), *redo = Side()->HistoryButton(2);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    auto *eq = Palette()->findChild<TRectButton *>("Palette_Eq");
    ASSERT_TRUE(eq && eq->isVisible());
    EXPECT_EQ(eq->toolTip(), "Automatic equalization");
    QTest::mouseClick(eq, Qt::LeftButton);
    THdrImage equalized;
    equalized.Assign(&original);
    // The reference applies automatic equalization with a margin of 0.2 over the whole image.
    Apply(equalized, WholeRect, TAutoEqualizeParams{.Margin = 0.2f});
    EXPECT_TRUE(SameImage(frame->Document().Image, equalized));
    EXPECT_EQ(frame->Document().UndoList.CurrentItem()->Caption, "Automatic equalization");

    ASSERT_TRUE(undo->isEnabled());
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_TRUE(SameImage(frame->Document().Image, original));
    ASSERT_TRUE(redo->isEnabled());
    QTest::mouseClick(redo, Qt::LeftButton);
    EXPECT_TRUE(SameImage(frame->Document().Image, equalized));

    // "Fade" opens its dialog over the last step; Cancel keeps it whole.
    ASSERT_TRUE(fade->isEnabled());
    QTest::mouseClick(fade, Qt::LeftButton);
    auto *dialog = static_cast<TFrmCustomDlg *>(Actions().Dialog(cmFade));
    ASSERT_TRUE(dialog && dialog->isVisible());
    // While the dialog is open, the undo button is disabled.
    EXPECT_FALSE(undo->isEnabled()); // nothing else while a dialog is open
    QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    EXPECT_TRUE(SameImage(frame->Document().Image, equalized));
    EXPECT_TRUE(undo->isEnabled());

    // "Memory used" opens the histories.
    int lines = 0;
    // The handler counts the rows of the list in the next dialog and closes it, so the click
    // returns.
    OnNextDialog<TDialogForm>([&](TDialogForm *d) {
        lines = d->findChild<QListWidget *>()->count();
        d->close();
    });
    QTest::mouseClick(Side()->MemoryLabel(), Qt::LeftButton);
    EXPECT_EQ(lines, 2);
}

TEST_F(WindowPanelsTest, TextMenuEntriesRunTheirRows)
{
    Window->show();
    ShowAllPanels();
    TImageFrameChild *frame = Open("pngsuite_basn2c08_rgb8.png");
    THdrImage original;
    original.Assign(&frame->Document().Image);
    TTextMenuLinked *menu = Side()->TextMenu();
    // Matches the caption before any tab with "..." removed, and only rows of nonzero height, so
    // rows of closed groups are skipped.
    const auto click = [menu](const QString &text) {
        for (int i = 0; i < menu->RegionCount(); ++i)
            if (menu->Text(i).section('\t', 0, 0).remove("...") == text && menu->HeightOf(i) > 0) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->Region(i).Rect.center());
                return true;
            }
        return false;
    };
    ASSERT_TRUE(click("Filter"));
    ASSERT_TRUE(click("Negative"));
    const THdrImage &image = frame->Document().Image;
    bool negated = true;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const TPixelHdr p = image.Pixel(x, y), o = original.Pixel(x, y);
            // Each colour channel must equal exactly 1 minus the original, with alpha unchanged.
            negated &= p.Red == 1 - o.Red && p.Green == 1 - o.Green && p.Blue == 1 - o.Blue && p.Alpha == o.Alpha;
        }
    EXPECT_TRUE(negated);
    EXPECT_EQ(frame->Document().UndoList.Count(), 1);
    // Its header closes the group and shows the others again; the Edit
    // group's captions follow the rows.
    ASSERT_TRUE(click("Filter"));
    ASSERT_TRUE(click("Edit"));
    // The Undo caption names the step it would undo.
    EXPECT_TRUE(click("Undo Negative"));
    EXPECT_TRUE(SameImage(image, original));
}

TEST_F(WindowPanelsTest, FolderButtonsNeedNeighboursInTheFolder)
{
    Window->show();
    ShowAllPanels();
    // One character per folder button, 0 to 3, with 1 for enabled.
    const auto enabled = [this] {
        std::string bits;
        for (int mode = 0; mode < 4; ++mode)
            bits += Side()->FolderButton(mode)->isEnabled() ? '1' : '0';
        return bits;
    };
    EXPECT_EQ(enabled(), "0000"); // no document
    TTempDir alone, three;
    const std::string photo = TestData("pngsuite_basn2c08_rgb8.png");
    std::filesystem::copy_file(photo, alone.File("a.png"));
    // Right after opening, all four buttons are enabled because the folder has not been read yet.
    ASSERT_TRUE(OpenImage(*Window, nullptr, alone.File("a.png")));
    // The folder is read at the first use; alone in it, the file stays
    // open and every button gives up.
    EXPECT_EQ(enabled(), "1111");
    // The first use reads the folder; finding no other file, the same file stays open and all four
    // buttons are disabled.
    QTest::mouseClick(Side()->FolderButton(2), Qt::LeftButton);
    EXPECT_EQ(Active()->Document().FileName, alone.File("a.png"));
    EXPECT_EQ(enabled(), "0000");

    for (const char *name : {"a.png", "b.png", "c.png"})
        std::filesystem::copy_file(photo, three.File(name));
    ASSERT_TRUE(OpenImage(*Window, nullptr, three.File("b.png")));
    EXPECT_EQ(enabled(), "1111");
    // ">" opens the next file in the same document.
    const int documents = Documents();
    // ">" moves from b to c, after which buttons 2 and 3 are disabled, giving "1100".
    QTest::mouseClick(Side()->FolderButton(2), Qt::LeftButton);
    EXPECT_EQ(Active()->Document().FileName, three.File("c.png"));
    EXPECT_EQ(Documents(), documents);
    EXPECT_EQ(enabled(), "1100");
    // Button 0 leads from c to a, after which only buttons 2 and 3 are enabled, giving "0011".
    QTest::mouseClick(Side()->FolderButton(0), Qt::LeftButton);
    EXPECT_EQ(Active()->Document().FileName, three.File("a.png"));
    EXPECT_EQ(enabled(), "0011");
}

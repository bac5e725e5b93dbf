/*
 * Exercises the dialog-controls library through GoogleTest and QTest. Free colour and formatting
 * helpers are checked by value. Widgets are driven by synthetic mouse and key events, then
 * inspected through their positions, colours, geometry and OnChange, OnClick or OnToggle
 * callbacks. Several tests touch process-wide state shared by the controls: the colour dialog
 * hook, the single open pop-up from TDlgPopup::OpenPopup, OpenDialogCount, HighlightedControl and
 * TColorManager::Instance. Tests that install a hook reset it to nullptr before ending, and pop-up
 * tests close their pop-up and process events so the next test starts with none open.
 */
#include "dialogs/BevelEx.h"
#include "dialogs/ColorMng.h"
#include "dialogs/DlgCtrls.h"
#include "dialogs/DlgManager.h"
#include "dialogs/DlgPop.h"
#include "dialogs/MenuTxt.h"
#include "dialogs/MenuTxtLink.h"
#include "dialogs/MultiOnOff.h"
#include "dialogs/PnlBar.h"
#include "dialogs/PosCtrl.h"
#include "dialogs/RawGraph.h"
#include "dialogs/SplButton.h"
#include "dialogs/SplText.h"
#include "dialogs/TxtBar.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

// TColor keeps red in the low byte, as the last two checks show: 0x0080FF is QColor(255, 128, 0).
// The darken and lighten values match a shift of 0x21 per channel with clamping. 0x10FF40 drops to
// 0x00DE1F, with 0x10 flooring at zero, 0xFF becoming 0xDE and 0x40 becoming 0x1F. 0x10F0E0 rises
// to 0x31FFFF, with both upper channels saturating.
TEST(ControlColours, Arithmetic)
{
    EXPECT_EQ(Mix(0x000000, 0xFFFFFF, 0.5), 0x808080u); // 127.5 rounds to even
    // A factor outside 0..1 is clamped, so -1 returns the first colour unchanged and 2 returns the
    // second.
    EXPECT_EQ(Mix(0x102030, 0xFFFFFF, -1), 0x102030u);
    EXPECT_EQ(Mix(0x102030, 0xABCDEF, 2), 0xABCDEFu);
    EXPECT_EQ(DarkenColor(0x10FF40), 0x00DE1Fu);
    EXPECT_EQ(LightenColor(0x10F0E0), 0x31FFFFu);
    EXPECT_DOUBLE_EQ(ColorLevel(0xFFFFFF, 0), 1.0);
    EXPECT_DOUBLE_EQ(ColorLevel(0x0000FF, 1), 0.3);
    EXPECT_DOUBLE_EQ(ColorLevel(0x00FF00, 2), 1.0);
    EXPECT_DOUBLE_EQ(ColorLevel(0x00FF00, 3), 0.0);
    // In this byte order hue 0 is red, one third is green and two thirds is blue. Hue repeats with
    // period one, so 1.5 gives the same colour as 0.5.
    EXPECT_EQ(HueColor(0), 0x0000FFu);
    EXPECT_EQ(HueColor(1.0 / 3), 0x00FF00u);
    EXPECT_EQ(HueColor(2.0 / 3), 0xFF0000u);
    EXPECT_EQ(HueColor(0.5), 0xFFFF00u); // cyan
    EXPECT_EQ(HueColor(1.5), HueColor(0.5));
    EXPECT_EQ(ToQColor(0x0080FF), QColor(255, 128, 0));
    EXPECT_EQ(FromQColor(QColor(255, 128, 0)), 0x0080FFu);
}

TEST(ControlColours, FormatValueFillsOneConversion)
{
    struct {
        const char *fmt;
        double value;
        const char *text;
    } cases[] = {{"Luminosity : %d%%", 50, "Luminosity : 50%"},
                 {"Level : %.2f", 1.5, "Level : 1.50"},
                 {"Hue : %d\u00B0", -30, "Hue : -30\u00B0"},
                 {"Radius : %d", 2.6, "Radius : 3"},
                 {"Name %s", 5, "Name %s"},
                 {"%d and %d", 4, "4 and %d"},
                 {"%5.1f|", 2.5, "  2.5|"},
                 {"%.99999999f", 1, "%.99999999f"},
                 {"plain", 3, "plain"},
                 {"end %", 3, "end %"}};
    // Only the first numeric conversion is filled: %d rounds the value, so 2.6 becomes 3, and %%
    // yields one percent sign. A %s, a second conversion, an oversized precision or a trailing
    // lone percent are left exactly as written.
    for (const auto &c : cases)
        EXPECT_EQ(FormatValue(QString::fromUtf8(c.fmt), c.value), QString::fromUtf8(c.text)) << c.fmt;
}

TEST(PositionControl, ChoosesTheCellUnderThePress)
{
    // A 60-pixel square splits into three 20-pixel columns and rows, numbered row by row. The
    // start value 4 is therefore the centre, (35, 5) is column 1 of row 0, and (5, 55) is column 0
    // of row 2, giving 2 * 3 + 0 = 6.
    TPositionControl pc;
    pc.resize(60, 60);
    EXPECT_EQ(pc.Position(), 4);
    QTest::mouseClick(&pc, Qt::LeftButton, Qt::NoModifier, QPoint(35, 5));
    EXPECT_EQ(pc.Position(), 1);
    QTest::mouseClick(&pc, Qt::LeftButton, Qt::NoModifier, QPoint(5, 55));
    EXPECT_EQ(pc.Position(), 6);
    pc.resize(80, 60);
    QTest::mouseClick(&pc, Qt::LeftButton, Qt::NoModifier, QPoint(70, 10)); // outside the square
    EXPECT_EQ(pc.Position(), 6);
    // A side that is not a multiple of three: the last pixels belong to the
    // last cell rather than to a fourth column.
    pc.resize(61, 61);
    EXPECT_EQ(pc.CellAt(QPoint(60, 60)), 8);
    EXPECT_EQ(pc.CellAt(QPoint(60, 0)), 2);
    // Cells are placed by the nine-way alignment.
    EXPECT_EQ(pc.CellRect(0), QRect(0, 0, 19, 19));
    // With 19-pixel cells in a 61-pixel side, the last column starts at 61 - 19 = 42, so cell 8
    // ends flush with the bottom-right corner.
    EXPECT_EQ(pc.CellRect(8), QRect(42, 42, 19, 19));
    // An index past 8 is rejected and the previous position 6 stays.
    pc.SetPosition(9);
    EXPECT_EQ(pc.Position(), 6);
}

TEST(SimpleText, AutoSizeKeepsItsAnchorEdge)
{
    QWidget parent;
    TSimpleText right(QStringLiteral("Short"), &parent);
    right.SetAlignment(TSimpleText::AlignRight);
    right.move(100, 10);
    // The right edge is recorded before the caption grows. With right alignment and auto-size, the
    // widget must widen to the left, keeping that edge and matching TextSize exactly.
    const int rightEdge = right.geometry().right();
    right.SetCaption(QStringLiteral("A much longer caption"));
    EXPECT_EQ(right.geometry().right(), rightEdge);
    EXPECT_EQ(right.size(), right.TextSize());

    TSimpleText centred(QStringLiteral("Mid"), &parent);
    centred.SetAlignment(TSimpleText::AlignCenter);
    centred.SetPadding(3);
    // Padding is added on every side, so 3 pixels give TextSize plus 6 in each dimension.
    EXPECT_EQ(centred.size(), centred.TextSize() + QSize(6, 6));
    const int centre = centred.geometry().center().x();
    centred.SetCaption(QStringLiteral("Middle text"));
    // The centre may move by one pixel because a width change of odd size cannot be split evenly
    // on both sides.
    EXPECT_NEAR(centred.geometry().center().x(), centre, 1);

    centred.resize(300, 40);
    // An explicit resize turns auto-size off, after which a new caption leaves the 300 by 40 size
    // untouched.
    EXPECT_FALSE(centred.AutoSize());
    centred.SetCaption(QStringLiteral("x"));
    EXPECT_EQ(centred.size(), QSize(300, 40));
}

TEST(SimpleText, AutoContrastFollowsTheParent)
{
    QWidget parent;
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, QColor(250, 250, 250));
    parent.setPalette(pal);
    TSimpleText text(QStringLiteral("x"), &parent);
    // The text colour is taken 90 percent of the way from the parent's window colour toward black
    // on a light background, and toward white on a dark one.
    EXPECT_EQ(text.TextColor(), Mix(0xFAFAFA, 0x000000, 0.9));
    pal.setColor(QPalette::Window, QColor(20, 20, 20));
    // Only the parent's palette changes here, so the text must pick up the new background without
    // being recreated.
    parent.setPalette(pal);
    EXPECT_EQ(text.TextColor(), Mix(0x141414, 0xFFFFFF, 0.9));
}

TEST(BevelEx, StylesDrawTheirRows)
{
    QWidget parent;
    TBevelEx bevel(&parent);
    // A default bevel is 50 by 3 in separator style, which draws a darkened first row and a
    // lightened second row from its colour.
    EXPECT_EQ(bevel.size(), QSize(50, 3));
    EXPECT_EQ(bevel.Style(), beSeparator);
    bevel.SetColor(0x808080);
    QImage img = bevel.grab().toImage();
    EXPECT_EQ(FromQColor(img.pixelColor(10, 0)), DarkenColor(0x808080));
    EXPECT_EQ(FromQColor(img.pixelColor(10, 1)), LightenColor(0x808080));
    // The gradient runs from the set colour at x = 0 to the parent's control colour at the right
    // end. The double gradient has the control colour at both ends.
    bevel.SetStyle(beGradient);
    bevel.SetColor(0x0000FF);
    img = bevel.grab().toImage();
    EXPECT_EQ(FromQColor(img.pixelColor(0, 1)), 0x0000FFu);
    EXPECT_EQ(FromQColor(img.pixelColor(49, 1)), ControlColor(&parent));
    bevel.SetStyle(beDblGradient);
    img = bevel.grab().toImage();
    EXPECT_EQ(FromQColor(img.pixelColor(0, 1)), ControlColor(&parent));
    EXPECT_EQ(FromQColor(img.pixelColor(49, 1)), ControlColor(&parent));
}

TEST(ColorManager, AreasActOnTheColours)
{
    TColorManager cm;
    cm.resize(150, 25);
    int changes = 0;
    cm.OnChange = [&](TColorManager *) { ++changes; };
    // Constructing a manager makes it the one returned by Instance.
    EXPECT_EQ(TColorManager::Instance(), &cm);
    cm.SetColors(0x112233, 0x445566);
    // The counter is cleared after SetColors so only the clicks below are counted.
    changes = 0;
    // Between the reset and swap boxes: nothing.
    const QRect reset = cm.AreaRect(TColorManager::AreaReset), swap = cm.AreaRect(TColorManager::AreaSwap);
    // The row just under the reset box must be a gap before the swap box, or the first click would
    // land inside an area.
    ASSERT_LT(reset.bottom() + 1, swap.top());
    QTest::mouseClick(&cm, Qt::LeftButton, Qt::NoModifier, QPoint(reset.center().x(), reset.bottom() + 1));
    EXPECT_EQ(changes, 0);
    QTest::mouseClick(&cm, Qt::LeftButton, Qt::NoModifier, swap.center());
    EXPECT_EQ(cm.FirstColor(), 0x445566u);
    EXPECT_EQ(cm.SecondColor(), 0x112233u);
    // A middle click on reset does nothing. A right click sets black as the first colour and white
    // as the second, while the earlier left click on swap exchanged the two colours.
    QTest::mouseClick(&cm, Qt::MiddleButton, Qt::NoModifier, reset.center());
    EXPECT_EQ(cm.FirstColor(), 0x445566u);
    QTest::mouseClick(&cm, Qt::RightButton, Qt::NoModifier, reset.center());
    EXPECT_EQ(cm.FirstColor(), 0x000000u);
    EXPECT_EQ(cm.SecondColor(), 0xFFFFFFu);
    const QRect spectrum = cm.AreaRect(TColorManager::AreaSpectrum);
    // The spectrum turns the horizontal offset from its left edge into a hue. A left click at the
    // left edge puts hue 0, red, into the first colour. A right click at the integer third of the
    // width sets the second colour to the hue of that offset divided by the width.
    QTest::mouseClick(&cm, Qt::LeftButton, Qt::NoModifier, QPoint(spectrum.left(), 5));
    EXPECT_EQ(cm.FirstColor(), 0x0000FFu);
    QTest::mouseClick(&cm, Qt::RightButton, Qt::NoModifier, QPoint(spectrum.left() + spectrum.width() / 3, 5));
    EXPECT_EQ(cm.SecondColor(), HueColor(double(spectrum.width() / 3) / spectrum.width()));

    // The hook stands in for the colour dialog: it writes the chosen colour and returns true to
    // accept. A left click on the second colour box opens it and stores the result.
    SetColorDialogHook([](QWidget *, TColor &c) {
        c = 0x00AA00;
        return true;
    });
    QTest::mouseClick(&cm, Qt::LeftButton, Qt::NoModifier, cm.AreaRect(TColorManager::AreaSecond).center());
    EXPECT_EQ(cm.SecondColor(), 0x00AA00u);
    // Cleared so the hook does not carry over into later tests.
    SetColorDialogHook(nullptr);
}

TEST(ColorCells, GraphicColorsSelectAndReport)
{
    TGraphicColors gc;
    EXPECT_EQ(gc.height(), ScaleDpi(25));
    EXPECT_EQ(gc.width(), 12 * ScaleDpi(25));
    EXPECT_EQ(gc.Selected(), 0);
    EXPECT_EQ(gc.CellColor(2), 0xFF0000u);
    EXPECT_EQ(gc.CellColor(6), ColorNone);
    int changes = 0;
    gc.OnChange = [&](TGraphicColors *) { ++changes; };
    const int h = gc.height();
    // With cells two heights wide, x = 6h + 5 lies five pixels into cell 3.
    QTest::mouseClick(&gc, Qt::LeftButton, Qt::NoModifier, QPoint(3 * 2 * h + 5, 5));
    EXPECT_EQ(gc.Selected(), 3);
    EXPECT_EQ(changes, 1);
    // Clicking the already selected cell does not fire OnChange again.
    QTest::mouseClick(&gc, Qt::LeftButton, Qt::NoModifier, QPoint(3 * 2 * h + 5, 5));
    EXPECT_EQ(changes, 1);
}

TEST(ColorCells, DropDownTakesColoursFromTheDialogAndThePopup)
{
    QWidget window;
    window.resize(300, 200);
    TColorDropDown dd(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(dd.ArrowWidth() % 2, 0);
    int changes = 0;
    dd.OnChange = [&](TColorDropDown *) { ++changes; };
    SetColorDialogHook([](QWidget *, TColor &c) {
        c = 0x123456;
        return true;
    });
    // A press at (5, 5) hits the colour part of the drop-down, which opens the colour dialog
    // through the hook.
    QTest::mouseClick(&dd, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(dd.Color(), 0x123456u);
    EXPECT_EQ(changes, 1);
    // The hook returns the same 0x123456 again, so the colour is unchanged and OnChange stays at
    // one.
    QTest::mouseClick(&dd, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(changes, 1); // same colour: no change
    // A hook returning false acts as a cancelled dialog and leaves the colour as set.
    SetColorDialogHook([](QWidget *, TColor &) { return false; });
    dd.SetColor(0xFFFFFF);
    QTest::mouseClick(&dd, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(dd.Color(), 0xFFFFFFu);
    SetColorDialogHook(nullptr);

    // The arrow opens the colour pop-up; a cell click takes its colour.
    QTest::mouseClick(&dd, Qt::LeftButton, Qt::NoModifier, QPoint(dd.width() - 3, 5));
    // The pop-up opened by the arrow becomes the single open pop-up and counts as one open dialog.
    TDlgPopup *popup = TDlgPopup::OpenPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(OpenDialogCount(), 1);
    auto *colours = static_cast<TColorPopup *>(popup);
    TColorRegions *cells = colours->Cells();
    // Region index 0 is skipped, then the cells run eight per row, so this index is the first cell
    // of the third row.
    const int redCell = 1 + 2 * 8 + 0; // row 3, column 1
    QTest::mouseClick(cells, Qt::LeftButton, Qt::NoModifier, cells->Region(redCell).Rect.center());
    EXPECT_EQ(dd.Color(), 0x0000FFu);
    // The pop-up finishes closing only after pending events are processed. After that, neither the
    // pop-up nor the open-dialog count remains.
    QApplication::processEvents();
    EXPECT_EQ(TDlgPopup::OpenPopup(), nullptr);
    EXPECT_EQ(OpenDialogCount(), 0);
}

TEST(ColorCells, PopupStaysOnScreenAndIsAlone)
{
    const QRect wa(0, 0, 1920, 1040);
    // The pop-up is pulled back inside the work area: 1920 - 176 = 1744 and 1040 - 156 = 884. A
    // position that already fits comes back unchanged.
    EXPECT_EQ(TDlgPopup::FitOnScreen(QPoint(1900, 1030), QSize(176, 156), wa), QPoint(1744, 884));
    EXPECT_EQ(TDlgPopup::FitOnScreen(QPoint(10, 20), QSize(176, 156), wa), QPoint(10, 20));

    QWidget owner;
    auto *first = new TColorPopup(&owner);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Opening three pixels from the bottom-right of the primary screen checks the same clamping
    // against its available geometry.
    ASSERT_TRUE(first->Popup(screen.bottomRight() - QPoint(3, 3)));
    EXPECT_TRUE(screen.contains(first->geometry()));
    auto *second = new TColorPopup(&owner);
    // While another pop-up is open, a second Popup call returns false. The pop-up that never
    // opened is deleted by hand.
    EXPECT_FALSE(second->Popup(QPoint(0, 0)));
    delete second;
    // Escape closes the open pop-up.
    QTest::keyClick(first, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(TDlgPopup::OpenPopup(), nullptr);
    EXPECT_EQ(OpenDialogCount(), 0);
}

TEST(Buttons, SimpleButtonClicksOnReleaseOverIt)
{
    QWidget window;
    TSimpleButton b(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(b.size(), QSize(75, 25));
    int clicks = 0;
    b.OnClick = [&](TSimpleButton *) { ++clicks; };
    // A press and release over the button give one click.
    QTest::mouseClick(&b, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(clicks, 1);
    QTest::mousePress(&b, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // While pressed with the pointer inside, the state colour is halfway between the highlight and
    // font colours. Dragging out leaves the plain highlight, and releasing outside gives no click.
    EXPECT_EQ(b.StateColor(), Mix(b.HighlightColor(), FontColor(&b), 0.5));
    QTest::mouseMove(&b, QPoint(200, 10));
    EXPECT_EQ(b.StateColor(), b.HighlightColor()); // pressed, pointer elsewhere
    QTest::mouseRelease(&b, Qt::LeftButton, Qt::NoModifier, QPoint(200, 10));
    EXPECT_EQ(clicks, 1);
    // With ClickOnPress the click fires on the press, and the following release adds none.
    b.ClickOnPress = true;
    QTest::mousePress(&b, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(clicks, 2);
    QTest::mouseRelease(&b, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(clicks, 2);
    // A disabled button ignores presses.
    b.setEnabled(false);
    QTest::mousePress(&b, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(clicks, 2);
}

TEST(Buttons, OneHighlightedControlAtATime)
{
    QWidget window;
    TSimpleButton a(&window), b(&window);
    // Making a second control hot clears the first, so HighlightedControl follows the latest one.
    a.SetHot(true);
    EXPECT_EQ(HighlightedControl(), &a);
    b.SetHot(true);
    EXPECT_FALSE(a.Hot());
    EXPECT_EQ(HighlightedControl(), &b);
}

TEST(Buttons, ShapeButtonPolygon)
{
    // Kind 5 gives six points in a 100-pixel square, starting at (60, 10) and ending at (90, 50).
    // Kind 4 gives three points.
    const QPolygonF p = TShapeButton::ShapePoints(5, QRectF(0, 0, 100, 100));
    ASSERT_EQ(p.size(), 6);
    EXPECT_EQ(p[0], QPointF(60, 10));
    EXPECT_EQ(p[5], QPointF(90, 50));
    EXPECT_EQ(TShapeButton::ShapePoints(4, QRectF(0, 0, 10, 10)).size(), 3);
    TShapeButton b;
    // A kind of 9 comes back as 5.
    b.SetShape(9, 0xFF0000, 0);
    EXPECT_EQ(b.ShapeKind(), 5);
}

TEST(MultiUpDown, CellsToggle)
{
    TMultiUpDown m;
    m.SetCellCount(5);
    // Counts of 0 and 101 are rejected, so the count stays 5.
    m.SetCellCount(0);
    m.SetCellCount(101);
    EXPECT_EQ(m.CellCount(), 5);
    // Bit i of the mask is cell i, so 0b10101 turns on cells 0, 2 and 4.
    m.SetCells(0b10101);
    EXPECT_TRUE(m.CellOn(0));
    EXPECT_FALSE(m.CellOn(1));
    EXPECT_TRUE(m.CellOn(4));
    std::vector<int> order;
    m.OnToggle = [&](TMultiUpDown *, int i) { order.push_back(i); };
    m.Region(1).OnClick = [&](TVirtualRegions *, int) { order.push_back(100); };
    const QRect r = m.Region(1).Rect;
    // Cells are 25 pixels square on a 27-pixel pitch, so cell 1 starts at x = 27.
    EXPECT_EQ(r, QRect(27, 0, 25, 25));
    QTest::mouseClick(&m, Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_TRUE(m.CellOn(1));
    // The control's OnToggle runs before the region's own OnClick, giving the order 1 then 100.
    EXPECT_EQ(order, (std::vector<int>{1, 100}));
}

TEST(TextMenu, GroupsOpenCloseAndFollowLinks)
{
    TTextMenu menu;
    menu.resize(150, 400);
    // AddGroup returns the group number, counted from 0 in order of creation, and AddItem returns
    // a region index. Items join the most recent group, and "-" adds a separator.
    const int file = menu.AddGroup("File", 1);
    const int open = menu.AddItem("Open", 11);
    const int more = menu.AddItem("More", 12);
    menu.AddItem("-", 0);
    const int edit = menu.AddGroup("Edit", 2);
    menu.AddItem("Undo", 21);
    const int extra = menu.AddGroup("Extra", 3);
    const int deep = menu.AddItem("Deep", 31);
    // Clicking More now opens Extra instead of reporting a click, which is why no "click 12"
    // appears in the log.
    menu.LinkEntry(more, extra);
    std::vector<std::string> log;
    menu.OnOpen = [&](TTextMenu *, int g) { log.push_back("open " + std::to_string(g)); };
    menu.OnClose = [&](TTextMenu *, int g) { log.push_back("close " + std::to_string(g)); };
    menu.OnItemClick = [&](TTextMenu *, int, int id) { log.push_back("click " + std::to_string(id)); };

    // Only headers at first.
    EXPECT_EQ(menu.Region(menu.GroupHeader(file)).Rect.height(), menu.EntryHeight());
    EXPECT_EQ(menu.Region(open).Rect.height(), 0);
    menu.ClickRegion(menu.GroupHeader(file));
    EXPECT_EQ(menu.OpenGroup(), file);
    // An open group's header grows to one and a half entry heights, and its items get full height.
    // The headers of the other groups collapse to zero.
    EXPECT_EQ(menu.Region(menu.GroupHeader(file)).Rect.height(), menu.EntryHeight() * 3 / 2);
    EXPECT_EQ(menu.Region(open).Rect.height(), menu.EntryHeight());
    EXPECT_EQ(menu.Region(menu.GroupHeader(edit)).Rect.height(), 0);
    menu.ClickRegion(open);
    menu.ClickRegion(more); // linked: opens "Extra"
    EXPECT_EQ(menu.OpenGroup(), extra);
    menu.ClickRegion(deep);
    menu.ClickRegion(menu.GroupHeader(extra)); // header links back to "File"
    EXPECT_EQ(menu.OpenGroup(), file);
    menu.ClickRegion(menu.GroupHeader(file)); // no link: close
    EXPECT_EQ(menu.OpenGroup(), -1);
    // OnOpen and OnClose report the group number (File is 0, Extra is 2), not the id given to
    // AddGroup, while OnItemClick reports the item id. Following a link closes the current group
    // before opening its target.
    EXPECT_EQ(log, (std::vector<std::string>{"open 0", "click 11", "close 0", "open 2", "click 31", "close 2", "open 0",
                                             "close 0"}));
}

TEST(LineStyleBox, PatternsAndItems)
{
    TCBLineStyle box;
    ASSERT_EQ(box.count(), 5);
    EXPECT_EQ(box.itemText(3), "psDashDot");
    // DashPattern returns an 8-bit mask: 255 draws every pixel, 85 draws every other pixel, and an
    // index past the styles gives 0.
    EXPECT_EQ(TCBLineStyle::DashPattern(0), 255);
    EXPECT_EQ(TCBLineStyle::DashPattern(2), 85);
    EXPECT_EQ(TCBLineStyle::DashPattern(7), 0);
    QImage img(40, 10, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        box.DrawSample(p, img.rect(), 2); // dots: every other pixel
    }
    // The sample starts ScaleDpi(3) pixels in, so the first dotted pixel is black and its
    // neighbours on both sides stay white.
    const int y = 5, left = ScaleDpi(3);
    EXPECT_EQ(img.pixelColor(left, y), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(left + 1, y), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(left - 1, y), QColor(Qt::white));
    // With FirstIsBar, style 0 is drawn as a bar that also covers the rows above and below the
    // centre line.
    box.SetFirstIsBar(true);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        box.DrawSample(p, img.rect(), 0);
    }
    EXPECT_EQ(img.pixelColor(left + 1, y - 1), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(left + 1, y + 1), QColor(Qt::black));

    TCBBlendMode blend;
    ASSERT_EQ(blend.count(), 24);
    EXPECT_EQ(blend.itemText(16), "Substract");
    EXPECT_EQ(blend.currentIndex(), 0);
    TDlgComboBox combo;
    // An index of -1 leaves the combo with no selection.
    combo.SetItems({"a", "b"}, -1);
    EXPECT_EQ(combo.currentIndex(), -1);
    combo.SetItems({"a", "b"}, 1);
    EXPECT_EQ(combo.currentIndex(), 1);
}

TEST(PanelBar, StacksVisiblePanels)
{
    TPanelBar bar;
    // Panels are stacked top to bottom in creation order.
    auto *a = new TPanelItem(&bar);
    auto *b = new TPanelItem(&bar);
    auto *c = new TPanelItem(&bar);
    a->SetPanelSize(50);
    b->SetPanelSize(30);
    c->SetPanelSize(20);
    c->SetSeparated(true);
    // A size of 0 is not applied, so b keeps 30. The sum is 50 + 30 + 20 = 100, plus one gap
    // before the separated panel c, which starts at 80 + Gap.
    b->SetPanelSize(0);
    bar.show();
    EXPECT_EQ(bar.Realign(), 100 + bar.Gap());
    EXPECT_EQ(c->y(), 80 + bar.Gap());
    // Hiding b re-stacks at once: c moves up to 50 + Gap and the bar shrinks to 70 + Gap.
    b->hide();
    EXPECT_EQ(c->y(), 50 + bar.Gap());
    EXPECT_EQ(bar.height(), 70 + bar.Gap());
    // A smaller content extent does not shrink the bar below its panels.
    bar.SetContentExtent(5);
    EXPECT_EQ(bar.height(), 70 + bar.Gap());
    // Deleting a panel removes it from the count.
    delete b;
    EXPECT_EQ(bar.PanelCount(), 2);
}

TEST(RawGraphic, FitsImagesWithoutEnlarging)
{
    // The bitmap is 98 pixels square with a 2-pixel margin, leaving 94. A 10-pixel image is not
    // enlarged and is centred at (94 - 10) / 2 = 42. A 400 by 200 image shrinks to 94 by 47 and
    // centres vertically at (94 - 47) / 2 = 23.
    EXPECT_EQ(TRawGraphic::FitImageRect(10, 10, QSize(98, 98)), QRect(2 + 42, 2 + 42, 10, 10));
    EXPECT_EQ(TRawGraphic::FitImageRect(400, 200, QSize(98, 98)), QRect(2, 2 + 23, 94, 47));
    // A zero dimension gives an empty rectangle.
    EXPECT_TRUE(TRawGraphic::FitImageRect(0, 10, QSize(98, 98)).isEmpty());
    TRawGraphic g;
    EXPECT_EQ(g.Bitmap().size(), QSize(98, 98));
    THdrImage img(4, 2);
    // TPixelHdr lists Blue, Green, Red, Alpha, so {0, 0, 1, 1} is opaque red. The 4 by 2 image
    // scales to 94 by 47, which covers the checked pixel.
    img.FillRect(img.BoundsRect(), {0, 0, 1, 1});
    g.DrawHdrImage(img);
    EXPECT_EQ(g.Bitmap().pixelColor(2 + 45, 2 + 46), QColor(255, 0, 0));
}

TEST(TextBar, FieldsFollowEachOther)
{
    TTextBar bar;
    EXPECT_EQ(bar.height(), ScaleDpi(25));
    bar.AddField(100, rtSeparator, "Ready");
    bar.AddField(50);
    // By default a field starts one pixel down and is one pixel shorter than the bar. Fields run
    // left to right, so field 1 starts where field 0 ends.
    EXPECT_EQ(bar.Field(0).Rect, QRect(0, 1, 100, bar.height() - 1));
    EXPECT_EQ(bar.Field(1).Rect.left(), 100);
    // Left and bottom borders shift the field one pixel right and up to y = 0.
    bar.SetBorders(TTextBar::BorderLeft | TTextBar::BorderBottom);
    EXPECT_EQ(bar.Field(0).Rect, QRect(1, 0, 100, bar.height() - 1));
    bar.SetFieldWidth(0, 40);
    // Field 1 now follows at 1 + 40 = 41.
    EXPECT_EQ(bar.Field(1).Rect.left(), 41);
    // An index past the last field is ignored.
    bar.SetFieldText(5, "ignored");
    bar.SetFieldText(1, "RGB 96 bits");
    EXPECT_EQ(bar.Field(1).Text, "RGB 96 bits");
}

TEST(TextMenuLinked, MirrorsAndMainMenu)
{
    TTextMenuLinked menu;
    menu.AddGroup("File", 1);
    const int open = menu.AddItem("Open", 11);
    menu.AddItem("-", 0);
    const int recent = menu.AddItem("Recent", 12);
    const int recentGroup = menu.AddGroup("Recent files", 2);
    const int first = menu.AddItem("a.png", 21);
    menu.LinkEntry(recent, recentGroup);

    TSimpleButton button;
    // AddMirror ties a button to an entry, so the entry's checked and enabled states carry over to
    // the button as Down and enabled.
    ASSERT_TRUE(menu.AddMirror(open, &button));
    menu.SetEntryChecked(open, true);
    EXPECT_TRUE(button.Down());
    menu.SetEntryEnabled(open, false);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_TRUE(menu.RegionHas(open, rsDisabled));

    QMenuBar bar;
    // A group reached only through a link becomes a submenu of the linking item rather than a
    // top-level menu.
    menu.BuildMainMenu(&bar);
    const auto tops = bar.actions();
    ASSERT_EQ(tops.size(), 1); // "Recent files" is reached through its link
    EXPECT_EQ(tops[0]->text(), "File");
    const auto items = tops[0]->menu()->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_FALSE(items[0]->isEnabled());
    EXPECT_TRUE(items[1]->isSeparator());
    ASSERT_NE(items[2]->menu(), nullptr);
    QAction *file = items[2]->menu()->actions().value(0);
    ASSERT_NE(file, nullptr);
    menu.SetEntryCaption(first, "b.png");
    // Renaming an entry updates the action already built for it. Triggering that action reports
    // the entry's id through OnItemClick.
    EXPECT_EQ(file->text(), "b.png");
    int clicked = -1;
    menu.OnItemClick = [&](TTextMenu *, int, int id) { clicked = id; };
    file->trigger();
    EXPECT_EQ(clicked, 21);
}

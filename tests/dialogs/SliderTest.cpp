/*
 * Tests of the slider widgets. The fixture builds a shown 150 by 18 TSlider and counts its
 * OnChanging and OnChange calls, so each test can check values and callback counts together. The
 * tests drive it by program calls, mouse, wheel and key events, and grabbed images, and cover
 * range and size limits, value-to-pixel mapping, cursor order and hit testing, painting, and
 * default colours. The last test covers the text slider's value modes and the list box that stacks
 * such sliders.
 */
#include "dialogs/SliderEx.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Counters that the fixture's callbacks raise; a test sets `Events = {}` to count only what
// follows.
struct TEvents {
    int Changing = 0;
    int Change = 0;
};

class SliderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Slider = std::make_unique<TSlider>();
        Slider->resize(150, 18);
        Slider->OnChanging = [this](TSlider *) { ++Events.Changing; };
        Slider->OnChange = [this](TSlider *) { ++Events.Change; };
        Slider->show();
        // Waits until the slider is on screen, so the mouse, key and wheel events and the grabs in
        // the tests reach a visible widget.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Slider.get()));
    }
    // Two pixels below a cursor's anchor, inside its hit rect (for a cursor size of 9 that rect
    // begins at the anchor's y and is 9 high).
    QPoint AnchorOf(int index) const { return Slider->CursorAnchor(index) + QPoint(0, 2); }
    // The x of a value, at y = 18 - 3 = 15, in the cursor band below the track (the track spans
    // rows 0 to 8).
    QPoint PointOf(int value) const { return QPoint(Slider->PixelOf(value), Slider->height() - 3); }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(Slider.get(), Qt::Key(key), mods);
    }
    void Wheel(int delta, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const QPointF pos(Slider->width() / 2.0, 5);
        // Angle delta (0, delta) with no pixel delta, so 120 is one wheel notch; the event is
        // aimed at the middle of the track.
        QWheelEvent e(pos, Slider->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase,
                      false);
        QApplication::sendEvent(Slider.get(), &e);
    }

    std::unique_ptr<TSlider> Slider;
    TEvents Events;
};

} // namespace

TEST(SliderRange, PageStepFollowsTheRange)
{
    TSlider s;
    struct {
        int min, max, page;
    } cases[] = {{-100, 100, 10}, {0, 255, 10}, {1, 30, 3}, {0, 10, 2}, {-180, 180, 10}, {0, 45, 4}};
    for (const auto &c : cases) {
        s.SetRange(c.min, c.max);
        EXPECT_EQ(s.PageStep(), c.page) << c.min << ".." << c.max;
    }
    s.SetRange(0, 100);
    // A minimum not below the maximum and a maximum below the minimum are both refused, so the
    // range stays 0..100.
    s.SetMin(100);
    s.SetMax(-5);
    EXPECT_EQ(s.Min(), 0);
    EXPECT_EQ(s.Max(), 100);
    // A page step of 0 is raised to 1.
    s.SetPageStep(0);
    EXPECT_EQ(s.PageStep(), 1);
    // Cursors stay where they are when the range changes.
    s.AddCursor(80);
    s.SetMax(50);
    EXPECT_EQ(s.Position(0), 80);
}

// Cursor size is held to 4..30 and track thickness to at least 1. With the track shown, the height
// is thickness plus cursor size (7 + 9 = 16); without it, only the cursor size (9). The hue offset
// is capped at 360, and choosing the hue style resets it to 0.
TEST(SliderRange, SizesAreLimitedAndKeepTheThickness)
{
    TSlider s;
    EXPECT_EQ(s.height(), 18);
    s.SetCursorSize(2);
    EXPECT_EQ(s.CursorSize(), 4);
    s.SetCursorSize(99);
    EXPECT_EQ(s.CursorSize(), 30);
    s.SetCursorSize(9);
    s.SetTrackThickness(0);
    EXPECT_EQ(s.TrackThickness(), 1);
    s.SetTrackThickness(7);
    EXPECT_EQ(s.height(), 16);
    s.SetShowTrack(false);
    EXPECT_EQ(s.height(), 9);
    s.SetShowTrack(true);
    s.SetVertical(true);
    EXPECT_EQ(s.width(), 16);
    EXPECT_EQ(s.height(), 150);
    s.SetHueOffset(500);
    EXPECT_EQ(s.HueOffset(), 360);
    s.SetTrackStyle(TSlider::TrackHue);
    EXPECT_EQ(s.HueOffset(), 0);
}

TEST_F(SliderTest, GeometryMapsValuesAndPixels)
{
    Slider->SetRange(-100, 100);
    // e = 8, L = 150 - 16 - 1 = 133.
    EXPECT_EQ(Slider->PixelOf(-100), 8);
    EXPECT_EQ(Slider->PixelOf(100), 141);
    EXPECT_EQ(Slider->PixelOf(0), 8 + 66); // 66.5 rounds to even
    EXPECT_EQ(Slider->ValueAt(8), -100);
    EXPECT_EQ(Slider->ValueAt(141), 100);
    for (int v = -100; v <= 100; ++v)
        EXPECT_NEAR(Slider->ValueAt(Slider->PixelOf(v)), v, 1);
    // The track is L + 1 = 134 wide from x = 8 and as high as the cursor size.
    EXPECT_EQ(Slider->TrackRect(), QRect(8, 0, 134, 9));
    Slider->AddCursor(0);
    EXPECT_EQ(Slider->CursorAnchor(0), QPoint(74, 9));
    // The hit rect is centred on the anchor and is twice the cursor size wide: 74 - 9 to 74 + 9.
    EXPECT_EQ(Slider->CursorHitRect(0), QRect(74 - 9, 9, 18, 9));
    // With cursors above, the track moves down one pixel below them (9 + 1 = 10), and the height
    // grows to 19.
    Slider->SetCursorsAbove(true);
    EXPECT_EQ(Slider->CursorAnchor(0), QPoint(74, 0));
    EXPECT_EQ(Slider->TrackRect().top(), 10);
    EXPECT_EQ(Slider->height(), 19);
}

TEST_F(SliderTest, ProgramChangesAndValidation)
{
    Slider->AddCursor(10);
    // Setting a cursor to its current value calls neither callback; the clamped 500 below calls
    // each once.
    Slider->SetPosition(0, 10);
    EXPECT_EQ(Events.Changing, 0);
    EXPECT_EQ(Events.Change, 0);
    Slider->SetPosition(0, 500);
    EXPECT_EQ(Slider->Position(0), 100);
    EXPECT_EQ(Events.Changing, 1);
    EXPECT_EQ(Events.Change, 1);
    EXPECT_EQ(Slider->LastReason(), TSlider::ReasonProgram);
    // The validator may rewrite the value: 47 becomes 47 / 10 * 10 = 40.
    Slider->OnValidate = [](TSlider *, int, int, int &value) { value = value / 10 * 10; };
    Slider->SetPosition(0, 47);
    EXPECT_EQ(Slider->Position(0), 40);
    // A cursor index out of range reads as 0, writes to it are dropped, and activating it leaves
    // the active cursor unchanged.
    EXPECT_EQ(Slider->Position(5), 0);
    Slider->SetPosition(5, 20); // ignored
    Slider->SetActiveCursor(3);
    EXPECT_EQ(Slider->ActiveCursor(), 0);
    Slider->SetCursorColor(0, 0x4080C0);
    // Setting the fill colour also sets the edge to its darkened shade; the default stays the
    // value given to AddCursor.
    EXPECT_EQ(Slider->Cursor(0).FillColor, 0x4080C0u);
    EXPECT_EQ(Slider->Cursor(0).EdgeColor, DarkenColor(0x4080C0));
    EXPECT_EQ(Slider->Cursor(0).Default, 10);
}

TEST_F(SliderTest, KeepOrderHoldsACursorBetweenItsNeighbours)
{
    Slider->AddCursor(30);
    Slider->AddCursor(60);
    // KeepOrder is on by default, so cursor 0, dragged toward 80, stops at its neighbour at 60.
    // OnChange is called once, at the release.
    QTest::mousePress(Slider.get(), Qt::LeftButton, Qt::NoModifier, AnchorOf(0));
    QTest::mouseMove(Slider.get(), PointOf(80));
    QTest::mouseRelease(Slider.get(), Qt::LeftButton, Qt::NoModifier, PointOf(80));
    EXPECT_EQ(Slider->Position(0), 60);
    EXPECT_EQ(Slider->Position(1), 60);
    EXPECT_EQ(Slider->ActiveCursor(), 0);
    EXPECT_EQ(Events.Change, 1);
    EXPECT_EQ(Slider->LastReason(), TSlider::ReasonMouse);

    Slider->KeepOrder = false;
    // With KeepOrder off, cursor 1 may pass below cursor 0 at 60.
    Slider->SetPosition(1, 10);
    EXPECT_EQ(Slider->Position(1), 10);
}

TEST_F(SliderTest, PressesReachStackedCursorsInTurn)
{
    Slider->KeepOrder = false;
    Slider->AddCursor(50);
    Slider->AddCursor(50);
    int first = -1, second = -1;
    // Both cursors sit at 50. Each round drags whichever one the press picked and then puts it
    // back, so the second press finds the stack as the first one did.
    for (int round = 0; round < 2; ++round) {
        QTest::mousePress(Slider.get(), Qt::LeftButton, Qt::NoModifier, AnchorOf(0));
        QTest::mouseMove(Slider.get(), PointOf(70));
        QTest::mouseRelease(Slider.get(), Qt::LeftButton, Qt::NoModifier, PointOf(70));
        const int moved = Slider->Position(0) == 70 ? 0 : 1;
        ASSERT_EQ(Slider->Position(moved), 70);
        (round == 0 ? first : second) = moved;
        Slider->SetPosition(moved, 50);
    }
    EXPECT_NE(first, second);
    // The search order alternates for every search, across sliders.
    const QPoint p = Slider->CursorAnchor(0) + QPoint(0, 1);
    const int a = Slider->CursorAtPoint(p);
    const int b = Slider->CursorAtPoint(p);
    EXPECT_NE(a, b);
    // A point outside every hit rect gives -1.
    EXPECT_EQ(Slider->CursorAtPoint(QPoint(0, 0)), -1);
}

TEST_F(SliderTest, DoubleClickRestoresTheDefault)
{
    Slider->AddCursor(25);
    Slider->SetPosition(0, 70);
    // Counts only what the double click causes.
    Events = {};
    QTest::mouseDClick(Slider.get(), Qt::LeftButton, Qt::NoModifier, AnchorOf(0));
    EXPECT_EQ(Slider->Position(0), 25);
    EXPECT_GE(Events.Change, 1);
    // No drag after the double click.
    QTest::mouseMove(Slider.get(), PointOf(90));
    EXPECT_EQ(Slider->Position(0), 25);
}

TEST_F(SliderTest, PressBesideTheCursorsJumpsAndDrags)
{
    Slider->AddCursor(10);
    // A press beside the cursors moves the cursor to that value at once, but OnChange waits for
    // the release; the press also gives the slider focus.
    QTest::mousePress(Slider.get(), Qt::LeftButton, Qt::NoModifier, PointOf(80));
    EXPECT_EQ(Slider->Position(0), 80);
    EXPECT_EQ(Events.Change, 0);
    QTest::mouseMove(Slider.get(), PointOf(90));
    EXPECT_EQ(Slider->Position(0), 90);
    QTest::mouseRelease(Slider.get(), Qt::LeftButton, Qt::NoModifier, PointOf(90));
    EXPECT_EQ(Events.Change, 1);
    EXPECT_TRUE(Slider->hasFocus());

    // With JumpToClick off, a click on the track leaves the cursor where it is.
    Slider->JumpToClick = false;
    QTest::mouseClick(Slider.get(), Qt::LeftButton, Qt::NoModifier, PointOf(20));
    EXPECT_EQ(Slider->Position(0), 90);
}

TEST_F(SliderTest, WheelStepsByOnePageOrToTheEnd)
{
    Slider->SetRange(-100, 100);
    // The wheel acts on the active cursor, and there is none before a cursor is added.
    Wheel(120); // no active cursor yet: nothing
    Slider->AddCursor(0);
    Wheel(120);
    EXPECT_EQ(Slider->Position(0), 1);
    EXPECT_EQ(Events.Change, 1);
    EXPECT_EQ(Slider->LastReason(), TSlider::ReasonWheel);
    Wheel(-120);
    EXPECT_EQ(Slider->Position(0), 0);
    // Shift steps by the page step, 10 for -100..100, so two Shift notches down from 10 give -10.
    Wheel(120, Qt::ShiftModifier);
    EXPECT_EQ(Slider->Position(0), 10);
    Wheel(-120, Qt::ShiftModifier);
    Wheel(-120, Qt::ShiftModifier);
    EXPECT_EQ(Slider->Position(0), -10);
    // Control moves to the end of the range in the wheel's direction, with or without Shift.
    Wheel(120, Qt::ControlModifier);
    EXPECT_EQ(Slider->Position(0), 100);
    Wheel(-120, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Slider->Position(0), -100);
    Wheel(0); // zero deltas of touch pads are no steps
    EXPECT_EQ(Slider->Position(0), -100);
    // An OnWheel handler that returns false blocks the step.
    Slider->OnWheel = [](TSlider *, int) { return false; };
    Wheel(120);
    EXPECT_EQ(Slider->Position(0), -100);
}

TEST_F(SliderTest, KeysActOnTheActiveCursor)
{
    Slider->SetRange(0, 200);
    Slider->AddCursor(100);
    Slider->setFocus();
    struct {
        int key;
        Qt::KeyboardModifiers mods;
        int expected;
    } steps[] = {{Qt::Key_Right, Qt::NoModifier, 101},      {Qt::Key_Left, Qt::NoModifier, 100},
                 {Qt::Key_Up, Qt::NoModifier, 99},          {Qt::Key_Down, Qt::NoModifier, 100},
                 {Qt::Key_Right, Qt::ShiftModifier, 110},   {Qt::Key_Left, Qt::ShiftModifier, 100},
                 {Qt::Key_PageUp, Qt::NoModifier, 110},     {Qt::Key_PageDown, Qt::NoModifier, 100},
                 {Qt::Key_End, Qt::NoModifier, 200},        {Qt::Key_Home, Qt::NoModifier, 0},
                 {Qt::Key_Right, Qt::ControlModifier, 200}, {Qt::Key_Left, Qt::ControlModifier, 0}};
    for (const auto &s : steps) {
        Key(s.key, s.mods);
        EXPECT_EQ(Slider->Position(0), s.expected) << s.key;
        EXPECT_EQ(Slider->LastReason(), TSlider::ReasonKeyboard);
    }
    EXPECT_EQ(Events.Change, int(std::size(steps)));
}

TEST_F(SliderTest, OnlyTheHeldKeyActsAndTheChangeEndsAtItsRelease)
{
    Slider->AddCursor(50);
    Slider->setFocus();
    QTest::keyPress(Slider.get(), Qt::Key_Right);
    EXPECT_EQ(Slider->Position(0), 51);
    // Left is ignored while Right is held.
    QTest::keyPress(Slider.get(), Qt::Key_Left);
    EXPECT_EQ(Slider->Position(0), 51);
    // Auto-repeated presses of the held key each add 1 (51 to 53), and an auto-repeated release
    // does not end the change.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(Slider.get(), &repeat);
    QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(Slider.get(), &repeatRelease);
    QApplication::sendEvent(Slider.get(), &repeat);
    EXPECT_EQ(Slider->Position(0), 53);
    // Releasing the ignored key ends nothing; OnChange comes only at the real release of Right,
    // after three OnChanging calls.
    QTest::keyRelease(Slider.get(), Qt::Key_Left);
    EXPECT_EQ(Events.Change, 0);
    QTest::keyRelease(Slider.get(), Qt::Key_Right);
    EXPECT_EQ(Events.Change, 1);
    EXPECT_EQ(Events.Changing, 3);
    // Left acts now that Right is no longer held.
    Key(Qt::Key_Left);
    EXPECT_EQ(Slider->Position(0), 52);
    EXPECT_EQ(Events.Change, 2);
}

TEST_F(SliderTest, TrackStylesPaintTheirColours)
{
    Slider->SetRange(0, 100);
    // Colours are passed with red in the low byte, so 0x0000FF paints red.
    Slider->SetTrackColors(0x0000FF, 0x00FF00); // red, green
    Slider->SetTrackStyle(TSlider::TrackFilled);
    Slider->AddCursor(50);
    // Row 4 lies inside the track rows 0 to 8.
    const int y = 4;
    QImage img = Slider->grab().toImage();
    const int split = Slider->PixelOf(50);
    // The filled style paints up to and including the cursor's pixel in the second colour and the
    // rest in the first; with the cursor at 0, x = 10 is already past it.
    EXPECT_EQ(img.pixelColor(split, y), QColor(0, 255, 0));
    EXPECT_EQ(img.pixelColor(split + 1, y), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(10, y), QColor(0, 255, 0));
    Slider->SetPosition(0, 0);
    img = Slider->grab().toImage();
    EXPECT_EQ(img.pixelColor(10, y), QColor(255, 0, 0));

    Slider->SetTrackStyle(TSlider::TrackGradient);
    Slider->SetTrackColors(0x000000, 0xFFFFFF);
    img = Slider->grab().toImage();
    // One pixel inside the track's edge, where the gradient's end colours are exact.
    const QRect inner = Slider->TrackRect().adjusted(1, 1, -1, -1);
    EXPECT_EQ(img.pixelColor(inner.left(), y), QColor(0, 0, 0));
    EXPECT_EQ(img.pixelColor(inner.right(), y), QColor(255, 255, 255));

    Slider->SetTrackStyle(TSlider::TrackHue);
    img = Slider->grab().toImage();
    // With hue offset 0 the hue track starts at red.
    EXPECT_EQ(img.pixelColor(inner.left(), y), QColor(255, 0, 0));

    // A disabled slider shows the control colour and no cursors.
    Slider->setEnabled(false);
    img = Slider->grab().toImage();
    EXPECT_EQ(img.pixelColor(inner.left(), y), ToQColor(ControlColor(Slider.get())));
    EXPECT_EQ(img.pixelColor(Slider->CursorAnchor(0) + QPoint(0, 4)), ToQColor(ControlColor(Slider.get())));
}

TEST_F(SliderTest, DefaultCursorColourMixesTextAndControl)
{
    const TColor text = FontColor(Slider.get()), control = ControlColor(Slider.get());
    // The default fill is text mixed with control at 0.3 when channel 0 of the text colour has a
    // level of at least 0.7, and at 0.5 otherwise.
    const double t = ColorLevel(text, 0) >= 0.7 ? 0.3 : 0.5;
    Slider->AddCursor(0);
    EXPECT_EQ(Slider->Cursor(0).FillColor, Mix(text, control, t));
    QFont bold = Slider->font();
    bold.setBold(true);
    Slider->setFont(bold);
    // A bold font halves the mix factor for cursors added afterwards.
    Slider->AddCursor(0);
    EXPECT_EQ(Slider->Cursor(1).FillColor, Mix(text, control, t / 2));
}

TEST(TextSlider, ValueModesAndCaptions)
{
    EXPECT_DOUBLE_EQ(TTextSlider::GammaValue(0, -100, 100), 1.0);
    // Below 0 the gamma falls linearly from 1 to 0.2 at the minimum, so -50 gives 0.6. The maximum
    // gives 5.
    EXPECT_DOUBLE_EQ(TTextSlider::GammaValue(-100, -100, 100), 0.2);
    EXPECT_DOUBLE_EQ(TTextSlider::GammaValue(-50, -100, 100), 0.6);
    EXPECT_DOUBLE_EQ(TTextSlider::GammaValue(100, -100, 100), 5.0);

    TSliderListBox box;
    const int h = box.ItemHeight();
    // AddItem returns the new item's index and stacks items one ItemHeight apart.
    EXPECT_EQ(box.AddItem(-100, 100, -50, "Gamma %.2f", TTextSlider::ModeGamma), 0);
    EXPECT_EQ(box.AddItem(0, 200, 150, "Amount %d", TTextSlider::ModeHundredth), 1);
    EXPECT_EQ(box.AddItem(0, 10, 3, "Plain", TTextSlider::ModeCaption), 2);
    EXPECT_GE(box.height(), 3 * h);
    EXPECT_EQ(box.Item(1)->y(), h);
    // Gamma items report their gamma value (-50 gives 0.6); hundredth items report position / 100
    // (150 gives 1.5).
    EXPECT_DOUBLE_EQ(box.ItemValue(0), 0.6);
    EXPECT_DOUBLE_EQ(box.ItemValue(1), 1.5);
    EXPECT_EQ(box.Item(0)->Caption(), "Gamma 0.60");
    EXPECT_EQ(box.Item(1)->Caption(), "Amount 150");
    EXPECT_EQ(box.Item(2)->Caption(), "Plain");
    // Out-of-range indexes read as 0, and setting one is ignored.
    EXPECT_EQ(box.ItemPosition(9), 0);
    EXPECT_EQ(box.ItemValue(-1), 0);
    box.SetItemPosition(9, 4);

    TTextSlider *sender = nullptr;
    int changes = 0;
    box.OnChange = [&](TSliderListBox *, TTextSlider *item) {
        sender = item;
        ++changes;
    };
    // OnChange receives the item whose position was set.
    box.SetItemPosition(2, 7);
    EXPECT_EQ(sender, box.Item(2));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(box.ItemPosition(2), 7);
    // Items follow the box's enabled state.
    box.setEnabled(false);
    EXPECT_FALSE(box.Item(0)->isEnabled());
}

/*
 * Implements the multi-cursor slider. Setters clamp and store properties, then call
 * UpdateThickness or update. A cursor's position changes only in ChangePosition, which runs
 * OnValidate, orders, clamps and fires OnChanging; EndChange then fires OnChange once if FChanged
 * was set. A drag is tracked in FDragged until release, and a held key in FHeldKey until its real
 * release or focus loss. Painting maps values to pixels with PixelOf, and a vertical slider is
 * drawn in horizontal coordinates through a transform that swaps x and y.
 */
#include "dialogs/Slider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Presses on cursors lying on top of each other reach each of them in turn:
// successive searches alternate their direction, across all sliders.
bool SearchBackward = true;

int ClampToInt(int64_t v)
{
    // Brings 64-bit key and wheel arithmetic back into int range; for example INT_MAX + 1 stays
    // INT_MAX.
    return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

bool IsSliderKey(int key)
{
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: return true;
    default: return false;
    }
}

} // namespace

TSlider::TSlider(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
    resize(150, 18);
    UpdateThickness();
}

void TSlider::SetRange(int min, int max)
{
    // Both bounds are written directly before SetMin runs. Moving from 0..100 to 200..300 with
    // SetMin(200) alone would fail, because 200 >= 100.
    if (min >= max)
        return;
    FMin = min;
    FMax = max;
    SetMin(min);
}

void TSlider::SetMin(int value)
{
    if (value >= FMax)
        return;
    FMin = value;
    // The page step is a tenth of the larger bound's magnitude, kept in 2..10: 0..1000 gives 10,
    // 0..30 gives 3 and 0..12 gives 2. Because SetMax and SetRange also pass through here, they
    // overwrite any SetPageStep value.
    const double big = std::max(std::abs(double(FMin)), std::abs(double(FMax)));
    FPageStep = std::clamp(int(std::nearbyint(big / 10)), 2, 10);
    update();
}

void TSlider::SetMax(int value)
{
    if (value <= FMin)
        return;
    FMax = value;
    // Recomputes the page step and repaints; existing cursor positions are not re-clamped until
    // they next change.
    SetMin(FMin);
}

void TSlider::SetPageStep(int value)
{
    FPageStep = std::max(1, value);
}

void TSlider::SetCursorSize(int value)
{
    FCursorSize = std::clamp(value, 4, 30);
    UpdateThickness();
}

void TSlider::SetShowTrack(bool value)
{
    FShowTrack = value;
    UpdateThickness();
}

void TSlider::SetTrackThickness(int value)
{
    FTrackThickness = std::max(1, value);
    UpdateThickness();
}

void TSlider::SetVertical(bool value)
{
    if (FVertical == value)
        return;
    FVertical = value;
    const QSize s = size();
    // Lifts the fixed size that UpdateThickness set, so that swapping width and height is not held
    // back by the old fixed axis.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(s.height(), s.width());
    UpdateThickness();
}

void TSlider::SetCursorsAbove(bool value)
{
    FCursorsAbove = value;
    UpdateThickness();
}

void TSlider::SetTrackStyle(int value)
{
    FTrackStyle = std::clamp(value, 0, 4);
    // Choosing the hue style restarts the hue at offset 0.
    if (FTrackStyle == TrackHue)
        FHueOffset = 0;
    update();
}

void TSlider::SetTrackColors(TColor colour1, TColor colour2)
{
    FTrackColor1 = colour1 & 0xFFFFFF;
    FTrackColor2 = colour2 & 0xFFFFFF;
    update();
}

void TSlider::SetHueOffset(int value)
{
    FHueOffset = std::clamp(value, 0, 360);
    update();
}

void TSlider::SetBorder(TSliderBorder kind, TColor colour)
{
    FBorder = kind;
    FBorderColor = colour & 0xFFFFFF;
    update();
}

// The track lies CursorSize + 1 rows away from cursors drawn above it; the
// extra row keeps its last row inside the control.
void TSlider::UpdateThickness()
{
    // With CursorSize 9 and TrackThickness 9 this gives 18 pixels, 19 with cursors above the
    // track, and 9 without a track.
    int t = FCursorSize;
    if (FShowTrack)
        t += FTrackThickness + (FCursorsAbove ? 1 : 0);
    if (FVertical) {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        setFixedWidth(t);
    } else {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
        setFixedHeight(t);
    }
    update();
}

QSize TSlider::sizeHint() const
{
    const int t = FVertical ? width() : height();
    return FVertical ? QSize(t, 150) : QSize(150, t);
}

QColor TSlider::DefaultCursorColor() const
{
    const TColor text = FontColor(this);
    // The Mix weight is 0.3 for light text and 0.5 otherwise, halved for a bold font.
    double t = ColorLevel(text, 0) >= 0.7 ? 0.3 : 0.5;
    if (font().bold())
        t /= 2;
    return ToQColor(Mix(text, ControlColor(this), t));
}

int TSlider::AddCursor(int position)
{
    return AddCursor(position, FromQColor(DefaultCursorColor()));
}

int TSlider::AddCursor(int position, TColor colour)
{
    colour &= 0xFFFFFF;
    // The start position is also the default that a double click restores. The edge colour is
    // derived from the fill colour.
    FCursors.push_back({position, position, DarkenColor(colour), colour});
    FActive = int(FCursors.size()) - 1;
    update();
    return FActive;
}

void TSlider::SetCursorColor(int index, TColor colour)
{
    if (index < 0 || index >= CursorCount())
        return;
    FCursors[size_t(index)].FillColor = colour & 0xFFFFFF;
    FCursors[size_t(index)].EdgeColor = DarkenColor(colour);
    update();
}

int TSlider::Position(int index) const
{
    if (index < 0 || index >= CursorCount())
        return 0;
    return FCursors[size_t(index)].Position;
}

void TSlider::SetPosition(int index, int value)
{
    // Ends the change at once, so OnChange fires now if the position moved.
    ChangePosition(index, value, ReasonProgram);
    EndChange();
}

void TSlider::SetActiveCursor(int index)
{
    if (index >= 0 && index < CursorCount())
        FActive = index;
}

void TSlider::ChangePosition(int index, int value, int reason)
{
    if (index < 0 || index >= CursorCount())
        return;
    // OnValidate may rewrite the value by reference. Ordering and clamping run after it, so it
    // cannot push a cursor past its neighbours or Min..Max.
    if (OnValidate)
        OnValidate(this, index, reason, value);
    if (KeepOrder) {
        // Example: with cursors at 20, 50 and 80, asking index 1 for 90 gives min(90, 80) = 80.
        if (index > 0)
            value = std::max(value, FCursors[size_t(index) - 1].Position);
        if (index + 1 < CursorCount())
            value = std::min(value, FCursors[size_t(index) + 1].Position);
    }
    value = std::clamp(value, FMin, FMax);
    TSliderCursor &c = FCursors[size_t(index)];
    // A position that does not change fires nothing and leaves FChanged and FReason as they were.
    if (value == c.Position)
        return;
    c.Position = value;
    // Only mouse changes move the active cursor; keys and the wheel already act on it.
    if (reason == ReasonMouse)
        FActive = index;
    FReason = reason;
    FChanged = true;
    update();
    if (OnChanging)
        OnChanging(this);
}

void TSlider::EndChange()
{
    if (!FChanged)
        return;
    FChanged = false;
    if (OnChange)
        OnChange(this);
}

int TSlider::AnchorRow() const
{
    return FShowTrack && !FCursorsAbove ? FTrackThickness : 0;
}
int TSlider::TrackTop() const
{
    return FCursorsAbove ? FCursorSize + 1 : 0;
}

int TSlider::PixelOf(int value) const
{
    const int e = FCursorSize - 1;
    const int len = Length() - 2 * e - 1;
    // When the control is shorter than 2e + 2, every value maps to pixel e.
    if (len <= 0)
        return e;
    // Example: width 150 and CursorSize 9 give e = 8 and len = 133. On range 0..100, value 50
    // gives 66.5, which rounds to 66 under the default round-to-even mode, so pixel 74. Clamping
    // to ±1e9 keeps the int conversion in range.
    const double t = (double(value) - FMin) * len / (double(FMax) - FMin);
    return ClampToInt(int64_t(std::nearbyint(std::clamp(t, -1e9, 1e9)))) + e;
}

int TSlider::ValueAt(int coordinate) const
{
    const int e = FCursorSize - 1;
    const int len = Length() - 2 * e - 1;
    if (len <= 0)
        return FMin;
    // The inverse of PixelOf: pixel 74 gives 100 × 66 / 133 ≈ 49.6, which rounds to 50. The result
    // is not limited to Min..Max (pixel 0 gives -6); ChangePosition clamps it later.
    const double v = FMin + std::nearbyint((double(FMax) - FMin) * (coordinate - e) / len);
    return int(std::clamp(v, double(INT_MIN), double(INT_MAX)));
}

QRect TSlider::TrackRect() const
{
    const int e = FCursorSize - 1;
    const QRect r(e, TrackTop(), Length() - 2 * e, FTrackThickness);
    return FVertical ? QRect(r.top(), r.left(), r.height(), r.width()) : r;
}

QPoint TSlider::CursorAnchor(int index) const
{
    const int along = PixelOf(Position(index));
    return FVertical ? QPoint(AnchorRow(), along) : QPoint(along, AnchorRow());
}

QRect TSlider::CursorHitRect(int index) const
{
    const int along = PixelOf(Position(index));
    // The hit area is 2 × CursorSize along the track, centred on the cursor, and CursorSize deep
    // from the anchor row.
    const QRect r(along - FCursorSize, AnchorRow(), 2 * FCursorSize, FCursorSize);
    return FVertical ? QRect(r.top(), r.left(), r.height(), r.width()) : r;
}

int TSlider::CursorAtPoint(const QPoint &p)
{
    const bool backward = SearchBackward;
    // The direction flips on every call. Two stacked cursors 0 and 1 are found as 1 on one press
    // and 0 on the next.
    SearchBackward = !SearchBackward;
    const int n = CursorCount();
    for (int k = 0; k < n; ++k) {
        const int i = backward ? n - 1 - k : k;
        if (CursorHitRect(i).contains(p))
            return i;
    }
    return -1;
}

void TSlider::PressAt(const QPoint &pos, bool doubleClick)
{
    if (FocusOnClick)
        setFocus(Qt::MouseFocusReason);
    const int hit = CursorAtPoint(pos);
    const int along = FVertical ? pos.y() : pos.x();
    if (hit >= 0) {
        if (doubleClick) {
            // A double click restores the cursor's default and ends the change without starting a
            // drag.
            ChangePosition(hit, FCursors[size_t(hit)].Default, ReasonMouse);
            EndChange();
            return;
        }
        // A press on a cursor only starts a drag; the value moves on the next mouse move.
        FDragged = hit;
        return;
    }
    // A press beside the cursors makes the active cursor jump there and keeps dragging it;
    // OnChange waits for the release.
    if (JumpToClick && FActive >= 0) {
        ChangePosition(FActive, ValueAt(along), ReasonMouse);
        FDragged = FActive;
    }
}

void TSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    PressAt(event->position().toPoint(), false);
}

void TSlider::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    PressAt(event->position().toPoint(), true);
}

void TSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (FDragged < 0)
        return;
    const QPoint p = event->position().toPoint();
    ChangePosition(FDragged, ValueAt(FVertical ? p.y() : p.x()), ReasonMouse);
}

void TSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Any left release ends the drag and fires OnChange if something moved during the drag.
    FDragged = -1;
    EndChange();
}

void TSlider::wheelEvent(QWheelEvent *event)
{
    // The vertical wheel delta is used, or the horizontal one when the vertical is 0.
    const int delta = event->angleDelta().y() ? event->angleDelta().y() : event->angleDelta().x();
    if (FActive < 0 || delta == 0 || !isEnabled()) {
        // Ignored wheel events are left for the parent widget.
        event->ignore();
        return;
    }
    event->accept();
    if (FocusOnClick)
        setFocus(Qt::MouseFocusReason);
    // The event is already accepted and focus already taken, so a cancelled step still consumes
    // the wheel.
    if (OnWheel && !OnWheel(this, delta))
        return;
    // Each event moves one unit whatever the delta's size. Ctrl multiplies this by 32767 and Shift
    // by the page step; both give 327670 at a page step of 10.
    int64_t step = delta > 0 ? 1 : -1;
    if (event->modifiers() & Qt::ControlModifier)
        step *= 32767;
    if (event->modifiers() & Qt::ShiftModifier)
        step *= FPageStep;
    ChangePosition(FActive, ClampToInt(int64_t(Position(FActive)) + step), ReasonWheel);
    EndChange();
}

void TSlider::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (!IsSliderKey(key)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // The first slider key pressed while there is an active cursor and no drag becomes the held
    // key. Other slider keys are accepted but ignored until it is released.
    if (FHeldKey == 0 && FActive >= 0 && FDragged < 0)
        FHeldKey = key;
    if (key != FHeldKey)
        return;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const int64_t pos = Position(FActive);
    int64_t value = pos;
    switch (key) {
    case Qt::Key_PageUp: value = pos + FPageStep; break;
    case Qt::Key_PageDown: value = pos - FPageStep; break;
    case Qt::Key_End: value = FMax; break;
    case Qt::Key_Home: value = FMin; break;
    case Qt::Key_Left:
    case Qt::Key_Up: value = ctrl ? FMin : pos - (shift ? FPageStep : 1); break;
    // Right and Down raise the value, Left and Up lower it, and Ctrl jumps to the end. OnChange
    // waits for the key's release.
    default: value = ctrl ? FMax : pos + (shift ? FPageStep : 1); break;
    }
    ChangePosition(FActive, ClampToInt(value), ReasonKeyboard);
}

void TSlider::keyReleaseEvent(QKeyEvent *event)
{
    if (!IsSliderKey(event->key())) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    // Auto-repeat releases are skipped, so holding a key fires OnChange once.
    if (event->isAutoRepeat() || event->key() != FHeldKey)
        return;
    FHeldKey = 0;
    EndChange();
}

// A key released elsewhere never reaches the slider: end the change now.
void TSlider::focusOutEvent(QFocusEvent *event)
{
    if (FHeldKey) {
        FHeldKey = 0;
        EndChange();
    }
    QWidget::focusOutEvent(event);
}

void TSlider::changeEvent(QEvent *event)
{
    // Enabled state and palette decide the colours and whether cursors are drawn.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

void TSlider::PaintTrack(QPainter &p, const QRect &inner)
{
    const TColor c1 = FTrackColor1, c2 = FTrackColor2;
    switch (FTrackStyle) {
    case TrackFilled: {
        // With no cursors, or the first cursor at or below Min, the whole track takes colour 1.
        if (CursorCount() == 0 || Position(0) <= FMin) {
            p.fillRect(inner, ToQColor(c1));
            break;
        }
        // Colour 2 fills from the left edge through the first cursor's pixel, and colour 1 fills
        // the rest; at Max colour 2 covers everything.
        const int split = Position(0) >= FMax ? inner.right() : std::min(PixelOf(Position(0)), inner.right());
        p.fillRect(QRect(inner.left(), inner.top(), split - inner.left() + 1, inner.height()), ToQColor(c2));
        if (split < inner.right())
            p.fillRect(QRect(split + 1, inner.top(), inner.right() - split, inner.height()), ToQColor(c1));
        break;
    }
    case TrackGradient: {
        const int n = inner.width();
        for (int i = 0; i < n; ++i)
            p.fillRect(QRect(inner.left() + i, inner.top(), 1, inner.height()),
                       ToQColor(Mix(c1, c2, n > 1 ? double(i) / (n - 1) : 0.0)));
        break;
    }
    case TrackHue: {
        const int n = inner.width();
        for (int i = 0; i < n; ++i)
            p.fillRect(QRect(inner.left() + i, inner.top(), 1, inner.height()),
                       ToQColor(HueColor(FHueOffset / 360.0 + double(i) / n)));
        break;
    }
    default: p.fillRect(inner, ToQColor(c1)); break;
    }
}

void TSlider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const TColor control = ControlColor(this);
    p.fillRect(rect(), ToQColor(control));
    const int e = FCursorSize - 1;
    const QRect track(e, TrackTop(), Length() - 2 * e, FTrackThickness);
    // This matrix swaps x and y, so the horizontal geometry below draws a vertical slider.
    if (FVertical)
        p.setTransform(QTransform(0, 1, 1, 0, 0, 0));
    if (FShowTrack && track.width() > 0) {
        if (FTrackStyle == TrackOwner) {
            if (OnPaintTrack) {
                // The owner handler gets an untransformed painter and TrackRect in widget
                // coordinates; the swap is restored afterwards for the cursors.
                p.resetTransform();
                OnPaintTrack(this, p, TrackRect());
                if (FVertical)
                    p.setTransform(QTransform(0, 1, 1, 0, 0, 0));
            }
        } else {
            switch (FBorder) {
            case TSliderBorder::Plain: DrawFrame(p, track, FBorderColor); break;
            case TSliderBorder::Sunken: Draw3DFrame(p, track, control, TFrameKind::Sunken); break;
            case TSliderBorder::Raised: Draw3DFrame(p, track, control, TFrameKind::Raised); break;
            case TSliderBorder::None: break;
            }
            // The track content sits one pixel inside the frame; a disabled slider shows the
            // control colour there.
            const QRect inner = track.adjusted(1, 1, -1, -1);
            if (inner.isValid()) {
                if (isEnabled())
                    PaintTrack(p, inner);
                else
                    p.fillRect(inner, ToQColor(control));
            }
        }
    }
    if (!isEnabled())
        return;
    const int row = AnchorRow();
    for (const TSliderCursor &c : FCursors) {
        const int a = PixelOf(c.Position);
        QPolygon tri;
        // Cursors above the track point down with the tip at row + e; cursors below point up with
        // the tip on the anchor row. Each is 2e + 1 pixels wide.
        if (FCursorsAbove)
            tri << QPoint(a - e, row) << QPoint(a + e, row) << QPoint(a, row + e);
        else
            tri << QPoint(a, row) << QPoint(a + e, row + e) << QPoint(a - e, row + e);
        p.setPen(ToQColor(c.EdgeColor));
        p.setBrush(ToQColor(c.FillColor));
        p.drawPolygon(tri);
    }
}

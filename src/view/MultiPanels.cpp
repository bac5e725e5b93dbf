/*
 * Keeps the layout settings of a container widget (direction, border sides, line style, inner
 * margin, lead offset) and re-runs the layout whenever one of them actually changes or the widget
 * is resized. Relayout calls the overridable LayoutChildren, then repaints and fires OnLayout.
 * Between BeginUpdate and EndUpdate it only records that a layout is pending, and EndUpdate
 * catches up with a single layout or a single repaint. ClientArea and CellRect give subclasses the
 * geometry for placing children, while paintEvent draws only the border lines.
 */
#include "view/MultiPanels.h"

#include "dialogs/CtrlColors.h"
#include "view/ViewGeometry.h"

#include <QPainter>

#include <algorithm>

TCustomMultiPanels::TCustomMultiPanels(QWidget *parent) : QWidget(parent)
{
    resize(100, 100);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
}

void TCustomMultiPanels::SetHorizontal(bool on)
{
    if (FHorizontal == on)
        return;
    FHorizontal = on;
    Relayout();
}

void TCustomMultiPanels::SetBorders(uint8_t borders)
{
    // Only the four side bits are kept, so a value such as 0x1F is stored as 15.
    borders &= 15;
    if (FBorders == borders)
        return;
    FBorders = borders;
    Relayout();
}

void TCustomMultiPanels::SetLineStyle(uint8_t style)
{
    // Higher styles wrap to their low two bits (5 becomes 1), which keeps SeparatorWidth within
    // 1..4.
    style &= 3;
    if (FLineStyle == style)
        return;
    FLineStyle = style;
    Relayout();
}

void TCustomMultiPanels::SetInnerMargin(int margin)
{
    // A negative margin is stored as 0.
    margin = std::clamp(margin, 0, 65535);
    if (FInnerMargin == margin)
        return;
    FInnerMargin = margin;
    Relayout();
}

void TCustomMultiPanels::SetLeadOffset(int offset)
{
    if (FLeadOffset == offset)
        return;
    FLeadOffset = offset;
    Relayout();
}

bool TCustomMultiPanels::CanLayout() const
{
    // A layout is only worth running once at least one child widget exists; QObject children that
    // are not widgets do not count.
    for (const QObject *child : children())
        if (child->isWidgetType())
            return true;
    return false;
}

void TCustomMultiPanels::Repaint()
{
    if (!FUpdateLock)
        update();
}

void TCustomMultiPanels::Relayout()
{
    if (!CanLayout())
        return;
    // The child check comes first, so a container without child widgets never sets the pending
    // flag, even while locked.
    if (FUpdateLock) {
        FLayoutPending = true;
        return;
    }
    LayoutChildren();
    FLayoutPending = false;
    Repaint();
    if (OnLayout)
        OnLayout();
}

void TCustomMultiPanels::BeginUpdate()
{
    FUpdateLock = true;
}

void TCustomMultiPanels::EndUpdate()
{
    // The lock is a single flag, so the first EndUpdate releases it however many BeginUpdate calls
    // came before.
    FUpdateLock = false;
    // Relayout repaints by itself, so each branch repaints exactly once.
    if (FLayoutPending)
        Relayout();
    else
        Repaint();
}

TRect TCustomMultiPanels::ClientArea() const
{
    // Example: a 200 x 50 widget with left and right borders, style 1 (width 2), margin 3,
    // horizontal, lead 10 gives x 2..198, then 5..195 after the margin, then Left 15; y becomes
    // 3..47.
    TRect a{0, 0, width(), height()};
    const int s = SeparatorWidth();
    if (FBorders & bdLeft)
        a.Left += s;
    if (FBorders & bdTop)
        a.Top += s;
    if (FBorders & bdRight)
        a.Right -= s;
    if (FBorders & bdBottom)
        a.Bottom -= s;
    a = InflateRect(a, -FInnerMargin, -FInnerMargin);
    if (FHorizontal)
        a.Left += FLeadOffset;
    else
        a.Top += FLeadOffset;
    return a;
}

TRect TCustomMultiPanels::CellRect(int k, int n) const
{
    TRect a = ClientArea();
    // With no cells, the whole client area is returned.
    if (n <= 0)
        return a;
    const int sep = SeparatorWidth();
    const int start = FHorizontal ? a.Left : a.Top, end = FHorizontal ? a.Right : a.Bottom;
    // The step is the rounded share of the main-axis length, and the last cell runs to the end, so
    // rounding leaves no gap. Example: start 0, end 100, n 3, sep 2 gives s 33 and cells 0..33,
    // 35..66, 68..100.
    const int s = RoundEven(double(end - start) / n);
    int from = start + k * s;
    const int to = k == n - 1 ? end : from + s;
    if (k > 0)
        from += sep;
    if (FHorizontal) {
        a.Left = from;
        a.Right = to;
    } else {
        a.Top = from;
        a.Bottom = to;
    }
    return a;
}

void TCustomMultiPanels::PaintSeparator(QPainter &p, bool vertical, int at) const
{
    // Styles 2 and 3 reserve the separator width but draw nothing.
    if (FLineStyle > 1)
        return;
    const TColor c = ControlColor(this);
    auto line = [&](int offset, TColor colour) {
        if (vertical)
            p.fillRect(at + offset, 0, 1, height(), ToQColor(colour));
        else
            p.fillRect(0, at + offset, width(), 1, ToQColor(colour));
    };
    // The dark line sits at the position and the light line one pixel after it; both are shades of
    // the control colour.
    line(0, DarkenColor(c));
    if (FLineStyle == 1)
        line(1, LightenColor(c));
}

void TCustomMultiPanels::PaintBorders(QPainter &p) const
{
    const int s = SeparatorWidth();
    if (FBorders & bdTop)
        PaintSeparator(p, false, 0);
    // The bottom and right lines start one separator width in from the edge, so all their pixels
    // fall inside the widget.
    if (FBorders & bdBottom)
        PaintSeparator(p, false, height() - s);
    if (FBorders & bdLeft)
        PaintSeparator(p, true, 0);
    if (FBorders & bdRight)
        PaintSeparator(p, true, width() - s);
}

void TCustomMultiPanels::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    PaintBorders(p);
}

void TCustomMultiPanels::resizeEvent(QResizeEvent *)
{
    // Every resize re-runs the layout, subject to the update lock.
    Relayout();
}

/*
 * Implements the region control. FRegions holds the rectangles and their state bits, while FHot
 * and FPressed are indexes into it, with -1 meaning none. Mouse events find the region under the
 * pointer with RegionAt, change the hot index through SetHot, set the pressed index directly, and
 * click through ClickRegion. Each state change repaints only the rectangles involved, through
 * InvalidateRegion. paintEvent fills the dirty area, then passes each visible region that touches
 * it to the virtual DrawRegion with its state from RegionDrawState, so subclasses can change how
 * regions look.
 */
#include "dialogs/VirtRgn.h"

#include <QMouseEvent>
#include <QPainter>

TVirtualRegions::TVirtualRegions(QWidget *parent) : QWidget(parent)
{
    // Mouse tracking delivers move events with no button held, which keeps the hot region current.
    setMouseTracking(true);
    resize(100, 50);
}

int TVirtualRegions::AddRegion(const QRect &rect, int64_t value)
{
    TRegionItem item;
    item.Rect = rect;
    item.Value = value;
    FRegions.push_back(std::move(item));
    update(rect);
    return RegionCount() - 1;
}

void TVirtualRegions::ClearRegions()
{
    FRegions.clear();
    // Both indexes are reset because they would point past the emptied list.
    FHot = FPressed = -1;
    update();
}

void TVirtualRegions::SetRegionRect(int index, const QRect &rect)
{
    if (index < 0 || index >= RegionCount())
        return;
    // The region is invalidated both before and after the change, so the old and the new area both
    // repaint.
    InvalidateRegion(index);
    FRegions[size_t(index)].Rect = rect;
    InvalidateRegion(index);
}

void TVirtualRegions::SetRegionState(int index, uint32_t bits, bool on)
{
    if (index < 0 || index >= RegionCount())
        return;
    uint32_t &s = FRegions[size_t(index)].State;
    const uint32_t old = s;
    // For example, state 5 with bit 4 turned off becomes 1. A call that changes nothing triggers
    // no repaint.
    s = on ? (s | bits) : (s & ~bits);
    if (s != old)
        InvalidateRegion(index);
}

bool TVirtualRegions::RegionHas(int index, uint32_t bits) const
{
    // Any one of the bits is enough; an out-of-range index gives false.
    return index >= 0 && index < RegionCount() && (FRegions[size_t(index)].State & bits) != 0;
}

QRect TVirtualRegions::RegionsBounds() const
{
    QRect r;
    for (const auto &item : FRegions)
        r = r.united(item.Rect);
    // With no regions the result is a null QRect.
    return r;
}

int TVirtualRegions::RegionDrawState(int index) const
{
    // A disabled control or region wins over everything. Pressed-hot needs both indexes to name
    // this region.
    if (!isEnabled() || RegionHas(index, rsDisabled))
        return rdDisabled;
    if (index == FPressed && index == FHot)
        return rdPressedHot;
    // A pressed region dragged off and a hot region not pressed both draw as hot.
    if (index == FHot || index == FPressed)
        return rdHot;
    return rdNormal;
}

int TVirtualRegions::RegionAt(const QPoint &p) const
{
    const int n = RegionCount();
    for (int k = 0; k < n; ++k) {
        // Where rectangles overlap, ReverseSearch makes the last added region win; otherwise the
        // first one wins.
        const int i = ReverseSearch ? n - 1 - k : k;
        const TRegionItem &r = FRegions[size_t(i)];
        // Hidden and disabled regions are skipped, so a region beneath them can be found.
        if (!(r.State & (rsHidden | rsDisabled)) && r.Rect.contains(p))
            return i;
    }
    return -1;
}

void TVirtualRegions::InvalidateRegion(int index)
{
    // Ignores -1 and out-of-range indexes, so callers can pass FHot or FPressed unchecked.
    if (index >= 0 && index < RegionCount())
        update(FRegions[size_t(index)].Rect);
}

void TVirtualRegions::SetHot(int index)
{
    if (index == FHot)
        return;
    const int old = FHot;
    FHot = index;
    InvalidateRegion(old);
    InvalidateRegion(index);
    // Only becoming hot on a region calls SetHighlightedControl; going to -1 does not.
    if (index >= 0)
        SetHighlightedControl(this);
}

void TVirtualRegions::ClearHighlight()
{
    const int pressed = FPressed;
    // Dropping the pressed index means a release after this clicks nothing.
    FPressed = -1;
    InvalidateRegion(pressed);
    SetHot(-1);
}

void TVirtualRegions::ClickRegion(int index)
{
    if (index < 0 || index >= RegionCount())
        return;
    // Copies: a handler may change the regions.
    const auto own = FRegions[size_t(index)].OnClick;
    const auto all = OnClick;
    // The region's own handler runs before the control-wide one, and either may be empty.
    if (own)
        own(this, index);
    if (all)
        all(this, index);
}

void TVirtualRegions::mouseMoveEvent(QMouseEvent *event)
{
    // A disabled control never has a hot region.
    SetHot(isEnabled() ? RegionAt(event->position().toPoint()) : -1);
}

void TVirtualRegions::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    // The region is looked up again at the press, so a press works even if no move event came
    // first.
    SetHot(RegionAt(event->position().toPoint()));
    // A press outside every region does nothing.
    if (FHot < 0)
        return;
    if (ClickOnPress) {
        ClickRegion(FHot);
        return;
    }
    FPressed = FHot;
    InvalidateRegion(FPressed);
}

void TVirtualRegions::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int pressed = FPressed;
    FPressed = -1;
    InvalidateRegion(pressed);
    // The click needs the pressed region to still be hot at release, so dragging off and back on
    // still clicks.
    if (pressed >= 0 && pressed == FHot)
        ClickRegion(pressed);
}

void TVirtualRegions::leaveEvent(QEvent *event)
{
    ClearHighlight();
    QWidget::leaveEvent(event);
}

void TVirtualRegions::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}

void TVirtualRegions::DrawRegion(QPainter &p, int index, int state)
{
    const QRect r = FRegions[size_t(index)].Rect;
    const TColor control = ControlColor(this);
    // Normal and disabled regions get nothing beyond paintEvent's background fill. Pressed-hot
    // uses the highlight colour mixed halfway toward the text colour.
    if (state == rdHot || state == rdPressedHot) {
        const TColor c = state == rdHot ? SysColor(QPalette::Highlight, this)
                                        : Mix(SysColor(QPalette::Highlight, this), FontColor(this), 0.5);
        p.fillRect(r, ToQColor(c));
        DrawFrame(p, r, Mix(c, control, 0.5));
    }
}

void TVirtualRegions::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // Only the dirty rectangle is filled, and regions outside it are skipped.
    p.fillRect(event->rect(), ToQColor(ControlColor(this)));
    for (int i = 0; i < RegionCount(); ++i) {
        const TRegionItem &r = FRegions[size_t(i)];
        if (!(r.State & rsHidden) && r.Rect.intersects(event->rect()))
            DrawRegion(p, i, RegionDrawState(i));
    }
}

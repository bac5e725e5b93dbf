/*
 * Implements the button family declared with it. TSimpleButton turns left-button press, move and
 * release events into FPressed and the base class's hot flag, and reports clicks through Click.
 * StateColor maps those flags, FDown and the enabled state to a colour, which PaintForeground uses
 * to fill and frame the button. TRectButton and TShapeButton let that background paint first,
 * except in TRectButton's text-only mode, then draw a centred caption or shape on top. Each setter
 * that changes what is drawn calls update(), so the next paint shows the change.
 */
#include "dialogs/SplButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

TSimpleButton::TSimpleButton(QWidget *parent) : THighlightedGraphic(parent)
{
    resize(75, 25);
    SetBuffered(false);
    FHighlightColor = SysColor(QPalette::Highlight, this);
}

void TSimpleButton::SetHighlightColor(TColor colour)
{
    // Only the low 24 bits are kept, so any top byte from the caller is dropped. Shape fill and
    // outline colours are masked the same way.
    FHighlightColor = colour & 0xFFFFFF;
    update();
}

void TSimpleButton::SetDown(bool value)
{
    // An unchanged value returns early so nothing repaints.
    if (FDown == value)
        return;
    FDown = value;
    update();
}

bool TSimpleButton::StateIsNormal() const
{
    // A disabled button is never normal, so callers that want to skip disabled buttons test
    // isEnabled separately.
    return isEnabled() && !FDown && !FPressed && !Hot();
}

TColor TSimpleButton::StateColor() const
{
    // The checks go from strongest to weakest: disabled beats down, and down beats hot. A press
    // whose pointer was dragged off is not hot, so it falls through to the plain highlight colour
    // instead of the mix.
    if (!isEnabled())
        return ControlColor(this);
    if ((FPressed && Hot()) || FDown)
        return Mix(FHighlightColor, FontColor(this), 0.5);
    if (Hot() || FPressed)
        return FHighlightColor;
    return ControlColor(this);
}

void TSimpleButton::Click()
{
    // Does nothing when no handler is set.
    if (OnClick)
        OnClick(this);
}

void TSimpleButton::PaintForeground(QPainter &p, const QRect &area)
{
    // Normal and disabled buttons get no fill or frame from this method.
    if (StateIsNormal() || !isEnabled())
        return;
    const TColor c = StateColor();
    p.fillRect(area, ToQColor(c));
    // The frame is the fill colour taken halfway toward the control colour.
    DrawFrame(p, area, Mix(c, ControlColor(this), 0.5));
}

void TSimpleButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    // The button is made hot on press even if no move event came first, so the release test finds
    // it hot.
    SetHot(true);
    // With ClickOnPress the click fires at once and FPressed stays false, so the matching release
    // is ignored.
    if (ClickOnPress) {
        Click();
        return;
    }
    FPressed = true;
    update();
}

void TSimpleButton::mouseMoveEvent(QMouseEvent *event)
{
    // While the button is pressed, leaving the rectangle drops hot and re-entering restores it.
    // This switches the colour between the pressed-hot mix and the plain highlight.
    if (FPressed)
        SetHot(rect().contains(event->position().toPoint()));
}

void TSimpleButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !FPressed)
        return;
    // FPressed is cleared before Click runs, so a handler sees the button already released.
    FPressed = false;
    update();
    // The click needs both the hot flag and a release point inside the rectangle. Releasing
    // outside cancels it.
    if (Hot() && rect().contains(event->position().toPoint()))
        Click();
}

void TSimpleButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        // Disabling during a press drops both pressed and hot, so the later release clicks
        // nothing.
        if (!isEnabled()) {
            FPressed = false;
            SetHot(false);
        }
        update();
    }
    THighlightedGraphic::changeEvent(event);
}

TRectButton::TRectButton(QWidget *parent) : TRectButton(QString(), parent) {}

TRectButton::TRectButton(const QString &caption, QWidget *parent) : TSimpleButton(parent), FCaption(caption) {}

void TRectButton::SetCaption(const QString &caption)
{
    FCaption = caption;
    update();
}

void TRectButton::SetTextOnlyHighlight(bool value)
{
    FTextOnly = value;
    update();
}

void TRectButton::PaintForeground(QPainter &p, const QRect &area)
{
    TColor text = FontColor(this);
    // A disabled caption is drawn 70 % of the way toward the control colour.
    if (!isEnabled())
        text = Mix(text, ControlColor(this), 0.7);
    if (FTextOnly) {
        // In text-only mode the background is never painted. The caption alone takes the state
        // colour whenever the state is not normal.
        if (!StateIsNormal() && isEnabled())
            text = StateColor();
    } else {
        TSimpleButton::PaintForeground(p, area);
    }
    p.setPen(ToQColor(text));
    p.setFont(font());
    p.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, FCaption);
}

TShapeButton::TShapeButton(QWidget *parent) : TSimpleButton(parent) {}

void TShapeButton::SetShape(int kind, TColor fill, TColor outline)
{
    // Kinds outside 0..5 are clamped: 9 becomes 5 and -1 becomes 0.
    FKind = std::clamp(kind, 0, 5);
    FFill = fill & 0xFFFFFF;
    FOutline = outline & 0xFFFFFF;
    update();
}

QPolygonF TShapeButton::ShapePoints(int kind, const QRectF &sq)
{
    const double l = sq.left(), t = sq.top(), r = sq.right(), b = sq.bottom();
    const double cx = (l + r) / 2, cy = (t + b) / 2;
    QPolygonF poly;
    switch (kind) {
    case 3: poly << QPointF(r, cy) << QPointF(cx, t) << QPointF(l, cy) << QPointF(cx, b); break;
    case 4: poly << QPointF(l, b) << QPointF(cx, t) << QPointF(r, b); break;
    case 5: {
        // Each pair gives percentages of the square's width and height from its top-left corner.
        // In a square from (0,0) to (50,50), {60,10} lands at (30,5).
        static const int pts[6][2] = {{60, 10}, {30, 30}, {10, 20}, {20, 80}, {60, 90}, {90, 50}};
        for (const auto &pt : pts)
            poly << QPointF(l + (r - l) * pt[0] / 100.0, t + (b - t) * pt[1] / 100.0);
        break;
    }
    // Any kind without its own case, including 1 and 2, yields the square's four corners.
    default: poly << QPointF(l, t) << QPointF(r, t) << QPointF(r, b) << QPointF(l, b); break;
    }
    return poly;
}

void TShapeButton::PaintForeground(QPainter &p, const QRect &area)
{
    TSimpleButton::PaintForeground(p, area);
    // For an area of 75×25 the side is 17, so the square starts at x=(75-17)/2=29 and y=4.
    const int side = std::min(area.width(), area.height()) - 8;
    // An area this small gets no shape but keeps its state background.
    if (side < 2)
        return;
    QRectF sq(area.left() + (area.width() - side) / 2, area.top() + (area.height() - side) / 2, side - 1, side - 1);
    TColor fill = FFill, outline = FOutline;
    if (!isEnabled()) {
        fill = Mix(fill, ControlColor(this), 0.7);
        outline = Mix(outline, ControlColor(this), 0.7);
    }
    p.setPen(ToQColor(outline));
    p.setBrush(ToQColor(fill));
    switch (FKind) {
    case 1: p.drawEllipse(sq); break;
    case 2: {
        // Four fifths as high as wide.
        const double h = sq.width() * 4 / 5;
        const QRectF rr(sq.left(), sq.top() + (sq.height() - h) / 2, sq.width(), h);
        // The corner radius is a third of the shorter side, which here is the height. A square 16
        // wide gives h=12.8 and a radius of about 4.27.
        const double radius = std::min(rr.width(), rr.height()) / 3;
        p.drawRoundedRect(rr, radius, radius);
        break;
    }
    default: p.drawPolygon(ShapePoints(FKind, sq)); break;
    }
}

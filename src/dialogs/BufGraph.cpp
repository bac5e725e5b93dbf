/*
 * Keeps one highlighted control for the process, and a base widget that draws a border plus a
 * background and a foreground layer, cached or not. When buffered, the background is painted once
 * into FBack and the foreground over a copy of it into FFront. InvalidateForeground repaints only
 * the foreground, while InvalidateBackground repaints both. THighlightedGraphic becomes the
 * highlighted control while the mouse is over it.
 */
#include "dialogs/BufGraph.h"

#include <QPainter>
#include <QPointer>

namespace {
// A QPointer turns null when its widget is destroyed, so a deleted control is not reached through
// a dangling pointer.
QPointer<QWidget> Highlighted;
} // namespace

void SetHighlightedControl(QWidget *control)
{
    // Setting the same control again does nothing.
    if (Highlighted == control)
        return;
    QWidget *previous = Highlighted;
    Highlighted = control;
    // Only the previous control is cleared, and only if it derives from THighlightable; the new
    // one is not notified here.
    if (auto *h = dynamic_cast<THighlightable *>(previous))
        h->ClearHighlight();
}

QWidget *HighlightedControl()
{
    return Highlighted;
}

TBufferdGraphic::TBufferdGraphic(QWidget *parent) : QWidget(parent)
{
    resize(100, 100);
    FBorderColor = DarkenColor(ControlColor(this));
}

void TBufferdGraphic::SetBuffered(bool value)
{
    FBuffered = value;
    // Switching the mode drops both images, so the next paint rebuilds them.
    FBack = FFront = QImage();
    FBackValid = FFrontValid = false;
    update();
}

void TBufferdGraphic::SetBorderWidth(int value)
{
    // Negative widths become 0; the content rect shrinks by the width on each side.
    FBorderWidth = std::max(0, value);
    InvalidateBackground();
}

void TBufferdGraphic::SetBorderColor(TColor colour)
{
    FBorderColor = colour & 0xFFFFFF;
    update();
}

void TBufferdGraphic::InvalidateBackground()
{
    FBackValid = false;
    FFrontValid = false;
    update();
}

void TBufferdGraphic::InvalidateForeground()
{
    FFrontValid = false;
    update();
}

QRect TBufferdGraphic::ContentRect() const
{
    return rect().adjusted(FBorderWidth, FBorderWidth, -FBorderWidth, -FBorderWidth);
}

void TBufferdGraphic::PaintBackground(QPainter &p, const QRect &area)
{
    p.fillRect(area, ToQColor(ControlColor(this)));
}

void TBufferdGraphic::PaintForeground(QPainter &, const QRect &) {}

void TBufferdGraphic::resizeEvent(QResizeEvent *)
{
    // No update is queued here; the repaint that follows the resize rebuilds both layers.
    FBackValid = FFrontValid = false;
}

void TBufferdGraphic::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect area = ContentRect();
    // Draws one one-pixel frame per border pixel, from the outside in.
    for (int i = 0; i < FBorderWidth; ++i)
        DrawFrame(p, rect().adjusted(i, i, -i, -i), FBorderColor);
    // A border at least half the widget's size leaves no content, and only the border is drawn.
    if (!area.isValid())
        return;
    // Unbuffered, both layers paint straight onto the widget each time, clipped to the content
    // area.
    if (!FBuffered) {
        p.setClipRect(area);
        PaintBackground(p, area);
        PaintForeground(p, area);
        return;
    }
    const qreal dpr = devicePixelRatioF();
    // Images are made in device pixels: a 100x50 area at ratio 2 gives a 200x100 image.
    const QSize pixels = (QSizeF(area.size()) * dpr).toSize();
    if (!FBackValid || FBack.size() != pixels) {
        FBack = QImage(pixels, QImage::Format_RGB32);
        FBack.setDevicePixelRatio(dpr);
        QPainter bp(&FBack);
        // The translation lets the paint methods use widget coordinates for the area.
        bp.translate(-area.topLeft());
        PaintBackground(bp, area);
        FBackValid = true;
        // A new background makes the foreground stale, since FFront is built from it.
        FFrontValid = false;
    }
    if (!FFrontValid) {
        // Each foreground starts as a copy of the background, so any part the foreground leaves
        // unpainted shows the background.
        FFront = FBack.copy();
        FFront.setDevicePixelRatio(dpr);
        QPainter fp(&FFront);
        fp.translate(-area.topLeft());
        PaintForeground(fp, area);
        FFrontValid = true;
    }
    p.drawImage(area.topLeft(), FFront);
}

THighlightedGraphic::THighlightedGraphic(QWidget *parent) : TBufferdGraphic(parent) {}

void THighlightedGraphic::SetHot(bool value)
{
    if (FHot == value)
        return;
    FHot = value;
    // Only turning hot claims the highlight, which clears the previously highlighted control.
    if (value)
        SetHighlightedControl(this);
    InvalidateForeground();
}

void THighlightedGraphic::enterEvent(QEnterEvent *event)
{
    // A disabled widget does not turn hot, but leaving always clears the state.
    if (isEnabled())
        SetHot(true);
    TBufferdGraphic::enterEvent(event);
}

void THighlightedGraphic::leaveEvent(QEvent *event)
{
    SetHot(false);
    TBufferdGraphic::leaveEvent(event);
}

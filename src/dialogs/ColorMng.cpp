/*
 * Implements the two-colour manager. AreaRect lays out five non-overlapping rectangles from the
 * widget height, and AreaAt hit-tests them. The mouse handlers and paintEvent both use that
 * layout, so changing it moves drawing and clicks together. Every colour setter masks its input to
 * 24 bits and stores it only when it differs. A stored change goes through Changed, which repaints
 * and then calls OnChange.
 */
#include "dialogs/ColorMng.h"

#include "dialogs/DlgColor.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {
// A QPointer resets to null when its manager is destroyed, so Instance then returns nullptr rather
// than a dangling pointer.
QPointer<TColorManager> CurrentManager;
} // namespace

TColorManager::TColorManager(QWidget *parent) : QWidget(parent)
{
    setBackgroundRole(QPalette::Button);
    setMouseTracking(true);
    resize(150, 25);
    CurrentManager = this;
}

TColorManager::~TColorManager() = default;

TColorManager *TColorManager::Instance()
{
    return CurrentManager;
}

void TColorManager::Changed()
{
    update();
    if (OnChange)
        OnChange(this);
}

void TColorManager::SetFirstColor(TColor colour)
{
    // Only the low 24 bits are kept, so a value that differs only in its top byte counts as
    // unchanged and fires nothing.
    colour &= 0xFFFFFF;
    if (colour == FFirst)
        return;
    FFirst = colour;
    Changed();
}

void TColorManager::SetSecondColor(TColor colour)
{
    colour &= 0xFFFFFF;
    if (colour == FSecond)
        return;
    FSecond = colour;
    Changed();
}

void TColorManager::SetColors(TColor first, TColor second)
{
    first &= 0xFFFFFF;
    second &= 0xFFFFFF;
    // Both colours are stored before one Changed call, so reset and swap each produce a single
    // OnChange.
    if (first == FFirst && second == FSecond)
        return;
    FFirst = first;
    FSecond = second;
    Changed();
}

QRect TColorManager::AreaRect(TArea area) const
{
    const int h = height();
    const int spacing = 4;
    // Worked example with h = 25: box = 10, boxLeft = 29, secondLeft = 43 and spectrumLeft = 72.
    // Reset is then (29,0,10,10) and swap (29,15,10,10), and at width 150 the spectrum is 78 wide.
    // The 4-pixel gaps belong to no area.
    const int box = std::max(1, (h - spacing) / 2);
    const int boxLeft = h + spacing;
    const int secondLeft = boxLeft + box + spacing;
    const int spectrumLeft = secondLeft + h + spacing;
    switch (area) {
    case AreaFirst: return QRect(0, 0, h, h);
    case AreaReset: return QRect(boxLeft, 0, box, box);
    case AreaSwap: return QRect(boxLeft, h - box, box, box);
    case AreaSecond: return QRect(secondLeft, 0, h, h);
    case AreaSpectrum: return QRect(spectrumLeft, 0, std::max(0, width() - spectrumLeft), h);
    default: return QRect();
    }
}

TColorManager::TArea TColorManager::AreaAt(const QPoint &p) const
{
    // Areas are tested from left to right and the first one containing the point wins; points in
    // the gaps give AreaNone.
    for (TArea a : {AreaFirst, AreaReset, AreaSwap, AreaSecond, AreaSpectrum})
        if (AreaRect(a).contains(p))
            return a;
    return AreaNone;
}

void TColorManager::mouseMoveEvent(QMouseEvent *event)
{
    setCursor(AreaAt(event->position().toPoint()) == AreaSpectrum ? Qt::CrossCursor : Qt::ArrowCursor);
}

void TColorManager::mousePressEvent(QMouseEvent *event)
{
    const bool left = event->button() == Qt::LeftButton;
    if (!left && event->button() != Qt::RightButton)
        return;
    const QPoint p = event->position().toPoint();
    switch (AreaAt(p)) {
    case AreaFirst: {
        TColor c = FFirst;
        if (ExecuteColorDialog(this, c))
            SetFirstColor(c);
        break;
    }
    case AreaSecond: {
        TColor c = FSecond;
        if (ExecuteColorDialog(this, c))
            SetSecondColor(c);
        break;
    }
    case AreaReset: SetColors(0x000000, 0xFFFFFF); break;
    // Both arguments are read before either member is written, so the two colours really exchange.
    case AreaSwap: SetColors(FSecond, FFirst); break;
    case AreaSpectrum: {
        const QRect r = AreaRect(AreaSpectrum);
        // The hue is the fraction of the way across the spectrum: x = 111 with left 72 and width
        // 78 gives 39 / 78 = 0.5. The width is nonzero here because the point lies inside the
        // rectangle.
        const TColor c = HueColor(double(p.x() - r.left()) / r.width());
        if (left)
            SetFirstColor(c);
        else
            SetSecondColor(c);
        break;
    }
    case AreaNone: break;
    }
}

void TColorManager::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const TColor control = ControlColor(this);
    p.fillRect(rect(), ToQColor(control));
    const TColor edge = DarkenColor(control);
    auto square = [&](const QRect &r, TColor c) {
        // A square in the control colour is not filled, only given a flat frame, because the
        // background already has that colour.
        if (c == control) {
            Draw3DFrame(p, r, control, TFrameKind::Flat);
            return;
        }
        p.fillRect(r, ToQColor(c));
        DrawFrame(p, r, edge);
    };
    square(AreaRect(AreaFirst), FFirst);
    square(AreaRect(AreaSecond), FSecond);

    const QRect reset = AreaRect(AreaReset);
    p.fillRect(QRect(reset.left(), reset.top(), reset.width(), reset.height() / 2), Qt::black);
    p.fillRect(
        QRect(reset.left(), reset.top() + reset.height() / 2, reset.width(), reset.height() - reset.height() / 2),
        Qt::white);
    DrawFrame(p, reset, edge);

    const QRect swap = AreaRect(AreaSwap);
    DrawFrame(p, swap, edge);
    const int y = swap.top() + swap.height() / 2;
    const int l = swap.left() + 2, r = swap.right() - 2;
    p.setPen(ToQColor(FontColor(this)));
    p.drawLine(l, y, r, y);
    p.drawLine(l, y, l + 2, y - 2);
    p.drawLine(l, y, l + 2, y + 2);
    p.drawLine(r, y, r - 2, y - 2);
    p.drawLine(r, y, r - 2, y + 2);

    const QRect spectrum = AreaRect(AreaSpectrum);
    // One column per pixel, column i taking hue i / width, which is the same mapping the press
    // handler uses.
    for (int i = 0; i < spectrum.width(); ++i)
        p.fillRect(QRect(spectrum.left() + i, spectrum.top(), 1, spectrum.height()),
                   ToQColor(HueColor(double(i) / spectrum.width())));
}

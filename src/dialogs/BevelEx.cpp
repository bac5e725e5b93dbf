/*
 * Paints a bevel in one of eight styles. SetStyle and SetColor store the value and repaint.
 * paintEvent draws according to the style, takes the orientation from the aspect ratio, and for
 * the gradient styles blends FColor with the parent's control colour.
 */
#include "dialogs/BevelEx.h"

#include <QPainter>

TBevelEx::TBevelEx(QWidget *parent) : QWidget(parent)
{
    resize(50, 3);
    // Starts in the parent's window colour.
    FColor = SysColor(QPalette::Window, parent);
}

void TBevelEx::SetStyle(TBevelStyleEx style)
{
    FStyle = style;
    update();
}

void TBevelEx::SetColor(TColor colour)
{
    // Keeps only the low 24 bits of the colour.
    FColor = colour & 0xFFFFFF;
    update();
}

void TBevelEx::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    const bool horizontal = width() > height();
    const TColor parent = ControlColor(parentWidget() ? parentWidget() : this);
    auto line = [&](int offset, TColor c) {
        if (horizontal)
            p.fillRect(QRect(0, offset, width(), 1), ToQColor(c));
        else
            p.fillRect(QRect(offset, 0, 1, height()), ToQColor(c));
    };
    // Colour at fraction t (0 start, 1 end) for the two gradient styles.
    auto gradient = [&](auto colourAt) {
        const int n = horizontal ? width() : height();
        for (int i = 0; i < n; ++i) {
            // A one-pixel bevel uses t = 0 throughout; for n = 5, t runs 0, 0.25, 0.5, 0.75, 1.
            const double t = n > 1 ? double(i) / (n - 1) : 0.0;
            const QColor c = ToQColor(colourAt(t));
            if (horizontal)
                p.fillRect(QRect(i, 0, 1, height()), c);
            else
                p.fillRect(QRect(0, i, width(), 1), c);
        }
    };
    switch (FStyle) {
    case beLine: line(0, FColor); break;
    case beSeparator:
        line(0, DarkenColor(FColor));
        line(1, LightenColor(FColor));
        break;
    case beFill: p.fillRect(r, ToQColor(FColor)); break;
    case beBox: DrawFrame(p, r, FColor); break;
    case beRaised: Draw3DFrame(p, r, FColor, TFrameKind::Raised); break;
    case beLowered: Draw3DFrame(p, r, FColor, TFrameKind::Sunken); break;
    case beGradient: gradient([&](double t) { return Mix(FColor, parent, t); }); break;
    case beDblGradient:
        // The parent colour sits at both ends and FColor in the middle: t = 0.25 gives Mix(parent,
        // FColor, 0.5) and t = 0.75 gives Mix(FColor, parent, 0.5).
        gradient([&](double t) { return t <= 0.5 ? Mix(parent, FColor, t * 2) : Mix(FColor, parent, t * 2 - 1); });
        break;
    }
}

/*
 * Implements the colour helpers on packed 24-bit values: channels are unpacked with RedOf, GreenOf
 * and BlueOf, changed in integer or double arithmetic, and repacked with RGBColor. The frame
 * painters fill one-pixel strips. FormatValue scans its format by hand, so the single double it is
 * given reaches only a conversion it has checked.
 */
#include "dialogs/CtrlColors.h"

#include "adjust/ColorAdjust.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {
int MixChannel(int a, int b, double t)
{
    // nearbyint follows the current rounding mode. With the default mode, halves go to the even
    // neighbour: mixing channels 0 and 255 at t = 0.5 gives 127.5, which becomes 128.
    return int(std::nearbyint(a + (b - a) * t));
}
} // namespace

TColor Mix(TColor a, TColor b, double t)
{
    if (t <= 0)
        return a & 0xFFFFFF;
    if (t >= 1)
        return b & 0xFFFFFF;
    return RGBColor(MixChannel(RedOf(a), RedOf(b), t), MixChannel(GreenOf(a), GreenOf(b), t),
                    MixChannel(BlueOf(a), BlueOf(b), t));
}

TColor DarkenColor(TColor c)
{
    return RGBColor(std::max(0, RedOf(c) - 33), std::max(0, GreenOf(c) - 33), std::max(0, BlueOf(c) - 33));
}

TColor LightenColor(TColor c)
{
    return RGBColor(std::min(255, RedOf(c) + 33), std::min(255, GreenOf(c) + 33), std::min(255, BlueOf(c) + 33));
}

double ColorLevel(TColor c, int kind)
{
    const int r = RedOf(c), g = GreenOf(c), b = BlueOf(c);
    switch (kind) {
    case 0: return (r + g + b) / 765.0;
    // The weights add up to 1, so white gives exactly 1 in every kind; any kind outside 0 to 2
    // takes the smallest channel.
    case 1: return (0.3 * r + 0.59 * g + 0.11 * b) / 255.0;
    case 2: return std::max({r, g, b}) / 255.0;
    default: return std::min({r, g, b}) / 255.0;
    }
}

void DrawFrame(QPainter &p, const QRect &r, TColor colour)
{
    if (r.width() < 1 || r.height() < 1)
        return;
    const QColor c = ToQColor(colour);
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), c);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), c);
    // QRect right() and bottom() are the last pixels inside the rectangle, so the outline lies on
    // the rectangle's own edge.
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), c);
}

void Draw3DFrame(QPainter &p, const QRect &r, TColor base, TFrameKind kind)
{
    if (r.width() < 2 || r.height() < 2)
        return;
    TColor topLeft = DarkenColor(base), bottomRight = DarkenColor(base);
    if (kind == TFrameKind::Sunken)
        bottomRight = LightenColor(base);
    else if (kind == TFrameKind::Raised)
        topLeft = LightenColor(base);
    const QColor tl = ToQColor(topLeft), br = ToQColor(bottomRight);
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), tl);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), tl);
    // The bottom and right strips are painted last, so the top-right and bottom-left corner pixels
    // take the bottom-right colour.
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), br);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), br);
}

TColor HueColor(double hue)
{
    float r, g, b;
    HSLToRGB(THsl{float(hue), 1.0f, 0.5f}, r, g, b);
    return RGBColor(FloatToByte(r), FloatToByte(g), FloatToByte(b));
}

TColor SysColor(QPalette::ColorRole role, const QWidget *widget, QPalette::ColorGroup group)
{
    // A null widget falls back to the application palette. ControlColor and FontColor dereference
    // their widget, so they need a non-null one.
    const QPalette pal = widget ? widget->palette() : QApplication::palette();
    return FromQColor(pal.color(group, role));
}

TColor ControlColor(const QWidget *widget)
{
    return SysColor(widget->backgroundRole(), widget);
}
TColor FontColor(const QWidget *widget)
{
    return SysColor(widget->foregroundRole(), widget);
}

double ScreenScale()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    // The scale is never below 1. At 144 dpi it is 1.5, so ScaleDpi(25) gives 37.5, rounded to
    // even as 38; at 96 dpi or less, lengths stay as given.
    return dpi > 96.0 ? dpi / 96.0 : 1.0;
}

int ScaleDpi(int length)
{
    return int(std::nearbyint(length * ScreenScale()));
}

QString FormatValue(const QString &fmt, double value)
{
    QString out;
    bool used = false;
    const int n = int(fmt.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = fmt[i];
        if (c != '%' || i + 1 >= n) {
            out += c;
            continue;
        }
        if (fmt[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // Scans the flags, then the width digits, then an optional dot and precision digits;
        // digits counts width and precision together.
        int j = i + 1;
        while (j < n && QStringLiteral("-+ 0#").contains(fmt[j]))
            ++j;
        int digits = 0;
        while (j < n && fmt[j].isDigit())
            ++j, ++digits;
        if (j < n && fmt[j] == '.') {
            ++j;
            while (j < n && fmt[j].isDigit())
                ++j, ++digits;
        }
        // Width and precision of at most two digits each keep the text short.
        if (used || j >= n || !QStringLiteral("diufeEgG").contains(fmt[j]) || digits > 4 || j - i > 10) {
            // A rejected spec emits only its percent sign. The loop resumes at the next character,
            // so the rest of the spec comes out as plain text.
            out += c;
            continue;
        }
        const QByteArray conversion = fmt.mid(i, j - i + 1).toLatin1();
        const char conv = conversion.back();
        if (conv == 'd' || conv == 'i' || conv == 'u') {
            // Integer conversions get the value rounded, with NaN as 0, and clamped to the int
            // range. The letter is rewritten to d because an int is what is passed. With default
            // rounding, "%d px" with 2.5 gives "2 px".
            const double v = std::isnan(value) ? 0.0 : std::clamp(std::nearbyint(value), -2147483648.0, 2147483647.0);
            QByteArray intConversion = conversion;
            intConversion.back() = 'd';
            out += QString::asprintf(intConversion.constData(), int(v));
        } else {
            out += QString::asprintf(conversion.constData(), value);
        }
        used = true;
        // Skips past the conversion letter. The used flag turns every later spec into text, so the
        // value is consumed at most once: "%5.1f %%" with 3.14159 gives "  3.1 %".
        i = j;
    }
    return out;
}

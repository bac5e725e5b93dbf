// Colour arithmetic, screen scaling and value formatting shared by the
// program's own controls.
//
// Colours are 24-bit TColor values $BBGGRR (red in the low byte, as the
// 32-bit colour values of the image model); palette colours are resolved to
// such values before any arithmetic. Lengths given for 96 dots per inch go
// through ScaleDpi.
#pragma once

#include "image/HdrImg.h"

#include <QColor>
#include <QPalette>
#include <QRect>
#include <QString>

class QPainter;
class QWidget;

using TColor = TColor32;

inline QColor ToQColor(TColor c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
inline TColor FromQColor(const QColor &c)
{
    return TColor(c.red()) | (TColor(c.green()) << 8) | (TColor(c.blue()) << 16);
}
inline int RedOf(TColor c)
{
    return int(c & 0xFF);
}
inline int GreenOf(TColor c)
{
    return int((c >> 8) & 0xFF);
}
inline int BlueOf(TColor c)
{
    return int((c >> 16) & 0xFF);
}
inline TColor RGBColor(int r, int g, int b)
{
    return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

// t <= 0 gives a, t >= 1 gives b, else each channel round(a + (b - a) t).
TColor Mix(TColor a, TColor b, double t);
TColor DarkenColor(TColor c);  // each channel - 33, not below 0
TColor LightenColor(TColor c); // each channel + 33, not above 255
// 0 mean of the channels, 1 luminosity, 2 largest channel, 3 smallest; 0..1.
double ColorLevel(TColor c, int kind);

enum class TFrameKind { Flat, Sunken, Raised };
// The 3-D frame of a rectangle (at least 2 x 2) made from a base colour.
void Draw3DFrame(QPainter &p, const QRect &r, TColor base, TFrameKind kind);
// Outline of r in one colour, on its edge pixels.
void DrawFrame(QPainter &p, const QRect &r, TColor colour);

// The hue circle at full saturation and half lightness, each channel x 255
// rounded: hue 0 red, 1/3 green, 2/3 blue (wrapped into 0..1).
TColor HueColor(double hue);

// The colour of a palette role of a widget (or of the application).
TColor SysColor(QPalette::ColorRole role, const QWidget *widget = nullptr,
                QPalette::ColorGroup group = QPalette::Active);
TColor ControlColor(const QWidget *widget); // the widget's background
TColor FontColor(const QWidget *widget);    // the widget's text

// A length at 96 dots per inch scaled to the screen when it has more.
int ScaleDpi(int length);
double ScreenScale();

// fmt filled with one value: the first conversion (%d, %i, %u, %f, %e, %g
// with flags, width and precision) takes the value converted to its type,
// "%%" gives "%"; further conversions and unknown ones are copied as text.
// Formats come from the program, but a mismatch must never read a wrong
// argument.
QString FormatValue(const QString &fmt, double value);

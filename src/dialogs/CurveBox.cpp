/*
 * Paints the curves stored by SetRamp over a white box with light grey quarter lines. Each shown,
 * non-empty channel becomes a polyline with one point per ramp column, placed at x = column index.
 */
#include "dialogs/CurveBox.h"

#include "adjust/ColorAdjust.h"

#include <QPainter>

#include <algorithm>

TCurveBox::TCurveBox(QWidget *parent) : QWidget(parent) {}

void TCurveBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width(), h = height();
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(0xD3, 0xD3, 0xD3));
    for (int k = 1; k <= 3; ++k) {
        p.drawLine(w * k / 4, 0, w * k / 4, h - 1);
        p.drawLine(0, h * k / 4, w - 1, h * k / 4);
    }
    // Indexed by TCurve, so the colours must stay in the order of that enum.
    static const QColor colours[5] = {QColor(0, 0, 255), QColor(0, 128, 0), QColor(255, 0, 0), QColor(0x77, 0x77, 0x77),
                                      QColor(0, 0, 0)};
    p.setClipRect(rect());
    for (int c = 0; c < 5; ++c) {
        if (!Shown[size_t(c)] || Values[size_t(c)].empty())
            continue;
        const auto &v = Values[size_t(c)];
        QPolygonF line;
        for (size_t i = 0; i < v.size(); ++i)
            line << QPointF(double(i), RowOf(std::clamp(v[i], -10.0f, 10.0f), h));
        p.setPen(colours[c]);
        p.drawPolyline(line);
    }
}

void TCurveBox::SetRamp(const THdrImage &ramp)
{
    // An empty ramp sizes every curve to zero length, and paintEvent then skips them all.
    const int w = ramp.IsEmpty() ? 0 : ramp.Width();
    for (auto &v : Values)
        v.resize(size_t(w));
    for (int i = 0; i < w; ++i) {
        const TPixelHdr &p = ramp.Pixel(i, 0);
        Values[CurveBlue][size_t(i)] = p.Blue;
        Values[CurveGreen][size_t(i)] = p.Green;
        Values[CurveRed][size_t(i)] = p.Red;
        Values[CurveAlpha][size_t(i)] = p.Alpha;
        Values[CurveLuminosity][size_t(i)] = ColorLuminosity(p);
    }
    update();
}

void TCurveBox::Clear()
{
    for (auto &v : Values)
        v.clear();
    update();
}

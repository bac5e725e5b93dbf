/*
 * A bordered widget that owns a bitmap the size of the client area minus the border on each side.
 * Resizes and border-width changes reallocate the bitmap. DrawHdrImage refills it with a scaled
 * copy of a float image. paintEvent draws one frame per border pixel, then either the OnPaint
 * handler, clipped to the inner area, or the bitmap.
 */
#include "dialogs/RawGraph.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

TRawGraphic::TRawGraphic(QWidget *parent) : QWidget(parent)
{
    FBorderColor = DarkenColor(ControlColor(this));
    resize(100, 100);
    ResizeBitmap();
}

void TRawGraphic::SetBorderWidth(int value)
{
    // A negative width becomes 0: no frame is drawn and the bitmap takes the whole client area.
    FBorderWidth = std::max(0, value);
    ResizeBitmap();
    update();
}

void TRawGraphic::SetBorderColor(TColor colour)
{
    FBorderColor = colour & 0xFFFFFF;
    update();
}

void TRawGraphic::ResizeBitmap()
{
    const QSize s(std::max(0, width() - 2 * FBorderWidth), std::max(0, height() - 2 * FBorderWidth));
    // An unchanged size keeps the bitmap's contents. Only a real size change allocates a new image
    // filled with the control colour.
    if (FBitmap.size() == s)
        return;
    FBitmap = QImage(s, QImage::Format_RGB32);
    FBitmap.fill(ToQColor(ControlColor(this)));
}

void TRawGraphic::resizeEvent(QResizeEvent *)
{
    ResizeBitmap();
}

QRect TRawGraphic::FitImageRect(int w, int h, const QSize &bitmap)
{
    const int bw = bitmap.width() - 4, bh = bitmap.height() - 4;
    if (w <= 0 || h <= 0 || bw <= 0 || bh <= 0)
        return QRect();
    // Example: with a 104 x 54 bitmap (bw 100, bh 50), a 200 x 100 image gets scale 0.5 and the
    // rectangle (2, 2, 100, 50). A 40 x 20 image keeps scale 1 and is centred at (32, 17).
    const double scale = std::min({1.0, double(bw) / w, double(bh) / h});
    const int tw = std::max(1, int(std::nearbyint(w * scale)));
    const int th = std::max(1, int(std::nearbyint(h * scale)));
    return QRect(2 + (bw - tw) / 2, 2 + (bh - th) / 2, tw, th);
}

void TRawGraphic::DrawHdrImage(const THdrImage &image)
{
    FBitmap.fill(ToQColor(ControlColor(this)));
    const QRect r = FitImageRect(image.Width(), image.Height(), FBitmap.size());
    if (r.isEmpty()) {
        update();
        return;
    }
    for (int y = 0; y < r.height(); ++y) {
        // Nearest-neighbour sampling. The row index is computed in 64 bits so the product cannot
        // overflow, and min keeps it inside the last source row.
        const int sy = std::min(image.Height() - 1, int(int64_t(y) * image.Height() / r.height()));
        const TPixelHdr *src = image.Row(sy);
        auto *dst = reinterpret_cast<QRgb *>(FBitmap.scanLine(r.top() + y)) + r.left();
        for (int x = 0; x < r.width(); ++x) {
            const TPixelHdr &px = src[std::min(image.Width() - 1, int(int64_t(x) * image.Width() / r.width()))];
            dst[x] = qRgb(FloatToByte(px.Red), FloatToByte(px.Green), FloatToByte(px.Blue));
        }
    }
    update();
}

void TRawGraphic::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    for (int i = 0; i < FBorderWidth; ++i)
        DrawFrame(p, rect().adjusted(i, i, -i, -i), FBorderColor);
    const QRect inner = rect().adjusted(FBorderWidth, FBorderWidth, -FBorderWidth, -FBorderWidth);
    // The inner rectangle is invalid when the border covers the whole widget, so neither the
    // handler nor the bitmap is drawn.
    if (!inner.isValid())
        return;
    if (OnPaint) {
        p.setClipRect(inner);
        OnPaint(this, p, inner);
        return;
    }
    p.drawImage(inner.topLeft(), FBitmap);
}

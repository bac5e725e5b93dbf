// TRawGraphic: an owned bitmap inside a border, or a paint handler drawing
// instead, and a float image drawn scaled to fit.
#pragma once

#include "dialogs/CtrlColors.h"

#include <QImage>
#include <QWidget>

#include <functional>

class TRawGraphic : public QWidget {
    Q_OBJECT
public:
    explicit TRawGraphic(QWidget *parent = nullptr);

    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int value);
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor colour);
    // Sized to the client area minus the border.
    QImage &Bitmap() { return FBitmap; }
    // Draws instead of the bitmap when set (area inside the border).
    std::function<void(TRawGraphic *, QPainter &, const QRect &)> OnPaint;

    // Fits the image into the bitmap minus 2 pixels on every side, keeping
    // its aspect, reducing only, centred over the control colour.
    void DrawHdrImage(const THdrImage &image);
    // The rectangle the image takes inside the bitmap.
    static QRect FitImageRect(int imageWidth, int imageHeight, const QSize &bitmap);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void ResizeBitmap();
    int FBorderWidth = 1;
    TColor FBorderColor;
    QImage FBitmap;
};

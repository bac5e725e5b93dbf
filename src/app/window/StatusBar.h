// The status line of the main window: five fields for the message, the
// size and raster of the active image, its zoom, the image position under
// the mouse and the file name. While a selection is shown, or a selection
// or paint stroke reports the rectangle it covers, the last field shows
// that rectangle instead of the file name.
#pragma once

#include "dialogs/TxtBar.h"
#include "image/Rects.h"

class TImageFrameChild;

class TMainStatusBar : public TTextBar {
    Q_OBJECT
public:
    enum TField { sfMessage = 0, sfSize = 1, sfZoom = 2, sfPosition = 3, sfFile = 4 };

    explicit TMainStatusBar(QWidget *parent = nullptr);

    void SetMessage(const QString &text) { SetFieldText(sfMessage, text); }
    QString Message() const { return Field(sfMessage).Text; }
    QString FieldText(int field) const { return Field(field).Text; }

    // Size and raster of the document (nullptr: no document).
    void ShowSize(const TImageFrameChild *document);
    void ShowZoom(const TImageFrameChild *document);
    void ShowPosition(TPoint imagePos);
    void ClearPosition() { SetFieldText(sfPosition, QString()); }
    // The shown selection's rectangle, else the file name.
    void ShowFile(const TImageFrameChild *document);
    // A rectangle reported while a selection or stroke changes; an empty
    // one gives the file name back.
    void ShowRectangle(const TRect &rect);

    static QString SizeText(int width, int height, bool alpha);
    static QString ZoomText(double zoom);
    static QString RectangleText(const TRect &rect);

private:
    QString FFileText;
};

/*
 * Fills the five fields of the status line and formats their texts. FFileText keeps the file name,
 * or "<No file>", so that ShowRectangle can put it back in the last field when a reported
 * rectangle is empty. ShowFile has to run first for the right name to come back.
 */
#include "app/window/StatusBar.h"

#include "view/ImgData.h"
#include "view/tools/SelectionTools.h"

namespace {
// Widths before DPI scaling, in field order: message, size, zoom, position, file.
constexpr int FieldWidths[5] = {200, 180, 80, 150, 400};
}

TMainStatusBar::TMainStatusBar(QWidget *parent) : TTextBar(parent)
{
    for (int w : FieldWidths)
        AddField(ScaleDpi(w));
    SetMessage(QStringLiteral("Ready"));
    setFixedHeight(ScaleDpi(26));
    FFileText = QStringLiteral("<No file>");
    SetFieldText(sfFile, FFileText);
}

QString TMainStatusBar::SizeText(int width, int height, bool alpha)
{
    // For example 640, 480 and true give "640 x 480 (RGBA 128 bits)".
    return QString::asprintf("%d x %d (%s)", width, height, alpha ? "RGBA 128 bits" : "RGB 96 bits");
}

QString TMainStatusBar::ZoomText(double zoom)
{
    // The percentage is rounded with RoundEven: zoom 1.5 gives "150%" and 0.333 gives "33%".
    return QString::number(RoundEven(zoom * 100)) + QLatin1Char('%');
}

QString TMainStatusBar::RectangleText(const TRect &r)
{
    const int w = r.Width(), h = r.Height();
    // Right and Bottom are exclusive, so the last covered pixel is printed. A rectangle from 10:20
    // to 110:70 gives "10:20 => 109:69 (100:50:2.000000)".
    return QString::asprintf("%d:%d => %d:%d (%d:%d:%f)", r.Left, r.Top, r.Right - 1, r.Bottom - 1, w, h,
                             double(w) / double(h));
}

void TMainStatusBar::ShowSize(const TImageFrameChild *document)
{
    if (!document || !document->HasImage) {
        SetFieldText(sfSize, QString());
        return;
    }
    const TImageDocument &d = document->Document();
    SetFieldText(sfSize, SizeText(d.Image.Width(), d.Image.Height(), d.AlphaEnabled));
}

void TMainStatusBar::ShowZoom(const TImageFrameChild *document)
{
    SetFieldText(sfZoom, document && document->HasImage ? ZoomText(document->ImageBox->Zoom()) : QString());
}

void TMainStatusBar::ShowPosition(TPoint p)
{
    SetFieldText(sfPosition, QString::asprintf("X:Y = %d:%d", p.X, p.Y));
}

void TMainStatusBar::ShowFile(const TImageFrameChild *document)
{
    FFileText = QStringLiteral("<No file>");
    if (document && document->HasImage && document->Document().HasFile)
        FFileText = QString::fromStdString(document->Document().FileName);
    // A visible selection takes the last field over from the file name, which stays in FFileText
    // for later.
    if (document && document->HasImage && document->ImageBox->SelectionVisible())
        ShowRectangle(document->ImageBox->Selection()->Selection().BoxRect());
    else
        SetFieldText(sfFile, FFileText);
}

void TMainStatusBar::ShowRectangle(const TRect &rect)
{
    // An empty rectangle restores the name last kept by ShowFile.
    SetFieldText(sfFile, RectIsEmpty(rect) ? FFileText : RectangleText(rect));
}

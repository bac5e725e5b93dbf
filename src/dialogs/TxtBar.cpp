/*
 * Implements the text bar. FFields holds the fields in order, and LayoutFields places each one
 * directly after the previous. The first field starts one pixel in when a left border is set, and
 * every field spans the height between the top and bottom borders. Adding a field, changing a
 * width or the borders, and resizing all re-run the layout; changing only a text repaints just
 * that field's rectangle. paintEvent fills the background, draws the chosen border lines in a
 * darkened control colour, then draws each field's elided text and optional separator.
 */
#include "dialogs/TxtBar.h"

#include <QPainter>

TTextBar::TTextBar(QWidget *parent) : QWidget(parent)
{
    setBackgroundRole(QPalette::Button);
    resize(200, ScaleDpi(25));
}

int TTextBar::AddField(int width, uint32_t flags, const QString &text)
{
    // A negative width is stored as 0. The returned index is the new last field.
    FFields.push_back({QRect(), std::max(0, width), flags, text});
    LayoutFields();
    return FieldCount() - 1;
}

void TTextBar::SetFieldText(int index, const QString &text)
{
    // An out-of-range index or unchanged text is ignored.
    if (index < 0 || index >= FieldCount() || FFields[size_t(index)].Text == text)
        return;
    FFields[size_t(index)].Text = text;
    update(FFields[size_t(index)].Rect);
}

void TTextBar::SetFieldWidth(int index, int width)
{
    if (index < 0 || index >= FieldCount())
        return;
    FFields[size_t(index)].Width = std::max(0, width);
    LayoutFields();
}

void TTextBar::SetBorders(int sides)
{
    // Only the four side bits are kept; for example, 0x1F becomes 15.
    FBorders = sides & 15;
    LayoutFields();
}

void TTextBar::LayoutFields()
{
    const int top = FBorders & BorderTop ? 1 : 0;
    const int bottom = FBorders & BorderBottom ? 1 : 0;
    int x = FBorders & BorderLeft ? 1 : 0;
    for (auto &f : FFields) {
        // On a 25-high bar with left and top borders, a first field 100 wide gets (1,1,100,24) and
        // the next starts at x=101. Fields are not clipped to the bar's width.
        f.Rect = QRect(x, top, f.Width, height() - top - bottom);
        x += f.Width;
    }
    update();
}

void TTextBar::resizeEvent(QResizeEvent *)
{
    LayoutFields();
}

void TTextBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const TColor control = ControlColor(this);
    p.fillRect(rect(), ToQColor(control));
    const QColor edge = ToQColor(DarkenColor(control));
    if (FBorders & BorderLeft)
        p.fillRect(QRect(0, 0, 1, height()), edge);
    if (FBorders & BorderTop)
        p.fillRect(QRect(0, 0, width(), 1), edge);
    if (FBorders & BorderRight)
        p.fillRect(QRect(width() - 1, 0, 1, height()), edge);
    if (FBorders & BorderBottom)
        p.fillRect(QRect(0, height() - 1, width(), 1), edge);
    p.setPen(ToQColor(FontColor(this)));
    const int pad = ScaleDpi(4);
    for (const auto &f : FFields) {
        // The text is inset by 4 scaled pixels on each side. The elision width is clamped to 0 for
        // fields narrower than that padding.
        const QRect text = f.Rect.adjusted(pad, 0, -pad, 0);
        int align = Qt::AlignVCenter | Qt::TextSingleLine;
        // Right alignment wins when both alignment flags are set.
        align |= f.Flags & rtAlignRight ? Qt::AlignRight : f.Flags & rtAlignCenter ? Qt::AlignHCenter : Qt::AlignLeft;
        p.drawText(text, align, p.fontMetrics().elidedText(f.Text, Qt::ElideRight, std::max(0, text.width())));
        if (f.Flags & rtSeparator)
            p.fillRect(QRect(f.Rect.right(), f.Rect.top() + 2, 1, std::max(0, f.Rect.height() - 4)), edge);
    }
}

/*
 * Implements the self-sizing label. Every change to the measured text size goes through
 * AdjustToText: the caption, the padding, the font, or turning AutoSize on. AdjustToText resizes
 * the widget to sizeHint and sets FSizing so the resize counts as its own. resizeEvent and
 * AdjustToText both treat any other size change as one set from outside, and that switches
 * AutoSize off. paintEvent places the text by padding and alignment and colours it through
 * TextColor.
 */
#include "dialogs/SplText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

TSimpleText::TSimpleText(QWidget *parent) : TSimpleText(QString(), parent) {}

TSimpleText::TSimpleText(const QString &caption, QWidget *parent) : QWidget(parent), FCaption(caption)
{
    // The first resize is flagged as internal so it cannot switch AutoSize off before AdjustToText
    // runs.
    FSizing = true;
    resize(65, 15);
    FSizing = false;
    AdjustToText();
}

void TSimpleText::SetCaption(const QString &caption)
{
    // The same caption causes no resize and no repaint.
    if (caption == FCaption)
        return;
    FCaption = caption;
    AdjustToText();
    update();
}

void TSimpleText::SetAlignment(int value)
{
    // Values outside 0..2 are clamped to the nearest alignment.
    FAlignment = std::clamp(value, 0, 2);
    update();
}

void TSimpleText::SetPadding(int value)
{
    FPadding = std::clamp(value, 0, 65535);
    AdjustToText();
    update();
}

void TSimpleText::SetAutoSize(bool value)
{
    FAutoSize = value;
    // Forgetting the last auto size makes AdjustToText accept the current size instead of treating
    // it as set from outside.
    FAutoSized = QSize();
    AdjustToText();
}

void TSimpleText::SetAutoContrast(bool value)
{
    FAutoContrast = value;
    update();
}

QSize TSimpleText::TextSize() const
{
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(FCaption), fm.height());
}

QSize TSimpleText::sizeHint() const
{
    // For example, text 40×15 with padding 3 gives 46×21.
    return TextSize() + QSize(2 * FPadding, 2 * FPadding);
}

void TSimpleText::AdjustToText()
{
    if (!FAutoSize)
        return;
    // A hidden widget gets no resize event: notice a size set from outside
    // here as well.
    if (FAutoSized.isValid() && size() != FAutoSized) {
        FAutoSize = false;
        return;
    }
    const QSize s = sizeHint();
    FAutoSized = s;
    if (s == size())
        return;
    QRect r = geometry();
    int left = r.left();
    // This keeps the aligned edge in place. A 100-wide label at x=10 shrinking to 60 moves to x=50
    // when right-aligned and to x=30 when centred.
    if (FAlignment == AlignRight)
        left = r.left() + r.width() - s.width();
    else if (FAlignment == AlignCenter)
        left = r.left() + (r.width() - s.width()) / 2;
    FSizing = true;
    setGeometry(left, r.top(), s.width(), s.height());
    FSizing = false;
}

void TSimpleText::resizeEvent(QResizeEvent *)
{
    // AutoSize is switched off only by resizes that AdjustToText did not make and that differ from
    // the hint.
    if (!FSizing && FAutoSize && size() != sizeHint())
        FAutoSize = false;
}

void TSimpleText::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        AdjustToText();
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

TColor TSimpleText::TextColor() const
{
    if (!isEnabled())
        return SysColor(QPalette::WindowText, this, QPalette::Disabled);
    if (!FAutoContrast)
        return FontColor(this);
    // The parent's colour is used because paintEvent fills no background of its own.
    const TColor back = ControlColor(parentWidget() ? parentWidget() : this);
    // A background with a level above 0.5 gets text 90 % toward black; any other gets text 90 %
    // toward white.
    return Mix(back, ColorLevel(back, 1) > 0.5 ? 0x000000 : 0xFFFFFF, 0.9);
}

void TSimpleText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(ToQColor(TextColor()));
    const int tw = TextSize().width();
    int x = FPadding;
    // Alignment moves the text only when AutoSize is off. An auto-sized label already fits its
    // text, so the text starts at the padding.
    if (!AutoSize() && FAlignment == AlignRight)
        x = width() - tw - FPadding - 1;
    else if (!AutoSize() && FAlignment == AlignCenter)
        x = (width() - tw) / 2;
    const QFontMetrics fm(font());
    // The baseline sits at the padding plus the font ascent, so the top of the text lines up with
    // the padding.
    p.drawText(x, FPadding + fm.ascent(), FCaption);
}

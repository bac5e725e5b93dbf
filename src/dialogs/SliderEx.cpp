/*
 * TTextSlider turns the base slider's owner-drawn track into a caption area. Its constructor
 * selects track style 4 and routes OnPaintTrack to PaintCaption, which fills the area, writes
 * Caption() and draws a two-tone groove along the bottom. TSliderListBox creates these sliders as
 * children, forwards each one's OnChanging and OnChange with the item as sender, stacks them
 * ItemHeight apart and grows its own height to fit them.
 */
#include "dialogs/SliderEx.h"

#include <QPainter>

TTextSlider::TTextSlider(QWidget *parent) : TSlider(parent)
{
    SetBorder(TSliderBorder::None);
    SetTrackThickness(ScaleDpi(18));
    SetTrackStyle(TrackOwner);
    OnPaintTrack = [this](TSlider *, QPainter &p, const QRect &area) { PaintCaption(p, area); };
}

void TTextSlider::SetCaptionFormat(const QString &format)
{
    FFormat = format;
    update();
}

void TTextSlider::SetValueMode(int mode)
{
    FValueMode = mode;
    update();
}

double TTextSlider::GammaValue(int p, int min, int max)
{
    // Example: on -100..100, position -50 gives 1 - 0.8 × (-50) / (-100) = 0.6 and position 50
    // gives 3. With a Min of 0 or above, a negative position gives 1.
    if (p < 0)
        return min < 0 ? 1 - 0.8 * p / min : 1.0;
    return max > 0 ? double(p) / max * 4 + 1 : 1.0;
}

double TTextSlider::Value() const
{
    const int p = Position(0);
    switch (FValueMode) {
    // Position 150 gives 1.5.
    case ModeHundredth: return p / 100.0;
    case ModeGamma: return GammaValue(p, Min(), Max());
    default: return p;
    }
}

QString TTextSlider::Caption() const
{
    if (FValueMode == ModeCaption)
        return FFormat;
    // Only the gamma mode formats Value(); mode 2 formats the raw position, so 150 is shown as 150
    // while Value() returns 1.5.
    return FormatValue(FFormat, FValueMode == ModeGamma ? Value() : double(Position(0)));
}

void TTextSlider::PaintCaption(QPainter &p, const QRect &area)
{
    const TColor control = ControlColor(this);
    p.fillRect(area, ToQColor(control));
    p.setPen(ToQColor(isEnabled() ? FontColor(this) : SysColor(QPalette::Dark, this)));
    p.setFont(font());
    p.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Caption());
    // The groove is at least 2 pixels, a dark upper half and a light lower half ending on the
    // area's last row.
    const int groove = std::max(2, ScaleDpi(2));
    const int half = groove / 2;
    const int y = area.bottom() + 1 - groove;
    p.fillRect(QRect(area.left(), y, area.width(), half), ToQColor(DarkenColor(control)));
    p.fillRect(QRect(area.left(), y + half, area.width(), groove - half), ToQColor(LightenColor(control)));
}

TSliderListBox::TSliderListBox(QWidget *parent) : QWidget(parent)
{
    resize(150, 50);
}

int TSliderListBox::ItemHeight() const
{
    // One row: cursor 9, track 18 and a 2-pixel gap, each scaled.
    return ScaleDpi(9) + ScaleDpi(18) + ScaleDpi(2);
}

int TSliderListBox::AddItem(int min, int max, int position, const QString &captionFormat, int valueMode)
{
    auto *item = new TTextSlider(this);
    item->SetCursorSize(ScaleDpi(9));
    item->SetTrackThickness(ScaleDpi(18));
    item->SetRange(min, max);
    item->SetCaptionFormat(captionFormat);
    item->SetValueMode(valueMode);
    // AddCursor stores the position as given; it is clamped to the range only when it next
    // changes.
    item->AddCursor(position);
    // Each handler captures its own item so the box can report which slider changed.
    item->OnChanging = [this, item](TSlider *) {
        if (OnChanging)
            OnChanging(this, item);
    };
    item->OnChange = [this, item](TSlider *) {
        if (OnChange)
            OnChange(this, item);
    };
    FItems.push_back(item);
    item->show();
    // The box only grows: three items of 29 pixels need 87, and a taller box keeps its height.
    const int needed = Count() * ItemHeight();
    if (height() < needed)
        resize(width(), needed);
    LayoutItems();
    return Count() - 1;
}

TTextSlider *TSliderListBox::Item(int index) const
{
    // Out-of-range indexes give nullptr, so ItemPosition and ItemValue return 0 and
    // SetItemPosition does nothing.
    return index >= 0 && index < Count() ? FItems[size_t(index)] : nullptr;
}

int TSliderListBox::ItemPosition(int index) const
{
    const TTextSlider *item = Item(index);
    return item ? item->Position(0) : 0;
}

void TSliderListBox::SetItemPosition(int index, int value)
{
    if (TTextSlider *item = Item(index))
        item->SetPosition(0, value);
}

double TSliderListBox::ItemValue(int index) const
{
    const TTextSlider *item = Item(index);
    return item ? item->Value() : 0;
}

void TSliderListBox::LayoutItems()
{
    const int h = ItemHeight();
    for (int i = 0; i < Count(); ++i)
        FItems[size_t(i)]->setGeometry(0, i * h, width(), FItems[size_t(i)]->height());
}

void TSliderListBox::resizeEvent(QResizeEvent *)
{
    LayoutItems();
}

void TSliderListBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), ToQColor(ControlColor(this)));
}

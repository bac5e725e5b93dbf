/*
 * Sends every colour-dialog request through one replaceable hook held in a function-local static.
 * Also paints colour cells and drop-downs over the region base class. TSimpleDropDown keeps
 * exactly two regions, laid out again on each resize. It calls the virtual DrawValue, ValueClicked
 * and ArrowClicked, which TColorDropDown overrides to show, pick and pop up a colour.
 */
#include "dialogs/DlgColor.h"

#include "dialogs/DlgPop.h"

#include <QColorDialog>
#include <QPainter>

namespace {

bool PlatformColorDialog(QWidget *parent, TColor &colour)
{
    const QColor c = QColorDialog::getColor(ToQColor(colour), parent);
    // A cancelled dialog returns an invalid QColor, and colour is then left as it was.
    if (!c.isValid())
        return false;
    colour = FromQColor(c);
    return true;
}

TColorDialogHook &DialogHook()
{
    static TColorDialogHook hook = PlatformColorDialog;
    return hook;
}

} // namespace

void SetColorDialogHook(TColorDialogHook hook)
{
    // An empty hook restores the platform dialog, so ExecuteColorDialog always has something to
    // call.
    DialogHook() = hook ? std::move(hook) : PlatformColorDialog;
}

bool ExecuteColorDialog(QWidget *parent, TColor &colour)
{
    return DialogHook()(parent, colour);
}

TColorRegions::TColorRegions(QWidget *parent) : TVirtualRegions(parent)
{
    FFrameColor = SysColor(QPalette::Highlight, this);
    FBorderColor = SysColor(QPalette::Dark, this);
}

TColor TColorRegions::CellValue(int index) const
{
    if (index < 0 || index >= RegionCount())
        return ColorNone;
    // Out-of-range indices give ColorNone; stored values are masked to 24 bits.
    return TColor(Region(index).Value) & 0xFFFFFF;
}

void TColorRegions::SetCellBorderColor(TColor colour)
{
    FBorderColor = colour & 0xFFFFFF;
    update();
}

bool TColorRegions::IsFramed(int index) const
{
    return index == HotRegion() || index == PressedRegion();
}

void TColorRegions::DrawRegion(QPainter &p, int index, int state)
{
    QRect r = Region(index).Rect;
    const TColor control = ControlColor(this);
    const bool framed = state != rdDisabled && IsFramed(index);
    p.fillRect(r, ToQColor(control));
    if (framed) {
        DrawFrame(p, r, FFrameColor);
        DrawFrame(p, r.adjusted(1, 1, -1, -1), FFrameColor);
    }
    // A 3-pixel inset leaves room for the 2-pixel frame and a gap. A 20 x 20 region gets a 14 x 14
    // swatch, and one narrower than 7 pixels gets none.
    r.adjust(3, 3, -3, -3);
    if (!r.isValid())
        return;
    TColor cell = CellValue(index);
    if (state == rdDisabled)
        cell = Mix(cell, control, 0.7);
    p.fillRect(r, ToQColor(cell));
    DrawFrame(p, r, FBorderColor);
}

TSimpleDropDown::TSimpleDropDown(QWidget *parent) : TVirtualRegions(parent)
{
    FBorderColor = SysColor(QPalette::Dark, this);
    // Added in this order so their indices are 0 and 1, matching ValueRegion and ArrowRegion.
    AddRegion(QRect());
    AddRegion(QRect());
    Region(ValueRegion).OnClick = [this](TVirtualRegions *, int) { ValueClicked(); };
    Region(ArrowRegion).OnClick = [this](TVirtualRegions *, int) { ArrowClicked(); };
    resize(ScaleDpi(75), ScaleDpi(25));
    LayoutRegions();
}

int TSimpleDropDown::ArrowWidth() const
{
    // Three quarters of the height, rounded up to even. Height 25 gives 18; height 26 gives 19,
    // then 20.
    int w = height() * 3 / 4;
    if (w % 2)
        ++w;
    return w;
}

void TSimpleDropDown::LayoutRegions()
{
    const int aw = ArrowWidth();
    // A widget narrower than the arrow gets a zero-width value area and an arrow starting left of
    // x = 0.
    SetRegionRect(ValueRegion, QRect(0, 0, std::max(0, width() - aw), height()));
    SetRegionRect(ArrowRegion, QRect(width() - aw, 0, aw, height()));
}

void TSimpleDropDown::resizeEvent(QResizeEvent *)
{
    LayoutRegions();
}

void TSimpleDropDown::DrawValue(QPainter &, const QRect &, int) {}

void TSimpleDropDown::DrawRegion(QPainter &p, int index, int state)
{
    const QRect r = Region(index).Rect;
    const QRect whole = rect();
    if (index == ValueRegion) {
        p.fillRect(r, ToQColor(ControlColor(this)));
        DrawValue(p, r, state);
    } else {
        TVirtualRegions::DrawRegion(p, index, state);
        const TColor text =
            state == rdDisabled ? SysColor(QPalette::WindowText, this, QPalette::Disabled) : FontColor(this);
        // With an 18-pixel arrow, half is 4, giving a downward triangle 8 pixels wide centred in
        // the region.
        const int half = std::max(2, r.width() / 4);
        const QPoint c = r.center();
        QPolygon tri;
        tri << QPoint(c.x() - half, c.y() - half / 2) << QPoint(c.x() + half, c.y() - half / 2)
            << QPoint(c.x(), c.y() + half / 2 + 1);
        p.setPen(ToQColor(text));
        p.setBrush(ToQColor(text));
        p.drawPolygon(tri);
        p.fillRect(QRect(r.left(), 0, 1, height()), ToQColor(FBorderColor));
    }
    // The outline of the whole widget is repainted after each region, so region drawing never
    // covers it.
    DrawFrame(p, whole, FBorderColor);
}

TColorDropDown::TColorDropDown(QWidget *parent) : TSimpleDropDown(parent) {}

void TColorDropDown::SetColor(TColor colour)
{
    // Masked to 24 bits before comparing, so only a real colour change repaints and notifies.
    colour &= 0xFFFFFF;
    if (colour == FColor)
        return;
    FColor = colour;
    update();
    if (OnChange)
        OnChange(this);
}

void TColorDropDown::DrawValue(QPainter &p, const QRect &area, int state)
{
    const QRect r = area.adjusted(4, 4, -4, -4);
    if (!r.isValid())
        return;
    TColor c = FColor;
    if (state == rdDisabled)
        c = Mix(c, ControlColor(this), 0.7);
    p.fillRect(r, ToQColor(c));
    DrawFrame(p, r, BorderColor());
}

void TColorDropDown::ValueClicked()
{
    TColor c = FColor;
    if (ExecuteColorDialog(this, c))
        SetColor(c);
}

void TColorDropDown::ArrowClicked()
{
    auto *popup = new TColorPopup(this);
    popup->OnChoose = [this](TColor c) { SetColor(c); };
    // The pop-up opens below the widget's bottom-left corner, in screen coordinates. It is deleted
    // here only when Popup reports that it did not open.
    if (!popup->Popup(mapToGlobal(QPoint(0, height()))))
        delete popup;
}

/*
 * A row of toggle cells on TVirtualRegions, one region per cell. The on state lives in each
 * region's rsOn bit. LayoutCells places the cells from the widget height, and ClickRegion toggles
 * a cell and then notifies OnToggle and the cell's own OnClick.
 */
#include "dialogs/MultiOnOff.h"

#include <QPainter>

TMultiUpDown::TMultiUpDown(QWidget *parent) : TVirtualRegions(parent)
{
    FOnColor = SysColor(QPalette::Highlight, this);
    resize(100, 25);
    SetCellCount(1);
}

void TMultiUpDown::SetCellCount(int count)
{
    // The cell count stays in 1..100. Shrinking drops cells from the end.
    if (count < 1 || count > 100 || count == CellCount())
        return;
    while (CellCount() > count)
        FRegions.pop_back();
    while (CellCount() < count)
        AddRegion(QRect());
    LayoutCells();
}

void TMultiUpDown::SetCells(uint64_t mask)
{
    for (int i = 0; i < CellCount(); ++i)
        SetCellOn(i, i < 64 && (mask >> i) & 1);
}

void TMultiUpDown::SetOnColor(TColor colour)
{
    FOnColor = colour & 0xFFFFFF;
    update();
}

void TMultiUpDown::LayoutCells()
{
    const int h = height();
    for (int i = 0; i < CellCount(); ++i)
        SetRegionRect(i, QRect(i * (h + 2), 0, h, h));
    update();
}

void TMultiUpDown::resizeEvent(QResizeEvent *)
{
    LayoutCells();
}

void TMultiUpDown::DrawRegion(QPainter &p, int index, int state)
{
    const QRect r = Region(index).Rect;
    // The order is the on or off colour, then darker while pressed, then toward the control colour
    // when disabled. A disabled cell is never darkened.
    TColor c = CellOn(index) ? FOnColor : Mix(ControlColor(this), 0x000000, 0.1);
    if (index == PressedRegion() && state != rdDisabled)
        c = DarkenColor(c);
    if (state == rdDisabled)
        c = Mix(c, ControlColor(this), 0.5);
    p.fillRect(r, ToQColor(c));
    DrawFrame(p, r, 0x000000);
}

void TMultiUpDown::ClickRegion(int index)
{
    if (index < 0 || index >= CellCount())
        return;
    SetCellOn(index, !CellOn(index));
    // The handler is copied before OnToggle runs, so the one called is the handler the cell had at
    // the click.
    const auto own = Region(index).OnClick;
    if (OnToggle)
        OnToggle(this, index);
    if (own)
        own(this, index);
}

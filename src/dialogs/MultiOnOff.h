// TMultiUpDown: a row of square on/off cells, 2 pixels apart. A click
// toggles a cell, fires OnToggle (index) and then the cell's click handler.
#pragma once

#include "dialogs/VirtRgn.h"

class TMultiUpDown : public TVirtualRegions {
    Q_OBJECT
public:
    explicit TMultiUpDown(QWidget *parent = nullptr);

    int CellCount() const { return RegionCount(); }
    // 1..100; other values are ignored.
    void SetCellCount(int count);
    bool CellOn(int index) const { return RegionHas(index, rsOn); }
    void SetCellOn(int index, bool on) { SetRegionState(index, rsOn, on); }
    // Cell i on when bit i is set.
    void SetCells(uint64_t mask);
    TColor OnColor() const { return FOnColor; }
    void SetOnColor(TColor colour);
    std::function<void(TMultiUpDown *, int)> OnToggle;
    void ClickRegion(int index) override;

protected:
    void DrawRegion(QPainter &p, int index, int state) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void LayoutCells();
    TColor FOnColor;
};

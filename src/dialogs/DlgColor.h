// Colour cells and the colour drop-down.
//
// TColorRegions draws each region as a colour cell: a 2-pixel frame in the
// frame colour while it is framed (hot or pressed), a border in the control
// colour, then the cell's colour (its region value) outlined in the border
// colour. TSimpleDropDown has a value area and an arrow button; a
// TColorDropDown's value is a colour chosen with the platform's colour
// dialog (value area) or the colour pop-up (arrow).
#pragma once

#include "dialogs/VirtRgn.h"

#include <functional>

// The value for "no colour".
inline constexpr TColor ColorNone = 0x1FFFFFFF;

// Runs the platform's colour dialog preset with colour; true and the chosen
// colour when the user confirms. Replaceable (tests, other front ends).
using TColorDialogHook = std::function<bool(QWidget *parent, TColor &colour)>;
void SetColorDialogHook(TColorDialogHook hook);
bool ExecuteColorDialog(QWidget *parent, TColor &colour);

class TColorRegions : public TVirtualRegions {
    Q_OBJECT
public:
    explicit TColorRegions(QWidget *parent = nullptr);

    int AddCell(const QRect &rect, TColor colour) { return AddRegion(rect, colour); }
    TColor CellValue(int index) const;
    TColor FrameColor() const { return FFrameColor; }
    TColor CellBorderColor() const { return FBorderColor; }
    void SetCellBorderColor(TColor colour);

protected:
    virtual bool IsFramed(int index) const;
    void DrawRegion(QPainter &p, int index, int state) override;

private:
    TColor FFrameColor;
    TColor FBorderColor;
};

class TSimpleDropDown : public TVirtualRegions {
    Q_OBJECT
public:
    enum { ValueRegion = 0, ArrowRegion = 1 };
    explicit TSimpleDropDown(QWidget *parent = nullptr);

    TColor BorderColor() const { return FBorderColor; }
    int ArrowWidth() const;

protected:
    virtual void DrawValue(QPainter &p, const QRect &area, int state);
    virtual void ValueClicked() {}
    virtual void ArrowClicked() {}
    void DrawRegion(QPainter &p, int index, int state) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void LayoutRegions();
    TColor FBorderColor;
};

class TColorDropDown : public TSimpleDropDown {
    Q_OBJECT
public:
    explicit TColorDropDown(QWidget *parent = nullptr);

    TColor Color() const { return FColor; }
    // Takes a colour; a different one repaints and fires OnChange.
    void SetColor(TColor colour);
    std::function<void(TColorDropDown *)> OnChange;

protected:
    void DrawValue(QPainter &p, const QRect &area, int state) override;
    void ValueClicked() override;
    void ArrowClicked() override;

private:
    TColor FColor = 0xFFFFFF;
};

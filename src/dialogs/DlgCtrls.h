// Small controls of the parameter dialogs: a row of colour cells and the
// drop-down lists.
#pragma once

#include "dialogs/DlgColor.h"

#include <QComboBox>
#include <QStringList>

// One row of six colour cells, each twice as wide as the row is high; the
// selected cell is always framed. A click on another cell selects it and
// fires OnChange.
class TGraphicColors : public TColorRegions {
    Q_OBJECT
public:
    explicit TGraphicColors(QWidget *parent = nullptr);

    static const TColor Colors[6];
    int Selected() const { return FSelected; }
    void SetSelected(int index);
    // ColorNone for an index outside the row.
    TColor CellColor(int index) const;
    std::function<void(TGraphicColors *)> OnChange;

protected:
    bool IsFramed(int index) const override;
    void resizeEvent(QResizeEvent *) override;

private:
    void LayoutCells();
    int FSelected = 0;
};

class TDlgComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDlgComboBox(QWidget *parent = nullptr);
    // Replaces the items and selects the index (none when negative).
    void SetItems(const QStringList &items, int selected);
};

// The blend-mode names in the order of their numbers: the item index is
// the blend mode.
class TCBBlendMode : public TDlgComboBox {
    Q_OBJECT
public:
    explicit TCBBlendMode(QWidget *parent = nullptr);
    static QStringList BlendModeNames();
};

// Five line styles drawn as samples: entry k a black line dashed with the
// pattern of style k; with FirstIsBar entry 0 is a solid bar 3 pixels high
// and entry k uses style k - 1.
class TCBLineStyle : public TDlgComboBox {
    Q_OBJECT
public:
    explicit TCBLineStyle(QWidget *parent = nullptr);

    bool FirstIsBar() const { return FFirstIsBar; }
    void SetFirstIsBar(bool value);
    // The 8-step dash pattern of a line style (bit 0 first).
    static uint8_t DashPattern(int style);
    // Draws the sample of an entry across a rectangle.
    void DrawSample(QPainter &p, const QRect &r, int entry) const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool FFirstIsBar = false;
};

/*
 * A clickable 3 x 3 grid. A left press goes through CellAt to find the cell under the point and
 * stores it with SetPosition, which repaints. paintEvent asks CellRect for each of the nine cells,
 * fills the chosen one with the highlight colour and the others white, and frames each one.
 */
#include "dialogs/PosCtrl.h"

#include "dialogs/CtrlColors.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

TPositionControl::TPositionControl(QWidget *parent) : QWidget(parent)
{
    resize(60, 60);
}

void TPositionControl::SetPosition(int value)
{
    // Values outside 0..8 are dropped, and so is the current value, so neither causes a repaint.
    if (value < 0 || value > 8 || value == FPosition)
        return;
    FPosition = value;
    update();
}

QRect TPositionControl::CellRect(int index) const
{
    const int s = std::min(width(), height());
    // The cell side leaves two pixels of the square unused: a 60-pixel square gives (60 - 2) / 3 =
    // 19.
    const int c = (s - 2) / 3;
    const TRect r = AlignRect({0, 0, c, c}, {0, 0, s, s}, index);
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

// Rows and columns are s div 3 wide; the last pixels of a square whose side
// is not a multiple of three still belong to the last cell.
int TPositionControl::CellAt(const QPoint &p) const
{
    const int s = std::min(width(), height());
    const int step = s / 3;
    // step is 0 for squares under 3 pixels, so no point selects a cell there.
    if (step <= 0 || p.x() < 0 || p.y() < 0 || p.x() >= s || p.y() >= s)
        return -1;
    // With s = 61 and step = 20, x = 60 gives 60 / 20 = 3, which min turns into column 2.
    return std::min(2, p.y() / step) * 3 + std::min(2, p.x() / step);
}

void TPositionControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int cell = CellAt(event->position().toPoint());
    if (cell >= 0)
        SetPosition(cell);
}

void TPositionControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const TColor highlight = SysColor(QPalette::Highlight, this);
    for (int i = 0; i < 9; ++i) {
        const QRect r = CellRect(i);
        // Squares smaller than 5 pixels give a cell side of 0, so nothing is drawn.
        if (r.width() < 1)
            continue;
        p.fillRect(r, ToQColor(i == FPosition ? highlight : 0xFFFFFF));
        DrawFrame(p, r, 0x000000);
    }
}

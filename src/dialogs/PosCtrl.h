// TPositionControl: a 3 x 3 grid choosing one of nine anchor positions
// (row x 3 + column, 0 top-left .. 8 bottom-right). Owners read Position;
// there is no change event.
#pragma once

#include <QWidget>

class TPositionControl : public QWidget {
    Q_OBJECT
public:
    explicit TPositionControl(QWidget *parent = nullptr);

    int Position() const { return FPosition; }
    void SetPosition(int value);
    // The cell a point chooses, or -1 outside the grid's square.
    int CellAt(const QPoint &p) const;
    QRect CellRect(int index) const;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;

private:
    int FPosition = 4;
};

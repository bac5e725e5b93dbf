// TBevelEx: a separator line, box or gradient in one colour.
//
// The bevel is horizontal when wider than high; "start" and "end" are its
// left and right (top and bottom) ends. The parent colour is the parent's
// background.
#pragma once

#include "dialogs/CtrlColors.h"

#include <QWidget>

enum TBevelStyleEx { beLine, beSeparator, beFill, beBox, beRaised, beLowered, beGradient, beDblGradient };

class TBevelEx : public QWidget {
    Q_OBJECT
public:
    explicit TBevelEx(QWidget *parent = nullptr);

    TBevelStyleEx Style() const { return FStyle; }
    void SetStyle(TBevelStyleEx style);
    TColor Color() const { return FColor; }
    void SetColor(TColor colour);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    TBevelStyleEx FStyle = beSeparator;
    TColor FColor = 0;
};

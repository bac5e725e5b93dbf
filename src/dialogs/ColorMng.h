// TColorManager: the main window's two paint colours.
//
// Five areas from left to right: a square showing the first colour; two
// small boxes stacked at the top and bottom edges (reset to black and
// white, swap); a square showing the second colour; a hue spectrum over the
// rest of the width. A left or right press (not a double click) acts on the
// area under it; the spectrum sets the first colour (left button) or the
// second (right button). The rest of the program reads and writes the
// colours through the manager.
#pragma once

#include "dialogs/CtrlColors.h"

#include <QWidget>

#include <functional>

class TColorManager : public QWidget {
    Q_OBJECT
public:
    enum TArea { AreaNone, AreaFirst, AreaReset, AreaSwap, AreaSecond, AreaSpectrum };

    explicit TColorManager(QWidget *parent = nullptr);
    ~TColorManager() override;
    // The manager of the main window (the last one created).
    static TColorManager *Instance();

    TColor FirstColor() const { return FFirst; }
    TColor SecondColor() const { return FSecond; }
    void SetFirstColor(TColor colour);
    void SetSecondColor(TColor colour);
    void SetColors(TColor first, TColor second);

    QRect AreaRect(TArea area) const;
    TArea AreaAt(const QPoint &p) const;
    std::function<void(TColorManager *)> OnChange;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;

private:
    void Changed();
    TColor FFirst = 0x000000;
    TColor FSecond = 0xFFFFFF;
};

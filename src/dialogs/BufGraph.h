// Graphic controls drawn in two layers, and the one highlighted control.
//
// TBufferdGraphic paints a background layer and a foreground layer; with
// buffering on each is redrawn into an off-screen image only after it was
// invalidated. THighlightedGraphic adds the hot flag; only one control of
// the application is highlighted at a time.
#pragma once

#include "dialogs/CtrlColors.h"

#include <QImage>
#include <QWidget>

// Controls that show a highlight under the pointer.
class THighlightable {
public:
    virtual ~THighlightable() = default;
    virtual void ClearHighlight() = 0;
};

// Makes a control the highlighted one, clearing the previous one; nullptr
// clears the current one.
void SetHighlightedControl(QWidget *control);
QWidget *HighlightedControl();

class TBufferdGraphic : public QWidget {
    Q_OBJECT
public:
    explicit TBufferdGraphic(QWidget *parent = nullptr);

    bool Buffered() const { return FBuffered; }
    void SetBuffered(bool value);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int value);
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor colour);
    void InvalidateBackground();
    void InvalidateForeground();
    // The area inside the border.
    QRect ContentRect() const;

protected:
    virtual void PaintBackground(QPainter &p, const QRect &area);
    virtual void PaintForeground(QPainter &p, const QRect &area);
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    bool FBuffered = true;
    int FBorderWidth = 0;
    TColor FBorderColor = 0;
    QImage FBack, FFront;
    bool FBackValid = false, FFrontValid = false;
};

class THighlightedGraphic : public TBufferdGraphic, public THighlightable {
    Q_OBJECT
public:
    explicit THighlightedGraphic(QWidget *parent = nullptr);

    bool Hot() const { return FHot; }
    void SetHot(bool value);
    void ClearHighlight() override { SetHot(false); }

protected:
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    bool FHot = false;
};

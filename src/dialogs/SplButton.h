// Flat buttons drawn by the program.
//
// A TSimpleButton behaves as one region: a left press marks it pressed (or
// clicks at once with ClickOnPress), the release clicks it while the
// pointer is still over it. Drawing states: disabled; pressed and hot, or
// down (highlight colour mixed halfway toward the text colour); hot or
// pressed (highlight colour); normal (control colour). A state other than
// normal is a rectangle filled with its colour and outlined with that
// colour mixed halfway toward the control colour.
#pragma once

#include "dialogs/BufGraph.h"

#include <functional>

class TSimpleButton : public THighlightedGraphic {
    Q_OBJECT
public:
    explicit TSimpleButton(QWidget *parent = nullptr);

    TColor HighlightColor() const { return FHighlightColor; }
    void SetHighlightColor(TColor colour);
    bool Down() const { return FDown; }
    void SetDown(bool value);
    bool Pressed() const { return FPressed; }
    bool ClickOnPress = false;
    std::function<void(TSimpleButton *)> OnClick;

    void Click();
    // The colour of the current drawing state; the control colour when
    // the state is normal.
    TColor StateColor() const;
    bool StateIsNormal() const;

protected:
    void PaintForeground(QPainter &p, const QRect &area) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void changeEvent(QEvent *) override;

private:
    TColor FHighlightColor;
    bool FDown = false;
    bool FPressed = false;
};

class TRectButton : public TSimpleButton {
    Q_OBJECT
public:
    explicit TRectButton(QWidget *parent = nullptr);
    TRectButton(const QString &caption, QWidget *parent);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &caption);
    // The background stays plain; the caption takes the state colour.
    bool TextOnlyHighlight() const { return FTextOnly; }
    void SetTextOnlyHighlight(bool value);

protected:
    void PaintForeground(QPainter &p, const QRect &area) override;

private:
    QString FCaption;
    bool FTextOnly = false;
};

// Draws one shape kind (0 rectangle, 1 ellipse, 2 round rectangle, 3
// losange, 4 triangle, 5 polygon) centred in a square of the smaller side
// minus 8 pixels.
class TShapeButton : public TSimpleButton {
    Q_OBJECT
public:
    explicit TShapeButton(QWidget *parent = nullptr);

    int ShapeKind() const { return FKind; }
    void SetShape(int kind, TColor fill, TColor outline);
    TColor ShapeFill() const { return FFill; }
    TColor ShapeOutline() const { return FOutline; }
    // The shape's outline points inside the given square.
    static QPolygonF ShapePoints(int kind, const QRectF &square);

protected:
    void PaintForeground(QPainter &p, const QRect &area) override;

private:
    int FKind = 0;
    TColor FFill = 0xFFFFFF;
    TColor FOutline = 0x000000;
};

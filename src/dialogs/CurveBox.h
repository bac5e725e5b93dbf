// The graph of a curve dialog: the transfer curves of an operation, one
// line per channel through the values it gave a grey ramp (column i of the
// ramp holding i / (width - 1)), over a quarter grid.
#pragma once

#include "image/HdrImg.h"

#include <QWidget>

#include <array>
#include <vector>

// Shows the transfer curves: values of a ramp row, one curve per channel.
class TCurveBox : public QWidget {
    Q_OBJECT
public:
    enum TCurve { CurveBlue, CurveGreen, CurveRed, CurveAlpha, CurveLuminosity };
    explicit TCurveBox(QWidget *parent = nullptr);

    std::array<bool, 5> Shown{true, true, true, false, true};
    std::array<std::vector<float>, 5> Values;
    // The curve row of value v in a box of height h.
    static double RowOf(float v, int h) { return h - 1 - (h - 1) * double(v); }
    // Takes the curves from the first row of a processed ramp and repaints.
    void SetRamp(const THdrImage &ramp);
    void Clear();

protected:
    void paintEvent(QPaintEvent *) override;
};

// TSimpleText: a one-line label that sizes itself to its text.
//
// With AutoSize the label stays exactly as large as its text plus twice the
// padding, keeping its left edge, right edge or centre in place according
// to the alignment; a size set from outside that differs switches AutoSize
// off. With AutoContrast the text takes the parent's background colour
// taken 90 % toward black or white, whichever contrasts.
#pragma once

#include "dialogs/CtrlColors.h"

#include <QWidget>

class TSimpleText : public QWidget {
    Q_OBJECT
public:
    enum TAlignment { AlignLeft = 0, AlignRight = 1, AlignCenter = 2 };

    explicit TSimpleText(QWidget *parent = nullptr);
    TSimpleText(const QString &caption, QWidget *parent);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &caption);
    int Alignment() const { return FAlignment; }
    void SetAlignment(int value);
    int Padding() const { return FPadding; }
    void SetPadding(int value);
    // Off once a size was set from outside (also before the widget is shown).
    bool AutoSize() const { return FAutoSize && (!FAutoSized.isValid() || size() == FAutoSized); }
    void SetAutoSize(bool value);
    bool AutoContrast() const { return FAutoContrast; }
    void SetAutoContrast(bool value);

    TColor TextColor() const;
    QSize TextSize() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void changeEvent(QEvent *) override;

private:
    void AdjustToText();

    QString FCaption;
    int FAlignment = AlignLeft;
    int FPadding = 0;
    bool FAutoSize = true;
    bool FAutoContrast = true;
    bool FSizing = false;
    QSize FAutoSized;
};

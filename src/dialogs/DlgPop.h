// Borderless pop-up windows and the colour table pop-up.
//
// Only one pop-up is open at a time. It is placed at the requested point,
// moved left and up as far as needed to lie inside the screen, counts for
// the shell as an open dialog, and closes when it loses the focus or on Esc
// (no choice), on Enter (the choice under the pointer) or with its close
// button "X" in the top-right corner. A pop-up deletes itself when closed.
#pragma once

#include "dialogs/DlgColor.h"

#include <functional>

class TRectButton;

class TDlgPopup : public QWidget {
    Q_OBJECT
public:
    explicit TDlgPopup(QWidget *owner);
    ~TDlgPopup() override;

    // False (nothing shown) while another pop-up is open.
    bool Popup(const QPoint &globalPos);
    void ClosePopup();
    static TDlgPopup *OpenPopup();
    // The top-left corner a pop-up of this size takes for a requested
    // point inside a work area.
    static QPoint FitOnScreen(const QPoint &requested, const QSize &size, const QRect &workArea);

protected:
    // Enter: choose what lies under the pointer (global position).
    virtual void ChooseAt(const QPoint &globalPos) { (void)globalPos; }
    TRectButton *AddCloseButton(const QRect &rect);
    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    bool FOpen = false;
};

class TColorPopup : public TDlgPopup {
    Q_OBJECT
public:
    explicit TColorPopup(QWidget *owner);

    // The colour table, row by row ($BBGGRR).
    static const TColor Table[5][8];
    TColorRegions *Cells() const { return FCells; }
    // Called with the chosen colour before the pop-up closes.
    std::function<void(TColor)> OnChoose;

protected:
    void ChooseAt(const QPoint &globalPos) override;

private:
    void Choose(int index);
    TColorRegions *FCells;
};

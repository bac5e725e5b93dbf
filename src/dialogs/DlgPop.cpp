/*
 * Frameless pop-up windows for dialogs, with a colour chooser built on them. One pop-up is shown
 * at a time: Popup refuses while the one in Current is visible, and the hide event clears Current
 * and reports the close, so the shell's count of open dialogs includes pop-ups. The colour pop-up
 * lays out a wide cell for the colour manager's second colour above a grid of fixed colours, and
 * passes a choice to OnChoose.
 */
#include "dialogs/DlgPop.h"

#include "dialogs/ColorMng.h"
#include "dialogs/DlgManager.h"
#include "dialogs/SplButton.h"

#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

namespace {
// A QPointer, so a pop-up deleted on close clears itself from here.
QPointer<TDlgPopup> Current;
} // namespace

// Five rows of eight; the constructor puts entry [row][col] at that row and column of the grid.
const TColor TColorPopup::Table[5][8] = {
    {0x000000, 0x003399, 0x003333, 0x003300, 0x663300, 0x800000, 0x993333, 0x333333},
    {0x000080, 0x0066FF, 0x008080, 0x008000, 0x808000, 0xFF0000, 0x996666, 0x808080},
    {0x0000FF, 0x0099FF, 0x00CC99, 0x669933, 0xCCCC33, 0xFF6633, 0x800080, 0x969696},
    {0xFF00FF, 0x00CCFF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFFCC00, 0x663399, 0xC0C0C0},
    {0xCC99FF, 0x99CCFF, 0x99FFFF, 0xCCFFCC, 0xFFFFCC, 0xFFCC99, 0xFF99CC, 0xFFFFFF},
};

TDlgPopup::TDlgPopup(QWidget *owner) : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint)
{
    // Closing deletes the pop-up, which is why the handlers below check a QPointer before touching
    // it again.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
}

TDlgPopup::~TDlgPopup()
{
    // A pop-up destroyed while still shown reports its close here, matching the report made by
    // Popup.
    if (FOpen)
        NotifyDialogClosed(this);
}

TDlgPopup *TDlgPopup::OpenPopup()
{
    return Current;
}

QPoint TDlgPopup::FitOnScreen(const QPoint &p, const QSize &size, const QRect &wa)
{
    int x = p.x(), y = p.y();
    // Pushes only left and up from the right and bottom edges: x 1800 with width 200 and work area
    // right 1919 gives 2000 > 1920, so x becomes 1720.
    if (x + size.width() > wa.right() + 1)
        x = wa.right() + 1 - size.width();
    if (y + size.height() > wa.bottom() + 1)
        y = wa.bottom() + 1 - size.height();
    return QPoint(x, y);
}

bool TDlgPopup::Popup(const QPoint &globalPos)
{
    if (Current && Current->isVisible())
        return false;
    Current = this;
    move(FitOnScreen(globalPos, size(), WorkAreaAt(globalPos)));
    // FOpen is set with the report so hideEvent or the destructor pairs it with one close report.
    FOpen = true;
    NotifyDialogOpened(this, smModeless);
    show();
    activateWindow();
    setFocus(Qt::PopupFocusReason);
    return true;
}

void TDlgPopup::ClosePopup()
{
    close();
}

void TDlgPopup::hideEvent(QHideEvent *event)
{
    if (FOpen) {
        FOpen = false;
        NotifyDialogClosed(this);
    }
    // Only the current pop-up clears Current, so hiding an older one does not forget a newer one.
    if (Current == this)
        Current = nullptr;
    QWidget::hideEvent(event);
}

TRectButton *TDlgPopup::AddCloseButton(const QRect &rect)
{
    auto *button = new TRectButton(QStringLiteral("X"), this);
    button->setGeometry(rect);
    button->SetHighlightColor(0x0000FF);
    button->OnClick = [this](TSimpleButton *) { ClosePopup(); };
    return button;
}

void TDlgPopup::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const TColor back = ControlColor(this);
    p.fillRect(rect(), ToQColor(back));
    DrawFrame(p, rect(), DarkenColor(back));
}

void TDlgPopup::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape: ClosePopup(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Enter chooses the cell under the mouse pointer; the guard covers a handler that
        // destroyed the pop-up.
        QPointer<TDlgPopup> self(this);
        ChooseAt(QCursor::pos());
        if (self)
            ClosePopup();
        return;
    }
    default: QWidget::keyPressEvent(event);
    }
}

TColorPopup::TColorPopup(QWidget *owner) : TDlgPopup(owner)
{
    // At unit scale margin 8, cell 20 and gap 4 give a 160 by 124 cell area and a 176 by 140
    // window; the wide cell spans seven columns, leaving the last for the close button.
    const int margin = ScaleDpi(8);
    const int cell = ScaleDpi(20);
    const int gap = margin / 2;
    FCells = new TColorRegions(this);
    FCells->setGeometry(margin, margin, 8 * cell, cell + gap + 5 * cell);
    // Without a colour manager the wide cell gets a fixed colour.
    const TColor second = TColorManager::Instance() ? TColorManager::Instance()->SecondColor() : 0xFFFFFF;
    FCells->AddCell(QRect(0, 0, 7 * cell, cell), second);
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 8; ++col)
            FCells->AddCell(QRect(col * cell, cell + gap + row * cell, cell, cell), Table[row][col]);
    FCells->OnClick = [this](TVirtualRegions *, int index) { Choose(index); };
    AddCloseButton(QRect(margin + 7 * cell, margin, cell, cell));
    resize(2 * margin + 8 * cell, 2 * margin + cell + gap + 5 * cell);
}

void TColorPopup::Choose(int index)
{
    // A negative index means no cell was hit.
    if (index < 0)
        return;
    const TColor c = FCells->CellValue(index);
    QPointer<TColorPopup> self(this);
    if (OnChoose)
        OnChoose(c);
    if (self)
        ClosePopup();
}

// Unlike Choose it does not close; keyPressEvent closes afterwards.
void TColorPopup::ChooseAt(const QPoint &globalPos)
{
    const int index = FCells->RegionAt(FCells->mapFromGlobal(globalPos));
    if (index < 0)
        return;
    const TColor c = FCells->CellValue(index);
    if (OnChoose)
        OnChoose(c);
}

/*
 * Stacks panel widgets vertically in a bar. Each TPanelItem adds itself to its bar's FPanels on
 * construction and leaves on destruction. Size, separation and visibility changes call Realign,
 * which places the visible panels in that order and sets the bar's height to their total.
 */
#include "dialogs/PnlBar.h"

#include "dialogs/CtrlColors.h"

#include <QResizeEvent>

#include <algorithm>

TPanelItem::TPanelItem(TPanelBar *bar) : QWidget(bar), FBar(bar)
{
    // Panels stack in the order they are constructed.
    bar->FPanels.push_back(this);
    resize(bar->width(), 100);
}

TPanelItem::~TPanelItem()
{
    if (FBar)
        std::erase(FBar->FPanels, this);
}

void TPanelItem::SetSeparated(bool value)
{
    FSeparated = value;
    if (FBar)
        FBar->Realign();
}

void TPanelItem::SetPanelSize(int value)
{
    if (value <= 0)
        return;
    resize(width(), value);
    if (FBar)
        FBar->Realign();
}

void TPanelItem::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (FBar)
        FBar->Realign();
}

void TPanelItem::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (FBar)
        FBar->Realign();
}

TPanelBar::TPanelBar(QWidget *parent) : QWidget(parent)
{
    resize(200, 10);
}

// The panels outlive the bar's own part while QWidget deletes its children.
TPanelBar::~TPanelBar()
{
    // Clearing FBar in each panel keeps their destructors, run later by QWidget, from erasing from
    // this bar's vector.
    for (TPanelItem *p : FPanels)
        p->FBar = nullptr;
    FPanels.clear();
}

int TPanelBar::Gap() const
{
    return ScaleDpi(8);
}

void TPanelBar::SetContentExtent(int extent)
{
    // Heights under 10 are ignored, so a bar with no visible panels keeps its previous height.
    if (extent < 10)
        return;
    resize(width(), extent);
}

int TPanelBar::Realign()
{
    // The flag stops re-entry from the show, hide and resize events that the placement itself can
    // raise. A nested call only returns the current height.
    if (FAligning)
        return height();
    FAligning = true;
    int y = 0;
    for (TPanelItem *p : FPanels) {
        if (p->isHidden())
            continue;
        if (p->Separated())
            y += Gap();
        p->setGeometry(0, y, width(), p->height());
        // For example, a 100-pixel panel and a separated 50-pixel panel with an 8-pixel gap give a
        // total of 158.
        y += p->height();
    }
    SetContentExtent(y);
    FAligning = false;
    return y;
}

void TPanelBar::resizeEvent(QResizeEvent *event)
{
    // Only width changes realign. The height is set by Realign itself, and reacting to it would
    // loop.
    if (event->oldSize().width() != width())
        Realign();
}

// Panels stacked along the side bar of the main window.
//
// Each visible panel starts where the previous visible one ends; a panel
// marked as separated starts a fixed gap later. The bar keeps itself as
// high as its content.
#pragma once

#include <QWidget>

#include <vector>

class TPanelBar;

class TPanelItem : public QWidget {
    Q_OBJECT
public:
    explicit TPanelItem(TPanelBar *bar);
    ~TPanelItem() override;

    bool Separated() const { return FSeparated; }
    void SetSeparated(bool value);
    // The panel's size along the bar; values of 0 or less are ignored.
    int PanelSize() const { return height(); }
    void SetPanelSize(int value);

protected:
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    friend class TPanelBar;
    TPanelBar *FBar;
    bool FSeparated = false;
};

class TPanelBar : public QWidget {
    Q_OBJECT
public:
    explicit TPanelBar(QWidget *parent = nullptr);
    ~TPanelBar() override;

    int Gap() const;
    int PanelCount() const { return int(FPanels.size()); }
    TPanelItem *Panel(int index) const { return FPanels[size_t(index)]; }
    // Sizes the bar to a content extent of at least 10 pixels; smaller
    // values are ignored.
    void SetContentExtent(int extent);
    // Places the visible panels and returns the content extent.
    int Realign();

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    friend class TPanelItem;
    std::vector<TPanelItem *> FPanels;
    bool FAligning = false;
};

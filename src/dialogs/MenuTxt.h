// Text menus drawn as regions.
//
// TTextRegions holds one text per region ("-" marks a separator) and draws
// it in a colour by drawing state. TTextGrid stacks the entries vertically
// at full width (21 pixels each, separators 9, hidden entries 0) with an
// optional check-box square. TTextMenu groups the entries: a group's first
// entry is its header; with no group open only the headers are shown, and
// opening a group shows its entries alone under a taller header.
#pragma once

#include "dialogs/VirtRgn.h"

#include <QStringList>

enum TTextEntryBits : uint32_t {
    rsCheckable = 32,
};

class TTextRegions : public TVirtualRegions {
    Q_OBJECT
public:
    explicit TTextRegions(QWidget *parent = nullptr);

    int AddText(const QString &text, int64_t value = 0);
    QString Text(int index) const;
    void SetText(int index, const QString &text);
    bool IsSeparator(int index) const { return Text(index) == QStringLiteral("-"); }
    // The colour of a drawing state; owners may set their own.
    TColor StateColors[4];

protected:
    void DrawRegion(QPainter &p, int index, int state) override;
    virtual QRect TextRect(int index) const { return Region(index).Rect; }
    QStringList FTexts;
};

class TTextGrid : public TTextRegions {
    Q_OBJECT
public:
    explicit TTextGrid(QWidget *parent = nullptr);

    int EntryHeight() const { return ScaleDpi(21); }
    int SeparatorHeight() const { return ScaleDpi(9); }
    // Height of an entry as laid out (0 when hidden).
    virtual int HeightOf(int index) const;
    void SetChecked(int index, bool checked) { SetRegionState(index, rsChecked, checked); }
    bool Checked(int index) const { return RegionHas(index, rsChecked); }
    void SetCheckable(int index, bool checkable) { SetRegionState(index, rsCheckable, checkable); }
    bool GradientSeparators = false;
    // Places the entries top to bottom; returns the total height.
    int LayoutEntries();
    QRect CheckBoxRect(int index) const;

protected:
    void DrawRegion(QPainter &p, int index, int state) override;
    QRect TextRect(int index) const override;
    void resizeEvent(QResizeEvent *) override;
};

class TTextMenu : public TTextGrid {
    Q_OBJECT
public:
    explicit TTextMenu(QWidget *parent = nullptr);

    // Starts a group whose header is this entry; returns the group index.
    int AddGroup(const QString &caption, int id);
    // Adds an entry to the current group; returns the entry index.
    int AddItem(const QString &caption, int id);
    // Links an ordinary entry with the header of a group; the header links
    // back to the entry's group.
    void LinkEntry(int entry, int group);
    int GroupCount() const { return int(FGroups.size()); }
    int GroupOf(int entry) const;
    int GroupHeader(int group) const;
    int EntryLink(int entry) const;
    bool IsHeader(int entry) const;
    int IdOf(int entry) const { return int(Region(entry).Value); }
    int OpenGroup() const { return FOpen; }
    void Open(int group);
    void CloseGroup();
    int HeightOf(int index) const override;
    void ClickRegion(int index) override;

    std::function<void(TTextMenu *, int group)> OnOpen;
    std::function<void(TTextMenu *, int group)> OnClose;
    std::function<void(TTextMenu *, int entry, int id)> OnItemClick;

private:
    struct TGroup {
        int Header = -1;
        int Link = -1; // group that the header leads to
    };
    std::vector<TGroup> FGroups;
    std::vector<int> FEntryGroup;
    std::vector<int> FEntryLink;
    int FOpen = -1;
};

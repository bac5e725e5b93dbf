/*
 * Three text-region controls, each built on the last. TTextRegions keeps FTexts parallel to the
 * regions by index. TTextGrid gives each region a full-width rectangle from HeightOf in
 * LayoutEntries. TTextMenu adds groups: FEntryGroup and FEntryLink run parallel to the regions,
 * and FOpen selects which entries HeightOf lets show. Anything that changes the open group or the
 * entries lays them out again, so visibility always follows the current state.
 */
#include "dialogs/MenuTxt.h"

#include <QPainter>

TTextRegions::TTextRegions(QWidget *parent) : TVirtualRegions(parent)
{
    StateColors[rdNormal] = SysColor(QPalette::WindowText, this);
    StateColors[rdHot] = SysColor(QPalette::Highlight, this);
    StateColors[rdPressedHot] = SysColor(QPalette::Dark, this);
    StateColors[rdDisabled] = SysColor(QPalette::WindowText, this, QPalette::Disabled);
}

int TTextRegions::AddText(const QString &text, int64_t value)
{
    FTexts << text;
    // The region starts with an empty rectangle. A layout (LayoutEntries in the grid) gives it its
    // place.
    return AddRegion(QRect(), value);
}

QString TTextRegions::Text(int index) const
{
    return index >= 0 && index < FTexts.size() ? FTexts[index] : QString();
}

void TTextRegions::SetText(int index, const QString &text)
{
    // Out-of-range indexes and unchanged text are ignored, which spares a repaint.
    if (index < 0 || index >= FTexts.size() || FTexts[index] == text)
        return;
    FTexts[index] = text;
    InvalidateRegion(index);
}

void TTextRegions::DrawRegion(QPainter &p, int index, int state)
{
    // A separator draws nothing at this level. The grid draws its line.
    if (IsSeparator(index))
        return;
    p.setPen(ToQColor(StateColors[state]));
    p.drawText(TextRect(index), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Text(index));
}

TTextGrid::TTextGrid(QWidget *parent) : TTextRegions(parent) {}

int TTextGrid::HeightOf(int index) const
{
    if (RegionHas(index, rsHidden))
        return 0;
    return IsSeparator(index) ? SeparatorHeight() : EntryHeight();
}

int TTextGrid::LayoutEntries()
{
    int y = 0;
    for (int i = 0; i < RegionCount(); ++i) {
        const int h = HeightOf(i);
        // Hidden entries also get a rectangle, of height 0, so they take no space and draw
        // nothing.
        SetRegionRect(i, QRect(0, y, width(), h));
        y += h;
    }
    update();
    return y;
}

void TTextGrid::resizeEvent(QResizeEvent *)
{
    LayoutEntries();
}

QRect TTextGrid::CheckBoxRect(int index) const
{
    const QRect r = Region(index).Rect;
    // The box side is the smaller of the entry height minus 8 and 10 scaled pixels, and never
    // negative. For a 21-pixel entry this gives a side of 10, placed 5 pixels down.
    const int side = std::max(0, std::min(r.height() - 8, ScaleDpi(10)));
    return QRect(r.left() + 4, r.top() + (r.height() - side) / 2, side, side);
}

QRect TTextGrid::TextRect(int index) const
{
    const QRect r = Region(index).Rect;
    // The check-box column (4 + box + 4) is kept free for every entry, checkable or not, so texts
    // line up.
    const int indent = 4 + ScaleDpi(10) + 4;
    return r.adjusted(indent, 0, -4, 0);
}

void TTextGrid::DrawRegion(QPainter &p, int index, int state)
{
    const QRect r = Region(index).Rect;
    if (r.height() <= 0)
        return;
    const TColor disabled = StateColors[rdDisabled];
    if (IsSeparator(index)) {
        const int y = r.top() + r.height() / 2;
        const int left = r.left() + 4, right = r.right() - 4;
        for (int x = left; x <= right; ++x) {
            // With gradient separators, t runs from 0 at the left end to 1 at the right end, so
            // the line blends from the disabled colour into the control colour. Otherwise t is 0
            // for every pixel. The right > left test avoids dividing by zero on narrow entries.
            const double t = GradientSeparators && right > left ? double(x - left) / (right - left) : 0.0;
            p.fillRect(QRect(x, y, 1, 1), ToQColor(Mix(disabled, ControlColor(this), t)));
        }
        return;
    }
    if (RegionHas(index, rsCheckable)) {
        const QRect box = CheckBoxRect(index);
        // A box 1 pixel wide or less, as in very short entries, is not drawn.
        if (box.width() > 1) {
            DrawFrame(p, box, StateColors[state]);
            if (RegionHas(index, rsChecked))
                p.fillRect(box.adjusted(2, 2, -2, -2), ToQColor(StateColors[state]));
        }
    }
    TTextRegions::DrawRegion(p, index, state);
}

TTextMenu::TTextMenu(QWidget *parent) : TTextGrid(parent) {}

int TTextMenu::AddGroup(const QString &caption, int id)
{
    const int entry = AddText(caption, id);
    // Every entry added must push one value to both FEntryGroup and FEntryLink, or the vectors
    // fall out of step with the region indexes.
    FGroups.push_back({entry, -1});
    FEntryGroup.push_back(GroupCount() - 1);
    FEntryLink.push_back(-1);
    LayoutEntries();
    return GroupCount() - 1;
}

int TTextMenu::AddItem(const QString &caption, int id)
{
    // An item added before any group goes into an unnamed group whose header carries id -1.
    if (FGroups.empty())
        AddGroup(QString(), -1);
    const int entry = AddText(caption, id);
    FEntryGroup.push_back(GroupCount() - 1);
    FEntryLink.push_back(-1);
    LayoutEntries();
    return entry;
}

void TTextMenu::LinkEntry(int entry, int group)
{
    if (entry < 0 || entry >= RegionCount() || group < 0 || group >= GroupCount() || IsHeader(entry))
        return;
    FEntryLink[size_t(entry)] = group;
    // The target group's header is linked back to the entry's own group, so clicking the header of
    // the opened group returns to the group holding the link.
    FGroups[size_t(group)].Link = FEntryGroup[size_t(entry)];
}

int TTextMenu::GroupOf(int entry) const
{
    return entry >= 0 && entry < int(FEntryGroup.size()) ? FEntryGroup[size_t(entry)] : -1;
}

int TTextMenu::GroupHeader(int group) const
{
    return group >= 0 && group < GroupCount() ? FGroups[size_t(group)].Header : -1;
}

int TTextMenu::EntryLink(int entry) const
{
    return entry >= 0 && entry < int(FEntryLink.size()) ? FEntryLink[size_t(entry)] : -1;
}

bool TTextMenu::IsHeader(int entry) const
{
    // The entry >= 0 test keeps -1 from matching GroupHeader's -1 answer for an unknown group.
    return GroupHeader(GroupOf(entry)) == entry && entry >= 0;
}

int TTextMenu::HeightOf(int index) const
{
    if (RegionHas(index, rsHidden))
        return 0;
    // With no group open only headers show. With one open, only its entries show, under a header
    // one and a half times as tall (31 pixels for 21).
    if (FOpen < 0)
        return IsHeader(index) ? EntryHeight() : 0;
    if (GroupOf(index) != FOpen)
        return 0;
    if (IsHeader(index))
        return EntryHeight() * 3 / 2;
    return TTextGrid::HeightOf(index);
}

void TTextMenu::Open(int group)
{
    if (group < 0 || group >= GroupCount() || group == FOpen)
        return;
    // The old group closes first, so OnClose for it fires before OnOpen for the new one.
    if (FOpen >= 0)
        CloseGroup();
    FOpen = group;
    LayoutEntries();
    if (OnOpen)
        OnOpen(this, group);
}

void TTextMenu::CloseGroup()
{
    if (FOpen < 0)
        return;
    const int group = FOpen;
    // FOpen is cleared before the layout so heights are taken for the closed state, and OnClose
    // then sees the menu already closed.
    FOpen = -1;
    LayoutEntries();
    if (OnClose)
        OnClose(this, group);
}

void TTextMenu::ClickRegion(int index)
{
    if (index < 0 || index >= RegionCount())
        return;
    const int group = GroupOf(index);
    // A click on a header opens its group when another is open or none is. A click on the open
    // group's header goes to its linked group when it has one, and otherwise closes the group.
    if (IsHeader(index)) {
        if (group != FOpen)
            Open(group);
        else if (FGroups[size_t(group)].Link >= 0)
            Open(FGroups[size_t(group)].Link);
        else
            CloseGroup();
        return;
    }
    // A linked entry only opens its group. It does not fire OnItemClick or the base click.
    if (EntryLink(index) >= 0) {
        Open(EntryLink(index));
        return;
    }
    if (OnItemClick)
        OnItemClick(this, index, IdOf(index));
    TTextGrid::ClickRegion(index);
}

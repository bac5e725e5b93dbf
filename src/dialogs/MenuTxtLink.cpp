/*
 * Extends TTextMenu so each entry can push its caption, enabled and checked state onto the
 * QObjects stored in its region's Objects slots. FillMenu and BuildMainMenu turn the groups into a
 * QMenuBar whose actions click the entries back through ClickRegion and are themselves added as
 * mirrors.
 */
#include "dialogs/MenuTxtLink.h"

#include "dialogs/SplButton.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>

TTextMenuLinked::TTextMenuLinked(QWidget *parent) : TTextMenu(parent) {}

bool TTextMenuLinked::AddMirror(int entry, QObject *mirror)
{
    if (entry < 0 || entry >= RegionCount() || !mirror)
        return false;
    // The first slot whose isNull() is true is filled. When no slot is free, the mirror is not
    // stored and false is returned.
    for (auto &slot : Region(entry).Objects)
        if (slot.isNull()) {
            slot = mirror;
            return true;
        }
    return false;
}

template <class F> void TTextMenuLinked::ForMirrors(int entry, F &&f)
{
    if (entry < 0 || entry >= RegionCount())
        return;
    for (const auto &slot : Region(entry).Objects)
        if (QObject *o = slot.data())
            f(o);
}

void TTextMenuLinked::SetEntryCaption(int entry, const QString &caption)
{
    SetText(entry, caption);
    ForMirrors(entry, [&](QObject *o) {
        // The casts are tried in order: action, then Qt button, then TRectButton. An object of
        // none of these kinds is left unchanged.
        if (auto *a = qobject_cast<QAction *>(o))
            a->setText(caption);
        else if (auto *b = qobject_cast<QAbstractButton *>(o))
            b->setText(caption);
        else if (auto *r = qobject_cast<TRectButton *>(o))
            r->SetCaption(caption);
    });
}

void TTextMenuLinked::SetEntryEnabled(int entry, bool enabled)
{
    SetRegionState(entry, rsDisabled, !enabled);
    ForMirrors(entry, [&](QObject *o) {
        if (auto *a = qobject_cast<QAction *>(o))
            a->setEnabled(enabled);
        else if (auto *w = qobject_cast<QWidget *>(o))
            w->setEnabled(enabled);
    });
}

void TTextMenuLinked::SetEntryChecked(int entry, bool checked)
{
    SetChecked(entry, checked);
    ForMirrors(entry, [&](QObject *o) {
        if (auto *a = qobject_cast<QAction *>(o)) {
            // The mirror is made checkable before it is checked, since setChecked has no effect on
            // an unchecked-able action or button.
            a->setCheckable(true);
            a->setChecked(checked);
        } else if (auto *b = qobject_cast<QAbstractButton *>(o)) {
            b->setCheckable(true);
            b->setChecked(checked);
        } else if (auto *s = qobject_cast<TSimpleButton *>(o)) {
            s->SetDown(checked);
        }
    });
}

void TTextMenuLinked::FillMenu(QMenu *menu, int group, int depth)
{
    for (int i = 0; i < RegionCount(); ++i) {
        // Only the group's non-header entries are listed. The header is already the menu's title.
        if (GroupOf(i) != group || IsHeader(i))
            continue;
        if (IsSeparator(i)) {
            menu->addSeparator();
            continue;
        }
        const int link = EntryLink(i);
        // Links become sub-menus down to depth 8. Deeper links, including cycles through
        // back-links, end as plain actions.
        if (link >= 0 && depth < 8) {
            FillMenu(menu->addMenu(Text(i)), link, depth + 1);
            continue;
        }
        QAction *action = menu->addAction(Text(i));
        action->setEnabled(!RegionHas(i, rsDisabled));
        if (RegionHas(i, rsCheckable)) {
            action->setCheckable(true);
            action->setChecked(Checked(i));
        }
        connect(action, &QAction::triggered, this, [this, i] { ClickRegion(i); });
        // The action becomes a mirror, so later SetEntry calls update it, as long as a free slot
        // remains.
        AddMirror(i, action);
    }
}

void TTextMenuLinked::BuildMainMenu(QMenuBar *bar)
{
    std::vector<bool> linked(size_t(GroupCount()), false);
    // Groups that some entry links to are left off the bar, because they appear as sub-menus of
    // the linking entry.
    for (int i = 0; i < RegionCount(); ++i)
        if (EntryLink(i) >= 0)
            linked[size_t(EntryLink(i))] = true;
    for (int g = 0; g < GroupCount(); ++g)
        if (!linked[size_t(g)])
            FillMenu(bar->addMenu(Text(GroupHeader(g))), g, 0);
}

// TTextMenuLinked: a text menu whose entries have up to three mirrors
// (menu actions or buttons). Setting an entry's caption, enabled or checked
// state sets the same on its mirrors (the down state of a button). It can
// build the window's main menu from its groups.
#pragma once

#include "dialogs/MenuTxt.h"

class QMenu;
class QMenuBar;

class TTextMenuLinked : public TTextMenu {
    Q_OBJECT
public:
    explicit TTextMenuLinked(QWidget *parent = nullptr);

    // False when the entry already has three mirrors.
    bool AddMirror(int entry, QObject *mirror);
    void SetEntryCaption(int entry, const QString &caption);
    void SetEntryEnabled(int entry, bool enabled);
    void SetEntryChecked(int entry, bool checked);

    // One top-level menu per header that no link leads to, holding the
    // entries of its group; an entry linked to another group gets that
    // group's entries as a sub-menu. Menu items click their entries.
    void BuildMainMenu(QMenuBar *bar);

private:
    void FillMenu(QMenu *menu, int group, int depth);
    template <class F> void ForMirrors(int entry, F &&f);
};

// The palette's and the side bar's buttons and the side bar's text menu are
// views of the command table: each runs its row's command and follows the
// row's enabled and check state.
#include "app/Main.h"
#include "app/commands/MainActions.h"
#include "app/commands/MainMenus.h"
#include "app/window/SideBar.h"
#include "app/window/ToolPalette.h"
#include "app/window/WindowPanels.h"
#include "dialogs/MenuTxtLink.h"
#include "dialogs/SplButton.h"

#include <QFontMetrics>
#include <QLayout>

#include <deque>

namespace {

void BindButton(TMainActions &actions, TRectButton *button, TCommandId id)
{
    button->setToolTip(actions.Hint(id));
    button->setVisible(actions.Available(id));
    button->OnClick = [&actions, id](TSimpleButton *) { actions.Run(id); };
    const auto refresh = [&actions, button, id](uint32_t) {
        button->setEnabled(actions.Enabled(id));
        if (actions.Checkable(id))
            button->SetDown(actions.Checked(id));
    };
    actions.Subscribe(umAll, button, refresh);
    // Called once now so the button shows the correct state before any notification arrives.
    refresh(umAll);
}

struct TPaletteButton {
    const char *Caption;
    TCommandId Id;
};

void AddPaletteButtons(TMainActions &actions, QWidget *page, std::initializer_list<TPaletteButton> buttons)
{
    for (const TPaletteButton &b : buttons) {
        auto *button = new TRectButton(QString::fromLatin1(b.Caption), page);
        button->setObjectName(QStringLiteral("Palette_%1").arg(QString::fromLatin1(b.Caption)));
        const int textWidth = button->fontMetrics().horizontalAdvance(button->Caption());
        // A button is 25 scaled pixels wide, or its text width plus 10 when that is larger; e.g.
        // "Sa" is named "Palette_Sa".
        button->setFixedSize(std::max(ScaleDpi(25), textWidth + ScaleDpi(10)), ScaleDpi(25));
        page->layout()->addWidget(button);
        BindButton(actions, button, b.Id);
    }
}

// The whole tree as groups of the text menu: a submenu's entry leads to the
// group that holds its children.
void FillTextMenu(TMainActions &actions, TTextMenuLinked *menu)
{
    // A submenu that is still waiting for its group.
    struct TPending {
        const TMenuNode *Node;
        int Entry; // the entry leading here; -1 for a top-level menu
    };
    // Breadth-first: the top-level groups are added first, then the groups of their submenus in
    // the order the submenus were reached.
    std::deque<TPending> pending;
    // Only top-level submenus start groups; top-level commands get no entry here.
    for (const TMenuNode *top : ShownEntries(actions, MainMenuTree()))
        if (top->Kind == mnSubmenu)
            pending.push_back({top, -1});
    std::vector<std::pair<int, TCommandId>> entries;
    while (!pending.empty()) {
        const TPending p = pending.front();
        pending.pop_front();
        const int group = menu->AddGroup(p.Node->Title, 0);
        // Links the parent's entry to the group that was just added; top-level groups have no
        // entry to link.
        if (p.Entry >= 0)
            menu->LinkEntry(p.Entry, group);
        for (const TMenuNode *child : ShownEntries(actions, *p.Node)) {
            if (child->Kind == mnSeparator) {
                // A separator is a "-" entry with id 0 and is never refreshed.
                menu->AddItem(QStringLiteral("-"), 0);
            } else if (child->Kind == mnSubmenu) {
                // A submenu entry carries id 0; its index travels with the queued node until that
                // node's group exists and can be linked.
                pending.push_back({child, menu->AddItem(child->Title, 0)});
            } else {
                const int entry = menu->AddItem(MenuCaption(actions, child->Id), child->Id);
                menu->SetCheckable(entry, actions.Checkable(child->Id));
                // Only command entries are remembered, because only they are refreshed.
                entries.emplace_back(entry, child->Id);
            }
        }
    }
    menu->OnItemClick = [&actions](TTextMenu *, int, int id) {
        // Entries whose id is cmNone run nothing.
        if (id != cmNone)
            actions.Run(TCommandId(id));
    };
    // entries is captured by value because the local vector goes away when this function returns.
    const auto refresh = [&actions, menu, entries](uint32_t) {
        for (const auto &[entry, id] : entries) {
            menu->SetEntryCaption(entry, MenuCaption(actions, id));
            menu->SetEntryEnabled(entry, actions.Enabled(id));
            // Captions are refreshed along with state, so a caption that depends on state stays
            // current.
            menu->SetEntryChecked(entry, actions.Checked(id));
        }
    };
    actions.Subscribe(umAll, menu, refresh);
    refresh(umAll);
}

} // namespace

void TWindowPanels::BindCommands(TMainActions &actions)
{
    // Right-clicking the palette opens the whole main menu tree at the click position.
    FPalette->OnMenuPopup = [this, &actions](const QPoint &at) { PopupMenu(actions, MainMenuTree(), at, &FWindow); };
    AddPaletteButtons(actions, FPalette->Page(1),
                      {{"O", cmOpen}, {"S", cmSave}, {"Sa", cmSaveAs}, {"Vs", cmVectorScript}, {"Bs", cmBatchScript}});
    AddPaletteButtons(actions, FPalette->Page(2),
                      {{"Wb", cmAutoWhiteBalance}, {"Eq", cmAutoEqualize}, {"Hg", cmHistogram}, {"Sc", cmSCurve}});
    AddPaletteButtons(
        actions, FPalette->Page(3),
        {{"A", cmSelectionTool}, {"B", cmScrollTool}, {"C", cmLineTool}, {"D", cmBrushTool}, {"E", cmCloneTool}});

    FillTextMenu(actions, FSideBar->TextMenu());
    // Called after filling so the menu panel's height fits the entries just added.
    FSideBar->MenuResized();
    const TCommandId browse[] = {cmFirstImage, cmPreviousImage, cmNextImage, cmLastImage};
    // Folder button i is bound to browse[i], so the order runs first, previous, next, last.
    for (int mode = 0; mode < 4; ++mode)
        BindButton(actions, FSideBar->FolderButton(mode), browse[mode]);
    const TCommandId history[] = {cmUndo, cmFade, cmRedo};
    for (int i = 0; i < 3; ++i)
        BindButton(actions, FSideBar->HistoryButton(i), history[i]);
    // The memory label is not bound through BindButton: it gets no enabled state and just runs
    // cmHistories.
    FSideBar->MemoryLabel()->OnClick = [&actions](TSimpleButton *) { actions.Run(cmHistories); };
}

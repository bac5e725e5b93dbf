// The document frame area: the open documents as frames, the active one,
// which are shown (one alone, or several side by side in columns of equal
// width), how they are added, activated and closed, and their distinct
// titles; and the page bar above it with a title button and a close box
// per document and an add button.
//
// Only the frame area places frames. It raises no messages of its own:
// questions belong to the handlers the main window installs.
#pragma once

#include "dialogs/VirtRgn.h"
#include "view/MultiPanels.h"

#include <QPointer>

#include <string>
#include <vector>

class TFrameControl;
class TFramePageBar;
class TPageButtons;

// A frame's bounds are set by its area only.
class TFrameChild : public QWidget {
    Q_OBJECT
public:
    explicit TFrameChild(QWidget *parent = nullptr);

    const std::string &Title() const { return FTitle; }
    // A change updates the page bar of the area holding the frame.
    void SetTitle(const std::string &title);
    // Shown on the page button and compared by MakeUniqueTitle.
    virtual std::string GetTitle() const { return FTitle; }
    // How the frame would show a generated title.
    virtual std::string ShownTitle(const std::string &title) const { return title; }
    TFrameControl *Area() const;

protected:
    friend class TFrameControl;
    // The area showed or hid the frame.
    virtual void ShownChanged(bool shown) { (void)shown; }

private:
    std::string FTitle;
};

// "a [2]" gives "a": a title ending with "]" loses the text from the
// character before its last "[" on, unless that "[" is among the first two
// characters.
std::string StripNumber(const std::string &title);

class TFrameControl : public TCustomMultiPanels {
    Q_OBJECT
public:
    explicit TFrameControl(QWidget *parent = nullptr);
    ~TFrameControl() override;

    // Makes the frames that AddFrame creates.
    std::function<TFrameChild *(TFrameControl &area)> FrameClass;
    // Base title of documents without a name; the frame class name when
    // empty.
    std::string DefaultTitle;
    std::string FrameClassName = "TFrameChild";
    // Activating a document shows it beside the shown ones (true) or alone.
    bool AddToView = false;

    // A frame joined the area (before it is activated): the owner attaches
    // its handlers.
    std::function<void(TFrameChild *frame)> OnFrameAdded;
    std::function<void(TFrameChild *frame)> OnDeactivate;
    std::function<void(TFrameChild *frame)> OnActivate;
    // May refuse closing; unset means yes.
    std::function<bool(TFrameChild *frame)> OnCloseQuery;
    // What a close box calls; unset: CloseFrame.
    void SetCloseHandler(std::function<bool(TFrameChild *frame)> handler) { FCloseHandler = std::move(handler); }
    bool RequestClose(TFrameChild *frame);

    TFrameChild *ActiveFrame() const { return FActive; }
    int FrameCount() const { return int(FFrames.size()); }
    TFrameChild *Frame(int index) const;
    int IndexOf(const TFrameChild *frame) const;
    int FindByTitle(const std::string &title) const;
    static bool IsShown(const TFrameChild *frame);
    int VisibleCount() const;
    int NextVisibleIndex(int from) const;
    TFrameChild *NextVisible(const TFrameChild *frame) const;
    TFrameChild *FirstVisible() const { return NextVisible(nullptr); }

    // Adds a frame (a new one of FrameClass for nullptr), shows and
    // activates it. The area takes the frame.
    TFrameChild *AddFrame(TFrameChild *frame = nullptr);
    // False, with no effect, for a frame that is not one of the area's or
    // is already active.
    bool SelectFrame(TFrameChild *frame);
    void ShowOnly(TFrameChild *frame);
    void ShowAlso(TFrameChild *frame);
    bool CollapseToActive();
    // Asks OnCloseQuery, then frees the frame; the next active frame is the
    // first shown one, else the first.
    bool CloseFrame(TFrameChild *frame);
    // Closes from the last frame down; stops at the first refusal.
    bool CloseAll();
    std::string MakeUniqueTitle(const TFrameChild *frame, const std::string &name) const;

    TFramePageBar *PageBar() const { return FPageBar; }
    void SetPageBar(TFramePageBar *bar);
    void UpdatePageBar();

protected:
    bool CanLayout() const override { return !FFrames.empty(); }
    void LayoutChildren() override;
    void paintEvent(QPaintEvent *event) override;

private:
    void SetActive(TFrameChild *frame);
    void SetShown(TFrameChild *frame, bool shown);
    void RepaintButtons();

    std::vector<TFrameChild *> FFrames; // children, in creation order
    TFrameChild *FActive = nullptr;
    QPointer<TFramePageBar> FPageBar;
    std::function<bool(TFrameChild *frame)> FCloseHandler;
};

// Region kinds of the page strip.
enum TPageRegionKind : uint16_t { prTitle = 0, prClose = 1, prAdd = 2 };

// What a region of the page strip stands for.
struct TPageInfo {
    uint16_t Kind = prTitle;
    int16_t DocIndex = -1; // -1 for the add button
    std::string Caption;
};

// The strip of page buttons: for every frame its title button (region 2i)
// and close box (2i + 1), then the add button. Close boxes lie over their
// title buttons and win the search.
class TPageButtons : public TVirtualRegions {
    Q_OBJECT
public:
    TPageButtons(TFramePageBar *bar, TFrameControl *frames);

    QPointer<TFrameControl> Frames;
    static constexpr int ButtonMargin = 3;

    const TPageInfo &Page(int index) const { return FPages[size_t(index)]; }
    void RebuildButtons();
    void PlaceButtons();
    // Right edge of the last region.
    int Extent() const;

    // Title button of document i; ctrl is the state of the Ctrl key.
    void PageClicked(int docIndex, bool ctrl);
    void PageCloseClicked(int docIndex);

protected:
    void DrawRegion(QPainter &p, int index, int state) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void AddPage(uint16_t kind, int docIndex);
    // Rectangle (and caption) of region `index` after the ones before it.
    void PlaceRegion(int index);
    bool DocumentShown(int docIndex) const;

    TFramePageBar *FBar;
    std::vector<TPageInfo> FPages;
    bool FCtrl = false; // Ctrl held at the last release
};

class TFramePageBar : public TCustomMultiPanels {
    Q_OBJECT
public:
    explicit TFramePageBar(QWidget *parent = nullptr);

    TPageButtons *Buttons() const { return FButtons; }
    bool ShowAddButton() const { return FShowAddButton; }
    void SetShowAddButton(bool on);
    std::function<void()> OnAddClick;
    // Creates the strip for the area the first time.
    void EnsureButtons(TFrameControl *frames);

protected:
    bool CanLayout() const override { return FButtons != nullptr; }
    void LayoutChildren() override;

private:
    TPageButtons *FButtons = nullptr;
    bool FShowAddButton = false;
};

/*
 * Exercises a frame area that holds image document frames under a page bar, the pair the main
 * window shows. The fixture builds a window with the bar over a TFrameControl whose FrameClass
 * makes each frame a TImageFrameChild. Its helpers create blank or file-backed documents, read
 * which frames are shown and fetch frames by index. The tests drive the area through its public
 * calls, page-strip clicks and real mouse events. They then check the callbacks it fires, the
 * column layout of shown frames, generated titles, partner links between equal-sized shown
 * documents, and the document state that undo, duplication and dialogs carry.
 */
#include "view/ImgData.h"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A page bar over a frame area, as the main window holds them.
struct FramesTest : ::testing::Test {
    void SetUp() override
    {
        // The window owns the layout, bar and area as Qt children, so Bar and Area are plain
        // pointers that stay valid as long as Window lives.
        Window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(Window.get());
        // No margins or spacing, so the area spans the whole 900-pixel window width.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        Bar = new TFramePageBar(Window.get());
        Area = new TFrameControl(Window.get());
        layout->addWidget(Bar);
        // Stretch 1 gives the area all the height left under the bar.
        layout->addWidget(Area, 1);
        // Base for generated titles: "New", then "New [2]" and so on, as
        // GeneratedTitlesAreDistinct checks.
        Area->DefaultTitle = "New";
        // Frames the area makes come from this factory, so every frame in these tests is an image
        // document frame.
        Area->FrameClass = [](TFrameControl &area) { return new TImageFrameChild(&area); };
        // Links the bar to the area; its strip then shows a title button and a close box for each
        // frame.
        Area->SetPageBar(Bar);
        Window->resize(900, 500);
        // Shown at once so resizes and layouts take effect and the geometry checks read real
        // sizes.
        Window->show();
    }
    // A blank 40 × 30 document; the last argument is the resolution, as the 150 in
    // NewDocumentsAndModifiedState shows.
    TImageFrameChild *New(int w = 40, int h = 30) { return NewDocument(*Area, w, h, 0xFF808080, 96); }
    TImageFrameChild *Loaded(const std::string &name, int w = 40, int h = 30)
    {
        // HasFile with a path makes the frame's Title the full path and its GetTitle the cut base
        // name.
        auto doc = std::make_unique<TImageDocument>();
        doc->Image = THdrImage(w, h);
        doc->FileName = name;
        doc->HasFile = true;
        // The document is moved in, so the returned frame is the only way back to it.
        return OpenDocumentImage(*Area, std::move(doc));
    }
    std::vector<bool> Shown() const
    {
        // One flag per frame in index order, true where that frame is currently shown.
        std::vector<bool> shown;
        for (int i = 0; i < Area->FrameCount(); ++i)
            shown.push_back(TFrameControl::IsShown(Area->Frame(i)));
        return shown;
    }
    TImageFrameChild *Doc(int i) const { return DocumentFrame(*Area, i); }

    std::unique_ptr<QWidget> Window;
    TFramePageBar *Bar = nullptr;
    TFrameControl *Area = nullptr;
};

} // namespace

TEST_F(FramesTest, ActivationOrder)
{
    // Each entry records the event, the frame's title, the active frame's title and the shown
    // count at the moment of the call.
    std::vector<std::string> log;
    auto state = [&](const char *what, TFrameChild *f) {
        log.push_back(std::string(what) + " " + (f ? f->Title() : "none") +
                      " active=" + (Area->ActiveFrame() ? Area->ActiveFrame()->Title() : "none") +
                      " shown=" + std::to_string(Area->VisibleCount()));
    };
    Area->OnDeactivate = [&](TFrameChild *f) { state("deactivate", f); };
    Area->OnActivate = [&](TFrameChild *f) { state("activate", f); };
    // The first frame's own activation is cleared, so the log holds only what creating the second
    // frame fires.
    TImageFrameChild *a = New();
    log.clear();
    TImageFrameChild *b = New();
    // The new frame has no title until it receives its image.
    EXPECT_EQ(log, (std::vector<std::string>{"deactivate New active=New shown=1", "activate  active= shown=1"}));
    // With AddToView off, a new frame replaces the shown one instead of joining it.
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true}));
    log.clear();
    // The old frame is deactivated while still active, and OnActivate comes after ActiveFrame
    // already points at the new one.
    EXPECT_TRUE(Area->SelectFrame(a));
    EXPECT_EQ(log, (std::vector<std::string>{"deactivate New [2] active=New [2] shown=1",
                                             "activate New active=New shown=1"}));
    // SelectFrame returns false whenever nothing changes: the frame already active, null, or a
    // frame of another area.
    EXPECT_FALSE(Area->SelectFrame(a)); // already active
    EXPECT_FALSE(Area->SelectFrame(nullptr));
    TFrameControl other;
    auto *stranger = new TImageFrameChild(&other);
    // A frame of another area is neither selected nor closed, and a stays active.
    EXPECT_FALSE(Area->SelectFrame(stranger));
    EXPECT_FALSE(Area->CloseFrame(stranger));
    EXPECT_EQ(Area->ActiveFrame(), a);
    EXPECT_EQ(ActiveDocument(*Area), a);
    (void)b;
}

TEST_F(FramesTest, ShownFramesShareTheWidthInColumns)
{
    New();
    // The first frame starts alone; with AddToView on, the next two join it, giving three columns.
    Area->AddToView = true;
    New();
    New();
    EXPECT_EQ(Area->VisibleCount(), 3);
    const int sep = Area->SeparatorWidth();
    const int w = Area->width();
    // Column width rounded to even. With the 900-pixel area s = 300, so frame 0 spans x 0 to 299
    // and frame 1 starts at 300 + sep with width 300 − sep, the separator coming out of its left
    // side.
    const int s = RoundEven(w / 3.0);
    EXPECT_EQ(Area->Frame(0)->geometry(), QRect(0, 0, s, Area->height()));
    EXPECT_EQ(Area->Frame(1)->geometry(), QRect(s + sep, 0, s - sep, Area->height()));
    // The last column ends at the right edge, whatever the rounding left over.
    EXPECT_EQ(Area->Frame(2)->geometry().right(), w - 1);
    Area->AddToView = false;
    // Selecting with AddToView off collapses to the selected frame, which then fills the area.
    Area->SelectFrame(Doc(0));
    EXPECT_EQ(Area->Frame(0)->geometry(), QRect(0, 0, w, Area->height()));
    // A hidden frame is parked as a 10 × 10 rectangle at the origin.
    EXPECT_EQ(Area->Frame(1)->geometry(), QRect(0, 0, 10, 10));
    // The view fills its frame.
    EXPECT_EQ(Doc(0)->ImageBox->geometry(), QRect(0, 0, w, Area->height()));
}

TEST_F(FramesTest, GeneratedTitlesAreDistinct)
{
    EXPECT_EQ(New()->Title(), "New");
    EXPECT_EQ(New()->Title(), "New [2]");
    EXPECT_EQ(New()->Title(), "New [3]");
    // Closing "New [2]" frees its number, and the next generated title takes the lowest free one.
    Area->CloseFrame(Doc(1));
    EXPECT_EQ(New()->Title(), "New [2]"); // free again

    TImageFrameChild *photo = Loaded("/pictures/photo.jpg");
    // A loaded document's Title is its full path, while GetTitle shows the name without folder and
    // extension.
    EXPECT_EQ(photo->Title(), "/pictures/photo.jpg");
    EXPECT_EQ(photo->GetTitle(), "photo");
    EXPECT_EQ(Area->FindByTitle("/pictures/photo.jpg"), Area->IndexOf(photo));
    // FindByTitle compares whole titles with case, so a different capital gives -1.
    EXPECT_EQ(Area->FindByTitle("/pictures/Photo.jpg"), -1);
    TImageFrameChild *copy = DuplicateDocument(*Area, *photo);
    // Copies number from the base name: a copy of "photo [2]" becomes "photo [3]", not "photo [2]
    // [2]".
    EXPECT_EQ(copy->GetTitle(), "photo [2]");
    TImageFrameChild *copy2 = DuplicateDocument(*Area, *copy);
    EXPECT_EQ(copy2->GetTitle(), "photo [3]");
    // Long names stay distinct after the cut.
    TImageFrameChild *longName = Loaded("/pictures/recurser_Landscape_1_orientation1.jpg");
    // "recurser_Landscape_1" is exactly the first 20 characters; longer names keep these and gain
    // "...".
    EXPECT_EQ(longName->GetTitle(), "recurser_Landscape_1...");
    TImageFrameChild *longCopy = DuplicateDocument(*Area, *longName);
    // The copy's Title holds the whole base name plus the number; only GetTitle is cut, so the
    // suffix follows the dots.
    EXPECT_EQ(longCopy->Title(), "recurser_Landscape_1_orientation1 [2]");
    EXPECT_EQ(longCopy->GetTitle(), "recurser_Landscape_1... [2]");
    EXPECT_EQ(DuplicateDocument(*Area, *longCopy)->GetTitle(), "recurser_Landscape_1... [3]");
    // Files of the same name in other folders keep their own (equal) titles.
    EXPECT_EQ(Loaded("/other/photo.jpg")->GetTitle(), "photo");
}

TEST(FrameTitles, StripNumber)
{
    // Only a final " [..]" after a space, with text before it, is removed. The brackets need not
    // hold a number, while "[2]" alone and "x[2]" stay as they are.
    EXPECT_EQ(StripNumber("a [2]"), "a");
    EXPECT_EQ(StripNumber("photo.jpg [x]"), "photo.jpg");
    EXPECT_EQ(StripNumber("[2]"), "[2]");
    EXPECT_EQ(StripNumber("x[2]"), "x[2]");
    EXPECT_EQ(StripNumber("photo"), "photo");
    EXPECT_EQ(StripNumber("été [12]"), "été");
}

TEST_F(FramesTest, LongFileNamesAreCut)
{
    // The first 20 of 25 characters are kept and "..." is added; a name of exactly 20, on the next
    // line, stays whole.
    TImageFrameChild *d = Loaded("/p/abcdefghijklmnopqrstuvwxy.png"); // 25 characters
    EXPECT_EQ(d->GetTitle(), "abcdefghijklmnopqrst...");
    EXPECT_EQ(Loaded("/p/abcdefghijklmnopqrst.png")->GetTitle(), "abcdefghijklmnopqrst");
    // Length is counted in characters: 21 é give 20 é and the dots.
    EXPECT_EQ(Loaded("/p/ééééééééééééééééééééé.png")->GetTitle(), "éééééééééééééééééééé...");
}

TEST_F(FramesTest, PageButtonGeometry)
{
    TImageFrameChild *d = Loaded("/p/a.png");
    ASSERT_EQ(d->GetTitle(), "a");
    TPageButtons *strip = Bar->Buttons();
    ASSERT_NE(strip, nullptr);
    const int h = strip->height();
    EXPECT_EQ(h, Bar->height() - 1); // the bottom border line
    // One page gives two regions: its 80-pixel title button and its close box.
    ASSERT_EQ(strip->RegionCount(), 2);
    EXPECT_EQ(strip->Region(0).Rect, QRect(0, 0, 80, h));
    // The close box is a square of side h − 6, 3 pixels from the top, with its right edge 4 pixels
    // inside the button; for h = 24 it would be 18 pixels wide at x = 58.
    EXPECT_EQ(strip->Region(1).Rect, QRect(80 - 4 - (h - 6), 3, h - 6, h - 6));
    EXPECT_EQ(strip->Page(0).Caption, "a");
    EXPECT_EQ(strip->Page(1).Kind, prClose);
    Bar->SetShowAddButton(true);
    ASSERT_EQ(strip->RegionCount(), 3);
    // The add button is a square of side h after the last title button, and the strip widens by
    // it.
    EXPECT_EQ(strip->Region(2).Rect, QRect(80, 0, h, h));
    EXPECT_EQ(strip->width(), 80 + h);
    // A long title widens its button.
    Loaded("/p/a rather long name of a picture.png");
    // The second page's title takes region 2 and the add button moves after it, so regions run
    // page by page with the add button last.
    EXPECT_GT(strip->Region(2).Rect.width(), 80);
    EXPECT_EQ(strip->Region(2).Rect.left(), 80);
    // The close box is found over its title button.
    EXPECT_EQ(strip->RegionAt(strip->Region(1).Rect.center()), 1);
}

TEST_F(FramesTest, PageClicks)
{
    New();
    Area->AddToView = true;
    New();
    New();
    // With three pages, regions 0 to 5 are a title and a close box per page, and the add button,
    // once shown, is 6; PageClicked takes a page index instead.
    ASSERT_EQ(Area->VisibleCount(), 3);
    TPageButtons *strip = Bar->Buttons();
    // The active page with Ctrl: nothing; without: only it stays shown.
    strip->PageClicked(2, true);
    EXPECT_EQ(Area->VisibleCount(), 3);
    strip->PageClicked(2, false);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
    // A plain click also turns AddToView off.
    EXPECT_FALSE(Area->AddToView);
    // Another page with Ctrl is shown beside.
    strip->PageClicked(0, true);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, true}));
    // The page added with Ctrl becomes active.
    EXPECT_EQ(Area->ActiveFrame(), Area->Frame(0));

    // Through the mouse: press and release over the same title button.
    const QPoint title1 = strip->Region(2).Rect.topLeft() + QPoint(5, 5);
    QTest::mouseMove(strip, title1);
    // A plain click on a title button acts as PageClicked without Ctrl: page 1 becomes active and
    // alone.
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, title1);
    EXPECT_EQ(Area->ActiveFrame(), Area->Frame(1));
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
    // Released elsewhere: no click.
    const QPoint title0 = strip->Region(0).Rect.topLeft() + QPoint(5, 5);
    QTest::mouseMove(strip, title0);
    QTest::mousePress(strip, Qt::LeftButton, Qt::NoModifier, title0);
    // The press alone activates nothing; it only marks region 0 as pressed and draws it
    // pressed-hot.
    EXPECT_EQ(strip->PressedRegion(), 0);
    EXPECT_EQ(strip->RegionDrawState(0), rdPressedHot);
    QTest::mouseMove(strip, title1);
    EXPECT_EQ(strip->RegionDrawState(0), rdHot); // pressed, pointer elsewhere
    QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, title1);
    EXPECT_EQ(Area->ActiveFrame(), Area->Frame(1));
    // Releasing off the pressed region clears it without a click, so page 1 stays active.
    EXPECT_EQ(strip->PressedRegion(), -1);

    // Close box and add button.
    int adds = 0;
    Bar->OnAddClick = [&] { ++adds; };
    Bar->SetShowAddButton(true);
    int closes = 0;
    // The handler counts the request and refuses it, so the close box leaves all three frames in
    // place.
    Area->SetCloseHandler([&](TFrameChild *) { return ++closes, false; });
    // Region 3 is the close box of page 1.
    const QPoint box = strip->Region(3).Rect.topLeft() + QPoint(2, 2);
    QTest::mouseMove(strip, box);
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, box);
    EXPECT_EQ(closes, 1);
    // Region 6 is the add button, after three pages of two regions each.
    const QPoint add = strip->Region(6).Rect.topLeft() + QPoint(2, 2);
    QTest::mouseMove(strip, add);
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, add);
    EXPECT_EQ(adds, 1);
    // Neither the refused close nor the add callback changed the frame count.
    EXPECT_EQ(Area->FrameCount(), 3);
}

TEST_F(FramesTest, CloseProtocol)
{
    TImageFrameChild *a = New();
    TImageFrameChild *b = New();
    TImageFrameChild *c = New();
    std::vector<std::string> asked;
    bool agree = false;
    // The query sees each frame before it closes; returning false refuses.
    Area->OnCloseQuery = [&](TFrameChild *f) {
        asked.push_back(f->Title());
        return agree;
    };
    // Refused: nothing changes.
    EXPECT_FALSE(Area->CloseFrame(c));
    EXPECT_EQ(Area->FrameCount(), 3);
    EXPECT_EQ(Area->ActiveFrame(), c);
    // A refused close leaves the count, the active frame and the shown set unchanged.
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));

    // Closing the active one of three, of which only it is shown: the first
    // becomes active and shown.
    agree = true;
    EXPECT_TRUE(Area->CloseFrame(c));
    EXPECT_EQ(Area->ActiveFrame(), a);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false}));

    // Close all stops at the first refusal, from the last frame down.
    asked.clear();
    Area->OnCloseQuery = [&](TFrameChild *f) {
        asked.push_back(f->Title());
        return f != a;
    };
    EXPECT_FALSE(Area->CloseAll());
    // CloseAll asks from the last frame down: b ("New [2]") closes, then a refuses and CloseAll
    // stops there, returning false with one frame left.
    EXPECT_EQ(asked, (std::vector<std::string>{"New [2]", "New"}));
    EXPECT_EQ(Area->FrameCount(), 1);
    (void)b;

    // The last one: activation with none, and the strip hides without
    // regions.
    TFrameChild *activated = a;
    bool called = false;
    Area->OnActivate = [&](TFrameChild *f) { activated = f, called = true; };
    // Without a query handler, every close goes through.
    Area->OnCloseQuery = nullptr;
    EXPECT_TRUE(Area->CloseAll());
    EXPECT_TRUE(called);
    // Closing the last frame fires OnActivate with null.
    EXPECT_EQ(activated, nullptr);
    EXPECT_EQ(Area->ActiveFrame(), nullptr);
    EXPECT_FALSE(Bar->Buttons()->isVisibleTo(Bar));
    // CloseAll on an empty area returns true.
    EXPECT_TRUE(Area->CloseAll()); // nothing left
}

TEST_F(FramesTest, PartnersAreTheTwoShownDocumentsOfOneSize)
{
    TImageFrameChild *a = Loaded("/p/a.png", 50, 40);
    Area->AddToView = true;
    TImageFrameChild *b = Loaded("/p/b.png", 50, 40);
    // Two shown documents of equal size link to each other both ways.
    EXPECT_EQ(a->Partner, b);
    EXPECT_EQ(b->Partner, a);
    // A third shown document does not break the pair.
    TImageFrameChild *c = Loaded("/p/c.png", 50, 40);
    EXPECT_EQ(Area->VisibleCount(), 3);
    EXPECT_EQ(a->Partner, b);
    // The pair stays a and b, and the third equal-sized document gets no partner.
    EXPECT_EQ(c->Partner, nullptr);
    // Hiding either partner dissolves the link on both sides.
    Area->AddToView = false;
    // Collapsing leaves only the active c shown, and both hidden partners lose their links.
    Area->CollapseToActive();
    EXPECT_EQ(Area->ActiveFrame(), c);
    EXPECT_EQ(a->Partner, nullptr);
    EXPECT_EQ(b->Partner, nullptr);
    // Different sizes never pair.
    Area->AddToView = true;
    TImageFrameChild *d = Loaded("/p/d.png", 51, 40);
    // Only c and the new d are shown, and 51 × 40 does not match 50 × 40.
    EXPECT_EQ(Area->VisibleCount(), 2);
    EXPECT_EQ(d->Partner, nullptr);
    EXPECT_EQ(c->Partner, nullptr);
    // A size change that makes them equal links them; a change back unlinks.
    THdrImage same(50, 40);
    // Swapping d to 50 × 40 links d and c at once, so pairing follows image size changes and not
    // only showing.
    d->Document().Image.Exchange(&same);
    EXPECT_EQ(d->Partner, c);
    THdrImage other(10, 10);
    d->Document().Image.Exchange(&other);
    EXPECT_EQ(d->Partner, nullptr);
    EXPECT_EQ(c->Partner, nullptr);
}

TEST_F(FramesTest, DuplicateIsShownBesideItsSourceAsPartner)
{
    TImageFrameChild *source = Loaded("/p/photo.png", 300, 200);
    source->Document().Resolution = 300;
    source->Document().HdrState = 2;
    source->Document().AlphaEnabled = true;
    SetComment(source->Document().Metadata, "hello");
    source->ImageBox->SetZoom(2, false);
    // BeginUpdate and EndUpdate bracket the collapse and the duplication; the copy is checked
    // after EndUpdate.
    Area->BeginUpdate();
    Area->CollapseToActive();
    Area->AddToView = true;
    TImageFrameChild *copy = DuplicateDocument(*Area, *source);
    Area->EndUpdate();
    ASSERT_NE(copy, nullptr);
    // With AddToView on, the copy joins its source, and being the same size they become partners.
    EXPECT_EQ(Area->VisibleCount(), 2);
    EXPECT_EQ(copy->Partner, source);
    EXPECT_EQ(source->Partner, copy);
    // The copy takes the source's fixed zoom, resolution, HDR state, alpha and metadata.
    EXPECT_EQ(copy->ImageBox->Zoom(), 2.0f);
    EXPECT_FALSE(copy->ImageBox->ZoomAuto());
    const TImageDocument &d = copy->Document();
    EXPECT_EQ(d.Resolution, 300);
    EXPECT_EQ(d.HdrState, 2);
    EXPECT_TRUE(d.AlphaEnabled);
    EXPECT_TRUE(copy->ImageBox->AlphaEnabled());
    EXPECT_EQ(d.Metadata.size(), source->Document().Metadata.size());
    // The copy has no file, counts as modified and starts with the selection tool.
    EXPECT_FALSE(d.HasFile);
    EXPECT_TRUE(copy->IsModified(true)); // a copy always counts as modified
    EXPECT_NE(d.Image.Pixels()[0], source->Document().Image.Pixels()[0]);
    EXPECT_EQ(copy->ImageBox->Tool(), tlSelection);
}

TEST_F(FramesTest, SynchronisedPartnersFollowZoomAndScroll)
{
    TImageFrameChild *a = Loaded("/p/a.png", 2000, 1500);
    Area->AddToView = true;
    TImageFrameChild *b = Loaded("/p/b.png", 2000, 1500);
    ASSERT_EQ(a->Partner, b);
    // b gets a fixed zoom of 1 and a scroll position before a joins it.
    b->ImageBox->SetZoom(1, false);
    b->ImageBox->ScrollBy(300, 200);
    // Switching sync on copies the partner's zoom and scroll onto a at once.
    a->SetSynchronized(true);
    EXPECT_TRUE(a->IsSynchronized());
    EXPECT_EQ(a->ImageBox->Zoom(), 1.0f);
    EXPECT_EQ(a->ImageBox->ScrollPos(), b->ImageBox->ScrollPos());

    a->ImageBox->ScrollBy(-100, 50);
    EXPECT_EQ(b->ImageBox->ScrollPos(), a->ImageBox->ScrollPos());
    b->ImageBox->ZoomCommand(zcIn);
    // A step in on b from 1 gives 2 on both views, with scroll positions kept equal.
    EXPECT_EQ(a->ImageBox->Zoom(), 2.0f);
    EXPECT_EQ(a->ImageBox->ScrollPos(), b->ImageBox->ScrollPos());
    b->ImageBox->ZoomCommand(zcAuto);
    EXPECT_TRUE(a->ImageBox->ZoomAuto());
    EXPECT_EQ(a->SyncFlags, 1u);

    a->SetSynchronized(false);
    EXPECT_FALSE(a->IsSynchronized());
    a->ImageBox->SetZoom(3, false);
    // With sync off, a's zoom no longer reaches b.
    EXPECT_NE(b->ImageBox->Zoom(), 3.0f);
}

TEST_F(FramesTest, PressInAnInactiveViewOnlyActivatesIt)
{
    TImageFrameChild *a = Loaded("/p/a.png", 2000, 1500);
    Area->AddToView = true;
    TImageFrameChild *b = Loaded("/p/b.png", 20, 15);
    // b is active because it was loaded last into the shown set.
    ASSERT_EQ(Area->ActiveFrame(), b);
    std::vector<TPoint> reported;
    a->OnViewMousePos = [&](TImageFrameChild *, TPoint p) { reported.push_back(p); };
    // The click in inactive a only activates it; of press and release, only the release reports a
    // position.
    QTest::mouseClick(a->ImageBox, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    EXPECT_EQ(Area->ActiveFrame(), a);
    EXPECT_EQ(reported.size(), 1u); // the release only
}

TEST_F(FramesTest, ToolIsPutAsideWhileInactive)
{
    TImageFrameChild *a = Loaded("/p/a.png");
    ASSERT_EQ(a->ImageBox->Tool(), tlSelection);
    a->ImageBox->SetTool(tlBrush);
    // SuspendTool stores the current tool in SavedTool, sets tlNone and disables tools.
    a->SuspendTool();
    EXPECT_EQ(a->SavedTool, tlBrush);
    EXPECT_EQ(a->ImageBox->Tool(), tlNone);
    EXPECT_FALSE(a->ImageBox->ToolsEnabled());
    // A second call keeps tlBrush instead of saving tlNone over it.
    a->SuspendTool(); // already put aside
    EXPECT_EQ(a->SavedTool, tlBrush);
    // With the saved tool reset, RestoreTool falls back to the selection tool and SavedTool ends
    // at 0.
    a->ResetSavedTool();
    a->RestoreTool();
    EXPECT_EQ(a->ImageBox->Tool(), tlSelection);
    EXPECT_EQ(a->SavedTool, 0);
}

TEST_F(FramesTest, NewDocumentsAndModifiedState)
{
    TImageFrameChild *d = NewDocument(*Area, 30, 20, 0x80FF0000, 150);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->HasImage);
    EXPECT_TRUE(d->Document().AlphaEnabled);
    EXPECT_EQ(d->Document().Resolution, 150);
    EXPECT_EQ(GetComment(d->Document().Metadata), "Created with Lumenvistra Mini");
    EXPECT_FLOAT_EQ(d->Document().Image.Pixel(3, 3).Blue, 1);
    // A new document counts as modified before any save.
    EXPECT_TRUE(d->IsModified(false));
    // Zero width and a width of 70000 are refused with null and add no frame, so only d remains.
    EXPECT_EQ(NewDocument(*Area, 0, 20, 0, 96), nullptr);
    EXPECT_EQ(NewDocument(*Area, 70000, 20, 0, 96), nullptr);
    EXPECT_EQ(Area->FrameCount(), 1);

    TImageFrameChild *l = Loaded("/p/x.png");
    EXPECT_FALSE(l->IsModified(false));
    // Recording an undo step marks a loaded document modified; MarkSaved clears that and retitles
    // the frame with the new path.
    ASSERT_TRUE(SaveUndo(*l, ukArea, "Negative"));
    EXPECT_TRUE(l->IsModified(false));
    l->MarkSaved("/p/y.png");
    EXPECT_FALSE(l->IsModified(false));
    EXPECT_EQ(l->Title(), "/p/y.png");
}

TEST_F(FramesTest, UndoRepaintsAndRelaysTheView)
{
    TImageFrameChild *d = Loaded("/p/x.png", 40, 30);
    TImageDocument &doc = d->Document();
    // The record holds the 40 × 30 image and alpha off, before both are changed.
    ASSERT_TRUE(SaveUndo(*d, ukWholeImage, "Canvas size"));
    THdrImage bigger(80, 60);
    doc.Image.Exchange(&bigger);
    doc.AlphaEnabled = true;
    // SyncFromDocument carries AlphaEnabled from the document to the view.
    d->SyncFromDocument();
    EXPECT_TRUE(d->ImageBox->AlphaEnabled());
    d->ImageBox->UpdateBackBuffer();
    EXPECT_EQ(d->ImageBox->ImageSize(), (TPoint{80, 60}));
    int refreshes = 0;
    d->OnRefresh = [&](TImageFrameChild *) { ++refreshes; };
    // Undo restores the size, the alpha state and the back buffer width, and fires OnRefresh at
    // least once.
    UndoCommand(*d);
    d->ImageBox->UpdateBackBuffer();
    EXPECT_EQ(d->ImageBox->ImageSize(), (TPoint{40, 30}));
    EXPECT_EQ(d->ImageBox->BackBufferRect().Width(), 40);
    EXPECT_FALSE(d->ImageBox->AlphaEnabled()); // the state went back with the record
    EXPECT_GE(refreshes, 1);
}

TEST_F(FramesTest, DialogsWorkOnTheFrameThroughItsHistory)
{
    TImageFrameChild *d = Loaded("/p/x.png", 40, 30);
    THdrImage &image = d->Document().Image;
    image.FillRect(WholeRect, {0, 0, 0, 1});
    d->ImageBox->UpdateBackBuffer();
    TDialogDocument &dialog = d->DialogDocument;
    // The dialog document works on the frame's own image object.
    ASSERT_EQ(dialog.Image(), &image);
    ASSERT_TRUE(dialog.SaveUndo(ukArea, "Negative"));
    EXPECT_EQ(dialog.UndoCaption(), "Negative");
    image.FillRect(WholeRect, {1, 1, 1, 1});
    // RestoreUndo brings back the black saved before the white fill.
    dialog.RestoreUndo();
    EXPECT_EQ(image.Pixel(5, 5).Red, 0);
    dialog.Repaint();
    // Repaint leaves a non-empty dirty rectangle in the view.
    EXPECT_FALSE(RectIsEmpty(d->ImageBox->DirtyRect()));
    dialog.DeleteUndo();
    // DeleteUndo removes the record the dialog saved, leaving the list empty.
    EXPECT_EQ(d->Document().UndoList.Count(), 0);
}

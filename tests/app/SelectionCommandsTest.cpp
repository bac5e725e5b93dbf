// The Selection menu through the Alt popup: it acts on the active view's
// selection (its shape, options and outline), never on the pixels.
#include "view/HdrImgBox.h"

#include "ImageAsserts.h"
#include "MainWindowFixture.h"

namespace {

struct SelectionCommandsTest : TMainWindowFixture {
    void SetUp() override
    {
        TMainWindowFixture::SetUp();
        Window->show();
        Frame = NewDocument(*Window->Frames(), 70, 35, 0xFF336699, 96);
        Window->Refresh();
        // Alt opens the menu with the selection tool.
        QTest::keyClick(Active()->ImageBox, Qt::Key_A);
    }
    THdrImageBox &Box() const { return *Frame->ImageBox; }
    TImageFrameChild *Frame = nullptr;
};

} // namespace

TEST_F(SelectionCommandsTest, ShowSelectAllShapeOptionsAndTransform)
{
    THdrImage before;
    before.Assign(&Frame->Document().Image);
    // The first showing makes a box inset by a seventh of each side.
    ASSERT_TRUE(ChooseFromMenu({"Selection", "Show the selection"}));
    ASSERT_TRUE(Box().SelectionVisible());
    EXPECT_EQ(Box().SelectionRect(), (TRect{10, 5, 59, 29}));
    EXPECT_EQ(Actions().Caption(cmShowSelection), "Hide the selection");

    // A quarter turn of the wide outline about its centre stands it up;
    // no pixel moves.
    ASSERT_TRUE(ChooseFromMenu({"Selection", "Transform", "Rotate 90° cw"}));
    const TRect turned = Box().SelectionRect();
    EXPECT_LT(turned.Width(), turned.Height());
    EXPECT_TRUE(SameImage(Frame->Document().Image, before));

    ASSERT_TRUE(ChooseFromMenu({"Selection", "Shape", "Ellipse"}));
    EXPECT_EQ(Box().GetSelectionShape(), skEllipse);
    EXPECT_TRUE(Actions().Checked(cmShapeEllipse));
    EXPECT_FALSE(Actions().Checked(cmShapeRectangle));
    // The lasso replaces no shown selection.
    EXPECT_FALSE(Actions().Enabled(cmShapeLasso));

    for (TCommandId id : {cmInvertSelection, cmPreserveAspect, cmShowControlPoints}) {
        SCOPED_TRACE(Actions().Caption(id).toStdString());
        const bool was = Actions().Checked(id);
        ASSERT_TRUE(ChooseFromMenu({"Selection", Actions().Caption(id)}));
        EXPECT_NE(Actions().Checked(id), was);
    }
    EXPECT_TRUE(Box().SelectionInverted());
    // Inverted, the selection leaves the whole image to the operations.
    EXPECT_EQ(Box().SelectionRect(), (TRect{0, 0, 70, 35}));
    ASSERT_TRUE(ChooseFromMenu({"Selection", "Invert"}));

    ASSERT_TRUE(ChooseFromMenu({"Selection", "Select all"}));
    EXPECT_EQ(Box().SelectionRect(), (TRect{0, 0, 70, 35}));
    EXPECT_EQ(Box().GetSelectionShape(), skRectangle);

    ASSERT_TRUE(ChooseFromMenu({"Selection", "Hide the selection"}));
    EXPECT_FALSE(Box().SelectionVisible());
    EXPECT_EQ(Actions().Caption(cmShowSelection), "Show the selection");
}

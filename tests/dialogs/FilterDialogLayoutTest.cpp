// Every filter, geometry and script dialog as the user sees it
// (DialogLook.h), over a photo.
#include "DialogFixture.h"
#include "DialogLook.h"

#include "dialogs/filters/FrmBlur.h"
#include "dialogs/filters/FrmDenoise.h"
#include "dialogs/filters/FrmFineDenoise.h"
#include "dialogs/filters/FrmGaussBlur.h"
#include "dialogs/filters/FrmMicroDetails.h"
#include "dialogs/filters/FrmPDesaturate.h"
#include "dialogs/filters/FrmSoften.h"
#include "dialogs/filters/FrmUnsharpMask.h"
#include "dialogs/geometry/FrmCanvasSize.h"
#include "dialogs/geometry/FrmNewImage.h"
#include "dialogs/geometry/FrmResize.h"
#include "dialogs/geometry/FrmRotate.h"
#include "dialogs/scripts/FrmBatchScript.h"

namespace {

// One dialog to show: Caption is both the expected window title and the caption of the undo step
// recorded before it, and Make builds a fresh dialog on each call.
struct TLayoutCase {
    QString Caption;
    int Kind; // undo step of the command; -1 none
    std::function<TFrmCustomDlg *()> Make;
};

// Wraps a dialog type in a factory with one common signature, so dialogs of different types can
// share the case table.
template <class T> std::function<TFrmCustomDlg *()> Maker()
{
    return [] { return NewDialog<T>(); };
}

class FilterDialogLayoutTest : public DialogFixture {};

} // namespace

TEST_F(FilterDialogLayoutTest, ControlsLieInsideAndApart)
{
    LoadPhoto(Doc.Image);
    const std::vector<TLayoutCase> cases{
        {"Soften", 4, Maker<TFrmSoften>()},
        {"Blur", 4, Maker<TFrmBlur>()},
        {"Gaussian blur", 4, Maker<TFrmGaussBlur>()},
        {"Unsharp mask", 4, Maker<TFrmUnsharpMask>()},
        {"Micro details", 4, Maker<TFrmMicroDetails>()},
        {"Denoise", 4, Maker<TFrmDenoise>()},
        {"Fine denoise", 4, Maker<TFrmFineDenoise>()},
        {"Partial desaturate", 4, Maker<TFrmPDesaturate>()},
        {"New", -1, Maker<TFrmNewImage>()},
        {"Canvas size", 3, Maker<TFrmCanvasSize>()},
        {"Image size", 3, Maker<TFrmResize>()},
        {"Rotate free", 3, Maker<TFrmRotate>()},
        {"Vector script", -1, Maker<TFrmVectorScript>()},
        {"Batch script", -1, Maker<TFrmBatchScript>()},
    };
    for (const TLayoutCase &c : cases) {
        SCOPED_TRACE(c.Caption.toStdString());
        // Only cases with a non-negative Kind record an undo step before the dialog opens; the
        // number is cast to TUndoKind as it stands, and -1 skips the step.
        if (c.Kind >= 0) {
            ASSERT_TRUE(Dialogs.SaveUndo(TUndoKind(c.Kind), c.Caption));
        }
        std::unique_ptr<TFrmCustomDlg> d(c.Make());
        d->Execute();
        // The script and rotate dialogs get input first, so their look is checked with filled
        // fields; the rotate angle is negative and fractional.
        if (auto *script = qobject_cast<TFrmVectorScript *>(d.get()))
            script->SetText("define source \"/photos\"\nresize 50 x 50 percent\ngaussianblur 2");
        if (auto *rotate = qobject_cast<TFrmRotate *>(d.get()))
            TypeInto(rotate->AngleField(), "-12.5");
        // Pending events run before the title check and the look, so typed values and layout
        // changes are already handled.
        QApplication::processEvents();
        EXPECT_EQ(d->windowTitle(), c.Caption);
        LookAtDialog(d.get());
        // Cancel closes the dialog before the unique_ptr destroys it at the end of the iteration.
        d->CancelButton()->click();
    }
}

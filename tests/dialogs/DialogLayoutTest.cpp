// Every adjustment dialog, "Histories" and "Properties" as the user sees
// them (DialogLook.h), over a photo.
#include "AdjustFixture.h"
#include "DialogLook.h"

#include "dialogs/adjust/FrmColoredLayer.h"
#include "dialogs/adjust/FrmContrast.h"
#include "dialogs/adjust/FrmFade.h"
#include "dialogs/adjust/FrmGrayscale.h"
#include "dialogs/adjust/FrmHistogram.h"
#include "dialogs/adjust/FrmHue.h"
#include "dialogs/adjust/FrmLevelsCurve.h"
#include "dialogs/adjust/FrmSCurve.h"
#include "dialogs/adjust/FrmSaturation.h"
#include "dialogs/adjust/FrmToneMap.h"
#include "dialogs/misc/FrmHistories.h"
#include "dialogs/misc/FrmProperties.h"

#include <QTimer>

namespace {

class DialogLayoutTest : public AdjustDialogTest {
protected:
    void SetUp() override
    {
        AdjustDialogTest::SetUp();
        // The photo is loaded after the base SetUp, so histograms, previews and thumbnails show
        // real content.
        LoadPhoto(Doc.Image);
    }
};

} // namespace

TEST_F(DialogLayoutTest, FilterDialogsShowEveryControlWhole)
{
    // Each dialog is cancelled after the look, so the next one opens on the unchanged image and
    // history.
    const auto look = [this](TFrmCustomFilter *d) {
        LookAtDialog(d);
        Cancel(d);
    };
    look(Open<TFrmLuminosity>("Brightness / Color balance"));
    look(Open<TFrmContrast>("Contrast linear"));
    look(Open<TFrmGamma>("Gamma correct"));
    look(Open<TFrmSCurve>("Contrast exponential (S curve)"));
    look(Open<TFrmLevels>("Levels linear"));
    look(Open<TFrmLevelsCurve>("Levels exponential"));
    look(Open<TFrmSaturation>("Saturation"));
    look(Open<TFrmHue>("Hue"));
    look(Open<TFrmGrayscale>("Grayscale"));
    look(Open<TFrmColoredLayer>("Colored layer"));
    look(Open<TFrmHistogram>("Histogram"));
    TFrmToneMap *tone = Open<TFrmToneMap>("Tone mapping", ukToneMapping);
    // Bilateral is chosen before the look, so the dialog is checked in the state that choice
    // gives.
    Click(tone->Bilateral());
    look(tone);
    // Fade needs an earlier step to fade: a Negative is saved as a step and applied, and the
    // caption of the Fade command is built from the undo list.
    ASSERT_TRUE(SaveUndo(Host, ukArea, "Negative"));
    Negative(Doc.Image, WholeRect);
    look(Open<TFrmFade>(QString::fromStdString(FadeCaption(Doc.UndoList)), ukFade));
}

TEST_F(DialogLayoutTest, HistoriesAndPropertiesShowEveryControlWhole)
{
    // Two steps, so that Histories has entries to list.
    ASSERT_TRUE(SaveUndo(Host, ukArea, "Negative"));
    ASSERT_TRUE(SaveUndo(Host, ukArea, "Brightness / Color balance"));
    TFrmHistories histories;
    histories.AfterConstruction();
    // The look is queued before Open, so it runs from the event loop while the dialog is shown and
    // ends it with its own button.
    QTimer::singleShot(0, &histories, [&] {
        LookAtDialog(&histories);
        Click(histories.CloseButton());
    });
    histories.Open(Host);
    TFrmProperties properties;
    properties.AfterConstruction();
    QTimer::singleShot(0, &properties, [&] {
        LookAtDialog(&properties);
        Click(properties.CancelButton());
    });
    properties.Open(Doc);
}

// The dialogs of the adjustments, "Fade", "Tone mapping", "Histories" and
// "Properties": one line per dialog (see CommandTable.h).
#include "app/commands/MainActions.h"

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

void BindAdjustDialogs(TCommandTable &table)
{
    table.BindDialog<TFrmLuminosity>(cmBrightness);
    table.BindDialog<TFrmContrast>(cmContrastLinear);
    table.BindDialog<TFrmSaturation>(cmSaturation);
    table.BindDialog<TFrmHue>(cmHue);
    table.BindDialog<TFrmLevels>(cmLevelsLinear);
    table.BindDialog<TFrmHistogram>(cmHistogram);
    table.BindDialog<TFrmGamma>(cmGamma);
    table.BindDialog<TFrmSCurve>(cmSCurve);
    table.BindDialog<TFrmLevelsCurve>(cmLevelsExponential);
    table.BindDialog<TFrmGrayscale>(cmGrayscale);
    table.BindDialog<TFrmColoredLayer>(cmColoredLayer);
    table.BindDialog<TFrmFade>(cmFade);
    table.BindDialog<TFrmToneMap>(cmToneMapping);

    // The two modal dialogs show what they are given rather than the
    // active document's dialog view.
    table.BindDialog<TFrmProperties>(cmProperties);
    table.BindHandler(cmProperties, [](TMainActions &a) {
        if (TImageFrameChild *frame = a.ActiveFrame())
            a.DialogAs<TFrmProperties>(cmProperties)->Open(frame->Document());
    });
    table.BindDialog<TFrmHistories>(cmHistories);
    table.BindHandler(cmHistories, [](TMainActions &a) {
        TImageFrameChild *frame = a.ActiveFrame();
        if (!frame)
            return;
        a.DialogAs<TFrmHistories>(cmHistories)->Open(*frame);
        // Its "Execute" undid or redid steps.
        a.RefreshMain();
    });
}

// The dialogs of the filters, the geometry ("New", "Image size", "Canvas
// size", "Rotate free") and the scripts: one line per dialog (see
// CommandTable.h).
#include "app/EditorScriptHost.h"
#include "app/commands/MainActions.h"

#include "dialogs/filters/FrmBlur.h"
#include "dialogs/filters/FrmDenoise.h"
#include "dialogs/filters/FrmFineDenoise.h"
#include "dialogs/filters/FrmGaussBlur.h"
#include "dialogs/filters/FrmMicroDetails.h"
#include "dialogs/filters/FrmPDesaturate.h"
#include "dialogs/filters/FrmUnsharpMask.h"
#include "dialogs/geometry/FrmCanvasSize.h"
#include "dialogs/geometry/FrmNewImage.h"
#include "dialogs/geometry/FrmResize.h"
#include "dialogs/geometry/FrmRotate.h"
#include "dialogs/scripts/FrmBatchScript.h"

void BindFilterDialogs(TCommandTable &table)
{
    table.BindDialog<TFrmSoften>(cmSoften);
    table.BindDialog<TFrmBlur>(cmBlur);
    table.BindDialog<TFrmGaussBlur>(cmGaussBlur);
    table.BindDialog<TFrmUnsharpMask>(cmUnsharpMask);
    table.BindDialog<TFrmMicroDetails>(cmMicroDetails);
    table.BindDialog<TFrmDenoise>(cmDenoise);
    table.BindDialog<TFrmFineDenoise>(cmFineDenoise);
    table.BindDialog<TFrmPDesaturate>(cmPartialDesaturate);
    table.BindDialog<TFrmResize>(cmImageSize);
    table.BindDialog<TFrmCanvasSize>(cmCanvasSize);
    table.BindDialog<TFrmRotate>(cmRotateFree);

    // "New" makes a document of its own on Ok.
    table.BindDialog<TFrmNewImage>(cmNew);
    table.BindHandler(cmNew, [](TMainActions &a) {
        auto *dialog = a.DialogAs<TFrmNewImage>(cmNew);
        dialog->OnCreate = [&a](TNewImageParams &params) { return a.NewImage(params); };
        a.DialogCommand(cmNew);
    });
    // The scripts run through the editor's host; a batch run opens and
    // saves documents of the window, so nothing else may run meanwhile.
    table.BindDialog<TFrmVectorScript>(cmVectorScript);
    table.BindHandler(cmVectorScript, [](TMainActions &a) {
        a.DialogAs<TFrmVectorScript>(cmVectorScript)->SetHost(&a.ScriptHost());
        a.DialogCommand(cmVectorScript);
    });
    table.BindDialog<TFrmBatchScript>(cmBatchScript);
    table.BindHandler(cmBatchScript, [](TMainActions &a) {
        auto *dialog = a.DialogAs<TFrmBatchScript>(cmBatchScript);
        dialog->SetHost(&a.ScriptHost());
        dialog->SetShowMode(smModal);
        a.DialogCommand(cmBatchScript);
    });
}

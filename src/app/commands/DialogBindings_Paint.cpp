// "R-Touch" and "Stroke and fill": one line per dialog (see
// CommandTable.h).
#include "app/commands/CommandTable.h"
#include "dialogs/paint/FrmRadialRetouch.h"
#include "dialogs/paint/FrmStrokeFill.h"

void BindPaintDialogs(TCommandTable &table)
{
    table.BindDialog<TFrmRadialRetouch>(cmRTouch);
    table.BindDialog<TFrmStrokeFill>(cmStrokeAndFill);
}

// "R-Touch" and "Stroke and fill": one line per dialog (see
// CommandTable.h).
#include "app/commands/CommandTable.h"

#include "dialogs/paint/FrmRadialRetouch.h"

void BindPaintDialogs(TCommandTable &table)
{
    table.BindDialog<TFrmRadialRetouch>(cmRTouch);
}

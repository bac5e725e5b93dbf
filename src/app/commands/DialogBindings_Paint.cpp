// "R-Touch" and "Stroke and fill": one line per dialog (see
// CommandTable.h).
#include "app/commands/CommandTable.h"

void BindPaintDialogs(TCommandTable &table)
{
    (void)table;
}

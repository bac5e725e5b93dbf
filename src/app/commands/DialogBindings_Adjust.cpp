// The dialogs of the adjustments, "Fade", "Tone mapping", "Histories" and
// "Properties": one line per dialog (see CommandTable.h).
#include "app/commands/CommandTable.h"

void BindAdjustDialogs(TCommandTable &table)
{
    (void)table;
}

// The dialogs of the filters, the geometry ("New", "Image size", "Canvas
// size", "Rotate free") and the scripts: one line per dialog (see
// CommandTable.h).
#include "app/commands/CommandTable.h"

void BindFilterDialogs(TCommandTable &table)
{
    (void)table;
}

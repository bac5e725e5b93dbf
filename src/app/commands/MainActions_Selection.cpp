// The Selection menu: its handlers and the rules that need the selection's
// options are bound here by the selection code (see CommandTable.h).
#include "app/commands/MainActions.h"

void BindSelectionCommands(TCommandTable &table)
{
    (void)table;
}

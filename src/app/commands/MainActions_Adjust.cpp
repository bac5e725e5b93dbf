// The Adjust menu's immediate commands; its dialogs are bound in
// DialogBindings_Adjust.cpp.
#include "app/commands/MainActions.h"

void TMainActions::AutoEqualize()
{
    ImageCommand(cmAutoEqualize, 0, TAutoEqualizeParams{});
}

void TMainActions::AutoWhiteBalance()
{
    ImageCommand(cmAutoWhiteBalance, 0, TAutoWhiteBalanceParams{});
}

// The Filter menu's immediate command; its dialogs are bound in
// DialogBindings_Adjust.cpp and DialogBindings_Filters.cpp.
#include "app/commands/MainActions.h"

void TMainActions::Negative()
{
    ImageCommand(cmNegative, 0, TNegativeParams{});
}

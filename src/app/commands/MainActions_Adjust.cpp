// The Adjust menu's immediate commands; its dialogs are bound in
// DialogBindings_Adjust.cpp.
#include "app/commands/MainActions.h"

#include "adjust/ColorAdjust.h"

namespace {
// Share of the area's width and height left out on each side when the
// automatic commands measure the levels.
constexpr float AutoMargin = 0.2f;
} // namespace

void TMainActions::AutoEqualize()
{
    ImageCommand(cmAutoEqualize, 0, [](THdrImage &image, const TRect &area) {
        ::AutoEqualize(image, area, AutoMargin);
        return true;
    });
}

void TMainActions::AutoWhiteBalance()
{
    ImageCommand(cmAutoWhiteBalance, 0, [](THdrImage &image, const TRect &area) {
        ::AutoWhiteBalance(image, area, AutoMargin);
        return true;
    });
}

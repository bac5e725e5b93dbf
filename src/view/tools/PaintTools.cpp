/*
 * Maps a tool number to a new object made by the box's CreateChild; tlBrush gets a plain
 * TVirtualPaint, and any other number gives nullptr.
 */
#include "view/tools/PaintTools.h"

#include "view/tools/VirtClone.h"
#include "view/tools/VirtLine.h"
#include "view/tools/VirtScroll.h"

TVirtualChild *CreatePaintTool(THdrImageBox &box, int tool)
{
    switch (tool) {
    case tlScroll: return box.CreateChild<TVirtualScroll>();
    case tlLine: return box.CreateChild<TVirtualLine>();
    case tlBrush: return box.CreateChild<TVirtualPaint>();
    case tlClone: return box.CreateChild<TVirtualClone>();
    default: return nullptr;
    }
}

// The objects of the scroll, line, brush and clone tools (tools 2 to 5),
// made through the view's tool factory.
#pragma once

#include "view/HdrImgBox.h"

// The tool object for tools 2..5 in the view, or nullptr for other tools.
TVirtualChild *CreatePaintTool(THdrImageBox &box, int tool);

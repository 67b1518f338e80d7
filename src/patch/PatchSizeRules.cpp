#include "patch/PatchSizeRules.h"

PatchSizeRules::Layout PatchSizeRules::apply(int /*width*/, int height)
{
    Layout layout{};
    layout.height = height < kMinHeight ? kMinHeight : height;
    layout.width = kWidth;
    layout.gridWidth = layout.width - kGridMarginWidth;
    layout.gridHeight = layout.height - kGridMarginHeight;
    layout.gridSized = layout.gridWidth > 0 && layout.gridHeight > 0;
    return layout;
}

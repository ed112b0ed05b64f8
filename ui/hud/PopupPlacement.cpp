/*
 * Shifts boxes back on screen: left 1000, width 100 and right limit 1024 give 924.
 */
#include "ui/hud/PopupPlacement.h"

#include <algorithm>

namespace Vela {

int KeepAcross(int left, int w, int right)
{
    left = std::max(left, 0);
    return left + w > right ? right - w : left;
}

int KeepAbove(int top, int h, int bottom)
{
    return top + h > bottom ? bottom - h : top;
}

} // namespace Vela

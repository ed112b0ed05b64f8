#pragma once

namespace Vela {

// Where the popups (tooltips, ribbons) keep their boxes on the screen, in
// pixels. A box wider or higher than its room sticks out at the left or the
// top rather than past the right or the bottom.

// The left edge moved so a box w wide stands within 0..right.
int KeepAcross(int left, int w, int right);
// The top edge moved up so a box h high ends at the bottom at the latest.
int KeepAbove(int top, int h, int bottom);

} // namespace Vela

/* lines_pending.cpp — stand-ins, until the axes' font helpers are merged,
 * of what the layout calls: it keeps the axes' own fonts meanwhile. */
#include "axes/axes_pending.h"

void set_axis_layout_fonts(GObject *) {}
void restore_axis_layout_fonts(GObject *) {}

/* hc.h — the host's hard-copy library: the named paper types and their
 * sizes.
 *
 * Paper types are numbered as the figure's PaperType values (0 usletter
 * to 25 tabloid, 26 the custom size, which has no size here).  Sizes are
 * portrait: width not greater than height.
 */
#pragma once

#include "wm.h"

constexpr int hcPAPER_TYPE_COUNT = 27;
constexpr int hcPAPER_CUSTOM = 26;

/* The width and height of paper type t in units u (0 inches, 1
 * centimeters, 3 points; any other code gives inches); 0 for the custom
 * type and for numbers outside the table.  The window is the device asked
 * (every device has the same table). */
double hcPaperWidth(WindowPtr w, int t, int u);
double hcPaperHeight(WindowPtr w, int t, int u);
/* The first paper type, in type order, whose portrait size is width by
 * height inches within hcMATCH_TOLERANCE; false (type untouched) when
 * none is. */
constexpr double hcMATCH_TOLERANCE = 0.01;
bool hcMatchSize(double width, double height, int *type);
/* The name of paper type t ("usletter", ..., "<custom>"), or null. */
const char *hcPaperName(int t);

/* figure_paint_services.h — what the painter's engine asks of a figure:
 * the update region pending for its window, which markers of objects not
 * marked for redraw are clipped to. */
#pragma once

#include "core/gobject.h"
#include "wm.h"

/* Unions a pixel rectangle into the region pending for the figure's window
 * (made on first use); nothing when the figure has no window. */
void figure_AddClipRect(GObject *figure, const Rect *rect);
/* The pending region of the figure's window; null when there is none or
 * the figure has no window. */
const WMRegion *gf_ClipRegion(GObject *figure);
/* Forgets the pending region once it has been drawn. */
void figure_ClearClipRegion(GObject *figure);

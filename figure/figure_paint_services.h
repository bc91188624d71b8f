/* figure_paint_services.h — the update region pending for each figure
 * window: the union of the areas invalidated since the last draw, which
 * the next draw is clipped to. */
#pragma once

#include "core/gobject.h"
#include "wm.h"

/* Unions a pixel rectangle into the region pending for the figure's window
 * (made on first use), after making the window current; nothing when the
 * figure has no window. */
void figure_AddClipRect(GObject *figure, const Rect *rect);
/* The pending region of the figure's window; null when there is none or
 * the figure has no window. */
const WMRegion *gf_ClipRegion(GObject *figure);
/* The same, made empty when missing if create is set. */
WMRegion *figure_PendingClipRegion(GObject *figure, bool create);
/* Forgets the pending region once it has been drawn. */
void figure_ClearClipRegion(GObject *figure);
/* sf_ClipRegion (figure_services.h) takes over a region made with new. */

/* figure_render_services.h — what the render engines ask of a figure: its
 * colour table and the counts that decide between an 8-bit and a
 * true-colour buffer. */
#pragma once

#include "core/gobject.h"
#include "wm.h"

/* The colour table of the figure's window (its colormap and fixed
 * colours); null when the figure has no window. */
ColortablePtr figure_get_ColortablePtr(GObject *figure);
/* Descendants that need true colour, and active (visible) lights. */
int gf_nTrueColorDescendants(GObject *figure);
int gf_nActiveLights(GObject *figure);

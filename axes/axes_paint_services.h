/* axes_paint_services.h — what the painter's engine asks of an axes: its
 * plot box in pixels, for the clip of markers. */
#pragma once

#include "core/gobject.h"

/* The plot box {top, left, bottom, right} in pixels, read in place.  Until
 * the axes lay out a plot box of their own it is their pixel rectangle. */
int *get_axis_smallbounds(GObject *axes);

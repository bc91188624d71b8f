/* axes_pending.h — what the axes call of the figure class before it is
 * merged in; axes_pending.cpp holds stand-ins. */
#pragma once

#include "core/gobject.h"

void set_figure_CurrentAxes_object(GObject *figure, GObject *axes);
Point get_figure_CurrentPoint_pixels(GObject *figure);
/* Copies the common Children and Visible records into the axes' own. */
void axes_pending_fill_records();

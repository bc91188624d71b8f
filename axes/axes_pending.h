/* axes_pending.h — what the axes call of the figure class before it is
 * merged in; axes_pending.cpp holds stand-ins. */
#pragma once

#include "core/gobject.h"

void set_figure_CurrentAxes_object(GObject *figure, GObject *axes);
Point get_figure_CurrentPoint_pixels(GObject *figure);
/* Copies the common Children and Visible records into the axes' own. */
void axes_pending_fill_records();

/* figure and window manager: the fixed colours of a figure window's
 * colour table. */
ColortablePtr win_ColortablePtr(WindowPtr w);
void wm_AllocateFixedColors(ColortablePtr ct, ColorPtr *colours, int n);
void wm_DeallocateFixedColors(ColortablePtr ct, ColorPtr *colours, int n);
bool wm_ColorGotten(ColorPtr c);

/* axes fonts: the layout works on copies of the two fonts. */
void set_axis_layout_fonts(GObject *axes);
void restore_axis_layout_fonts(GObject *axes);

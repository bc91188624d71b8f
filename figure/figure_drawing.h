/* figure_drawing.h — the figure's two render methods, the set-up and
 * tear-down around them, its effective background colour and the
 * full-crosshair pointer. */
#pragma once

#include "core/gobject.h"
#include "wm.h"

struct RenderBuffer;

/* Class method slots 7 (painter's) and 8 (z-buffer). */
void figure_Render(GObject *figure, int a, void *b, void *device);
void figure_ZbufferRender(GObject *figure, void *a, void *device);

/* The window clipped to the pending update region, the drawable rectangle
 * at the origin in *rect; returns the clip region to give back (null:
 * none), which the tear-down restores and frees. */
WMRegion *figure_RenderSetup(GObject *figure, Rect *rect);
void figure_RenderTeardown(GObject *figure, WMRegion *saved);
/* Children from the last to the first; true when an interrupt stopped it. */
bool figure_RenderChildren(GObject *object);
bool figure_ZbufferRenderChildren(GObject *object, RenderBuffer *device);

/* The figure's own Color, else the root's DefaultFigureColor, else the
 * factory colour; a value of the caller's. */
WMColor figure_GetColor(GObject *figure);

/* Pointer "fullcrosshair": moves the crosshair to the point (null: only
 * erases and redraws it where it was). */
void figure_update_pointer(GObject *figure, const Point *point);
void figure_draw_full_pointer(GObject *figure);

/* animated_drawing.h — immediate drawing of the objects whose EraseMode is
 * not normal (animation), the sort mode of an axes' children, and the
 * comparators of the painter's orders. */
#pragma once

#include "core/gobject.h"
#include "wm.h"

struct PaintPrimitive;

/* Draws at once the non-normal children below the object: mode 0 (after a
 * painter's draw or an expose) the xor ones, mode 1 (after a z-buffer blit)
 * every non-normal one. */
void renderAnimatedKids(GObject *object, int mode, const WMRegion *region);
/* render_animated(object, 1): how a change draws an animated object. */
void renderAnimatedObject(GObject *object);
void render_animated(GObject *object, int erase);
/* 0 as listed, 1 by depth, 2 primitive by primitive. */
int axis_render_sort_mode(GObject *axes, GObject *const *objects, int n);
bool draw_animated_selection(GObject *object, bool addClip);
/* Records led by a double, larger first. */
int compare_depth_desc(const void *a, const void *b);
/* Primitive records: key larger first, equal keys the larger slot first. */
int compare_primitives(const PaintPrimitive *a, const PaintPrimitive *b);

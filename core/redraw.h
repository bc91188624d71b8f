/* redraw.h — invalidation before a change and dirty marking after it. */
#pragma once

#include "core/gobject.h"

/* Adds the object's area to its figure's update region (before a change). */
void GO_InvalObject(GObject *o);
/* Marks the object for redraw (after a change). */
void GO_SetDirty(GObject *o, int flag);
/* The colour behind the object, or null when there is none. */
ColorPtr goGetBackgroundColor(GObject *o);

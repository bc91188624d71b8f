/* drawing_pending.h — what the drawing code calls of classes still to
 * come (lights, selection handles, context menus); drawing_pending.cpp
 * holds stand-ins until they land. */
#pragma once

#include "core/gobject.h"
#include "wm.h"

/* the light class */
const double *get_light_position(GObject *light);
ColorPtr get_light_color(GObject *light);
int get_light_style(GObject *light);
/* The selection handles: extent added to the clip when asked, drawn, and
 * the object's bounds widened by them; true when drawn. */
bool selection_handles_draw(GObject *object, bool addClip);
/* the context menu */
MCallback get_uicontextmenu_Callback(GObject *menu);
void ws_ShowContextMenu(WindowPtr w, GObject *menu, Point where);

/* drawing_pending.h — what the drawing code calls of classes still to
 * come (selection handles, context menus); drawing_pending.cpp
 * holds stand-ins until they land. */
#pragma once

#include "core/gobject.h"
#include "wm.h"

/* The selection handles: extent added to the clip when asked, drawn, and
 * the object's bounds widened by them; true when drawn. */
bool selection_handles_draw(GObject *object, bool addClip);
/* the context menu */
MCallback get_uicontextmenu_Callback(GObject *menu);
void ws_ShowContextMenu(WindowPtr w, GObject *menu, Point where);

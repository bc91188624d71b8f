/* drawing_pending.h — what the drawing code calls of classes still to
 * come (context menus); drawing_pending.cpp
 * holds stand-ins until they land. */
#pragma once

#include "core/gobject.h"
#include "wm.h"

/* the context menu */
MCallback get_uicontextmenu_Callback(GObject *menu);
void ws_ShowContextMenu(WindowPtr w, GObject *menu, Point where);

/* drawing_pending.cpp — stand-ins until the context-menu work lands. */
#include "figure/drawing_pending.h"

MCallback get_uicontextmenu_Callback(GObject *) { return nullptr; }
void ws_ShowContextMenu(WindowPtr, GObject *, Point) {}

/* drawing_pending.cpp — stand-ins until the selection-handle and
 * context-menu work land. */
#include "figure/drawing_pending.h"

bool selection_handles_draw(GObject *, bool) { return false; }
MCallback get_uicontextmenu_Callback(GObject *) { return nullptr; }
void ws_ShowContextMenu(WindowPtr, GObject *, Point) {}

/* drawing_pending.cpp — stand-ins until the selection-handle and
 * context-menu work and the Renderer row's status land. */
#include "figure/drawing_pending.h"

void figure_SetRendererAvailable(int, bool) {}
bool selection_handles_draw(GObject *, bool) { return false; }
MCallback get_uicontextmenu_Callback(GObject *) { return nullptr; }
void ws_ShowContextMenu(WindowPtr, GObject *, Point) {}

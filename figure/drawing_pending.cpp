/* drawing_pending.cpp — stand-ins until the light, selection-handle and
 * context-menu work and the Renderer row's status land. */
#include "figure/drawing_pending.h"

const double *get_light_position(GObject *) {
    static const double p[3] = {1, 0, 1};
    return p;
}
ColorPtr get_light_color(GObject *) { return nullptr; }
int get_light_style(GObject *) { return 0; }
bool selection_handles_draw(GObject *, bool) { return false; }
MCallback get_uicontextmenu_Callback(GObject *) { return nullptr; }
void ws_ShowContextMenu(WindowPtr, GObject *, Point) {}

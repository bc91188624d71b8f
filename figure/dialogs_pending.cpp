/* dialogs_pending.cpp — stands in for the uicontrol class's font until that class lands (temporary). */
#include "figure/figure_services.h"

FontPtr get_control_font(GObject *) { return nullptr; }
void control_SetFont(GObject *, FontPtr font) { destroy_font(font); }

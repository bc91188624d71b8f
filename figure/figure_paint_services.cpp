/* figure_paint_services.cpp — the update region pending for each figure
 * window, kept in the window's class data. */
#include "figure/figure_paint_services.h"

#include "figure/figure_internal.h"
#include "figure/figure_services.h"

void figure_AddClipRect(GObject *figure, const Rect *rect) {
    WindowPtr w = gf_window(figure);
    FigureWinClsData *c = figwin_ClsData(w);
    if (!c || !rect) return;
    if (!c->ClipRegion) c->ClipRegion = new WMRegion{};
    set_current_Window(w);
    wm_UnionRectRegion(c->ClipRegion, rect);
}

void figure_ClearClipRegion(GObject *figure) { sf_ClipRegion(figure, nullptr); }

/* figure_paint_services.cpp — the update region pending for each figure
 * window, kept in the window's class data. */
#include "figure/figure_paint_services.h"

#include "figure/figure_internal.h"
#include "figure/figure_services.h"

WMRegion *figure_PendingClipRegion(GObject *figure, bool create) {
    FigureWinClsData *c = figwin_ClsData(gf_window(figure));
    if (!c) return nullptr;
    if (!c->ClipRegion && create) c->ClipRegion = new WMRegion{};
    return c->ClipRegion;
}

void figure_AddClipRect(GObject *figure, const Rect *rect) {
    WindowPtr w = gf_window(figure);
    if (!rect || !figwin_ClsData(w)) return;
    set_current_Window(w);
    wm_UnionRectRegion(figure_PendingClipRegion(figure, true), rect);
}

void figure_ClearClipRegion(GObject *figure) { sf_ClipRegion(figure, nullptr); }

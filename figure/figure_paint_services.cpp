/* figure_paint_services.cpp — the update region pending for each figure
 * window, kept beside the window. */
#include "figure/figure_paint_services.h"

#include <map>
#include <memory>

#include "figure/figure_services.h"

namespace {

std::map<WindowPtr, std::unique_ptr<WMRegion>> &pendingRegions() {
    static std::map<WindowPtr, std::unique_ptr<WMRegion>> regions;
    return regions;
}

}  // namespace

WMRegion *figure_PendingClipRegion(GObject *figure, bool create) {
    WindowPtr w = gf_window(figure);
    if (!w) return nullptr;
    std::unique_ptr<WMRegion> &r = pendingRegions()[w];
    if (!r && create) r = std::make_unique<WMRegion>();
    if (!r) pendingRegions().erase(w);
    return pendingRegions().count(w) ? pendingRegions()[w].get() : nullptr;
}

void figure_AddClipRect(GObject *figure, const Rect *rect) {
    WindowPtr w = gf_window(figure);
    if (!w || !rect) return;
    set_current_Window(w);
    wm_UnionRectRegion(figure_PendingClipRegion(figure, true), rect);
}

const WMRegion *gf_ClipRegion(GObject *figure) { return figure_PendingClipRegion(figure, false); }

void figure_ClearClipRegion(GObject *figure) {
    if (WindowPtr w = gf_window(figure)) pendingRegions().erase(w);
}

void sf_ClipRegion(GObject *figure, const WMRegion *region) {
    WindowPtr w = gf_window(figure);
    if (!w) return;
    if (region)
        pendingRegions()[w] = std::make_unique<WMRegion>(*region);
    else
        pendingRegions().erase(w);
}

/* figure_paint_services.cpp — the update region pending for each figure
 * window, kept beside the window until the display records hold it. */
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

void figure_AddClipRect(GObject *figure, const Rect *rect) {
    WindowPtr w = gf_window(figure);
    if (!w || !rect) return;
    std::unique_ptr<WMRegion> &r = pendingRegions()[w];
    if (!r) r = std::make_unique<WMRegion>();
    set_current_Window(w);
    wm_UnionRectRegion(r.get(), rect);
}

const WMRegion *gf_ClipRegion(GObject *figure) {
    WindowPtr w = gf_window(figure);
    if (!w) return nullptr;
    auto it = pendingRegions().find(w);
    return it == pendingRegions().end() ? nullptr : it->second.get();
}

void figure_ClearClipRegion(GObject *figure) {
    if (WindowPtr w = gf_window(figure)) pendingRegions().erase(w);
}

/* ticks_pending.cpp — stand-ins for the axes fonts and the axis-label and
 * title placement, until the branches that build them are merged. */
#include "axes/tick_layout.h"

namespace {

FontPtr pending_font(double points) {
    static FontPtr font = nullptr, exponent = nullptr;
    FontPtr &f = points >= 10 ? font : exponent;
    if (!f) {
        f = create_font();
        font_set_size(f, points);
    }
    return f;
}

}  // namespace

FontPtr get_axis_font(GObject *) { return pending_font(10); }
FontPtr get_axis_exp_font(GObject *) { return pending_font(20.0 / 3); }
void place_axis_label(AxisRenderData *, int, const Rect *) {}
void place_axis_title(AxisRenderData *) {}

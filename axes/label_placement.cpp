/* label_placement.cpp — where the layout puts the axis labels and the
 * title, given to them through the layout's label caches, so that a value
 * the user set on a label since survives later layouts.
 *
 * Divisions: axis labels; the title.
 */
#include <cmath>
#include <limits>

#include "axes/axes_record.h"
#include "axes/axes_services.h"
#include "axes/projection.h"
#include "axes/render_data.h"
#include "axes/tick_layout.h"
#include "core/gobject_access.h"
#include "figure/figure_services.h"
#include "plotobj/plotobj_services.h"
#include "wm.h"

/* ============================================================= axis labels */

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/* 1/16 inch in the figure window's pixels. */
double d16_of(GObject *axes) {
    GObject *fig = get_parent_figure(axes);
    return wm_PixelWidthPerIn(fig ? gf_window(fig) : nullptr) * 0.0625;
}

/* A pixel of the window as the text's pixel Units read it: from the plot
 * box's lower left, upward, counting from 1. */
void to_label_pixels(const Rect &box, double x, double y, double out[3]) {
    // Window y grows downward, so it is subtracted from the bottom edge. With box.left 100 and
    // box.bottom 400, the pixel (150, 380) becomes (51, 21). There is no depth to give, so z is
    // NaN.
    out[0] = x - box.left + 1.0;
    out[1] = box.bottom - y + 1.0;
    out[2] = kNaN;
}

}  // namespace

// Picks a point on the axis line from its intercepts, projects it to a window pixel, moves it
// clear of extent and hands the result to the label through the ard_label_set_ calls. A missing
// record, label or extent leaves the label untouched. extent must be in the same window pixels as
// the projected point, because the two are mixed in one position.
void place_axis_label(AxisRenderData *ard, int i, const Rect *extent) {
    GObject *axes = ard ? ard->owner : nullptr;
    GObject *text = axes ? get_axis_label(axes, i) : nullptr;
    if (!text || !extent) return;
    const AxisView view = axis_view_of(axes);
    const Rect box = *GetARDSmallBounds(ard);
    const double d16 = d16_of(axes);
    int visible = ggo_visible(axes) ? 1 : 0;
    double x = 0, y = 0;
    int h = 1, v = 1, rotation = 0;
    tick_label_alignment(ard, i, &h, &v, &rotation);
    // The rotation of the tick labels is dropped here. Their h lives on in the horizontal branch,
    // and both h and v in the slanted x and y branch; the other placed cases set their own.
    rotation = 0;
    double p[3];
    const int32_t *I = getARDMainAxesIntercepts(ard, i);
    for (int k = 0; k < 3; ++k) p[k] = I[k];

    const bool horizontal = axis_is_horizontal_2d(view, i) || axis_is_horizontal_3d(view, i);
    const bool vertical = axis_is_vertical_2d(view, i) || axis_is_vertical_3d(view, i);
    if (!horizontal && !vertical) {
        if (view.dimension == 2) {
            // In 2-D an axis that is neither horizontal nor vertical gets a hidden label; x and y
            // stay 0 but are still passed on.
            visible = 0;
        } else if (i < 2) {
            int q[3];
            label_corner_intercepts(axes, q);
            // The label goes beside the half of the axis away from the corner: with q[i] = 1 the
            // point is 0.25, otherwise 0.75.
            p[i] = q[i] == 1 ? 0.25 : 0.75;
            int32_t px[2];
            double depth;
            gs_point3_to_pixel(p[0], p[1], p[2], axes, px, &depth);
            double moved[2];
            label_clock_offset(ard, i, px, moved);
            x = moved[0];
            y = moved[1];
        } else {
            if (view_is_top_down(view)) visible = 0;
            p[2] = 0.5;
            int32_t px[2];
            double depth;
            gs_point3_to_pixel(p[0], p[1], p[2], axes, px, &depth);
            x = extent->left - d16;
            y = px[1];
            h = 1, v = 4, rotation = 90;
        }
    } else {
        p[i] = 0.5;
        int32_t px[2];
        double depth;
        gs_point3_to_pixel(p[0], p[1], p[2], axes, px, &depth);
        if (horizontal) {
            x = px[0];
            if (axis_at_far_side_2d(view, i)) {
                y = extent->top - d16;
                v = 4;
            } else {
                y = extent->bottom + d16;
                v = 1;
            }
        } else if (view.dimension == 2) {
            y = px[1];
            rotation = 90;
            h = 1;
            if (axis_at_far_side_2d(view, i)) {
                x = extent->right + d16;
                v = 1;
            } else {
                x = extent->left - d16;
                v = 4;
            }
        } else {
            y = px[1];
            x = extent->right + d16;
            h = 1, v = 3, rotation = -90;
        }
    }
    double position[3];
    to_label_pixels(box, x, y, position);
    ard_label_set_visible(axes, text, i, visible);
    ard_label_set_rotation(axes, text, i, rotation);
    ard_label_set_position(axes, text, i, position);
    ard_label_set_color(axes, text, i, get_axis_axiscolor(axes, i));
    ard_label_set_halign(axes, text, i, h);
    ard_label_set_valign(axes, text, i, v);
}

/* =============================================================== the title */

void place_axis_title(AxisRenderData *ard) {
    GObject *axes = ard ? ard->owner : nullptr;
    GObject *title = axes ? get_axis_label(axes, kAxisTitle) : nullptr;
    if (!title) return;
    GObject *fig = get_parent_figure(axes);
    WindowPtr w = fig ? gf_window(fig) : nullptr;
    // The font must be selected first, because the height and descent below are measured in the
    // window's current font.
    wm_SetWindowFont(w, get_axis_font(axes));
    wm_SetTextAlignment(w, 0, 3);
    const int h = wm_StringHeight(w, "X"), d = wm_StringDescent(w);
    const Rect box = *GetARDSmallBounds(ard);
    const int width = box.right - box.left, height = box.bottom - box.top;
    const AxisView view = axis_view_of(axes);
    double y;
    if (!axis_at_far_side_2d(view, kAxisX)) {
        // This is an integer half: with h 12, d 3 and height 300 it gives 7 + 300 = 307, so the
        // title stands 7 pixels above the plot box.
        y = (h + d) / 2 + height;
    } else if (GObject *xlabel = get_axis_label(axes, kAxisXLabel)) {
        Rect e;
        text_ComputeExtent(xlabel, &e);
        // The x axis is at the far side here, so the title is measured from the upper edge of its
        // label: with box.bottom 400 and e.top 60 the same font gives 7 + 340 = 347. The x label
        // must be in its final place before this call.
        y = (h + d) / 2 + box.bottom - e.top;
    } else {
        y = h + d + height;
    }
    /* Pixel Units count from 1 at the plot box's left and bottom. */
    const double position[3] = {static_cast<double>(width / 2) + 1.0, y + 1.0, kNaN};
    ard_label_set_position(axes, title, kAxisTitle, position);
    ard_label_set_halign(axes, title, kAxisTitle, 1);
    ard_label_set_valign(axes, title, kAxisTitle, 4);
}

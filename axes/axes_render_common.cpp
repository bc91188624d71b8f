/* axes_render_common.cpp — the pieces both axes render paths draw with:
 * the box tables and the face mask, the tick-label text, the power-of-ten
 * and exponent labels, and the minor ticks and minor grid.
 *
 * Divisions: tables and the face mask; labels; minor ticks.
 */
#include <cstdio>

#include "axes/axes_render.h"
#include "axes/tick_labels.h"
#include "core/gobject_access.h"
#include "core/value_records.h"
#include "axes/axes_services.h"
#include "axes/render_data.h"
#include "axes/tick_layout.h"
#include "figure/figure_services.h"
#include "render/render_buffer.h"
#include "wm.h"

/* ================================================ tables and the face mask */

const BoxFace kBoxFaces[6] = {
    /* upper Z */ {{1, 3, 7, 5}, 1, 5, 1, 3},
    /* upper X */ {{4, 5, 7, 6}, 5, 4, 5, 7},
    /* lower Z */ {{0, 2, 6, 4}, 4, 0, 4, 6},
    /* lower X */ {{0, 1, 3, 2}, 0, 1, 0, 2},
    /* upper Y */ {{2, 3, 7, 6}, 3, 7, 3, 2},
    /* lower Y */ {{0, 1, 5, 4}, 1, 0, 1, 5},
};

// The two corner numbers of an entry differ in one bit, and that bit names the axis: 4 is X (0), 2
// is Y (1), 1 is Z (2). Thus {2, 6, 0} differs by 4 and runs along X. A changed entry must keep
// this match.
const BoxEdge kBoxEdges[12] = {
    {0, 1, 2}, {0, 2, 1}, {0, 4, 0}, {1, 3, 1}, {1, 5, 0}, {2, 3, 2},
    {2, 6, 0}, {3, 7, 0}, {4, 5, 2}, {4, 6, 1}, {5, 7, 1}, {6, 7, 2},
};

// Every pair puts the corner at the axis' low end first, so its second corner is the first plus 4,
// 2 or 1. For Y, 4 and 6 are (1,0,0) and (1,1,0).
const int kAxisBoxEdges[3][8] = {
    {0, 4, 1, 5, 3, 7, 2, 6}, /* X */
    {0, 2, 1, 3, 4, 6, 5, 7}, /* Y */
    {0, 1, 4, 5, 2, 3, 6, 7}, /* Z */
};

// The cast below reads the corner records as plain triples; padding or a fourth field would shift
// every corner after the first, so the build stops instead.
static_assert(sizeof(BoxCorner) == 3 * sizeof(double), "a box corner is three doubles");
const double (*ard_corners(AxisRenderData *ard))[3] {
    return reinterpret_cast<const double(*)[3]>(GetARDBoxCorners(ard));
}

// Takes the sign of the cross product of two edges of each face, from screen x and y alone; the
// depth is not used. Seen straight from above, with y growing downward and a box 100 pixels wide,
// the upper Z edges are (100, 0) and (0, -100), giving -10000 and no bit. The lower Z edges are
// (-100, 0) and (0, -100), giving 10000, so bit 2 is set. The side faces give 0, and an edge-on
// face never sets its bit, so the mask is 4.
uint32_t box_back_face_mask(const double p[8][3]) {
    uint32_t mask = 0;
    for (int k = 0; k < 6; ++k) {
        const BoxFace &f = kBoxFaces[k];
        const double ux = p[f.b][0] - p[f.a][0], uy = p[f.b][1] - p[f.a][1];
        const double vx = p[f.d][0] - p[f.c][0], vy = p[f.d][1] - p[f.c][1];
        if (ux * vy - vx * uy > 0) mask |= 1u << k;
    }
    return mask;
}

uint32_t ard_compute_back_faces(AxisRenderData *ard) {
    const uint32_t mask = box_back_face_mask(ard_corners(ard));
    // The mask holds only for the present corners, so it must be computed again after they move.
    ard->faceMask = mask;
    return mask;
}

/* =================================================================== labels */

bool axes_room_for_ticks(GObject *axes, AxisRenderData *ard, int axis, const int32_t *tickPixels, int n) {
    WindowPtr w = gf_window(get_parent_figure(axes));
    return axis_has_room_for_ticks(wm_PixelWidthPerIn(w), tickPixels, n, ard_corners(ard), axis);
}

// The returned text belongs to the label list or is a literal; the caller does not free it.
const char *axes_tick_label_text(GObject *axes, AxisRenderData *ard, int axis, int k, bool zbuffer) {
    const NStrings *labels = GetARDTickLabels(ard, axis);
    if (!labels || labels->count <= 0) return zbuffer ? " " : "";
    const int offset = get_axis_ticklabelmode(axes, axis) == 0 ? GetARDOffsetToGoodTick(ard)[axis] : 0;
    // Labels repeat when there are more ticks than labels: with 3 labels, offset 2 and k = 2,
    // entry is 4 % 3 = 1. A remainder keeps the sign of its dividend, so an offset of -1 at k = 0
    // gives -1, which the next line turns into entry 2.
    const int entry = (offset + k) % labels->count;
    return labels->strings[entry < 0 ? entry + labels->count : entry];
}

const char *axes_log_base(AxisRenderData *ard, int axis) {
    // A single base fits only when both limits lie strictly on the same side of zero; a limit of
    // exactly 0 also ends in "--".
    const double *lim = ard->renderLimits[axis];
    if (lim[0] > 0 && lim[1] > 0) return "10";
    if (lim[0] < 0 && lim[1] < 0) return "-10";
    return "--";
}

bool axes_log_labels_are_powers(GObject *axes, AxisRenderData *ard, int axis) {
    // Manual labels are the user's text and are never used as exponents. With manual ticks,
    // automatic labels count as exponents only where the axis is marked as having exact decades.
    return get_axis_ticklabelmode(axes, axis) == 1 &&
           (get_axis_tickmode(axes, axis) == 1 || ard->exactDecades[axis]);
}

namespace {

// Every point this file hands to a render buffer, for text, ticks and grid alike, carries this one
// depth.
constexpr double kFarDepth = 2147483647.0;

// The callers select the font first. The bitmap is owned here and destroyed after use; when none
// is made, the text is left out and drawing goes on.
void stampText(RenderBuffer *device, WindowPtr w, const char *text, double x, double y, const double *colour) {
    BumpPtr bump = wm_DrawStringIntoBitmap(w, text, 0);
    if (!bump) return;
    const double v[3] = {x, y, kFarDepth};
    device->Bump(device, v, bump, colour);
    DestroyBump(bump);
}

}  // namespace

void axes_draw_power_label(GObject *axes, const int anchor[2], const char *base, const char *exponent,
                           RenderBuffer *device, const double *colour) {
    WindowPtr w = gf_window(get_parent_figure(axes));
    wm_SetWindowFont(w, get_axis_font(axes));
    wm_SetTextAlignment(w, 0, 3);
    // The base must be measured while the label font is selected, since the exponent font is set
    // before the exponent is placed. With anchor (200, 300), a base 14 wide and an exponent 9
    // high, the exponent goes to (214, 291).
    const int b = wm_StringWidth(w, base);
    if (!device) {
        wm_MoveTo(w, static_cast<int16_t>(anchor[0]), static_cast<int16_t>(anchor[1]));
        wm_DrawString(w, base);
        wm_SetWindowFont(w, get_axis_exp_font(axes));
        const int h = wm_StringHeight(w, exponent);
        wm_MoveTo(w, static_cast<int16_t>(anchor[0] + b), static_cast<int16_t>(anchor[1] - h));
        wm_DrawString(w, exponent);
    } else {
        stampText(device, w, base, anchor[0], anchor[1], colour);
        wm_SetWindowFont(w, get_axis_exp_font(axes));
        const int h = wm_StringHeight(w, exponent);
        stampText(device, w, exponent, anchor[0] + b, anchor[1] - h, colour);
    }
    // The tick loop selects the label font once, before its first tick, so plain labels and later
    // bases rely on it being put back.
    wm_SetWindowFont(w, get_axis_font(axes));
}

void axes_draw_exponent_label(AxisRenderData *ard, int axis, RenderBuffer *device, const double *colour) {
    GObject *axes = ard->owner;
    const int e = GetARDTickLabelScaleFactorExponent(ard, axis);
    // An exponent of 0 means a factor of 1, which needs no label. Manual labels are shown as
    // given, so no factor applies to them.
    if (e == 0 || GetARDNumTicksInRange(ard)[axis] == 0 || get_axis_ticklabelmode(axes, axis) != 1) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", e);
    const int64_t packed = GetARDTickLabelScaleFactorExpPos(ard, axis);
    // The low half holds x and the high half y: 0x0000012C000000C8 unpacks to (200, 300). The cast
    // to 32 bits also brings back the sign of a negative x.
    const int anchor[2] = {static_cast<int32_t>(packed & 0xffffffff), static_cast<int32_t>(packed >> 32)};
    axes_draw_power_label(axes, anchor, "x 10", text, device, colour);
}

/* ============================================================= minor ticks */

namespace {

/* Point j of a tick record of eight (x, y) points. */
inline const int32_t *point(const int32_t *record, int j) { return record + 2 * j; }

}  // namespace

// Interval 0 lies before the first major tick and interval k + 1 after tick k. Without a device,
// the strokes use the window's foreground colour, which the caller must have set; colour, behind
// and lines matter only to a device.
void axes_draw_minor_ticks(AxisRenderData *ard, int axis, const int32_t *minorPixels, int interval,
                           RenderBuffer *device, const double *colour, int behind, int lines) {
    GObject *axes = ard->owner;
    const bool ticks = get_axis_minortick(axes, axis) != 0, grid = get_axis_minorgrid(axes, axis) != 0;
    if ((!ticks && !grid) || !minorPixels) return;
    WindowPtr w = gf_window(get_parent_figure(axes));
    // Only a boxed 2-D axes repeats its ticks on the opposite side, from points 2 and 3.
    const bool twin = get_axis_dimension(axes) == 2 && get_axis_box(axes);
    const double ppp = wm_PixelsPerPoint(w);
    const int width = static_cast<int>(get_axis_linewidth(axes) * ppp);
    // Grid lines are two thirds as wide as ticks: 1.5 points at 2 pixels per point give 3 for
    // ticks and 2 for the grid. Both widths are truncated.
    const int gridWidth = static_cast<int>(get_axis_linewidth(axes) * 2.0 / 3.0 * ppp);
    const int minorStyle = get_axis_minorgridlinestyle(axes);
    for (int r = 0; r < 9; ++r) {
        // An interval has nine records of 16 integers, eight (x, y) points each: interval 2 with r
        // = 4 starts at (18 + 4) * 16 = 352.
        const int32_t *rec = minorPixels + (static_cast<size_t>(interval) * 9 + r) * 16;
        if (!getARDonAxis(axes, axis, point(rec, 0)[0], point(rec, 0)[1])) continue;
        auto vertex = [](const int32_t *p, double v[3]) {
            v[0] = p[0];
            v[1] = p[1];
            v[2] = kFarDepth;
        };
        if (ticks) {
            if (!device) {
                wm_SetLineType(w, 0);
                wm_MoveTo(w, static_cast<int16_t>(point(rec, 0)[0]), static_cast<int16_t>(point(rec, 0)[1]));
                wm_LineTo(w, static_cast<int16_t>(point(rec, 1)[0]), static_cast<int16_t>(point(rec, 1)[1]));
                if (twin) {
                    wm_MoveTo(w, static_cast<int16_t>(point(rec, 2)[0]), static_cast<int16_t>(point(rec, 2)[1]));
                    wm_LineTo(w, static_cast<int16_t>(point(rec, 3)[0]), static_cast<int16_t>(point(rec, 3)[1]));
                }
            } else if (lines) {
                double a[3], b[3];
                vertex(point(rec, 0), a);
                vertex(point(rec, 1), b);
                device->Line(device, a, b, colour, width);
                if (twin) {
                    vertex(point(rec, 2), a);
                    vertex(point(rec, 3), b);
                    device->Line(device, a, b, colour, width);
                }
            }
        }
        if (grid) {
            if (!device) {
                // This line style stays set on return, so callers must choose their own before
                // drawing a solid line.
                wm_SetLineType(w, minorStyle);
                const int xs[3] = {point(rec, 0)[0], point(rec, 4)[0], point(rec, 5)[0]};
                const int ys[3] = {point(rec, 0)[1], point(rec, 4)[1], point(rec, 5)[1]};
                wm_PolyLine(w, xs, ys, 3);
            } else if (behind) {
                double a[3], bend[3], end[3];
                vertex(point(rec, 0), a);
                vertex(point(rec, 4), bend);
                vertex(point(rec, 5), end);
                // The remainder keeps a non-negative style code below kLineStyleCount.
                const LineStylePattern *pattern = &LineStylePatternTable[minorStyle % kLineStyleCount];
                // A styled line joins two points, so the bent grid line takes two calls that meet
                // at point 4.
                device->StyledLine(device, a, bend, pattern, colour, nullptr, gridWidth);
                device->StyledLine(device, end, bend, pattern, colour, nullptr, gridWidth);
            }
        }
    }
}

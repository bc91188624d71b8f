/* layout.cpp — the axes' render data (construction, teardown, accessors)
 * and the layout driver that fills it.
 *
 * The driver runs its steps in a fixed order: data extents before the
 * aspect solution (which needs the single-valued flags), the transforms
 * after each change of limits, the snapping of automatic limits to ticks
 * after the transforms, and ticks and labels only on the final limits and
 * plot box.  One static depth counter keeps layouts from nesting.
 */
#include <cstring>

#include "axes/axes_messages.h"
#include "axes/axes_properties.h"
#include "axes/tick_layout.h"
#include "axes/axes_record.h"
#include "axes/axes_services.h"
#include "axes/projection.h"
#include "axes/render_data.h"
#include "core/objects.h"
#include "core/redraw.h"
#include "figure/figure_services.h"
#include "sv.h"
#include "ut.h"
#include "vx.h"

/* ======================================================= record lifetime */

AxisRenderData *ard_new(GObject *axes) {
    // The zeroed block leaves the pointers null, which is what lets the catch below pass a
    // half-built record to ard_free: what was not yet made reads as null there.
    auto *ard = static_cast<AxisRenderData *>(utCalloc(1, sizeof(AxisRenderData)));
    ard->owner = axes;
    ard->sortMode = 2;
    ard->valid = 0;
    try {
        for (ARDLabelCache &c : ard->labelCaches) c.color = create_ColorPtr();
        ard->transform = ard_NewTransform(axes, ard);
    } catch (...) {
        ard_free(ard);
        throw;
    }
    return ard;
}

void ard_free(AxisRenderData *ard) {
    if (!ard) return;
    for (int i = 0; i < 3; ++i) {
        SetARDTickLabels(ard, i, nullptr);
        free_NReals(ard->tickValues[i]);
        utFree(ard->tickPixels[i]);
        utFree(ard->minorTickPixels[i]);
    }
    for (ARDLabelCache &c : ard->labelCaches) destroy_ColorPtr(c.color);
    /* The region is ours whether or not a figure window is still there to
     * give it back to. */
    if (ard->clipRegion) {
        GObject *fig = ard->owner ? get_parent_figure(ard->owner) : nullptr;
        wm_DestroyClipRegion(fig ? gf_window(fig) : nullptr, ard->clipRegion);
        ard->clipRegion = nullptr;
    }
    ard_FreeTransform(ard->transform);
    utFree(ard);
}

/* ============================================================= accessors */

void SetARDTickLabels(AxisRenderData *a, int i, NStrings *list) {
    // The record takes over the strings: the old ones are freed, the list's fields are copied, and
    // the caller's count and pointer are cleared so that the strings do not end up with two
    // owners. The NStrings struct itself stays with the caller, and a null list just empties the
    // slot.
    NStrings &labels = a->tickLabels[i];
    for (int k = 0; k < labels.count; ++k) utFree(labels.strings[k]);
    utFree(labels.strings);
    labels = NStrings{0, nullptr, 0};
    if (!list) return;
    labels = *list;
    list->count = 0;
    list->strings = nullptr;
}

// Takes ownership of values and frees the array it replaces. Storing the pointer already held must
// return early, or the array would be freed and then kept.
void SetARDTicks(AxisRenderData *a, int i, NReals *values) {
    if (a->tickValues[i] == values) return;
    free_NReals(a->tickValues[i]);
    a->tickValues[i] = values;
}

int64_t GetARDTickLabelScaleFactorExpPos(AxisRenderData *a, int i) {
    // The casts through uint32_t keep a negative x from spreading its sign into the upper half: x
    // = -1, y = 2 packs as 0x2FFFFFFFF.
    const uint64_t x = static_cast<uint32_t>(a->exponentLabelPos[i][0]);
    const uint64_t y = static_cast<uint32_t>(a->exponentLabelPos[i][1]);
    return static_cast<int64_t>(x | (y << 32));
}

void copyARDMainAxesIntercepts(AxisRenderData *a, int i, int out[3]) {
    for (int k = 0; k < 3; ++k) out[k] = a->intercepts[i][k];
}

const double *get_default_3d_view() {
    static const double kView[2] = {322.5, 30.0};
    return kView;
}

// Tests x, y against the rectangle spanned by the axis's two projected ends, edges included. A
// horizontal axis from (100, 400) to (300, 400) is hit just on row 400, while a slanted one is hit
// anywhere in its bounding rectangle.
bool getARDonAxis(GObject *axes, int i, int x, int y) {
    AxisRenderData *ard = get_axis_ard(axes);
    if (!ard || i < 0 || i > 2) return false;
    double p0[3], p1[3];
    for (int k = 0; k < 3; ++k) p0[k] = p1[k] = ard->intercepts[i][k];
    p0[i] = 0.0;
    p1[i] = 1.0;
    int a[2], b[2];
    double depth;
    gs_point3_to_pixel(p0[0], p0[1], p0[2], axes, a, &depth);
    gs_point3_to_pixel(p1[0], p1[1], p1[2], axes, b, &depth);
    const int left = a[0] < b[0] ? a[0] : b[0], right = a[0] < b[0] ? b[0] : a[0];
    const int top = a[1] < b[1] ? a[1] : b[1], bottom = a[1] < b[1] ? b[1] : a[1];
    return x >= left && x <= right && y >= top && y <= bottom;
}

void ard_label_cache_reset(GObject *axes, int index) {
    AxisRenderData *ard = get_axis_ard(axes);
    if (!ard || index < 0 || index > 3) return;
    ARDLabelCache &c = ard->labelCaches[index];
    c.visibleSet = c.rotationSet = c.colorSet = c.positionSet = 0;
    c.horizontalAlignmentSet = c.verticalAlignmentSet = 0;
}

/* ============================================================ the driver */

namespace {

int g_layoutDepth = 0;

/* The figure's default size, for a figure that has no window yet. */
constexpr Rect kDefaultFigureRect = {0, 0, 420, 560};

/* The depth counter and the interrupt state, restored on every way out. */
class LayoutScope {
public:
    // The call that turns interrupts off also returns their old state, which is saved before the
    // depth goes up. A throw from a layout step still runs the destructor, so neither stays
    // changed.
    LayoutScope() : previous_(utSetInterruptEnabled(false)) { ++g_layoutDepth; }
    ~LayoutScope() {
        --g_layoutDepth;
        utRestoreInterruptEnabled(previous_);
    }
    bool wasEnabled() const { return previous_; }
    LayoutScope(const LayoutScope &) = delete;
    LayoutScope &operator=(const LayoutScope &) = delete;

private:
    bool previous_;
};

/* The fixed colours the layout makes sure of, unless already held. */
void allocate_layout_colors(GObject *axes) {
    AxesData *d = axes_data(axes);
    // An array counts as allocated when its first colour is held, so its colours have to be
    // allocated together.
    if (d->axisColor[0] && !wm_ColorGotten(d->axisColor[0])) axes_allocate_fixed_colors(axes, d->axisColor, kAxisCount);
    if (d->color && !wm_ColorGotten(d->color)) axes_allocate_fixed_colors(axes, &d->color, 1);
    if (d->colorOrder && d->colorOrder->count > 0 && !wm_ColorGotten(d->colorOrder->colors[0]))
        axes_allocate_fixed_colors(axes, d->colorOrder->colors, d->colorOrder->count);
}

}  // namespace

int axes_layout_depth() { return g_layoutDepth; }

void axes_reference_rect(GObject *figure, Rect *out) {
    WindowPtr w = figure ? gf_window(figure) : nullptr;
    if (w) {
        wm_GetDrawableRect(w, out);
        if (out->bottom > out->top && out->right > out->left) return;
    }
    *out = kDefaultFigureRect;
}

// The warning is given when the window has an expose pending and is dropped otherwise. The "%s"
// keeps percent signs in text from being read as a format.
void warn_if_expose_pending(GObject *axes, const char *text) {
    GObject *fig = axes ? get_parent_figure(axes) : nullptr;
    WindowPtr w = fig ? gf_window(fig) : nullptr;
    const RedrawServices &sv = goRedrawServices();
    if (w && sv.exposePending && sv.exposePending(w)) vxWarningMsgTxt("%s", text);
}

void set_axis_font_reference(GObject *axes, const Rect *rect) {
    GObject *fig = get_parent_figure(axes);
    WindowPtr w = fig ? gf_window(fig) : nullptr;
    /* A box that cannot be drawn may span the whole int range. */
    const long long span = static_cast<long long>(rect->bottom) - rect->top;
    // For the full int range the span is 4294967295 and is cut to 2147483647; an inverted box
    // counts as 0.
    const int height = span > 2147483647LL ? 2147483647 : (span < 0 ? 0 : static_cast<int>(span));
    if (FontPtr f = get_axis_font(axes)) set_font_height_reference(f, height, w);
    if (FontPtr f = get_axis_exp_font(axes)) set_font_height_reference(f, height, w);
}

void compute_axis_position_rect(AxisRenderData *ard) {
    GObject *axes = ard->owner;
    Rect ref;
    axes_reference_rect(get_parent_figure(axes), &ref);
    vormelRect_to_Rect(&axes_data(axes)->position, &ref, &ard->outerBox);
    ard->plotBox = ard->outerBox;
    set_axis_font_reference(axes, &ard->plotBox);
}

namespace {

/* The handles around the Position box, rebuilt by every layout call. */
void rebuild_axis_selection_handles(GObject *axes) {
    SelectionHandleSet *set = nullptr;
    if (ggo_selected(axes) && ggo_selectionhighlight(axes)) {
        const Rect box = *get_axis_PixelPosition(axes);
        set = newSelectionHandleSet(axes, 8);
        set->AddRectHandles(box, 3);
        set->SetFrameRect(box);
    }
    sgo_selectionhandles(axes, set);
}

}  // namespace

// Brings the record up to date if it is not valid, then rebuilds the handles. Without a record or
// figure, or from inside another layout, the handles alone are rebuilt. Every path returns null;
// the results are left in the record.
TransformResult *update_axis_render_data(GObject *axes, void *, void *) {
    AxisRenderData *ard = get_axis_ard(axes);
    GObject *fig = ard ? get_parent_figure(axes) : nullptr;
    if (!fig || g_layoutDepth > 0) {
        rebuild_axis_selection_handles(axes);
        return nullptr;
    }
    // Kept outside the block because a pending interrupt may be taken by a long jump, which must
    // wait until LayoutScope and RestoreFonts have run their destructors.
    bool interruptWasEnabled;
    {
        LayoutScope scope;
        interruptWasEnabled = scope.wasEnabled();
        if (!GetARDValid(ard) && !goIsApplyingInitialValues(axes)) {
            ard->renderable = 1;
            allocate_layout_colors(axes);
            set_axis_layout_fonts(axes);
            struct RestoreFonts {
                GObject *axes;
                ~RestoreFonts() { restore_axis_layout_fonts(axes); }
            } restoreFonts{axes};
            compute_axis_position_rect(ard);
            compute_axis_data_limits(ard);
            enforce_min_axis_range(ard);
            bool stopped = false;
            // Snapping to ticks can change the widths the aspect solution relied on, and the
            // solution can move limits off the ticks, so the pair runs twice. The solution and the
            // transform run once more below, because the last snapping comes after them.
            for (int pass = 0; pass < 2 && !stopped; ++pass) {
                solve_axis_aspect_ratio(ard);
                ComputeARDViewTransform(ard->transform);
                ard_ComputeAutoLimits(ard);
                stopped = !GetARDRenderable(ard);
            }
            if (!stopped) {
                solve_axis_aspect_ratio(ard);
                ComputeARDViewTransform(ard->transform);
                if (svGetFeature("CorrectMath") == 0) {
                    // The box grows after ComputeARDViewTransform has run and before the clip
                    // region takes its rectangle, so the region covers the added row and column.
                    ard->plotBox.bottom += 1;
                    ard->plotBox.right += 1;
                }
                WindowPtr w = gf_window(fig);
                // The pointer is cleared before the new region is made, so that a throw from
                // wm_CreateClipRegion cannot leave ard_free a region already destroyed.
                wm_DestroyClipRegion(w, ard->clipRegion);
                ard->clipRegion = nullptr;
                ard->clipRegion = wm_CreateClipRegion(w);
                wm_UnionRectRegion(ard->clipRegion, &ard->plotBox);
                ard_ComputeTicks(ard);
                layout_axis_ticks(ard);
            }
            /* Valid also after a stop, so an unrenderable view warns once. */
            SetARDValid(ard, 1);
        }
        // Runs for a still valid record too, so that the fonts' reference height matches the plot
        // box of the last layout.
        set_axis_font_reference(axes, &ard->plotBox);
    }
    if (interruptWasEnabled) utLongjmpIfInterruptPending();
    rebuild_axis_selection_handles(axes);
    return nullptr;
}

/* axes.cpp — the axes class: constructor and teardown, the axes command,
 * the hit test, the hooks that invalidate the layout, and the accessors
 * the rest of the library reads.
 *
 * Divisions: the class; the command; invalidation; accessors.
 */
#include <cmath>

#include "axes/axes_messages.h"
#include "axes/axes_properties.h"
#include "axes/axes_record.h"
#include "axes/axes_render.h"
#include "axes/axes_services.h"
#include "axes/render_data.h"
#include "bridge/zo_bridge.h"
#include "core/class_support.h"
#include "core/command_handlers.h"
#include "core/kd_property_api.h"
#include "core/objects.h"
#include "core/property_access.h"
#include "core/redraw.h"
#include "core/root.h"
#include "core/tree_rules.h"
#include "figure/figure_services.h"
#include "ut.h"
#include "vx.h"
#include "zo.h"

/* ============================================================== the class */

namespace {

/* Axes are always drawable; their readiness is their children's. */
bool axes_ok_to_render(GObject *, int) { return true; }

// The transform method of an axes is its layout: update_axis_render_data is the same function
// laid_out calls before a computed value is read.
void axes_methods(ClassMethods *m) {
    axes_link_mode_records();
    setTransformMethod(m, update_axis_render_data);
    setDestroyMethod(m, axes_Destroy);
    setObjectInRectMethod(m, axes_ObjectInRect);
    setPixelsPerInchMethod(m, axes_PixelsPerInchChanged);
    setOkToRenderMethod(m, axes_ok_to_render);
    setRenderMethod(m, axes_Render);
    setZbufferRenderMethod(m, axes_ZbufferRender);
}

/* What the initial values need in place: the View record, the aspect
 * ratios, the render data and normalized Position units.  Runs before the property table
 * applies the factory values; a failure is cleaned up by axes_Destroy. */
void axes_init_private(GObject *o) {
    AxesData *d = axes_data(o);
    for (double &slot : d->labels) slot = kNoAxisLabel;
    // View, ratios and render data belong to the axes from here on; axes_Destroy frees them with
    // the rest of the record.
    d->view = static_cast<View *>(utCalloc(1, sizeof(View)));
    /* The layout divides by the ratios: they exist from the start. */
    for (double **ratio : {&d->dataAspectRatio, &d->plotBoxAspectRatio}) {
        *ratio = static_cast<double *>(utMalloc(3 * sizeof(double)));
        for (int k = 0; k < 3; ++k) (*ratio)[k] = 1.0;
    }
    d->position.units = 2; /* normalized */
    d->dimension = 2;
    d->ard = ard_new(o);
    axes_init_labels(o);
    axes_init_fonts(o);
}

GraphicsClass g_axesClass{&AXES_object,      {kAxesPropertyCount, g_axesPropertyRecords},
                          sizeof(AxesData),  axes_methods,
                          nullptr,           nullptr,
                          axes_init_private};

}  // namespace

// The creation arguments are still to be applied to the result; axes_command does so and gives the
// object up with goAbandonObject when that throws.
HObject *new_axes_object() {
    GObject *o = goNewClassObject(g_axesClass);
    /* The factory values' setters marked it; a new axes is drawn when its
     * creator says so. */
    GO_SetDirty(o, 0);
    return asHObject(o);
}
void register_axes_class() { goPublishClass(g_axesClass, axes_default_parent); }
// The argument is ignored: an axes made without a Parent goes to the root's current figure.
GObject *axes_default_parent(GObject *) { return get_root_CurrentFigure(get_root_object()); }

// The private pointer becomes null at the end, so a second call finds no record and returns at the
// first test.
void axes_Destroy(GObject *axes) {
    AxesData *d = axes_data(axes);
    if (!d) return;
    axes_free_labels(axes);
    // Fixed colors are released while the color records still exist, as the release takes them as
    // its argument; the records are destroyed further down.
    axes_release_fixed_colors(axes, &d->color, 1);
    axes_release_fixed_colors(axes, d->axisColor, kAxisCount);
    // A null list would be dereferenced here for its colors and count, hence the test;
    // axes_init_private does not itself create the list.
    if (d->colorOrder) axes_release_fixed_colors(axes, d->colorOrder->colors, d->colorOrder->count);
    axes_free_fonts_and_lights(axes);
    utFree(d->view);
    utFree(d->xform);
    destroy_ColorPtr(d->color);
    for (ColorPtr &c : d->axisColor) destroy_ColorPtr(c);
    destroy_ColorPtr(d->ambientLightColor);
    free_NColorPtr_list(d->colorOrder);
    free_LineStyles(d->lineStyleOrder);
    utFree(d->dataAspectRatio);
    utFree(d->plotBoxAspectRatio);
    ard_free(d->ard);
    utFree(d);
    sgo_private(axes, nullptr);
}

bool axes_ObjectInRect(GObject *axes, const Rect *rect) {
    // A rectangle without width and height is a single position and is tested as a point, because
    // it has no area to share with a box.
    const bool point = rect->top == rect->bottom && rect->left == rect->right;
    auto hits = [&](const Rect *box) {
        // Left and top belong to the box, right and bottom do not: for a box from 10 to 20, x = 10
        // hits and x = 20 misses, so boxes that touch do not both claim a point.
        if (point)
            return rect->left >= box->left && rect->left < box->right && rect->top >= box->top &&
                   rect->top < box->bottom;
        Rect out;
        return guiSectRect(rect, box, &out);
    };
    bool hit = hits(ggo_bounds(axes));
    // A selected axes with highlighting on can also be hit anywhere in its Position rectangle,
    // when its bounds were missed.
    if (!hit && ggo_selected(axes) && ggo_selectionhighlight(axes)) hit = hits(get_axis_PixelPosition(axes));
    return hit;
}

void axes_PixelsPerInchChanged(GObject *axes) {
    GO_InvalObject(axes);
    recompute_axis_render_data(axes);
    GO_SetDirty(axes, 1);
}

/* ============================================================ the command */

KD_GATEWAY(axes_command) {
    CommandInterrupts interrupts;
    int first = 0, pairs = 0;
    const int leading = goCountLeadingArgs(nrhs, prhs, &first, &pairs);
    GObject *axes = nullptr;
    GObject *figure = nullptr;
    // A call without property pairs but with a leading argument selects an existing axes;
    // everything else, a bare call included, creates one.
    if (pairs == 0 && leading > 0) {
        vxCheckNumArgs(nlhs, 0, leading, 1, 1);
        axes = Matrix_to_GObject(prhs[0]);
        // The code below uses axes and figure without further tests, so axesError must not return.
        if (!axes || !is_axes(axes)) axesError(AxesMsg::InvalidAxesHandle);
        figure = get_parent_figure(axes);
        if (!figure) axesError(AxesMsg::MustHaveFigureParent);
        ZOInterface *top = zoiGetNextSibling(ggo_children(figure));
        // Reordering and invalidating are skipped when the axes is already the first child, so
        // naming the top axes again costs no redraw here.
        if (top && zoiGetObject(top) != axes) {
            GO_MoveToFront(axes);
            GO_InvalObject(axes);
        }
        set_root_CurrentFigure(get_root_object(), figure);
        set_figure_CurrentAxes_object(figure, axes);
    } else {
        vxCheckNumArgs(nlhs, 1, leading, 0, 0);
        axes = asGObject(new_axes_object());
        try {
            goApplyCreateArgs(&axes, 1, nrhs, prhs, axes_default_parent, nullptr);
        } catch (...) {
            // The half-made axes is given up before the error goes on, so no object without its
            // arguments stays behind.
            goAbandonObject(axes);
            throw;
        }
        figure = get_parent_figure(axes);
        if (nlhs > 0) plhs[0] = zodObjectToVxArray(axes);
        if (figure) set_figure_CurrentAxes_object(figure, axes);
        // The callback comes last: by then the axes has its properties, the output handle is
        // filled in and the figure names it as current.
        goCallCreateFcn(axes);
    }
    interrupts.finish();
}

/* =========================================================== invalidation */

void recompute_axis_render_data(GObject *axes) {
    // Just marks the render data as out of date; nothing is computed here, so several setters in a
    // row leave one layout to do.
    if (AxisRenderData *ard = get_axis_ard(axes)) SetARDValid(ard, 0);
}

void axis_child_changed(GObject *child) {
    GObject *axes = child ? get_parent_axes(child) : nullptr;
    if (!axes) return;
    if (hoGetClass(child) == TEXT_object || ggo_EraseMode(child) != 0) return;
    AxisRenderData *ard = get_axis_ard(axes);
    // Render data already out of date is enough: the change that made it so has the layout still
    // ahead, which will see this child too.
    if (!ard || !GetARDValid(ard)) return;
    // With the five limit modes manual a child cannot move a limit, so its change needs no new
    // layout.
    if (!axis_any_limmode_auto(axes)) return;
    GO_InvalObject(axes);
    recompute_axis_render_data(axes);
    GO_SetDirty(axes, 1);
}

bool axis_any_limmode_auto(GObject *axes) {
    static const char *const kModes[] = {"XLimMode", "YLimMode", "ZLimMode", "CLimMode", "ALimMode"};
    // The modes are read as properties by name; 1 is automatic, the value get_axis_limmode also
    // answers for a bad index.
    for (const char *mode : kModes)
        if (goGetInt(axes, mode) == 1) return true;
    return false;
}

/* ============================================================== accessors */

namespace {

// For values the layout may compute: the type test comes first, then the layout, then the record.
// Accessors such as get_axis_lim hand out pointers into the axes' own storage, so a later layout
// can change what they point at.
AxesData *laid_out(GObject *axes) {
    if (!is_axes(axes)) return nullptr;
    update_axis_render_data(axes);
    return axes_data(axes);
}
// For stored values. It sets off no layout, and recompute_axis_render_data depends on that through
// get_axis_ard: marking the layout as out of date must not start one.
AxesData *plain(GObject *axes) { return is_axes(axes) ? axes_data(axes) : nullptr; }
bool axis_ok(int i) { return i >= 0 && i < kAxisCount; }

}  // namespace

AxisRenderData *get_axis_ard(GObject *axes) {
    AxesData *d = plain(axes);
    return d ? d->ard : nullptr;
}
NColorPtr *get_axis_colorOrder(GObject *axes) { return plain(axes) ? axes_data(axes)->colorOrder : nullptr; }

Rect *get_axis_smallbounds(GObject *axes) {
    AxesData *d = laid_out(axes);
    return d ? GetARDSmallBounds(d->ard) : nullptr;
}
WMRegion *get_axis_smallboundsclip(GObject *axes) {
    AxesData *d = laid_out(axes);
    return d ? GetARDClipRegion(d->ard) : nullptr;
}

int get_axis_units(GObject *axes) { return plain(axes) ? get_vormelRect_units(&axes_data(axes)->position) : 2; }

vormelRect *get_axis_position(GObject *axes) {
    AxesData *d = plain(axes);
    if (!d) return nullptr;
    // The stored rectangle is brought up to date with the figure's present reference rectangle
    // first; without a figure it is handed out as it stands.
    if (GObject *fig = get_parent_figure(axes)) {
        Rect ref;
        axes_reference_rect(fig, &ref);
        update_vormelRect(&d->position, &ref);
    }
    return &d->position;
}

const Rect *get_axis_PixelPosition(GObject *axes) {
    // One static rectangle serves every call, so the next call overwrites it; copy the result
    // before asking about a second axes. The pointer is not null: a non-axes or an axes without a
    // figure gives an empty rectangle.
    static Rect result;
    result = Rect{0, 0, 0, 0};
    AxesData *d = plain(axes);
    GObject *fig = d ? get_parent_figure(axes) : nullptr;
    if (!fig) return &result;
    if (WindowPtr w = gf_window(fig)) set_current_Window(w);
    Rect ref;
    axes_reference_rect(fig, &ref);
    vormelRect_to_Rect(&d->position, &ref, &result);
    return &result;
}

int get_axis_dimension(GObject *axes) { return plain(axes) ? axes_data(axes)->dimension : 2; }
const double *get_axis_lim(GObject *axes, int i) {
    // The index is tested before laid_out, so a bad one gives null without starting a layout. It
    // also covers CLim and ALim, beyond the range axis_ok accepts.
    AxesData *d = (i >= 0 && i < kLimCount) ? laid_out(axes) : nullptr;
    return d ? d->lim[i] : nullptr;
}
const double *get_axis_xlim(GObject *axes) { return get_axis_lim(axes, kLimX); }
const double *get_axis_ylim(GObject *axes) { return get_axis_lim(axes, kLimY); }
// The fallback 0 means linear; in get_axis_dir it means normal.
int get_axis_scale(GObject *axes, int i) { return plain(axes) && axis_ok(i) ? axes_data(axes)->scale[i] : 0; }
int get_axis_xscale(GObject *axes) { return get_axis_scale(axes, kAxisX); }
int get_axis_yscale(GObject *axes) { return get_axis_scale(axes, kAxisY); }
int get_axis_zscale(GObject *axes) { return get_axis_scale(axes, kAxisZ); }
int get_axis_dir(GObject *axes, int i) { return plain(axes) && axis_ok(i) ? axes_data(axes)->dir[i] : 0; }
int get_axis_xdir(GObject *axes) { return get_axis_dir(axes, kAxisX); }
int get_axis_ydir(GObject *axes) { return get_axis_dir(axes, kAxisY); }
int get_axis_zdir(GObject *axes) { return get_axis_dir(axes, kAxisZ); }
// The fallback 1 means automatic, here and in the other mode accessors.
int get_axis_tickmode(GObject *axes, int i) { return plain(axes) && axis_ok(i) ? axes_data(axes)->tickMode[i] : 1; }
int get_axis_ticklabelmode(GObject *axes, int i) {
    return plain(axes) && axis_ok(i) ? axes_data(axes)->tickLabelMode[i] : 1;
}
int get_axis_minortick(GObject *axes, int i) { return plain(axes) && axis_ok(i) ? axes_data(axes)->minorTick[i] : 0; }
int get_axis_limmode(GObject *axes, int i) {
    return plain(axes) && i >= 0 && i < kLimCount ? axes_data(axes)->limMode[i] : 1;
}
int get_axis_grid(GObject *axes, int i) { return plain(axes) && axis_ok(i) ? axes_data(axes)->grid[i] : 0; }
int get_axis_minorgrid(GObject *axes, int i) { return plain(axes) && axis_ok(i) ? axes_data(axes)->minorGrid[i] : 0; }
ColorPtr get_axis_axiscolor(GObject *axes, int i) {
    return plain(axes) && axis_ok(i) ? axes_data(axes)->axisColor[i] : nullptr;
}
View *get_axis_view(GObject *axes) { return plain(axes) ? axes_data(axes)->view : nullptr; }
const double *get_axis_dataaspectratio(GObject *axes) {
    AxesData *d = laid_out(axes);
    return d ? d->dataAspectRatio : nullptr;
}
const double *get_axis_plotboxaspectratio(GObject *axes) {
    AxesData *d = laid_out(axes);
    return d ? d->plotBoxAspectRatio : nullptr;
}
int get_axis_warptofill(GObject *axes) {
    AxesData *d = laid_out(axes);
    return d ? d->warpToFill : 0;
}
const double *get_axis_cameraposition(GObject *axes) {
    AxesData *d = laid_out(axes);
    return d ? d->cameraPosition : nullptr;
}
const double *get_axis_cameratarget(GObject *axes) {
    AxesData *d = laid_out(axes);
    return d ? d->cameraTarget : nullptr;
}
const double *get_axis_cameraupvector(GObject *axes) {
    AxesData *d = laid_out(axes);
    return d ? d->cameraUpVector : nullptr;
}
double get_axis_cameraviewangle(GObject *axes) {
    AxesData *d = laid_out(axes);
    return d ? d->cameraViewAngle : 0.0;
}
// The camera modes are read as stored, while the camera values above them go through a layout
// first.
int get_axis_camerapositionmode(GObject *axes) { return plain(axes) ? axes_data(axes)->cameraPositionMode : 1; }
int get_axis_cameratargetmode(GObject *axes) { return plain(axes) ? axes_data(axes)->cameraTargetMode : 1; }
int get_axis_cameraupvectormode(GObject *axes) { return plain(axes) ? axes_data(axes)->cameraUpVectorMode : 1; }
int get_axis_cameraviewanglemode(GObject *axes) { return plain(axes) ? axes_data(axes)->cameraViewAngleMode : 1; }
int get_axis_projection(GObject *axes) { return plain(axes) ? axes_data(axes)->projection : 0; }
// The layout may write the direction through set_axis_tickdir_notify, so it runs before the read.
int get_axis_tickdir(GObject *axes) {
    AxesData *d = laid_out(axes);
    return d ? d->tickDir : 1;
}
int get_axis_tickdirmode(GObject *axes) { return plain(axes) ? axes_data(axes)->tickDirMode : 1; }
double get_axis_ticklength_current(GObject *axes) {
    AxesData *d = plain(axes);
    if (!d) return 0.0;
    // TickLength holds two lengths, the first for two-dimensional and the second for
    // three-dimensional axes: the factory pair gives 0.01 and 0.025.
    return d->dimension == 2 ? d->tickLength[0] : d->tickLength[1];
}
ColorPtr get_axis_color(GObject *axes) { return plain(axes) ? axes_data(axes)->color : nullptr; }
ColorPtr get_axis_ambientlightcolor(GObject *axes) { return plain(axes) ? axes_data(axes)->ambientLightColor : nullptr; }
double get_axis_linewidth(GObject *axes) { return plain(axes) ? axes_data(axes)->lineWidth : 0.5; }
int get_axis_box(GObject *axes) { return plain(axes) ? axes_data(axes)->box : 0; }
int get_axis_layer(GObject *axes) { return plain(axes) ? axes_data(axes)->layer : 1; }
int get_axis_gridlinestyle(GObject *axes) { return plain(axes) ? axes_data(axes)->gridLineStyle : 2; }
int get_axis_minorgridlinestyle(GObject *axes) { return plain(axes) ? axes_data(axes)->minorGridLineStyle : 2; }
int get_axis_nextplot(GObject *axes) { return plain(axes) ? static_cast<int>(axes_data(axes)->nextPlot) : 2; }
LineStyles *get_axis_linestyleorder(GObject *axes) { return plain(axes) ? axes_data(axes)->lineStyleOrder : nullptr; }
int get_axis_contentsvisible(GObject *axes) { return plain(axes) ? axes_data(axes)->contentsVisible : 1; }
int get_axis_numlights(GObject *axes) { return plain(axes) ? axes_data(axes)->lightCount : 0; }
void set_axis_numlights(GObject *axes, int n) {
    // Takes the new total, not a change; a negative one becomes 0.
    if (AxesData *d = plain(axes)) d->lightCount = n < 0 ? 0 : n;
}
const double *get_axis_renderoffset(GObject *axes) {
    AxesData *d = laid_out(axes);
    return d ? GetARDRenderOffset(d->ard) : nullptr;
}
const double *get_axis_renderscale(GObject *axes) {
    AxesData *d = laid_out(axes);
    return d ? GetARDRenderScale(d->ard) : nullptr;
}
const double *get_axis_rendertransform(GObject *axes) {
    AxesData *d = laid_out(axes);
    return d ? GetARDRenderTransform(d->ard) : nullptr;
}
const double *get_axis_inverserendertransform(GObject *axes) {
    AxesData *d = laid_out(axes);
    return d ? GetARDInverseRenderTransform(d->ard) : nullptr;
}
int get_axis_draw_layout_frame(GObject *axes) {
    AxesData *d = laid_out(axes);
    return d ? d->drawLayoutFrame : 0;
}
int get_axis_draw_test_pattern(GObject *axes) {
    AxesData *d = laid_out(axes);
    return d ? d->drawTestPattern : 0;
}
int get_axis_paint_bounds(GObject *axes) {
    AxesData *d = laid_out(axes);
    return d ? d->paintBounds : 0;
}

const double *get_axis_render_limits(GObject *axes) {
    AxesData *d = laid_out(axes);
    return d ? GetArdRenderLimits(d->ard) : nullptr;
}

void set_axis_box(GObject *axes, int on) { goSetInt(axes, "Box", on ? 1 : 0); }

// The fraction is cut off before the test, so azimuth 0.9 and elevation 90.4 count as 0 and 90 and
// give 2, while -37.5 and 30 become -37 and 30 and give 3. A non-finite angle gives 3.
int axis_view_dimension(double azimuth, double elevation) {
    auto multiple_of_90 = [](double a) {
        if (!std::isfinite(a)) return false;
        const double t = std::trunc(a);
        return std::fmod(t, 90.0) == 0.0;
    };
    return multiple_of_90(azimuth) && multiple_of_90(elevation) ? 2 : 3;
}

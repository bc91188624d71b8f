/* figure.cpp — the figure class and the figure command: the constructor
 * and class methods, making and selecting figures with integer handles,
 * the current-axes rule, the calls into newplot, the geometry and colour
 * queries, and the OpenGL information entry points.
 *
 * Divisions: the class; the figure command; current axes and newplot;
 * geometry and colours; renderer fields; OpenGL information.
 */
#include <cmath>
#include <cstring>

#include "axes/axes_services.h"
#include "bridge/figure_writer.h"
#include "bridge/zo_bridge.h"
#include "core/callbacks.h"
#include "core/class_support.h"
#include "core/command_handlers.h"
#include "core/gobject_access.h"
#include "core/handle_table.h"
#include "core/kd_property_api.h"
#include "core/objects.h"
#include "core/property.h"
#include "core/property_access.h"
#include "core/redraw.h"
#include "core/root.h"
#include "core/value_conversion.h"
#include "figure/figure_internal.h"
#include "figure/figure_messages.h"
#include "figure/figure_record.h"
#include "figure/figure_services.h"
#include "figure/renderer_choice.h"
#include "interp.h"
#include "render/render_engines.h"
#include "ut.h"
#include "ws.h"
#include "zo.h"

/* =============================================================== the class */

namespace {

// Installed as the object-in-rect method, so a figure counts as inside whatever rectangle it is
// tested against.
bool goAlwaysInRect(GObject *, const Rect *) { return true; }

/* Menus, controls and toolbars live in the window system, not in the
 * figure's drawing. */
bool is_window_system_class(int32_t c) {
    // A further class that the window system draws has to join this list, or figure_Transform will
    // transform it like a drawn child.
    return c == UIMENU_object || c == UICONTEXTMENU_object || c == UICONTROL_object || c == UITOOLBAR_object ||
           c == UIPUSHTOOL_object || c == UITOGGLETOOL_object;
}

/* The figure draws its children: their Transform, from the last to the
 * first, after the drawable area is noted for the crosshair. */
TransformResult *figure_Transform(GObject *figure, void *, void *) {
    // A figure without a display record has nowhere to note the area, yet its children are still
    // transformed.
    if (DisplayRecord *d = figure_display(figure)) wm_GetDrawableRect(d->Window, &d->LastRenderedRect);
    // The walk starts at the link before head and ends on coming back to head, or on a null link;
    // head only marks the end and its own object is not visited. With children A, B, C the order
    // is C, B, A, so A, the top of the stack, comes last.
    ZOInterface *head = ggo_children(figure);
    for (ZOInterface *link = head ? zoiGetPreviousSibling(head) : nullptr; link && link != head;
         link = zoiGetPreviousSibling(link))
        if (auto *child = static_cast<GObject *>(zoiGetObject(link)); child && !is_window_system_class(hoGetClass(child)))
            goFreeTransformResult(goCallTransform(child, nullptr, nullptr));
    return nullptr;
}

// Releases what the record owns, then the record itself. A field added to FigureData that owns
// memory needs its release here, before the record is freed.
void figure_FreePrivate(GObject *figure) {
    FigureData *d = figure_data(figure);
    if (!d) return;
    utFree(d->HelpTopicMap);
    utFree(d->Name);
    utFree(d->FileName);
    free_NReals(d->FixedColors);
    free_NReals(d->Colormap);
    free_NReals(d->Dithermap);
    free_NReals(d->Alphamap);
    destroy_ColorPtr(d->Color);
    for (MCallback cb : {d->CloseRequestFcn, d->KeyPressFcn, d->ResizeFcn, d->WindowButtonDownFcn,
                         d->WindowButtonUpFcn, d->WindowButtonMotionFcn, d->HelpFcn})
        DestroyMCallback(cb);
    for (vxArray *a : {d->PointerShapeCData, d->PointerShapeHotSpot, d->WaitStatus, d->PrintTemplate})
        if (a) vxDestroyArray(a);
    utFree(d);
    // With the pointer cleared, figure_data answers null, so a second call returns at once and
    // getters such as get_figure_Renderer fall back to their defaults.
    sgo_private(figure, nullptr);
}

// The window and the display record go first, while the private record still exists, so
// figure_data keeps working during their teardown.
void figure_Destroy(GObject *figure) {
    utInterruptGuard interrupts;
    gf_DestroyWindow(figure);
    gf_FreeDisplayRecord(figure);
    figure_FreePrivate(figure);
    setFigureSavedAsFigFile(figure, false);
}

/* Physical units map to other pixel counts now; pixels and normalized
 * positions stay where they are. */
void figure_PixelsPerInchChanged(GObject *figure) {
    WindowPtr w = gf_window(figure);
    // Without a window there is nothing to adjust: to_screen_pixels converts Position afresh on
    // each call.
    if (!w) return;
    wm_SetFontCache(w, get_root_FontCache());
    const int units = get_vormelRect_units(&figure_data(figure)->Position);
    // A width of 4 inches is 288 pixels at 72 per inch but 384 at 96, so a figure in physical
    // units needs its window resized. In pixels or normalized units the window keeps its place and
    // only the contents are redrawn.
    if (units == kUnitsNormalized || units == kUnitsPixels) GO_InvalObject(figure);
    else gf_SyncWindowPosition(figure);
}

// Slots not set here, such as 3 to 5, keep what the table held before the call.
void figure_methods(ClassMethods *m) {
    setTransformMethod(m, figure_Transform);             /* 0 */
    setDestroyMethod(m, figure_Destroy);                 /* 1 */
    setObjectInRectMethod(m, goAlwaysInRect);            /* 2 */
    setPixelsPerInchMethod(m, figure_PixelsPerInchChanged); /* 6 */
    setRenderMethod(m, figure_Render);                   /* 7 */
    setZbufferRenderMethod(m, figure_ZbufferRender);     /* 8 */
}

/* The record's initial values; the factory defaults of the properties
 * that apply one at creation overwrite them. */
void figure_NewPrivate(GObject *, void *record) {
    auto *d = static_cast<FigureData *>(record);
    // -1 stands for none in these fields; set_figure_CurrentAxes_object stores the same value when
    // given null.
    d->CurrentKey = -1;
    d->CurrentMenu = -1;
    d->CurrentObject = -1;
    d->CurrentAxes = -1;
    d->SelectionType = 1;
    d->Resize = 1;
    d->Position.units = d->Position.pendingFromUnits = kUnitsPixels;
    d->OuterPosition.units = d->OuterPosition.pendingFromUnits = kUnitsPixels;
    d->CurrentPoint.units = d->CurrentPoint.pendingFromUnits = kUnitsPixels;
    d->CurrentPoint.width = d->CurrentPoint.height = 1;
    d->PaperSize.units = d->PaperSize.pendingFromUnits = kUnitsInches;
    d->PaperPosition.units = d->PaperPosition.pendingFromUnits = kUnitsInches;
    d->CustomPaperWidth = 8.5;
    d->CustomPaperHeight = 11;
    // Starts as a zeroed NReals rather than a null pointer; figure_FreePrivate releases it with
    // the other tables.
    d->FixedColors = static_cast<NReals *>(utCalloc(1, sizeof(NReals)));
}

// The descriptor is built on the first call and shared from then on, so register_figure_class and
// new_figure_object work with the same one. figure_PropertyList is dereferenced at that moment and
// must give a list by then.
GraphicsClass &figure_class() {
    static GraphicsClass cls = [] {
        GraphicsClass c{&FIGURE_object, *figure_PropertyList(), sizeof(FigureData), figure_methods, nullptr};
        c.initRecord = figure_NewPrivate;
        return c;
    }();
    return cls;
}

}  // namespace

// Doubles as the test for being a figure: null, an object of another class and a figure whose
// record has been freed all give null, and most functions here turn that into a default result.
FigureData *figure_data(const GObject *figure) {
    if (!figure || hoGetClass(figure) != FIGURE_object) return nullptr;
    return static_cast<FigureData *>(ggo_private(figure));
}

// The object is made with a handle of its own; when IntegerHandle is on, that handle is exchanged
// for one from new_figure_handle. The new handle is set before the old one is destroyed. If the
// exchange fails, the unfinished figure is discarded and the error passes on.
HObject *new_figure_object() {
    GObject *o = goNewClassObject(figure_class());
    try {
        if (figure_data(o)->IntegerHandle) {
            const double old = hoGetHandle(o);
            const double h = new_figure_handle(asHObject(o));
            hoSetHandle(asHObject(o), h);
            destroy_handle(old);
        }
    } catch (...) {
        goAbandonObject(o);
        throw;
    }
    return asHObject(o);
}

// The converters and the redraw services are installed before the class is published, so they are
// in place once figures can be created through it.
void register_figure_class() {
    kdSetColormapConverters(get_Colormap_as_Matrix, figure_CheckColormapValue);
    figure_InstallRedrawServices();
    goPublishClass(figure_class(), figure_DefaultParent);
}

// The argument is ignored: the root is the parent whatever is passed in.
GObject *figure_DefaultParent(GObject *) { return get_root_object(); }

// Only the presence of the property counts, not its value. kdFigure keeps the window of such a
// figure hidden.
bool figure_IsFORMAFigure(GObject *figure) { return zodHasInstanceProperty(figure, "__FORMAFigure"); }

/* ====================================================== the figure command */

namespace {

/* What a leading argument asks for: an existing figure, or a new one,
 * perhaps under a given integer handle. */
struct FigureRequest {
    // A set target means select that figure, and the other fields are then unused. Otherwise
    // number counts only if integerHandle is true; the untouched defaults ask for a new figure
    // under a handle of its own.
    GObject *target = nullptr;
    bool integerHandle = false;
    int number = 0;
};

// With figure 3 open, 3 gives it as the target; with no object under 3, it asks for a new figure
// numbered 3. An unused 2.5 is refused, as is the handle of an axes.
FigureRequest parse_leading(const vxArray *arg) {
    FigureRequest r;
    if (vxIsChar(arg) || vxGetNumberOfElements(arg) != 1 || !(vxIsNumeric(arg) || vxIsA(arg, "handle")) ||
        vxIsComplex(arg))
        figError(FigureMsg::NotAFigureHandle);
    double v;
    // A handle object is reduced to its numeric handle, so both kinds of argument pass through the
    // same checks below.
    if (GObject *o = vxIsA(arg, "handle") ? zodVxArrayToObject(arg) : nullptr) {
        v = hoGetHandle(o);
    } else {
        vxArray *d = vxMustBeFullDouble(arg);
        v = vxGetPr(d)[0];
        // The conversion may hand back the argument itself, which belongs to the caller; only a
        // separate array is destroyed.
        if (d != arg) vxDestroyArray(d);
    }
    // An infinity equals its own floor, so the whole-number test below would let it through, and
    // minus infinity would end up as INT32_MIN.
    if (!std::isfinite(v)) figError(FigureMsg::NotAFigureHandle);
    // The lookup precedes the whole-number test, so a figure whose handle is a fraction can still
    // be selected. A number held by another kind of object, or by a figure being deleted, is an
    // error and not a request for a new figure.
    if (HObject *h = handle2pointer(v)) {
        auto *o = reinterpret_cast<GObject *>(h);
        if (hoGetClass(o) == FIGURE_object && !ggo_BeingDeleted(o)) {
            r.target = o;
            return r;
        }
        figError(FigureMsg::NotAFigureHandle);
    }
    if (v != std::floor(v)) figError(FigureMsg::NotAFigureHandle);
    if (v > max_figure_handle()) figError(FigureMsg::IntegerHandleLimit, max_figure_handle());
    if (v == 0) figError(FigureMsg::NotAFigureHandle); /* the root's */
    r.integerHandle = true;
    // Converting a double beyond the range of int is undefined, so a value such as -3e9 is held at
    // INT32_MIN.
    r.number = v < INT32_MIN ? INT32_MIN : static_cast<int>(v);
    return r;
}

/* Moves a new figure to the integer handle asked for.  The number is bound
 * before the old handle goes, so the figure always has a handle. */
void rebind_to_number(GObject *figure, int number) {
    const double old = hoGetHandle(figure);
    // The figure may already have the number asked for. Going on would end by destroying its only
    // handle.
    if (old == number) return;
    // On failure the figure still has its old handle, by which make_new_figure finds and destroys
    // it.
    if (!bind_figure_handle(asHObject(figure), number)) figError(FigureMsg::HandleAssignmentFailed);
    hoSetHandle(asHObject(figure), number);
    // Set explicitly, because the figure may have been created with IntegerHandle off.
    figure_data(figure)->IntegerHandle = 1;
    displayMgrRebindHandle(old, number);
    destroy_handle(old);
    gf_UpdateWindowTitle(figure);
}

/* The handle is taken before CreateFcn, which may delete the figure. */
GObject *make_new_figure(const FigureRequest &req, int npairs, const vxArray **pairs, double *handle) {
    // Creation runs in a fixed order: object, properties, requested number, then CreateFcn. The
    // returned pointer may be stale if CreateFcn deleted the figure, so the caller has to look up
    // the handle before using it.
    GObject *figure = asGObject(new_figure_object());
    double current = hoGetHandle(figure);
    try {
        GObject *objects[1] = {figure};
        goApplyCreateArgs(objects, 1, npairs, pairs, figure_DefaultParent, nullptr);
        if (req.integerHandle) rebind_to_number(figure, req.number);
        // rebind_to_number may have destroyed the earlier handle; the cleanup below needs the one
        // now in force.
        current = hoGetHandle(figure);
        GO_InvalObject(figure);
        // The mark stays on during CreateFcn and while kdFigure shows the window and runs its
        // events; kdFigure clears it at the end.
        if (WindowPtr w = gf_window(figure)) win_SetInResizeFcn(w, 1);
        *handle = hoGetHandle(figure);
        goCallCreateFcn(figure);
    } catch (...) {
        // The handle lookup comes first, so the object is read only if it still exists; one
        // already being deleted is left to that deletion.
        if (handle2gobject(current) == figure && !ggo_BeingDeleted(figure)) zodDestroyObject(figure);
        throw;
    }
    return figure;
}

}  // namespace

// Selects an existing figure or makes a new one, then shows or hides its window according to
// Visible.
KD_GATEWAY(kdFigure) {
    CommandInterrupts interrupts;
    int first = 0, pairs = 0;
    const int leading = goCountLeadingArgs(nrhs, prhs, &first, &pairs);
    const int npairArgs = nrhs - leading;
    // A leading argument must stand alone: figure(3) is accepted, but no property pairs may follow
    // it. Without one, the number of pairs is not limited here.
    vxCheckNumArgs(nlhs, 1, nrhs, 0, leading > 0 ? 1 : INT32_MAX);

    FigureRequest req;
    if (leading > 0) req = parse_leading(prhs[0]);

    GObject *figure = req.target;
    const bool isNew = figure == nullptr;
    double handle = -1;
    if (req.target) {
        set_root_CurrentFigure(get_root_object(), req.target);
        handle = hoGetHandle(figure);
    } else {
        figure = make_new_figure(req, npairArgs, prhs + leading, &handle);
    }

    /* CreateFcn may have deleted it. */
    const bool alive = handle2gobject(handle) == figure && !ggo_BeingDeleted(figure);
    // A figure deleted by its CreateFcn is answered with the plain number it had, since no object
    // is left to return.
    if (nlhs > 0 && plhs) plhs[0] = alive ? zodObjectToVxArray(figure) : vxCreateDoubleScalar(handle);
    if (alive) {
        WindowPtr w = gf_window(figure);
        if (ggo_visible(figure) && !figure_IsFORMAFigure(figure)) {
            wm_ShowWindow(w);
            if (isNew) ws_ProcessPendingEvents(0);
        } else {
            wm_HideWindow(w);
        }
        // The events just run may have deleted the figure or its window, so the handle is looked
        // up again and the window fetched anew instead of reusing w.
        if (isNew && handle2gobject(handle) == figure)
            if (WindowPtr again = gf_window(figure)) win_SetInResizeFcn(again, 0);
    }
    interrupts.finish();
}

/* =========================================== current axes and newplot */

namespace {

// Lets goApplyCreateArgs use the object passed along with it as the parent; get_figure_CurrentAxis
// passes the figure.
GObject *axes_parent_is_arg(GObject *arg) { return arg; }

/* The stored CurrentAxes when it still names a visible axes child, else
 * the first such child (stored), else null. */
GObject *resolve_current_axes(GObject *figure) {
    FigureData *d = figure_data(figure);
    // CurrentAxes is kept as a handle, not a pointer, so axes that are gone are noticed here. The
    // class and parent tests also reject a handle that now belongs to something else or axes moved
    // to another figure.
    GObject *axes = handle2gobject(d->CurrentAxes);
    if (axes && !ggo_BeingDeleted(axes) && hoGetClass(axes) == AXES_object && ggo_parent(axes) == figure &&
        IsHandleVisible(axes))
        return axes;
    axes = find_child_by_class(figure, AXES_object);
    d->CurrentAxes = axes ? hoGetHandle(axes) : -1;
    return axes;
}

}  // namespace

// Only looks: unlike get_figure_CurrentAxis, it creates no axes and may answer null for a figure
// without any.
GObject *get_figure_CurrentAxes_object(GObject *figure) { return figure_data(figure) ? resolve_current_axes(figure) : nullptr; }

// Returns the current axes, creating them in the figure when there are none. It can therefore run
// the CreateFcn of the new axes, and with it user code.
GObject *get_figure_CurrentAxis(GObject *figure) {
    if (!figure_data(figure)) return nullptr;
    if (GObject *axes = resolve_current_axes(figure)) return axes;
    GObject *axes = asGObject(new_axes_object());
    try {
        GObject *objects[1] = {axes};
        goApplyCreateArgs(objects, 1, 0, nullptr, axes_parent_is_arg, figure);
    } catch (...) {
        zodDestroyObject(axes);
        throw;
    }
    goCallCreateFcn(axes);
    if (handle2gobject(hoGetHandle(axes)) != axes) return resolve_current_axes(figure);
    set_figure_CurrentAxes_object(figure, axes);
    return axes;
}

// The axes are stored without a check; resolve_current_axes verifies them at the next read and
// replaces them if they do not fit.
void set_figure_CurrentAxes_object(GObject *figure, GObject *axes) {
    if (FigureData *d = figure_data(figure)) d->CurrentAxes = axes ? hoGetHandle(axes) : -1;
}

// A null object is passed to newplot as -1. The argument array is destroyed on both ways out, as
// an error in newplot is thrown past this function.
void call_newplot(GObject *o) {
    vxArray *arg = vxCreateDoubleScalar(o ? hoGetHandle(o) : -1);
    const vxArray *args[1] = {arg};
    try {
        inCallFcn(0, nullptr, 1, args, "newplot");
    } catch (...) {
        vxDestroyArray(arg);
        throw;
    }
    vxDestroyArray(arg);
}

// An error raised by newplot itself passes through unchanged; a missing result, or one that is not
// an axes, becomes NewplotNoAxes.
GObject *newplot_axes() {
    vxArray *out[1] = {nullptr};
    inCallFcn(1, out, 0, nullptr, "newplot");
    GObject *axes = nullptr;
    if (out[0]) {
        try {
            axes = Matrix_to_GObject(out[0]);
        } catch (...) {
            // Destroyed before figError, which does not return here.
            vxDestroyArray(out[0]);
            figError(FigureMsg::NewplotNoAxes);
        }
        vxDestroyArray(out[0]);
    }
    if (!axes || hoGetClass(axes) != AXES_object) figError(FigureMsg::NewplotNoAxes);
    return axes;
}

void useJavaFigures() { figWarning(FigureMsg::JavaFigures); }

/* ================================================== geometry and colours */

namespace {

// The height comes before the width in the fallback, following the member order of Rect.
Rect screen_ref() {
    const Rect *r = get_root_ScreenRect(get_root_object());
    return r ? *r : Rect{0, 0, ws_ScreenHeight(), ws_ScreenWidth()};
}

/* A units rectangle of the figure in screen pixels, left as it is. */
Rect to_screen_pixels(GObject *figure, const vormelRect *r) {
    // The conversion takes a pointer it may write through, so it works on a copy and the figure's
    // stored rectangle stays unchanged.
    vormelRect copy = *r;
    Rect ref = screen_ref();
    Rect out{0, 0, 0, 0};
    // The figure's window remains the current one after the call.
    if (WindowPtr w = gf_window(figure)) set_current_Window(w);
    vormelRect_to_Rect(&copy, &ref, &out);
    return out;
}

}  // namespace

// Asks the window system where the window really is. Until the window has its system data, the
// stored Position is converted instead.
Rect gf_PixelPosition(GObject *figure) {
    if (WindowPtr w = gf_window(figure); w && gwr_winSysData(w)) {
        Rect r;
        wm_GetWindowRect(w, &r);
        return r;
    }
    return gf_PixelPositionFast(figure);
}

// Works from the stored Position alone and does not ask for the window's actual rectangle, so the
// two can differ.
Rect gf_PixelPositionFast(GObject *figure) {
    FigureData *d = figure_data(figure);
    return d ? to_screen_pixels(figure, &d->Position) : Rect{0, 0, 0, 0};
}

Rect gf_PixelOuterPositionFast(GObject *figure) {
    FigureData *d = figure_data(figure);
    return d ? to_screen_pixels(figure, &d->OuterPosition) : Rect{0, 0, 0, 0};
}

// Points into the figure's own record: writing through it changes the figure, and it must not be
// kept beyond the figure's destruction.
vormelRect *get_figure_PositionRect(GObject *figure) {
    FigureData *d = figure_data(figure);
    return d ? &d->Position : nullptr;
}

vormelRect *get_figure_OuterPositionRect(GObject *figure) {
    FigureData *d = figure_data(figure);
    return d ? &d->OuterPosition : nullptr;
}

namespace {

// The returned colour belongs to the caller; the property value it was read from is destroyed
// here, also when the conversion throws.
ColorPtr default_color(GObject *figure, const char *name) {
    vxArray *v = GO_Get(figure, name);
    ColorPtr c = nullptr;
    try {
        c = Matrix_to_ColorPtr(v);
    } catch (...) {
        vxDestroyArray(v);
        throw;
    }
    vxDestroyArray(v);
    return c;
}

}  // namespace

// The background comes from the uicontrol default, while the foreground below uses the uimenu one.
ColorPtr gf_DefaultMenuBackgroundColor(GObject *figure) { return default_color(figure, "DefaultUicontrolBackgroundColor"); }
ColorPtr gf_DefaultMenuForegroundColor(GObject *figure) { return default_color(figure, "DefaultUimenuForegroundColor"); }

WMEvent *gf_EditEvent1(GObject *figure) { return win_EditEvent1(gf_window(figure)); }
WMEvent *gf_EditEvent2(GObject *figure) { return win_EditEvent2(gf_window(figure)); }

/* ======================================================== renderer fields */

int get_figure_Renderer(GObject *figure) {
    FigureData *d = figure_data(figure);
    return d ? d->Renderer : kRendererPainters;
}
// A plain store without events; set_figure_RendererData is the way to tell listeners.
void set_figure_Renderer(GObject *figure, int renderer) {
    if (FigureData *d = figure_data(figure)) d->Renderer = renderer;
}
int get_figure_RendererMode(GObject *figure) {
    FigureData *d = figure_data(figure);
    return d ? d->RendererMode : 1;
}
void set_figure_RendererMode(GObject *figure, int mode) {
    if (FigureData *d = figure_data(figure)) d->RendererMode = mode;
}

/* Listeners of Renderer hear the change though no property set ran. */
void set_figure_RendererData(GObject *figure, int renderer) {
    FigureData *d = figure_data(figure);
    // Setting the renderer already in use sends no events.
    if (!d || d->Renderer == renderer) return;
    ZOInterface *zoi = ggo_zoi(figure);
    ZOPropInfo *prop = zoi ? zoiGetPropertyByName(zoi, "Renderer") : nullptr;
    int32_t value = renderer;
    if (prop) zoiSendPropertyPreSetEvent(zoi, prop, &value, ZODatabaseClient::getInternalClient());
    // Stored between the two events, so listeners to the first still find the old renderer in the
    // record and listeners to the second the new one.
    d->Renderer = renderer;
    if (prop && !zoiIsDestroyed(zoi)) zoiSendPropertyPostSetEvent(zoi, prop, &value, ZODatabaseClient::getInternalClient());
}

/* ===================================================== OpenGL information */

namespace {

/* A hidden figure asked for OpenGL; the query deletes it before it
 * answers or raises. */
class OpenGLProbe {
public:
    OpenGLProbe() {
        vxArray *out[1] = {nullptr};
        kdFigure(1, out, 0, nullptr);
        // The figure command may answer with a number or with an object; both lead to the same
        // figure.
        if (out[0] && vxIsDouble(out[0]) && vxGetNumberOfElements(out[0]) == 1)
            figure_ = handle2gobject(vxGetPr(out[0])[0]);
        else if (out[0])
            figure_ = zodVxArrayToObject(out[0]);
        if (out[0]) vxDestroyArray(out[0]);
        // Without a figure the members stay null, isOpenGL answers false and release does nothing.
        if (!figure_) return;
        handle_ = hoGetHandle(figure_);
        try {
            goSetInt(figure_, "Visible", 0);
            goSetInt(figure_, "Renderer", kRendererOpenGL);
            /* a typed set sends no object-model event: the handler runs here */
            figure_SetRenderer(figure_, kRendererOpenGL);
        } catch (...) {
            // A constructor that throws gets no destructor call, so the figure has to be deleted
            // here.
            release();
            throw;
        }
        // Read only after the renderer is set. The engine obtained may still be another one, which
        // is why the queries test isOpenGL first.
        instance_ = gf_RenderEngineData(figure_);
    }
    // An exception leaving a destructor during unwinding would end the program, so it is
    // swallowed.
    ~OpenGLProbe() {
        try {
            release();
        } catch (...) { /* the query's own error, if any, is the one reported */
        }
    }
    OpenGLProbe(const OpenGLProbe &) = delete;
    OpenGLProbe &operator=(const OpenGLProbe &) = delete;

    // The members are cleared before the deletion, so the destructor's call after an explicit
    // release finds nothing to do. The handle test skips a figure that something else has already
    // deleted.
    void release() {
        GObject *f = figure_;
        figure_ = nullptr;
        instance_ = nullptr;
        if (f && handle2gobject(handle_) == f) zodDestroyObject(f);
    }
    bool isOpenGL() const { return instance_ && instance_->engine == kRendererOpenGL; }
    GObject *figure() const { return figure_; }
    RenderEngineInstance *instance() const { return instance_; }

private:
    GObject *figure_ = nullptr;
    double handle_ = -1;
    RenderEngineInstance *instance_ = nullptr;
};

}  // namespace

// With an output it only answers 1 or 0 for whether the engine is loaded. Without one it renders
// the figure and calls RenderEngineInfo; if OpenGL was not obtained, it raises an error when the
// engine is loaded and otherwise returns silently.
void kdRenderEngineGetInfo(int nlhs, vxArray *plhs[]) {
    OpenGLProbe probe;
    if (nlhs > 0) {
        probe.release();
        plhs[0] = vxCreateDoubleScalar(isOpenGLEngineLoaded() ? 1.0 : 0.0);
        return;
    }
    if (probe.isOpenGL()) {
        RenderEngineRender(probe.instance(), probe.figure());
        RenderEngineInfo(probe.instance());
        probe.release();
    } else {
        probe.release();
        if (isOpenGLEngineLoaded()) figError(FigureMsg::OpenGLNotSet);
    }
}

void kdRenderEngineGetData(int nlhs, vxArray *plhs[]) {
    OpenGLProbe probe;
    vxArray *value = nullptr;
    bool refused = false;
    if (probe.isOpenGL()) {
        RenderEngineRender(probe.instance(), probe.figure());
        if (isOpenGLEngineLoaded()) value = RenderEngineData(probe.instance());
    } else {
        // An engine that is loaded but not in use by the figure is an error; one that is not
        // loaded leads to the answer 0.
        refused = isOpenGLEngineLoaded();
    }
    // The data has been fetched by now, and the figure must be gone before an error is raised or a
    // value returned.
    probe.release();
    if (refused) {
        if (value) vxDestroyArray(value);
        figError(FigureMsg::OpenGLNotSet);
    }
    if (!value) value = vxCreateDoubleScalar(0.0);
    // The array passes to the caller through plhs; with no output requested it is destroyed here.
    if (nlhs > 0 && plhs) plhs[0] = value;
    else vxDestroyArray(value);
}

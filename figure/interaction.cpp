/* interaction.cpp — the commands with which users work a figure through
 * the mouse and the event queue: dragrect, hittest, rbbox,
 * gs_get_buttonmotion, waitforbuttonpress and selectmoveresize (select,
 * move, resize and copy axes and uicontrols).  The window system runs the
 * loops; these commands fix what goes in and what is made of what comes
 * out.  drawnow lives in drawnow.cpp.
 *
 * Every command gives the interrupt state (and the current window) back
 * on every way out; dragrect, rbbox, hittest, gs_get_buttonmotion and
 * selectmoveresize hold interrupts off and act on a pending one when they
 * end normally.
 *
 * Divisions: shared helpers; dragrect; hittest; rbbox; gs_get_buttonmotion
 * and waitforbuttonpress; selectmoveresize.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bridge/zo_bridge.h"
#include "core/command_handlers.h"
#include "core/gobject_access.h"
#include "core/kd_property_api.h"
#include "core/objects.h"
#include "core/property.h"
#include "core/root.h"
#include "core/units.h"
#include "core/value_conversion.h"
#include "figure/child_walk.h"
#include "figure/figure_events.h"
#include "figure/figure_messages.h"
#include "figure/figure_services.h"
#include "sv.h"
#include "ut.h"
#include "ws.h"

/* ========================================================== shared helpers */

namespace {

// Turns arguments given in figure coordinates, where y counts up from the bottom, into window
// pixels, where v counts down from the top, and turns the outcome of a mouse loop back again.
// Since objects may vanish while a loop or a property change runs, code that goes on afterwards
// mostly keeps handles and looks the object up again before touching it. The selectmoveresize part
// passes through smr_Interact, which picks between a selection box, a resize and smr_DragLoop from
// the figure's recorded object, point and selection type; the SmrResult it fills then becomes the
// returned structure.
GObject *liveFigure(double handle) {
    GObject *o = handle2gobject(handle);
    return o && hoGetClass(o) == FIGURE_object ? o : nullptr;
}

bool isRealDoubleScalar(const vxArray *a) {
    return a && vxIsDouble(a) && !vxIsComplex(a) && vxGetNumberOfElements(a) == 1;
}

/* The figure a value names: a handle as a double, or a "handle" value. */
GObject *figureNamedBy(const vxArray *a) {
    GObject *o = nullptr;
    if (isRealDoubleScalar(a))
        o = handle2gobject(vxGetScalar(a));
    else if (a && vxGetClassID(a) == vxOBJECT_CLASS && vxGetNumberOfElements(a) == 1)
        o = zodVxArrayToObject(a);
    return o && hoGetClass(o) == FIGURE_object ? o : nullptr;
}

/* Toward zero, held to the int range; NaN gives 0. */
long long truncated(double x) {
    // NaN is turned away first, because the clamp would let it through and converting it to an
    // integer is undefined. Infinities are held by the clamp; -2.7 gives -2.
    if (std::isnan(x)) return 0;
    return static_cast<long long>(std::clamp(std::trunc(x), -2147483647.0, 2147483647.0));
}
// Takes a difference that may have left the int range: with a height of 500 and a truncated value
// of -2147483647 the sum 2147484147 is held at 2147483647.
int32_t int32Of(long long x) { return static_cast<int32_t>(std::clamp<long long>(x, INT32_MIN + 1, INT32_MAX)); }

int heightOf(const Rect &r) { return r.bottom - r.top; }
bool sameRect(const Rect &a, const Rect &b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

using ArrayPtr = std::unique_ptr<vxArray, void (*)(vxArray *)>;
/* The full double values of a, destroyed with the holder when converted. */
struct Doubles {
    // The holder owns the array only when the conversion made a new one; otherwise the caller's
    // own array is used and must outlive it. Keep array declared before owned: members are
    // initialised in that order and owned reads array.
    explicit Doubles(const vxArray *a) : array(vxMustBeFullDouble(a)), owned(array != a ? array : nullptr, vxDestroyArray) {}
    const double *values() const { return vxGetNumberOfElements(array) ? vxGetPr(array) : nullptr; }
    vxArray *array;
    ArrayPtr owned;
};

/* n finite real numbers, or false. */
bool finiteNumbers(const vxArray *a, size_t n, double *out) {
    // On false, out may already hold the leading numbers, so a caller must not go on with it. Both
    // uses in rbbox raise an error instead. The element count matters, not the shape: a row and a
    // column pass alike.
    if (!a || !vxIsNumeric(a) || vxIsComplex(a) || vxGetNumberOfElements(a) != n) return false;
    Doubles d(a);
    for (size_t i = 0; i < n; ++i) {
        out[i] = d.values()[i];
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}

/* The window made current for a scope, the previous one given back. */
class CurrentWindowScope {
public:
    // The previous window is read before the new one is set. Copying is barred because a second
    // destructor would set the previous window once more, at a time of its own.
    explicit CurrentWindowScope(WindowPtr w) : previous_(get_current_Window()) { set_current_Window(w); }
    ~CurrentWindowScope() { set_current_Window(previous_); }
    CurrentWindowScope(const CurrentWindowScope &) = delete;
    CurrentWindowScope &operator=(const CurrentWindowScope &) = delete;

private:
    WindowPtr previous_;
};

int figureUnits(GObject *figure) { return get_vormelRect_units(get_figure_PositionRect(figure)); }

/* [x y w h] in the figure's Units as a window rectangle, and back. */
Rect unitsToWindow(GObject *figure, const double v[4]) {
    // The figure's pixel rectangle is the reference for the conversion, so the result holds for
    // the figure's size at this moment.
    vormelRect r{};
    r.units = r.pendingFromUnits = figureUnits(figure);
    set_vormelRect_values(&r, v[0], v[1], v[2], v[3]);
    const Rect ref = gf_PixelPosition(figure);
    Rect out{0, 0, 0, 0};
    vormelRect_to_Rect(&r, &ref, &out);
    return out;
}

// Figure positions count from 1 at the lower left corner. In a figure 400 pixels high, a window
// rectangle with left 9, top 300, right 59 and bottom 340 gives 10, 400 - 340 + 1 = 61, 50 and 40.
// That is then converted in place when the figure's Units are not pixels.
void windowToUnits(GObject *figure, const Rect &w, double v[4]) {
    const Rect ref = gf_PixelPosition(figure);
    v[0] = static_cast<double>(w.left) + 1;
    v[1] = static_cast<double>(heightOf(ref)) - w.bottom + 1;
    v[2] = static_cast<double>(w.right) - w.left;
    v[3] = static_cast<double>(w.bottom) - w.top;
    const int units = figureUnits(figure);
    if (units != kUnitsPixels) convert_vormelRect(v, kUnitsPixels, units, &ref);
}

vxArray *rowOf(const double *v, size_t n) {
    vxArray *a = vxCreateDoubleMatrix(1, n, vxREAL);
    std::copy(v, v + n, vxGetPr(a));
    return a;
}

// A feature that is not registered counts as enabled, so plain double handles are the default.
bool doubleHandles() { return !svIsFeatureRegistered("DoubleHandles") || svIsFeatureEnabled("DoubleHandles"); }

}  // namespace

/* ================================================================ dragrect */

KD_GATEWAY(kdDragrect) {
    CommandInterrupts interrupts;
    GObject *root = get_root_object();
    GObject *figure = get_root_CurrentFigure(root);
    // Kept as a number because the figure may be gone once the drag is over; the pointer is taken
    // afresh from it afterwards.
    const double figureHandle = hoGetHandle(figure);
    const Point start = get_figure_CurrentPoint_pixels(figure);
    vxCheckNumArgs(nlhs, 2, nrhs, 1, 2);
    const double step = nrhs == 2 ? Matrix_to_Real(prhs[1]) : 1.0;

    Doubles rects(prhs[0]);
    const size_t rows = vxGetM(rects.array), columns = vxGetN(rects.array);
    // A wrong number of columns earns a warning and the command goes on with what there is; the
    // count is cut to the int range for the message.
    if (columns != 4) figWarning(FigureMsg::DragRectColumns, static_cast<int>(std::min<size_t>(columns, INT32_MAX)));
    /* only the columns there are: a missing one reads 0 */
    const size_t present = std::min<size_t>(columns, 4);
    auto at = [&](const double *values, size_t row, size_t column) {
        // Values lie column by column: with 3 rows, row 1 of column 2 is element 2 * 3 + 1 = 7.
        return column < present ? values[column * rows + row] : 0.0;
    };
    WindowPtr w = gf_window(figure);
    const long long H = heightOf(gf_PixelPosition(figure));
    for (size_t i = 0; i < rows; ++i) {
        const double x = at(rects.values(), i, 0), y = at(rects.values(), i, 1);
        const double width = at(rects.values(), i, 2), height = at(rects.values(), i, 3);
        Rect r;
        // Sums are formed before truncation, so x = 1.6 with width 1.6 ends at 3, not 2. With H =
        // 400 the row 10 20 30 40 becomes left 10, right 40, top 340 and bottom 380. The truncated
        // edges serve the drag alone; the returned rows are the given numbers plus the
        // displacement.
        r.left = int32Of(truncated(x));
        r.right = int32Of(truncated(x + width));
        r.top = int32Of(H - truncated(y + height));
        r.bottom = int32Of(H - truncated(y));
        // The outlines must be handed over one by one before drag_rects is called, which takes no
        // list of its own.
        add_rect_to_drag(&r);
    }
    Point end = start;
    WindowPtr endWindow = nullptr;
    drag_rects(w, &end, step, step, &endWindow);

    // Duplicated from the converted array, so the additions below work on doubles whatever class
    // was passed in. If the figure is gone after the drag, this copy is returned with its numbers
    // unchanged.
    vxArray *moved = nlhs >= 1 ? vxDuplicateArray(rects.array) : nullptr;
    if ((figure = liveFigure(figureHandle))) {
        long long endH = end.h, endV = end.v;
        if (nlhs == 2) {
            // A second output asks where the drag ended. The end point is then measured in the
            // figure it ended in, or on the screen with the root as the answer when it ended in no
            // figure.
            GObject *target = endWindow && gwr_ObjectClass(endWindow) == 3 ? win_to_figure(endWindow) : nullptr;
            if (!target) {
                Point screen = end;
                ws_LocalToGlobal(endWindow, &screen);
                endH = screen.h;
                endV = screen.v;
            }
            plhs[1] = zodObjectToVxArray(target ? target : root);
            // Makes both points count from the bottom of their own area. With H = 400, a start at
            // v 300 is 100 above the bottom; an end at v 50 in a figure 200 high is 150 above.
            // endV becomes 50 + 400 - 200 = 250, and dy = 300 - 250 = 50.
            endV += H - (target ? heightOf(gf_PixelPosition(target)) : ws_ScreenHeight());
        } else if (w) {
            /* an end outside every window is on the screen already */
            Point local = end;
            // Without a second output the displacement is wanted in the starting window's terms,
            // so the end goes through screen coordinates into that window.
            ws_LocalToGlobal(endWindow, &local);
            ws_GlobalToLocal(w, &local);
            endH = local.h;
            endV = local.v;
        }
        if (moved && rows) {
            double *pr = vxGetPr(moved);
            // dy has the opposite order from dx because window v grows downward while y grows
            // upward.
            const double dx = static_cast<double>(endH - start.h), dy = static_cast<double>(start.v - endV);
            for (size_t i = 0; i < rows; ++i) {
                if (present > 0) pr[i] += dx;
                if (present > 1) pr[rows + i] += dy;
            }
        }
    }
    if (moved) plhs[0] = moved;
    interrupts.finish();
}

/* ================================================================= hittest */

KD_GATEWAY(kdHittest) {
    CommandInterrupts interrupts;
    vxCheckNumArgs(nlhs, 1, nrhs, 0, 2);
    GObject *figure = nullptr;
    if (nrhs >= 1) {
        figure = figureNamedBy(prhs[0]);
        if (!figure) figError(FigureMsg::FigureHandleRequired);
    } else {
        figure = get_root_CurrentFigure(get_root_object());
    }
    // Serves when no point is given; a second argument replaces it below.
    Point point = get_figure_CurrentPoint_pixels(figure);
    bool nowhere = false;
    if (nrhs == 2) {
        const vxArray *a = prhs[1];
        // The argument is checked before the conversion, so both elements read below are there.
        if (!vxIsNumeric(a) || vxIsComplex(a) || vxGetNumberOfElements(a) != 2) figError(FigureMsg::HittestPointSize);
        Doubles d(a);
        const double x = d.values()[0], y = d.values()[1];
        /* a point given as NaN is nowhere in the figure */
        nowhere = std::isnan(x) || std::isnan(y);
        const double H = heightOf(gf_PixelPosition(figure));
        // The inverse of the mapping in windowToUnits, taken in pixels whatever the figure's
        // Units: with H = 400 the point 10 61 becomes h 9, v 340. Here truncated would turn NaN
        // into 0, an ordinary coordinate, which is why nowhere is tracked apart.
        point = Point_from_ints(truncated(x - 1), truncated(H - y + 1));
    }
    GObject *hit = nowhere ? nullptr : figure_HitTest(point, figure);
    plhs[0] = zodObjectToVxArray(hit);
    interrupts.finish();
}

/* =================================================================== rbbox */

KD_GATEWAY(kdRbbox) {
    CommandInterrupts interrupts;
    vxCheckNumArgs(nlhs, 1, nrhs, 0, 4);
    GObject *root = get_root_object();
    /* The last argument names the figure only when it is one real double
     * that is a live figure's handle: a rectangle or point whose first
     * element happens to be one, and an empty array, are not. */
    int nargs = nrhs;
    GObject *figure = nrhs > 0 && isRealDoubleScalar(prhs[nrhs - 1]) ? liveFigure(vxGetScalar(prhs[nrhs - 1])) : nullptr;
    if (figure)
        --nargs;
    else
        figure = get_root_CurrentFigure(root);
    WindowPtr w = gf_window(figure);
    // Holds until the command is left, so the previous window comes back also when a bad point or
    // rectangle raises an error below.
    CurrentWindowScope current(w);

    const double step = nargs >= 3 ? Matrix_to_Real(prhs[2]) : 1.0;
    const bool fromCurrentPoint = nargs < 2;
    double fixedUnits[2] = {0, 0};
    if (!fromCurrentPoint) {
        if (!finiteNumbers(prhs[1], 2, fixedUnits)) figError(FigureMsg::RbboxBadPoint);
    } else {
        // The property value belongs to this command and is destroyed by the holder. It is read as
        // being in the figure's Units, like a point passed as an argument.
        ArrayPtr cp(GO_Get(figure, "CurrentPoint"), vxDestroyArray);
        if (cp && vxGetNumberOfElements(cp.get()) >= 2) std::copy(vxGetPr(cp.get()), vxGetPr(cp.get()) + 2, fixedUnits);
    }
    // Without a rectangle argument the box starts with no size at the fixed point; a given
    // rectangle overwrites all four numbers.
    double rectUnits[4] = {fixedUnits[0], fixedUnits[1], 0, 0};
    if (nargs >= 1 && !finiteNumbers(prhs[0], 4, rectUnits)) figError(FigureMsg::RbboxBadRect);

    // Kept beside the clamped form so that a box the user leaves alone is reported as it was
    // given, even where it reaches beyond the screen.
    const Rect unclamped = unitsToWindow(figure, rectUnits);
    /* the screen as the window sees it */
    Point topLeft{0, 0}, bottomRight{static_cast<int16_t>(std::min(ws_ScreenHeight(), 32767)),
                                     static_cast<int16_t>(std::min(ws_ScreenWidth(), 32767))};
    // The screen corners are moved into window coordinates because the rectangle to be clamped is
    // in them. Point lists v before h, hence height before width above.
    ws_GlobalToLocal(w, &topLeft);
    ws_GlobalToLocal(w, &bottomRight);
    const Rect clamped{std::clamp<int32_t>(unclamped.top, topLeft.v, bottomRight.v),
                       std::clamp<int32_t>(unclamped.left, topLeft.h, bottomRight.h),
                       std::clamp<int32_t>(unclamped.bottom, topLeft.v, bottomRight.v),
                       std::clamp<int32_t>(unclamped.right, topLeft.h, bottomRight.h)};
    Point fixed;
    if (fromCurrentPoint) {
        /* the corner of the box away from where the pointer is */
        const Point cp = get_figure_CurrentPoint_pixels(figure);
        const int32_t cx = (clamped.left + clamped.right) / 2, cy = (clamped.top + clamped.bottom) / 2;
        // With edges at 100 and 200 the middle is 150: a pointer at 180 holds the left edge at 100
        // so that the right one follows it. A pointer exactly in the middle holds the right edge
        // and the bottom.
        fixed = Point_from_ints(cp.h > cx ? clamped.left : clamped.right, cp.v > cy ? clamped.top : clamped.bottom);
    } else {
        const double at[4] = {fixedUnits[0], fixedUnits[1], 0, 0};
        // A point is converted as a rectangle without size, whose left and top are the point
        // itself. Unlike the rectangle, it is not held to the screen.
        const Rect p = unitsToWindow(figure, at);
        fixed = Point_from_ints(p.left, p.top);
    }
    Rect box = clamped;
    rubber_band_box(w, &box, fixed, nullptr, step, step, -1.0);
    // The loop was given the clamped box, so equality with it means no change was made and the
    // uncut rectangle is the one to report.
    if (sameRect(box, clamped)) box = unclamped;
    if (nlhs >= 1) {
        double v[4];
        windowToUnits(figure, box, v);
        plhs[0] = rowOf(v, 4);
    }
    interrupts.finish();
}

/* ============================== gs_get_buttonmotion and waitforbuttonpress */

KD_GATEWAY(kdGsGetButtonmotion) {
    (void)plhs;
    (void)prhs;
    CommandInterrupts interrupts;
    vxCheckNumArgs(nlhs, 0, nrhs, 0, 0);
    no_dynamics();
    interrupts.finish();
}

namespace {

/* A pending interrupt ends the wait.  When the script has run dry while
 * interrupts are held off, nothing else could end it: the interrupt is
 * acted on all the same, the hold given back as the error leaves. */
void actOnInterrupt(bool dry) {
    utLongjmpIfInterruptPending();
    if (!dry || !utIsInterruptPending()) return;
    struct Enabled {
        // Initialising the member is what enables interrupts; the old state it stores is handed
        // back by the destructor, so the object must live through the second call below.
        bool previous = utSetInterruptEnabled(true);
        ~Enabled() { utRestoreInterruptEnabled(previous); }
    } enabled;
    utLongjmpIfInterruptPending();
}

/* Runs the state function of a payload and frees it on every way out. */
template <class State, class Free>
void runState(GObject *figure, void *payload, State state, Free release) {
    struct Guard {
        GObject *figure;
        void *payload;
        Free release;
        ~Guard() { release(figure, payload); }
    } guard{figure, payload, release};
    state(figure, payload);
}

}  // namespace

// Waits until a button or key press arrives while the pointer is over a figure, runs that figure's
// own handling of it, and returns 0 for a button or 1 for a key. It takes no CommandInterrupts, so
// interrupts keep the state they had on entry and actOnInterrupt deals with them after each wait.
KD_GATEWAY(kdWaitforbuttonpress) {
    (void)prhs;
    if (svIsEngineEvalMode()) figError(FigureMsg::WaitforbuttonpressEngine);
    vxCheckNumArgs(nlhs, 1, nrhs, 0, 0);
    GObject *root = get_root_object();
    GObject *pressed = nullptr;
    double result = 0;
    while (!pressed) {
        // Looked up anew on each pass, since the current figure may change during the wait.
        GObject *current = get_root_CurrentFigure(root);
        std::unique_ptr<WMEvent, void (*)(WMEvent *)> event(nullptr, wm_free_event);
        {
            // The window is current just for the wait; the inner block gives the previous one back
            // before the interrupt check and before the press is handled.
            CurrentWindowScope window(gf_window(current));
            event.reset(ws_WaitForKeyOrButtonpress());
        }
        actOnInterrupt(!event);
        // The figure is chosen by where the pointer is, not by the window that was current. A
        // press outside the figures, or a wait that yielded no event, starts another pass.
        GObject *figure = event ? figureUnderPointer(nullptr) : nullptr;
        if (!figure) continue;
        switch (get_event_type(event.get())) {
        case kWMEventButtonDown:
            runState(figure, figure_ButtonPayload(event.get()), figure_UpdateCurrentState, figure_ButtonDownFree);
            result = 0;
            break;
        case kWMEventKey:
            runState(figure, figure_KeyPayload(event.get()), figure_KeyState,
                     [](GObject *, void *payload) { utFree(payload); });
            result = 1;
            break;
        // Here continue belongs to the while loop: other events are freed and the wait goes on
        // with pressed still null.
        default: continue;
        }
        pressed = figure;
    }
    // Done after the press has been handled, so the figure that took the press is the current one
    // when the command returns, whatever its handling chose.
    set_root_CurrentFigure(root, pressed);
    if (nlhs >= 1) plhs[0] = vxCreateDoubleScalar(result);
}

/* ======================================================== selectmoveresize */

namespace {

enum SmrAction : int { kSmrSelect = 0, kSmrMove = 1, kSmrResize = 2, kSmrCopy = 3 };
// Indexed by SmrAction, so the order must follow the enumerators.
constexpr const char *kSmrActionNames[] = {"Select", "Move", "Resize", "Copy"};
// Values compared with the figure's selection type. Extend adds to or removes from the selection,
// and moves objects when dragged to another figure; Alt copies within the same figure.
constexpr int kSelectionExtend = 3, kSelectionAlt = 4;

/* What an interaction did: the action and the handles concerned (for a
 * copy, the sources and, beside them, their copies). */
struct SmrResult {
    int action = kSmrSelect;
    std::vector<double> handles;
    // Stays as long as handles for a copy, entry by entry: handlesValue lays the two side by side.
    std::vector<double> copies;
};

// The test is by instance, so classes derived from axes or uicontrols count as well.
bool smr_IsSelectable(GObject *o) {
    const int32_t cls = hoGetClass(o);
    return utInstanceOf(cls, AXES_object) || utInstanceOf(cls, UICONTROL_object);
}

bool smr_IsSelected(GObject *o) { return smr_IsSelectable(o) && ggo_selected(o); }

void setSelected(GObject *o, bool on) { goSetInt(o, "Selected", on ? 1 : 0); }

/* The handles of every selectable object of the subtree, collected first
 * so that changing them cannot disturb the walk. */
std::vector<double> selectablesIn(GObject *figure) {
    std::vector<double> found;
    to_all_in_family_tree(
        figure,
        [](GObject *o, void *list, void *) {
            if (smr_IsSelectable(o)) static_cast<std::vector<double> *>(list)->push_back(hoGetHandle(o));
        },
        &found, nullptr);
    return found;
}

// With extend, objects in the box change their state and the others are left alone; without it,
// objects in the box become selected and the rest are cleared. An empty box therefore clears the
// selection when not extending.
void smr_SelectInRect(GObject *figure, const Rect &box, bool extend) {
    for (double h : selectablesIn(figure)) {
        GObject *o = handle2gobject(h);
        // An earlier change of Selected may have removed this object, so a handle that no longer
        // resolves is passed over.
        if (!o) continue;
        if (goCallObjectInRect(o, &box))
            setSelected(o, extend ? !ggo_selected(o) : true);
        else if (!extend)
            setSelected(o, false);
    }
}

// With keep null the whole subtree is deselected, as smr_DragLoop does for the figure that
// receives the objects. Objects not selected are left untouched, which spares a needless property
// change.
void smr_DeselectOthers(GObject *figure, GObject *keep) {
    for (double h : selectablesIn(figure)) {
        GObject *o = handle2gobject(h);
        if (o && o != keep && ggo_selected(o)) setSelected(o, false);
    }
}

// Gathers through the figure's children, whereas the helpers that change selection walk the entire
// family tree. What is dragged, resized or reported depends on this narrower list.
std::vector<double> smr_CollectSelected(GObject *figure) {
    std::vector<double> selected;
    forEachChild(figure, [&](GObject *c) {
        if (smr_IsSelected(c)) selected.push_back(hoGetHandle(c));
    });
    return selected;
}

/* Position in the object's Units against the figure's pixel rectangle R. */
Rect smr_ObjectPixelRect(GObject *o, const Rect &R) {
    // If Position is not four doubles, r keeps its zeros and the conversion runs on an empty
    // rectangle instead of failing.
    ArrayPtr position(GO_Get(o, "Position"), vxDestroyArray);
    vormelRect r{};
    r.units = r.pendingFromUnits = goGetInt(o, "Units");
    if (position && vxIsDouble(position.get()) && vxGetNumberOfElements(position.get()) == 4) {
        const double *v = vxGetPr(position.get());
        set_vormelRect_values(&r, v[0], v[1], v[2], v[3]);
    }
    Rect out{0, 0, 0, 0};
    vormelRect_to_Rect(&r, &R, &out);
    return out;
}

// The reverse of smr_ObjectPixelRect, with the same shift by one as windowToUnits. R must be the
// rectangle of the figure the object lives in, since its height turns v into y. When the units
// cannot be converted, Position stays as it was.
void smr_SetObjectPixelRect(GObject *o, const Rect &R, const Rect &rect) {
    double v[4] = {static_cast<double>(rect.left) + 1, static_cast<double>(heightOf(R)) - rect.bottom + 1,
                   static_cast<double>(rect.right) - rect.left, static_cast<double>(rect.bottom) - rect.top};
    const int units = goGetInt(o, "Units");
    if (units != kUnitsPixels && !convert_vormelRect(v, kUnitsPixels, units, &R)) return;
    ArrayPtr value(rowOf(v, 4), vxDestroyArray);
    GO_Set(o, "Position", value.get());
}

/* Whether p lies on one of the object's resize zones; if so the pointer
 * takes that zone's shape and p1, p2 receive the corner or the two ends of
 * the edge that stays. */
bool smr_CursorForPoint(Point p, GObject *o, const Rect &R, WindowPtr w, Point *p1, Point *p2) {
    constexpr int kMargin = 4;
    const Rect r = smr_ObjectPixelRect(o, R);
    Rect z = r;
    // For axes the tested edges lie 4 pixels further in, while the fixed corners below still come
    // from the true rectangle. With left 100 and right 200, a uicontrol's left zone runs up to 104
    // and that of axes up to 108.
    if (hoGetClass(o) == AXES_object) z = Rect{r.top + 4, r.left + 4, r.bottom - 4, r.right - 4};
    // These tests have no outer limit, so p is expected to be a point already found on the object.
    // A middle zone spans 4 pixels to either side: around 150 it is 146 to 154.
    const bool nearLeft = p.h <= z.left + kMargin, nearRight = p.h >= z.right - kMargin;
    const bool nearTop = p.v <= z.top + kMargin, nearBottom = p.v >= z.bottom - kMargin;
    const int cx = (z.left + z.right) / 2, cy = (z.top + z.bottom) / 2;
    const bool midH = std::abs(p.h - cx) <= kMargin, midV = std::abs(p.v - cy) <= kMargin;
    const Point topLeft = Point_from_ints(r.left, r.top), topRight = Point_from_ints(r.right, r.top);
    const Point bottomLeft = Point_from_ints(r.left, r.bottom), bottomRight = Point_from_ints(r.right, r.bottom);
    int cursor;
    // Corners come before edges, because on a small object a point can be near a corner and near
    // the middle of an edge at once. If it is near both sides, left and top win. For a corner both
    // points are the opposite corner; for an edge they are the two ends of the opposite edge.
    if (nearLeft && nearTop) {
        cursor = 5, *p1 = *p2 = bottomRight;
    } else if (nearRight && nearTop) {
        cursor = 6, *p1 = *p2 = bottomLeft;
    } else if (nearLeft && nearBottom) {
        cursor = 7, *p1 = *p2 = topRight;
    } else if (nearRight && nearBottom) {
        cursor = 8, *p1 = *p2 = topLeft;
    } else if (nearLeft && midV) {
        cursor = 14, *p1 = topRight, *p2 = bottomRight;
    } else if (nearRight && midV) {
        cursor = 16, *p1 = topLeft, *p2 = bottomLeft;
    } else if (nearTop && midH) {
        cursor = 15, *p1 = bottomLeft, *p2 = bottomRight;
    } else if (nearBottom && midH) {
        cursor = 17, *p1 = topLeft, *p2 = topRight;
    } else {
        // A point near an edge but away from its middle and corners lands here as well, so the
        // caller goes on to drag the object.
        return false;
    }
    wm_ChangeCursor(w, cursor);
    return true;
}

void smr_Resize(WindowPtr w, Point p1, Point p2, double xstep, double ystep, double aspect, GObject *o,
                const Rect &R) {
    // The negated tests also catch NaN. A step of 0, which the command passes for an omitted or
    // empty argument, becomes 1, and the vertical step follows the mended horizontal one: 5 and 0
    // become 5 and 5.
    if (!(xstep > 0)) xstep = 1.0;
    if (!(ystep > 0)) ystep = xstep;
    if (!(aspect > 0)) aspect = -1.0;
    const Rect before = smr_ObjectPixelRect(o, R);
    Rect r = before;
    rubber_band_box(w, &r, p1, &p2, xstep, ystep, aspect);
    // A box pulled flat is widened to one pixel, so the object does not end with zero width or
    // height.
    if (r.right == r.left) r.right = r.left + 1;
    if (r.bottom == r.top) r.bottom = r.top + 1;
    // An unchanged rectangle is not written back, which keeps Position free of rounding through
    // whole pixels.
    if (!sameRect(r, before)) smr_SetObjectPixelRect(o, R, r);
}

void smr_DragLoop(GObject *figure, Point p, double xstep, double ystep, SmrResult *result) {
    if (!(xstep > 0)) xstep = 1.0;
    if (!(ystep > 0)) ystep = xstep;
    // The early returns below leave this in place, so a drag that comes to nothing is reported as
    // a selection.
    result->action = kSmrSelect;
    const double figureHandle = hoGetHandle(figure);
    WindowPtr w = gf_window(figure);
    const Rect R = gf_PixelPosition(figure);
    // The list is fixed before the drag; later changes to the selection do not alter which objects
    // are moved.
    const std::vector<double> selected = smr_CollectSelected(figure);
    for (double h : selected) {
        const Rect r = smr_ObjectPixelRect(handle2gobject(h), R);
        add_rect_to_drag(&r);
    }
    Point end = p;
    WindowPtr endWindow = nullptr;
    drag_rects(w, &end, xstep, ystep, &endWindow);
    GObject *target = endWindow && gwr_ObjectClass(endWindow) == 3 ? win_to_figure(endWindow) : nullptr;
    if (!target) return;
    // Each point is local to its own window, so the difference also carries an object across
    // figures. Pressed at h 50 with its left edge at 45 and released at h 20 elsewhere, it gets dh
    // = -30 and lands at 15, still 5 pixels left of the pointer.
    const int dv = end.v - p.v, dh = end.h - p.h;
    // No movement within the same figure is a plain click. In another figure equal coordinates
    // still count, because the objects change figures.
    if (!dv && !dh && target == figure) return;
    const int selectionType = get_figure_SelectionType(figure);
    const double targetHandle = hoGetHandle(target);
    if (target != figure) {
        // The receiving figure's earlier selection is cleared before the new objects arrive.
        smr_DeselectOthers(target, nullptr);
        result->action = selectionType == kSelectionExtend ? kSmrMove : kSmrCopy;
    } else {
        result->action = selectionType == kSelectionAlt ? kSmrCopy : kSmrMove;
    }
    const bool moveInPlace = target == figure && selectionType != kSelectionAlt;
    for (double h : selected) {
        GObject *o = handle2gobject(h);
        // Setting positions, copying and destroying may remove objects or figures, so the source,
        // the starting figure and the target are looked up for each object; if one is missing,
        // this object is skipped.
        if (!o || !liveFigure(figureHandle) || !(target = liveFigure(targetHandle))) continue;
        Rect r = smr_ObjectPixelRect(o, R);
        r.top += dv, r.bottom += dv, r.left += dh, r.right += dh;
        if (moveInPlace) {
            smr_SetObjectPixelRect(o, R, r);
            result->handles.push_back(h);
            continue;
        }
        GObject *copy = goCopyObjectTree(o, target);
        // A failed copy is recorded as -1, which keeps the source and copy lists equally long.
        const double copyHandle = copy ? hoGetHandle(copy) : -1.0;
        // The copy is placed with the target's rectangle, not R, because the two figures may
        // differ in height and the conversion depends on it.
        if (copy && (target = liveFigure(targetHandle))) smr_SetObjectPixelRect(copy, gf_PixelPosition(target), r);
        if ((o = handle2gobject(h))) setSelected(o, false);
        if (result->action == kSmrCopy) {
            result->handles.push_back(h);
            result->copies.push_back(copyHandle);
        } else {
            /* the objects move into the other figure: their copies are what
             * is left of them */
            if ((o = handle2gobject(h))) zodDestroyObject(o);
            // A copy that failed or has since disappeared is left out of a move's result.
            if (handle2gobject(copyHandle)) result->handles.push_back(copyHandle);
        }
    }
}

// Acts on the object, point and selection type the figure has already recorded and waits for no
// press of its own. Without a current figure the result is a selection with no handles.
SmrResult smr_Interact(double xstep, double ystep) {
    SmrResult result;
    GObject *figure = get_root_CurrentFigureDontCreate(get_root_object());
    if (!figure) return result;
    const double figureHandle = hoGetHandle(figure);
    GObject *o = get_figure_CurrentObjectPtr(figure);
    const int selectionType = get_figure_SelectionType(figure);
    const Point p = get_figure_CurrentPoint_pixels(figure);
    WindowPtr w = gf_window(figure);
    const Rect R = gf_PixelPosition(figure);
    /* what is drawn inside axes stands for its axes; menus and toolbars
     * for nothing */
    if (o && hoGetClass(o) > AXES_object) o = get_parent_axes(o);
    if (o == figure) {
        // The box starts without size at the pressed point, which is also its fixed corner.
        Rect box{p.v, p.h, p.v, p.h};
        rubber_band_box(w, &box, p, nullptr, 1.0, 1.0, -1.0);
        smr_SelectInRect(figure, box, selectionType == kSelectionExtend);
    } else if (o && smr_IsSelectable(o)) {
        const double handle = hoGetHandle(o);
        bool resized = false;
        // An unselected object is selected first, alone unless extending, and can be dragged in
        // the same gesture. Extending on a selected one removes it, and the check before the drag
        // then stops there. Otherwise a resize is tried.
        if (!ggo_selected(o)) {
            setSelected(o, true);
            if (selectionType != kSelectionExtend) smr_DeselectOthers(figure, o);
        } else if (selectionType == kSelectionExtend) {
            setSelected(o, false);
        } else {
            Point p1, p2;
            // The count is tested first so that the pointer does not take a resize shape when
            // several objects are selected.
            if (smr_CollectSelected(figure).size() == 1 && smr_CursorForPoint(p, o, R, w, &p1, &p2)) {
                smr_Resize(w, p1, p2, xstep, ystep, -1.0, o, R);
                result.action = kSmrResize;
                resized = true;
            }
        }
        // Setting Selected may have destroyed the object or changed its state, so both are checked
        // again before the drag.
        if (!resized && (o = handle2gobject(handle)) && ggo_selected(o) && liveFigure(figureHandle))
            smr_DragLoop(figure, p, xstep, ystep, &result);
    }
    if (!(figure = liveFigure(figureHandle))) return result;
    // Moves and copies have listed their own handles in smr_DragLoop; for a selection or a resize
    // the answer is what is selected now.
    if (result.action != kSmrMove && result.action != kSmrCopy) {
        result.handles = smr_CollectSelected(figure);
        result.copies.clear();
    }
    if (w) {
        // Takes back the shape smr_CursorForPoint may have set, then records where the pointer is
        // now, as the stored point still dates from before the loop.
        wm_ChangeCursor(w, goGetInt(figure, "Pointer"));
        Point pointer;
        ws_FindPointer(w, &pointer);
        set_figure_CurrentPoint_pixels(figure, pointer);
    }
    return result;
}

/* The Handles field: N-by-1, or N-by-2 for a copy. */
vxArray *handlesValue(const SmrResult &r) {
    const size_t n = r.handles.size(), columns = r.action == kSmrCopy ? 2 : 1;
    vxArray *values = vxCreateDoubleMatrix(n, columns, vxREAL);
    if (n) {
        std::copy(r.handles.begin(), r.handles.end(), vxGetPr(values));
        // Columns lie one after the other: sources 11 and 12 with copies 21 and 22 are stored as
        // 11 12 21 22.
        if (columns == 2) std::copy(r.copies.begin(), r.copies.end(), vxGetPr(values) + n);
    }
    if (doubleHandles() || n == 0) return values;
    // From here the doubles are destroyed on return, unless the conversion yields nothing and they
    // are released to the caller as the answer.
    ArrayPtr doubles(values, vxDestroyArray);
    vxArray *objects = zodHandlesToInterfaceVector(doubles.get());
    if (!objects) return doubles.release();
    const size_t dims[2] = {n, columns};
    // The converted handles are given the shape of the doubles, so a copy keeps its sources in
    // column one and its copies in column two.
    vxSetDimensions(objects, 2, dims);
    return objects;
}

}  // namespace

KD_GATEWAY(kdSelectmoveresize) {
    CommandInterrupts interrupts;
    vxCheckNumArgs(nlhs, 1, nrhs, 0, 2);
    // An omitted or empty step becomes 0, which the resize and drag code reads as not given.
    const double xstep = nrhs >= 1 && !vxIsEmpty(prhs[0]) ? Matrix_to_Real(prhs[0]) : 0.0;
    const double ystep = nrhs >= 2 && !vxIsEmpty(prhs[1]) ? Matrix_to_Real(prhs[1]) : 0.0;
    const SmrResult result = smr_Interact(xstep, ystep);
    if (nlhs >= 1) {
        const char *fields[] = {"Type", "Handles"};
        vxArray *s = vxCreateStructMatrix(1, 1, 2, fields);
        vxSetField(s, 0, "Type", vxCreateString(kSmrActionNames[result.action]));
        vxSetField(s, 0, "Handles", handlesValue(result));
        plhs[0] = s;
    }
    interrupts.finish();
}

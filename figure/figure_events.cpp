/* figure_events.cpp — the seven handlers of a figure window: expose,
 * resize, key press, button down, motion, button up and close request;
 * their callback payloads and state functions, and the hit test that finds
 * the object under the pointer.
 *
 * Every handler finds its figure again after each callback it runs and
 * stops when the figure is gone; interrupts held off are given back on
 * every way out.
 *
 * Divisions: payloads; key press; buttons and motion; hit test; resize,
 * close and expose.
 */
#include "figure/figure_events.h"

#include <cmath>
#include <cstdlib>

#include "axes/animated_drawing.h"
#include "axes/axes_services.h"
#include "figure/figure_render_services.h"
#include "bridge/zo_bridge.h"
#include "core/callbacks.h"
#include "core/gobject_access.h"
#include "core/kd_property_api.h"
#include "core/objects.h"
#include "core/redraw.h"
#include "core/root.h"
#include "core/units.h"
#include "figure/child_walk.h"
#include "axes/render_data.h"
#include "figure/figure_drawing.h"
#include "figure/figure_internal.h"
#include "figure/figure_record.h"
#include "figure/figure_services.h"
#include "figure/renderer_choice.h"
#include "render/render_engines.h"
#include "sv.h"
#include "ut.h"
#include "ws.h"

/* ================================================================ payloads */

namespace {

// Zero-filled by newPayload, filled by figure_KeyPayload and read by figure_KeyState. It holds
// plain values only, so it needs no free function of its own beyond utFree.
struct KeyPayload {
    uint8_t character;
    uint16_t modifiers;
    int32_t keycode;
};

// Owns its event copies. While the callback runs, figure_UpdateCurrentState lends them to the
// window as edit events 1 and 2, and buttonDownFree takes them back.
struct ButtonPayload {
    Point point; /* screen */
    int32_t selectType;
    WMEvent *event;
    WMEvent *second;
};

// Serves both the figure's WindowButtonUpFcn and a context menu's Callback. For the menu both
// event pointers stay null, as the zero-filled allocation left them.
struct ButtonUpPayload {
    Point point;
    WMEvent *buttonDown;
    WMEvent *event;
};

struct MotionPayload {
    Point point;
};

// Keeps the figure as a handle, not a pointer, because the object's callback may delete the figure
// before objectButtonDownFree runs.
struct ObjectButtonPayload {
    WMEvent *event;
    double figure;
};

// Zero-filled memory with no constructor run, so T must be a plain struct; released with utFree.
template <class T>
T *newPayload() {
    return static_cast<T *>(utCalloc(1, sizeof(T)));
}

/* The figure a handle still names, else null. */
GObject *liveFigure(double handle) {
    GObject *o = handle2gobject(handle);
    return o && hoGetClass(o) == FIGURE_object ? o : nullptr;
}

// A negative handle means no object, which matches the -1 that handleOf gives for null. The result
// can be of any class, so callers that need a particular one test it themselves.
GObject *liveObject(double handle) { return handle < 0 ? nullptr : handle2gobject(handle); }

double handleOf(GObject *o) { return o ? hoGetHandle(asHObject(o)) : -1.0; }

Point localPoint(WindowPtr w, Point p) {
    ws_GlobalToLocal(w, &p);
    return p;
}

}  // namespace

GObject *figure_ButtonDownObject(GObject *figure) {
    FigureData *d = figure_data(figure);
    return d ? liveObject(d->ButtonDownObject) : nullptr;
}
// Stored as a handle, so an object deleted between press and release is looked up again instead of
// being reached through a stale pointer. Null is stored as -1.
void set_figure_ButtonDownObject(GObject *figure, GObject *object) {
    if (FigureData *d = figure_data(figure)) d->ButtonDownObject = handleOf(object);
}

/* =============================================================== key press */

void figure_KeyState(GObject *figure, void *payload) {
    const auto *p = static_cast<const KeyPayload *>(payload);
    FigureData *d = figure_data(figure);
    if (!d) return;
    d->CurrentModifier = p->modifiers;
    d->CurrentKey = p->keycode;
    // A two-byte character arrives as two key events. The lead byte is parked in the high half and
    // the trail byte is or-ed in by the next call: if 0x82 counts as a lead byte, it gives 0x8200,
    // and a following 0x60 gives 0x8260.
    if (utIsMultiByteLead(p->character)) {
        d->CurrentCharacter = static_cast<uint16_t>(p->character << 8);
        d->PendingLeadByte = 1;
        return;
    }
    d->CurrentCharacter = d->PendingLeadByte ? static_cast<uint16_t>(d->CurrentCharacter | p->character)
                                             : p->character;
    d->PendingLeadByte = 0;
}

void *figure_KeyPayload(WMEvent *e) {
    auto *payload = newPayload<KeyPayload>();
    payload->character = static_cast<uint8_t>(get_event_char(e));
    payload->modifiers = static_cast<uint16_t>(get_event_modifier_keys(e));
    payload->keycode = get_event_keycode(e);
    return payload;
}

void figure_KeyPress(WindowPtr w, WMEvent *e) {
    GObject *figure = win_to_figure(w);
    if (!figure) return;
    const double handle = handleOf(figure);
    auto *payload = static_cast<KeyPayload *>(figure_KeyPayload(e));
    // Copied out because the payload is handed to object_ExecuteCallback below and must not be
    // read after that.
    const int32_t keycode = payload->keycode;
    // Half a character runs no callback: the state is recorded directly and the payload freed
    // here. KeyPressFcn runs with the event that completes the character.
    if (utIsMultiByteLead(payload->character)) {
        figure_KeyState(figure, payload);
        utFree(payload);
        return;
    }
    object_ExecuteCallback(figure, get_figure_KeyPressFcn(figure), "KeyPressFcn", figure_KeyState, payload, nullptr);
    figure = liveFigure(handle);
    if (figure && (keycode == 37 || keycode == 103))
        object_ExecuteCallback(figure, get_figure_HelpFcn(figure), "HelpFcn", nullptr, nullptr, nullptr);
}

/* ==================================================== buttons and motion */

namespace {

// The window's edit events point at the copies freed here, so they are cleared as well; otherwise
// the window would keep dangling pointers. A null figure leaves no window to clear.
void buttonDownFree(GObject *figure, void *payload) {
    auto *p = static_cast<ButtonPayload *>(payload);
    wm_free_event(p->event);
    wm_free_event(p->second);
    utFree(p);
    if (WindowPtr w = figure ? gf_window(figure) : nullptr) {
        win_SetEditEvent1(w, nullptr);
        win_SetEditEvent2(w, nullptr);
    }
}

// Makes this payload's own copy the window's edit event for the length of the object's callback;
// objectButtonDownFree undoes it.
void objectButtonDownState(GObject *object, void *payload) {
    auto *p = static_cast<ObjectButtonPayload *>(payload);
    if (GObject *figure = liveFigure(p->figure)) {
        WindowPtr w = gf_window(figure);
        win_SetEditEvent1(w, p->event);
        win_SetEditEvent2(w, nullptr);
    }
    (void)object;
}

void objectButtonDownFree(GObject *, void *payload) {
    auto *p = static_cast<ObjectButtonPayload *>(payload);
    if (GObject *figure = liveFigure(p->figure)) win_SetEditEvent1(gf_window(figure), nullptr);
    wm_free_event(p->event);
    utFree(p);
}

}  // namespace

void *figure_ButtonPayload(WMEvent *e) {
    auto *p = newPayload<ButtonPayload>();
    p->point = get_event_point(e);
    p->selectType = get_event_select_type(e);
    p->event = wm_copy_event(e);
    p->second = nullptr;
    return p;
}

void figure_ButtonDownFree(GObject *figure, void *payload) { buttonDownFree(figure, payload); }

// Brings the figure's state up to date for the callback: the point must be made local first, since
// the hit test works in window coordinates. A press on nothing sets the current object to null but
// leaves the current axes as they were.
void figure_UpdateCurrentState(GObject *figure, void *payload) {
    auto *p = static_cast<ButtonPayload *>(payload);
    WindowPtr w = gf_window(figure);
    set_root_CurrentFigure(get_root_object(), figure);
    const Point local = localPoint(w, p->point);
    set_figure_CurrentPoint_pixels(figure, local);
    set_figure_SelectionType(figure, p->selectType);
    GObject *hit = figure_HitTest(local, figure);
    set_figure_CurrentObjectPtr(figure, hit);
    if (hit) {
        // A hit inside axes makes those axes current; a hit object without parent axes changes
        // nothing.
        GObject *axes = hoGetClass(hit) == AXES_object ? hit : get_parent_axes(hit);
        if (axes) set_figure_CurrentAxes_object(figure, axes);
    }
    if (w) {
        win_SetEditEvent1(w, p->event);
        win_SetEditEvent2(w, p->second);
    }
}

void object_ButtonDown(GObject *object, WMEvent *e) {
    GObject *figure = get_parent_figure(object);
    auto *p = newPayload<ObjectButtonPayload>();
    p->event = wm_copy_event(e);
    p->figure = handleOf(figure);
    object_ExecuteCallback(object, ggo_ButtonDownFcn(object), "ButtonDownFcn", objectButtonDownState, p,
                           objectButtonDownFree);
}

void figure_ButtonDown(WindowPtr w, WMEvent *e) {
    GObject *figure = win_to_figure(w);
    if (!figure) return;
    const double handle = handleOf(figure);
    // Ending a text edit can run callbacks that delete the figure, hence the new lookup before
    // anything else touches it or the window.
    if (wm_GetCurrentEdit(w)) ws_FinishTextEdit(w);
    if (!(figure = liveFigure(handle))) return;
    // The window owns one copy of the latest press; the old copy is freed before it is replaced.
    // figure_ButtonUp copies it again for its payload.
    wm_free_event(win_LastButtonDownEvent(w));
    win_SetLastButtonDownEvent(w, wm_copy_event(e));
    object_ExecuteCallback(figure, get_figure_WindowButtonDownFcn(figure), "WindowButtonDownFcn",
                           figure_UpdateCurrentState, figure_ButtonPayload(e), figure_ButtonDownFree);
    if (!(figure = liveFigure(handle))) return;
    // Read after the callback, so a CurrentObject that WindowButtonDownFcn has changed is the one
    // that gets its ButtonDownFcn and is remembered for the release.
    GObject *current = get_figure_CurrentObjectPtr(figure);
    set_figure_ButtonDownObject(figure, current);
    /* the object's callback runs only while the object is still there */
    if (current && liveObject(handleOf(current)) == current) object_ButtonDown(current, e);
}

void figure_MotionState(GObject *figure, void *payload) {
    auto *p = static_cast<MotionPayload *>(payload);
    set_figure_CurrentPoint_pixels(figure, localPoint(gf_window(figure), p->point));
}

void *figure_MotionPayload(WMEvent *e) {
    auto *p = newPayload<MotionPayload>();
    p->point = get_event_point(e);
    return p;
}

void figure_ButtonMotion(WindowPtr w, WMEvent *e) {
    GObject *figure = win_to_figure(w);
    if (!figure) return;
    const Point local = localPoint(w, get_event_point(e));
    // The crosshair follows the pointer whether or not a motion callback is set.
    figure_update_pointer(figure, &local);
    MCallback cb = get_figure_WindowButtonMotionFcn(figure);
    // Motion events are frequent, so a payload is built only when there is something to run.
    // Without an executable callback this handler leaves CurrentPoint unchanged.
    if (IsMCallbackExecutable(cb))
        object_ExecuteCallback(figure, cb, "WindowButtonMotionFcn", figure_MotionState, figure_MotionPayload(e),
                               nullptr);
}

void figure_ButtonUpState(GObject *object, void *payload) {
    auto *p = static_cast<ButtonUpPayload *>(payload);
    GObject *figure = object;
    // When run for a context menu, the figure is the menu's parent, and the current object is put
    // back to the one pressed, so the menu's callback sees what it was opened on.
    if (hoGetClass(object) == UICONTEXTMENU_object) {
        figure = get_parent_figure(object);
        if (!figure) return;
        set_figure_CurrentObjectPtr(figure, figure_ButtonDownObject(figure));
    }
    WindowPtr w = gf_window(figure);
    set_figure_CurrentPoint_pixels(figure, localPoint(w, p->point));
    if (w) {
        win_SetEditEvent1(w, p->buttonDown);
        win_SetEditEvent2(w, p->event);
    }
}

void figure_ButtonUpFree(GObject *object, void *payload) {
    auto *p = static_cast<ButtonUpPayload *>(payload);
    wm_free_event(p->buttonDown);
    wm_free_event(p->event);
    utFree(p);
    // A context menu has no window of its own here: the edit events to clear are those of its
    // parent figure.
    GObject *figure = object && hoGetClass(object) == UICONTEXTMENU_object ? get_parent_figure(object) : object;
    if (WindowPtr w = figure ? gf_window(figure) : nullptr) {
        win_SetEditEvent1(w, nullptr);
        win_SetEditEvent2(w, nullptr);
    }
}

void figure_ButtonUp(WindowPtr w, WMEvent *e) {
    GObject *figure = win_to_figure(w);
    if (!figure) return;
    const double handle = handleOf(figure);
    auto *p = newPayload<ButtonUpPayload>();
    p->point = get_event_point(e);
    p->buttonDown = wm_copy_event(win_LastButtonDownEvent(w));
    p->event = wm_copy_event(e);
    object_ExecuteCallback(figure, get_figure_WindowButtonUpFcn(figure), "WindowButtonUpFcn", figure_ButtonUpState, p,
                           figure_ButtonUpFree);
    // WindowButtonUpFcn may have deleted the figure or changed its selection type, so both are
    // looked at only now. Only selection type 4 goes on to the context menu.
    if (!(figure = liveFigure(handle)) || get_figure_SelectionType(figure) != 4) return;
    GObject *pressed = figure_ButtonDownObject(figure);
    if (!pressed) return;
    GObject *menu = liveObject(ggo_uicontextmenu(pressed));
    // The stored handle counts only if it still names a context menu in this same figure.
    // Otherwise the pressed object's link is reset to -1 at the end.
    if (menu && hoGetClass(menu) == UICONTEXTMENU_object && get_parent_figure(menu) == figure) {
        const double menuHandle = handleOf(menu);
        // A second payload is needed because the first was handed over together with its free
        // function.
        auto *q = newPayload<ButtonUpPayload>();
        q->point = get_event_point(e);
        goCallInternalCallback(menu, get_uicontextmenu_Callback(menu), "Callback", figure_ButtonUpState, q,
                               figure_ButtonUpFree);
        /* shown only when the menu and its figure outlived the callback */
        if (liveFigure(handle) && liveObject(menuHandle) == menu) figure_ShowContextMenu(menu, get_event_point(e));
        return;
    }
    sgo_uicontextmenu(pressed, -1.0);
}

/* ================================================================ hit test */

GObject *figure_HitTest(Point point, GObject *object) {
    // NaN means no depth is known; resetting it keeps a depth from an earlier hit test out of this
    // one.
    sgo_hitz(object, NAN);
    // A rectangle of no size at the point, in the order top, left, bottom, right: h = 120, v = 45
    // gives {45, 120, 45, 120}.
    Rect rect{point.v, point.h, point.v, point.h};
    GObject *taken = nullptr;
    // Children are tried before the object itself, so the innermost hit wins. They are also tried
    // when the object is invisible, since visibility is checked only for the object's own hit.
    if (hasChildren(object)) {
        bool byDepth = false;
        if (svIsFeatureEnabled("HitTestHonorZ") && hoGetClass(object) == AXES_object) {
            update_axis_render_data(object);
            AxisRenderData *ard = get_axis_ard(object);
            byDepth = ard && GetARDSortMode(ard) != 0;
        }
        // Without depth sorting the first child hit ends the walk; drawing goes from last to
        // first, so the first child lies on top. With it, all children are tested.
        forEachChildUntil(object, [&](GObject *child) {
            GObject *h = figure_HitTest(point, child);
            if (!h) return false;
            if (!byDepth) {
                taken = h;
                return true;
            }
            // The smallest depth wins, and a hit without depth is kept only until one with depth
            // turns up. Depths 0.5, NaN, 0.2 take the first child, skip the second and end with
            // the third, leaving 0.2 as the object's own depth.
            const double hz = ggo_hitz(h), oz = ggo_hitz(object);
            if (std::isnan(hz)) {
                if (!taken) taken = h;
            } else if (std::isnan(oz) || hz < oz) {
                taken = h;
                sgo_hitz(object, hz);
            }
            return false;
        });
    }
    if (taken) return taken;
    if (ggo_visible(object) && ggo_HitTest(object) && goCallObjectInRect(object, &rect)) return object;
    return nullptr;
}

/* ================================================ resize, close and expose */

namespace {

/* Interrupts held off for the resize; given back on every way out, and a
 * pending one acted on when it ends normally. */
class ResizeInterrupts {
public:
    ResizeInterrupts() : previous_(utSetInterruptEnabled(false)) {}
    ~ResizeInterrupts() {
        if (!done_) utRestoreInterruptEnabled(previous_);
    }
    void finish() {
        // Set before the restore so that the destructor does not restore a second time if the last
        // call leaves without returning.
        done_ = true;
        utRestoreInterruptEnabled(previous_);
        // If interrupts were already off when the resize began, an outer holder is in charge, and
        // a pending interrupt is left to it.
        if (previous_) utLongjmpIfInterruptPending();
    }
    ResizeInterrupts(const ResizeInterrupts &) = delete;
    ResizeInterrupts &operator=(const ResizeInterrupts &) = delete;

private:
    bool previous_;
    bool done_ = false;
};

bool sameRect(const Rect &a, const Rect &b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
bool allZero(const Rect &r) { return !r.top && !r.left && !r.bottom && !r.right; }

// Goes down through containers of every other class but stops at axes, whose recompute is called
// on the axes as a whole.
void recompute_subtree_axes_impl(GObject *o) {
    forEachChild(o, [](GObject *c) {
        if (hoGetClass(c) == AXES_object)
            recompute_axis_render_data(c);
        else
            recompute_subtree_axes_impl(c);
    });
}

}  // namespace

void recompute_subtree_axes(GObject *o) { recompute_subtree_axes_impl(o); }

namespace {

/* Position (or OuterPosition) from the window's screen rectangle, between
 * the property's object-model events, unless the figure goes meanwhile. */
void storePositionFromWindow(GObject *figure, const Rect *window, bool outer) {
    const char *name = outer ? "OuterPosition" : "Position";
    const double handle = handleOf(figure);
    KDInterface *zoi = ggo_zoi(figure);
    ZOPropInfo *prop = zoi ? zoiGetPropertyByName(zoi, name) : nullptr;
    // Without an object-model interface or the property, nothing is stored and no events are sent.
    if (!prop || zoiIsDestroyed(zoi)) return;
    zoiSendPropertyPreSetEvent(zoi, prop, nullptr, ZODatabaseClient::getInternalClient());
    // Listeners to the pre-set event may delete the figure. The record is therefore fetched only
    // after this check, and no post-set event follows for a figure that is gone.
    if (!liveFigure(handle) || zoiIsDestroyed(zoi)) return;
    FigureData *d = figure_data(figure);
    vormelRect *r = outer ? &d->OuterPosition : &d->Position;
    const Rect *screen = get_root_ScreenRect(get_root_object());
    set_vormelRect_from_Rect(r, screen, window);
    update_vormelRect(r, screen);
    zoiSendPropertyPostSetEvent(zoi, prop, nullptr, ZODatabaseClient::getInternalClient());
}

}  // namespace

void figure_Resize(WindowPtr w) {
    GObject *figure = win_to_figure(w);
    FigureData *d = figure ? figure_data(figure) : nullptr;
    if (!d || zodIsObjectBeingDeleted(figure) || !d->WindowPlaced) return;
    const double handle = handleOf(figure);
    // Copies, because the record's fields are overwritten below and the record itself may vanish
    // during the property events.
    const Rect lastWindow = d->LastWindowRect, lastOuter = d->LastOuterRect;
    ResizeInterrupts interrupts;
    set_current_Window(w);
    Rect window, outer;
    wm_GetWindowRect(w, &window);
    wm_GetWindowOuterRect(w, &outer);
    // Recorded before any event or callback runs, so a nested resize compares against the new
    // rectangles and does not report the same change twice.
    d->LastWindowRect = window;
    d->LastOuterRect = outer;
    const bool windowChanged = !sameRect(window, lastWindow), outerChanged = !sameRect(outer, lastOuter);
    if ((windowChanged || outerChanged) && ggo_zoi(figure)) {
        // The earlier value is put back rather than false, so a resize nested in another position
        // update does not end that update's mark.
        const bool wasUpdating = win_InPositionUpdate(w);
        win_SetInPositionUpdate(w, true);
        if (windowChanged) storePositionFromWindow(figure, &window, false);
        if (outerChanged && liveFigure(handle)) storePositionFromWindow(figure, &outer, true);
        win_SetInPositionUpdate(w, wasUpdating);
    }
    // A move alone stops after the position is stored. Going from left 100, right 500 to left 150,
    // right 550 changes the rectangle, but the width is 400 both times, so with equal heights
    // nothing is recomputed and ResizeFcn does not run.
    const bool sizeChanged = window.right - window.left != lastWindow.right - lastWindow.left ||
                             window.bottom - window.top != lastWindow.bottom - lastWindow.top;
    const bool outerSizeChanged = outer.right - outer.left != lastOuter.right - lastOuter.left ||
                                  outer.bottom - outer.top != lastOuter.bottom - lastOuter.top;
    if (!sizeChanged && !outerSizeChanged) {
        interrupts.finish();
        return;
    }
    if (sizeChanged && liveFigure(handle)) {
        // Origin at zero, in the order top, left, bottom, right: a window 400 wide and 300 high
        // gives {0, 0, 300, 400}. It must be set before the axes are recomputed.
        const Rect bounds{0, 0, window.bottom - window.top, window.right - window.left};
        sgo_bounds(figure, &bounds);
        recompute_subtree_axes(figure);
        if (!allZero(lastWindow)) GO_InvalObject(figure);
        ws_UpdateTextEditProperties(w, 0);
        // An all-zero last rectangle marks the first size the window gets: bounds and axes are set
        // up, but there is no invalidation and no ResizeFcn.
        if (allZero(lastWindow)) {
            interrupts.finish();
            return;
        }
    }
    // The flag keeps a ResizeFcn that resizes its own figure from calling itself again. The figure
    // is checked first, so the window is not asked once the figure is gone.
    if (liveFigure(handle) && !win_InResizeFcn(w)) {
        // Holds a reference of its own, so the callback may replace the ResizeFcn property while
        // it runs; both ways out release it.
        MCallback cb = GetMCallbackReference(get_figure_ResizeFcn(figure));
        win_SetInResizeFcn(w, true);
        try {
            goCallInternalCallback(figure, cb, "ResizeFcn", nullptr, nullptr, nullptr);
        } catch (...) {
            DestroyMCallback(cb);
            if (liveFigure(handle)) win_SetInResizeFcn(w, false);
            throw;
        }
        DestroyMCallback(cb);
        if (liveFigure(handle)) win_SetInResizeFcn(w, false);
    }
    interrupts.finish();
}

bool figure_CloseRequest(WindowPtr w) {
    GObject *figure = win_to_figure(w);
    if (!figure) return false;
    const double handle = handleOf(figure);
    // Done before the re-entry test, so even a refused nested request makes this the current
    // figure.
    set_root_CurrentFigureNoRaise(get_root_object(), figure);
    // A close request made from within CloseRequestFcn is answered with false instead of running
    // the callback again.
    if (win_InCloseRequestFcn(w)) return false;
    MCallback cb = GetMCallbackReference(get_figure_CloseRequestFcn(figure));
    win_SetInCloseRequestFcn(w, true);
    bool ok = false;
    try {
        ok = goCallInternalCallback(figure, cb, "CloseRequestFcn", nullptr, nullptr, nullptr);
    } catch (...) {
        DestroyMCallback(cb);
        if (liveFigure(handle)) win_SetInCloseRequestFcn(w, false);
        throw;
    }
    DestroyMCallback(cb);
    // The callback commonly deletes the figure, so the window's flag is cleared only when the
    // figure is still there.
    if (liveFigure(handle)) win_SetInCloseRequestFcn(w, false);
    return ok;
}

void figure_Expose(WindowPtr w) {
    GObject *figure = win_to_figure(w);
    if (!figure || zodIsObjectBeingDeleted(figure)) return;
    const double handle = handleOf(figure);
    // With no expose pending, only the animated children are redrawn, and only under the painter's
    // or z-buffer renderer. A pending expose goes through the render engine instead, provided its
    // state is 1.
    if (!wm_IsExposePending(w)) {
        const int renderer = get_figure_Renderer(figure);
        if (renderer == kRendererPainters || renderer == kRendererZbuffer) {
            wm_InstallWindowColormap(w, figure_get_ColortablePtr(figure));
            renderAnimatedKids(figure, 0, nullptr);
        }
    } else if (gf_RenderEngineState(figure) == 1) {
        // Pending property updates go in first, so the engine draws current values. Committing
        // them can delete the figure, hence the lookup before its engine is used.
        commitAllDatabaseUpdates();
        if (!(figure = liveFigure(handle))) return;
        set_current_Window(w);
        RenderEngineRender(gf_RenderEngine(figure), figure);
    }
    // Reached on every path where the figure survived, including a pending expose for which no
    // engine was run.
    if ((figure = liveFigure(handle))) goValidateDescendents(figure);
}

/* figure_window.cpp — the display manager, the figure's display record and
 * window, the data attached to the window, and the axes' displays with
 * the fixed colours of what they hold.
 *
 * A figure's display is made on the root's child-added event, while the
 * figure is being created, and goes in two steps: the being-destroyed
 * listener hides the window and lets go of listeners, engine and colours;
 * the figure's Destroy method then destroys the window and the record.
 *
 * Divisions: the display manager; accessors; making the display and the
 * window; teardown; axes displays.
 */
#include <cstring>

#include "axes/axes_services.h"
#include "bridge/proxies.h"
#include "bridge/zo_bridge.h"
#include "core/gobject_access.h"
#include "core/handle_table.h"
#include "core/kd_property_api.h"
#include "core/objects.h"
#include "core/redraw.h"
#include "core/root.h"
#include "core/value_records.h"
#include "figure/figure_internal.h"
#include "figure/figure_record.h"
#include "figure/figure_services.h"
#include "render/render_engines.h"
#include "ut.h"
#include "vx.h"
#include "ws.h"
#include "zo.h"

/* ===================================================== the display manager */

namespace {

// Keeps one record per displayed figure or axes in a table keyed by object handle, and reaches a
// figure's window through that record. The path is handle, record, Window, then the class data
// attached to the window; a break at any step gives the accessors null or a default. The root's
// child-added listener fills the table for figures, and teardown must destroy the window before
// the record, because the window is found through it. The table itself is made on the first bind,
// so lookups and unbinds work without one.
HandleTable *g_displays = nullptr;

HandleTable *displays() {
    if (!g_displays) g_displays = newHandleTable();
    return g_displays;
}

GObject *object_of(ZOInterface *zoi) { return zoi ? zodInterfaceToObject(zoi) : nullptr; }

}  // namespace

/* Raises out of memory when the table cannot take the record. */
void displayMgrBind(double handle, void *record) {
    bind_handle_in_table(displays(), handle, record);
    // The bind call gives no result to test, so reading the record back is how a failed insertion
    // is noticed.
    if (displayMgrLookup(handle) != record) vxErrMsg(vxERR_OUT_OF_MEMORY);
}
void *displayMgrLookup(double handle) { return g_displays ? handle2pointer_in_table(g_displays, handle) : nullptr; }
void displayMgrUnbind(double handle) {
    if (g_displays) destroy_handle_in_table(g_displays, handle);
}

// Binds the new handle before dropping the old one, so if the bind raises, the record can still be
// found under its old handle. A handle without a record is left alone.
void displayMgrRebindHandle(double oldHandle, double newHandle) {
    void *record = displayMgrLookup(oldHandle);
    if (!record) return;
    displayMgrBind(newHandle, record);
    displayMgrUnbind(oldHandle);
}

namespace {

/* A display that cannot be made whole (memory runs out) is taken away
 * again before the error goes on. */
void displayMgr_RootChildAdded(ZOInterface *child, void *, void *, void *) {
    GObject *o = object_of(child);
    // The root reports each added child, and figures are the ones that get a display here.
    if (!o || hoGetClass(o) != FIGURE_object) return;
    try {
        figure_CreateDisplay(child);
    } catch (...) {
        // The window goes first because gf_DestroyWindow finds it through the record that the next
        // call frees. The attachment is then cleared so that the object does not keep a pointer to
        // the freed record.
        gf_DestroyWindow(o);
        gf_FreeDisplayRecord(o);
        if (KDInterface *zoi = ggo_zoi(o)) zodSetAttachment(zoi, nullptr);
        throw;
    }
}

}  // namespace

namespace {
KDChildListener *g_rootListener = nullptr;
}  // namespace

void displayMgrAttachDisplay(double handle) {
    GObject *o = handle2gobject(handle);
    if (!o) return;
    // The previous listener is dropped first, so attaching again does not leave two listeners
    // reporting the same new figure.
    zodDeleteListener(g_rootListener);
    g_rootListener = zodAddChildAddedListener(ggo_zoi(o), displayMgr_RootChildAdded, nullptr);
}

// The listener goes before the table, so no new figure can bind a display while the table is being
// taken down. Records still bound are not freed here. With the pointer cleared, a later bind
// starts a new table.
void displayMgr_Release() {
    zodDeleteListener(g_rootListener);
    g_rootListener = nullptr;
    if (g_displays) destroyHandleTable(g_displays);
    g_displays = nullptr;
}

int displayMgr_ClassIndex(int32_t classId) {
    // The first entry doubles as the "not filled yet" mark: -2 until the first call looks up the
    // class numbers, which are then kept for the process.
    static int32_t table[7] = {-2};
    if (table[0] == -2) {
        const char *names[7] = {"Axes", "Line", "Image", "Patch", "Surface", "Text", "Rectangle"};
        for (int i = 0; i < 7; ++i) table[i] = utGetClassNum(names[i]);
    }
    // Negative ids are turned away before the search, so they cannot match a negative entry in the
    // table.
    if (classId < 0) return 0;
    for (int i = 0; i < 7; ++i)
        if (table[i] == classId) return i + 1;
    return 0;
}

/* ============================================================== accessors */

DisplayRecord *figure_display(const GObject *figure) {
    // The class test protects the cast: axes records live in the same table, so a handle of
    // another class could yield a record of a different type.
    if (!figure || hoGetClass(figure) != FIGURE_object) return nullptr;
    return static_cast<DisplayRecord *>(displayMgrLookup(hoGetHandle(figure)));
}

FigureWinClsData *figwin_ClsData(WindowPtr w) {
    // Object class 3 is the mark figwin_Create puts on figure windows; for a window without it the
    // class data must not be read as this type.
    if (!w || gwr_ObjectClass(w) != 3) return nullptr;
    return static_cast<FigureWinClsData *>(gwr_winClsData(w));
}

namespace {
// Null when the figure has no record, no window or no class data, which is why the setters built
// on it silently store nothing in those cases.
FigureWinClsData *cls_of(GObject *figure) { return figwin_ClsData(gf_window(figure)); }
}  // namespace

WindowPtr gf_window(GObject *figure) {
    DisplayRecord *d = figure_display(figure);
    return d ? d->Window : nullptr;
}
void sf_window(GObject *figure, WindowPtr w) {
    // Only the pointer is replaced; a window stored earlier is not destroyed.
    if (DisplayRecord *d = figure_display(figure)) d->Window = w;
}
GObject *win_to_figure(WindowPtr w) {
    FigureWinClsData *c = figwin_ClsData(w);
    return c ? c->Figure : nullptr;
}
// Creates nothing: the window already in the record is returned, or null.
WindowPtr recreate_figure_window(GObject *figure) { return gf_window(figure); }

ColortablePtr figure_get_ColortablePtr(GObject *figure) { return win_ColortablePtr(gf_window(figure)); }
ColortablePtr win_ColortablePtr(WindowPtr w) {
    FigureWinClsData *c = figwin_ClsData(w);
    return c ? c->Colortable : nullptr;
}

const WMRegion *gf_ClipRegion(GObject *figure) {
    FigureWinClsData *c = cls_of(figure);
    return c ? c->ClipRegion : nullptr;
}
void sf_ClipRegion(GObject *figure, WMRegion *region) {
    FigureWinClsData *c = cls_of(figure);
    // Setting the stored region again must stop here, since the delete below would free the very
    // region being kept. Without a window the region is not taken over and stays with the caller.
    if (!c || c->ClipRegion == region) return;
    delete c->ClipRegion; /* regions of the class data are plain records */
    c->ClipRegion = region;
}

RenderEngineInstance *gf_RenderEngineData(GObject *figure) {
    FigureWinClsData *c = cls_of(figure);
    return c ? c->EngineInstance : nullptr;
}
RenderEngineInstance *gf_RenderEngine(GObject *figure) { return gf_RenderEngineData(figure); }
void sf_RenderEngineData(GObject *figure, RenderEngineInstance *instance) {
    // The instance stored before is not destroyed here. The one held at teardown is destroyed by
    // figwin_PreDestroy, or by figwin_FreeClsData if that listener did not run.
    if (FigureWinClsData *c = cls_of(figure)) c->EngineInstance = instance;
}
int gf_RenderEngineState(GObject *figure) {
    FigureWinClsData *c = cls_of(figure);
    // The same -1 is the starting state in figwin_NewClsData, so a caller cannot tell a missing
    // window from an engine state not yet set.
    return c ? c->EngineState : -1;
}
void sf_RenderEngineState(GObject *figure, int state) {
    if (FigureWinClsData *c = cls_of(figure)) c->EngineState = state;
}
void sf_nTrueColorDescendants(GObject *figure, int n) {
    if (FigureWinClsData *c = cls_of(figure)) c->TrueColorCount = n;
}
void sf_nActiveLights(GObject *figure, int n) {
    if (FigureWinClsData *c = cls_of(figure)) c->LightCount = n;
}
bool gf_TrueColorMovie(GObject *figure) {
    FigureWinClsData *c = cls_of(figure);
    return c && c->TrueColorMovie;
}
void sf_TrueColorMovie(GObject *figure, bool on) {
    if (FigureWinClsData *c = cls_of(figure)) c->TrueColorMovie = on;
}

// Each use makes a getter that answers false for a null or non-figure window and a setter that
// does nothing for one.
#define KD_WIN_FLAG(getter, setter, field)                        \
    bool getter(WindowPtr w) {                                    \
        FigureWinClsData *c = figwin_ClsData(w);                  \
        return c && c->field;                                     \
    }                                                             \
    void setter(WindowPtr w, bool on) {                           \
        if (FigureWinClsData *c = figwin_ClsData(w)) c->field = on; \
    }
KD_WIN_FLAG(win_InCloseRequestFcn, win_SetInCloseRequestFcn, InCloseRequestFcn)
KD_WIN_FLAG(win_InResizeFcn, win_SetInResizeFcn, InResizeFcn)
KD_WIN_FLAG(win_InPositionUpdate, win_SetInPositionUpdate, InPositionUpdate)
#undef KD_WIN_FLAG

WMEvent *win_LastButtonDownEvent(WindowPtr w) {
    FigureWinClsData *c = figwin_ClsData(w);
    return c ? c->LastButtonDownEvent : nullptr;
}
void win_SetLastButtonDownEvent(WindowPtr w, WMEvent *copy) {
    if (FigureWinClsData *c = figwin_ClsData(w)) c->LastButtonDownEvent = copy;
}
WMEvent *win_EditEvent1(WindowPtr w) {
    FigureWinClsData *c = figwin_ClsData(w);
    return c ? c->EditEvent1 : nullptr;
}
WMEvent *win_EditEvent2(WindowPtr w) {
    FigureWinClsData *c = figwin_ClsData(w);
    return c ? c->EditEvent2 : nullptr;
}
void win_SetEditEvent1(WindowPtr w, const WMEvent *e) {
    FigureWinClsData *c = figwin_ClsData(w);
    if (!c) return;
    // The copy is made before the old event is freed, so the caller may pass the stored event
    // itself, and a copy that raises leaves the old one in place.
    WMEvent *copy = e ? wm_CopyWindowEvent(w, e) : nullptr;
    wm_free_event(c->EditEvent1);
    c->EditEvent1 = copy;
}
void win_SetEditEvent2(WindowPtr w, const WMEvent *e) {
    FigureWinClsData *c = figwin_ClsData(w);
    if (!c) return;
    // Same order as for the first edit event: copy, then free, then store.
    WMEvent *copy = e ? wm_CopyWindowEvent(w, e) : nullptr;
    wm_free_event(c->EditEvent2);
    c->EditEvent2 = copy;
}

ColorPtr gf_BlackColorPtr(GObject *figure) {
    DisplayRecord *d = figure_display(figure);
    return d ? d->Black : nullptr;
}
ColorPtr gf_WhiteColorPtr(GObject *figure) {
    DisplayRecord *d = figure_display(figure);
    return d ? d->White : nullptr;
}
ColorPtr gf_BackgroundColorPtr(GObject *figure) {
    DisplayRecord *d = figure_display(figure);
    return d ? d->FigureColor : nullptr;
}
ColorPtr gf_CrosshairColorPtr(GObject *figure) {
    DisplayRecord *d = figure_display(figure);
    return d ? d->CrosshairColor : nullptr;
}
/* The record keeps its own copy. */
void sf_CrosshairColorPtr(GObject *figure, ColorPtr c) {
    DisplayRecord *d = figure_display(figure);
    if (!d || d->CrosshairColor == c) return;
    // Copied before the old colour is destroyed, so an error while copying leaves the record with
    // a valid colour. This colour is not entered in the colour table, unlike the xor colour below.
    ColorPtr copy = copy_ColorPtr(c);
    destroy_ColorPtr(d->CrosshairColor);
    d->CrosshairColor = copy;
}
ColorPtr gf_CrosshairXorColorPtr(GObject *figure) {
    DisplayRecord *d = figure_display(figure);
    return d ? d->CrosshairXorColor : nullptr;
}
/* The record takes the colour over; it is allocated in the colour table
 * until it is replaced. */
void sf_CrosshairXorColorPtr(GObject *figure, ColorPtr c) {
    DisplayRecord *d = figure_display(figure);
    // Passing the colour already held must change nothing, because the steps below would destroy
    // it and then store it again.
    if (!d || d->CrosshairXorColor == c) return;
    ColortablePtr ct = figure_get_ColortablePtr(figure);
    if (d->CrosshairXorColor) {
        // The table entry is given back while the colour still exists; destroying it first would
        // hand the table a dangling pointer.
        wm_DeallocateFixedColors(ct, &d->CrosshairXorColor, 1);
        destroy_ColorPtr(d->CrosshairXorColor);
    }
    d->CrosshairXorColor = c;
    if (c) wm_AllocateFixedColors(ct, &c, 1);
}
Rect *gf_last_rendered_pos(GObject *figure) {
    DisplayRecord *d = figure_display(figure);
    // Points into the record itself, so callers can write through it, and it must not be kept past
    // gf_FreeDisplayRecord.
    return d ? &d->LastRenderedRect : nullptr;
}
Point *gf_last_pointer_pos(GObject *figure) {
    DisplayRecord *d = figure_display(figure);
    return d ? &d->LastPointerPos : nullptr;
}
void sf_last_pointer_pos(GObject *figure, Point p) {
    if (DisplayRecord *d = figure_display(figure)) d->LastPointerPos = p;
}

// Asks for a menu rebuild unless the children are being rebuilt at this moment. The result is
// nonzero only during such a rebuild in a figure with a window: normally the pending flag becomes
// 1 and 0 is returned, while in a rebuild the flag is untouched and the rebuild flag is returned.
uint8_t figure_MarkMenusDirty(double figureHandle) {
    DisplayRecord *d = figure_display(handle2gobject(figureHandle));
    if (!d) return 0;
    if (!d->RebuildingChildren) d->MenuRebuildPending = 1;
    return d->Window ? d->RebuildingChildren : 0;
}

void figure_SetRebuildingChildren(double figureHandle, bool on) {
    if (DisplayRecord *d = figure_display(handle2gobject(figureHandle))) d->RebuildingChildren = on;
}

// Only notes the object and asks for an update; the edit itself is left to later work. The update
// is requested even when the figure has no display.
void sf_PendingEditObject(double figureHandle, double objectHandle) {
    if (DisplayRecord *d = figure_display(handle2gobject(figureHandle))) d->PendingEditObject = objectHandle;
    markDatabaseUpdatePending();
}

void FigureHandlePaletteChange(GObject *figure) {
    DisplayRecord *d = figure_display(figure);
    // Repeated palette changes collapse into one: while the flag is set, further calls neither
    // store nor request anything.
    if (!d || d->PaletteChangePending) return;
    d->PaletteChangePending = 1;
    markDatabaseUpdatePending();
}

/* ================================================== making the display */

namespace {

FigureWinClsData *figwin_NewClsData(GObject *figure) {
    // The block arrives zeroed, so pointers start null and flags false; fields whose starting
    // value is not zero are set below.
    auto *c = static_cast<FigureWinClsData *>(utCalloc(1, sizeof(FigureWinClsData)));
    c->Figure = figure;
    try {
        c->Colortable = wm_CreateColortable();
    } catch (...) {
        // Nothing else refers to the class data yet, so it has to be freed here before the error
        // goes on.
        utFree(c);
        throw;
    }
    wm_SetColortableFixedColors(c->Colortable, nullptr, 0); /* the display allocates its own */
    c->EngineState = -1;
    return c;
}

void figwin_InstallEventMethods(WindowPtr w) {
    wm_SetFontCache(w, get_root_FontCache());
    // The method table must already be attached, so figwin_Create stores it before calling this
    // function. The first group below reads and copies events, the second handles what happens to
    // the window.
    WMMethods *m = gwr_winMethods(w);
    swm_get_event_type(m, get_event_type);
    swm_get_event_point(m, get_event_point);
    swm_get_event_char(m, get_event_char);
    swm_get_event_time(m, get_event_time);
    swm_get_event_shift_key(m, get_event_shift_key);
    swm_get_event_select_type(m, get_event_select_type);
    swm_copy_event(m, copy_event);
    swm_ExposeFcn(m, figure_Expose);
    swm_ResizeFcn(m, figure_Resize);
    swm_KeydownFcn(m, figure_KeyPress);
    swm_ButtondownFcn(m, figure_ButtonDown);
    swm_ButtonmotionFcn(m, figure_ButtonMotion);
    swm_ButtonupFcn(m, figure_ButtonUp);
    swm_CloseWindow(m, figure_CloseRequest);
}

/* The class data comes first: once the window exists it holds it, and
 * the figure's record holds the window. */
WindowPtr figwin_Create(GObject *figure, FigureWinClsData *cls) {
    if (!cls) cls = figwin_NewClsData(figure);
    WindowPtr w = nullptr;
    try {
        w = wr_Create();
    } catch (...) {
        // Until the window exists nobody else owns the class data, so it is released here,
        // including class data the caller passed in.
        wm_DestroyColortable(cls->Colortable);
        utFree(cls);
        throw;
    }
    // Stored at once, so that if a later step raises, gf_DestroyWindow can find the window and
    // take it down.
    sf_window(figure, w);
    // Without this mark figwin_ClsData refuses the window, and the class data attached next could
    // not be reached.
    swr_ObjectClass(w, 3);
    swr_winClsData(w, cls);
    swr_winMethods(w, wm_Create());
    swr_winSysData(w, create_common_window(w));
    // The colour table is installed only if the window received its system data.
    if (gwr_winSysData(w)) wm_InstallColortable(w, cls->Colortable);
    figwin_InstallEventMethods(w);
    return w;
}

void figwin_PreDestroy(ZOInterface *zoi, void *record, void *, void *);

// One handler set serves all figures; what belongs to a single figure is kept in the listeners of
// its own record.
WindowLayerClass g_figureLayer{.properties = figwin_ClassListeners(),
                               .destroyed = figwin_PreDestroy,
                               .childAdded = figwin_ChildAdded,
                               .childRemoved = figwin_ChildRemoved};

}  // namespace

WindowPtr figure_CreateWindow(GObject *figure) { return figwin_Create(figure, nullptr); }

// The record, window and listeners are made on the first call for a figure, as told by the made
// flag. The walk over the children at the end runs on each call.
void figure_CreateDisplay(ZOInterface *figureZoi) {
    figwin_InitPropertyMap();
    GObject *figure = object_of(figureZoi);
    if (!figure) return;
    bool made = false;
    auto *d = static_cast<DisplayRecord *>(layer_Bind(hoGetHandle(figure), sizeof(DisplayRecord), &made));
    if (made) {
        // These start at -1 because zero would be a valid pointer position; the pointer starts
        // outside the window at (-1, -1).
        d->PendingEditObject = -1;
        d->LastPointerPos = Point{-1, -1};
        d->Black = make_ColorPtr(0, 0, 0);
        d->White = make_ColorPtr(1, 1, 1);
        d->CrosshairColor = make_ColorPtr(1, 1, 1);
        WindowPtr w = figure_CreateWindow(figure);
        FigureData *fdata = figure_data(figure);
        // The third slot is filled only when the figure has a colour, and the count follows it: 3
        // colours with one, 2 (black and white) without.
        ColorPtr fixed[3] = {d->Black, d->White, nullptr};
        if (fdata->Color) d->FigureColor = fixed[2] = copy_ColorPtr(fdata->Color);
        wm_AllocateFixedColors(win_ColortablePtr(w), fixed, fixed[2] ? 3 : 2);
        if (d->FigureColor) wm_SetBGColorPtr(w, d->FigureColor);
        // The window is brought in line with the properties before the listeners go in, so changes
        // made during the sync are not reported back to them.
        figwin_InitialSync(figureZoi, d);
        layer_Install(g_figureLayer, figureZoi, d, d->listeners);
    }
    // The children form a ring whose head is not itself a child. With children A and B the walk
    // goes head, A, B, head and visits A and B; an empty ring ends at once. Children already
    // present raise no added event, so the handler is called for them directly.
    ZOInterface *head = ggo_children(figure);
    for (ZOInterface *link = head ? zoiGetNextSibling(head) : nullptr; link && link != head;
         link = zoiGetNextSibling(link))
        figwin_ChildAdded(link, d, nullptr, nullptr);
}

/* ================================================================ teardown */

namespace {

// First half of the teardown, run while the figure object and its properties can still be read. It
// leaves the window and the record in place for gf_DestroyWindow and gf_FreeDisplayRecord.
void figwin_PreDestroy(ZOInterface *zoi, void *record, void *, void *) {
    auto *d = static_cast<DisplayRecord *>(record);
    GObject *figure = object_of(zoi);
    if (!d || !figure) return;
    WindowPtr w = d->Window;
    if (w) {
        // Hidden first, so the dismantling below does not show on screen.
        set_current_Window(w);
        wm_HideWindow(w);
    }
    ZOInterface *head = ggo_children(figure);
    // The next link is read after the handler returns, so figwin_ChildRemoved must leave the child
    // in the ring.
    for (ZOInterface *link = head ? zoiGetNextSibling(head) : nullptr; link && link != head;
         link = zoiGetNextSibling(link))
        figwin_ChildRemoved(link, d, nullptr, nullptr);
    // Cleared while the listeners are still installed. The record's FigureColor is not in the list
    // released below; gf_FreeDisplayRecord destroys whatever is still there.
    if (figure_data(figure)->Color) goSetPointer(figure, "Color", nullptr);
    if (FigureWinClsData *c = figwin_ClsData(w)) {
        RenderEngineDestroy(c->EngineInstance);
        // Must be null afterwards, because figwin_FreeClsData destroys the instance field again.
        // Clearing Figure makes win_to_figure answer null for events that still reach the window.
        c->EngineInstance = nullptr;
        c->EngineState = -1;
        c->Figure = nullptr;
    }
    if (w) {
        figwin_BuiltinMenuBar(hoGetHandle(figure), false);
        figwin_BuiltinToolBar(hoGetHandle(figure), false);
        if (ColortablePtr ct = win_ColortablePtr(w)) {
            // Black and white are always present, the xor colour only once one was set, hence the
            // count of 3 or 2. CrosshairColor is left out because it was not allocated in the
            // table.
            ColorPtr held[3] = {d->Black, d->White, d->CrosshairXorColor};
            wm_DeallocateFixedColors(ct, held, d->CrosshairXorColor ? 3 : 2);
        }
    }
    destroy_ColorPtr(d->CrosshairXorColor);
    destroy_ColorPtr(d->Black);
    destroy_ColorPtr(d->White);
    // Cleared so that gf_FreeDisplayRecord, which destroys these same fields, does not free them a
    // second time.
    d->CrosshairXorColor = d->Black = d->White = nullptr;
    layer_Uninstall(g_figureLayer, zoi, d->listeners);
}

// Frees everything the class data owns: the colour table, three event copies, the clip region and
// the engine instance. The block came from utCalloc, so it goes back through utFree.
void figwin_FreeClsData(WindowPtr, FigureWinClsData *c) {
    if (!c) return;
    wm_DestroyColortable(c->Colortable);
    wm_free_event(c->EditEvent1);
    wm_free_event(c->EditEvent2);
    wm_free_event(c->LastButtonDownEvent);
    delete c->ClipRegion;
    RenderEngineDestroy(c->EngineInstance);
    utFree(c);
}

void figwin_Destroy(WindowPtr w) {
    // The native window is destroyed while class data and methods are still attached. Each pointer
    // is cleared once its target is gone, and wr_Destroy comes last because the lines before it
    // still read the window.
    wm_DestroyWindow(w);
    figwin_FreeClsData(w, figwin_ClsData(w));
    swr_winClsData(w, nullptr);
    wm_Destroy(gwr_winMethods(w));
    swr_winMethods(w, nullptr);
    wr_Destroy(w);
}

}  // namespace

void gf_DestroyWindow(GObject *figure) {
    DisplayRecord *d = figure_display(figure);
    if (!d || !d->Window) return;
    WindowPtr w = d->Window;
    // Detached from the record before destruction, so gf_window answers null if anything asks
    // meanwhile, and a second call finds nothing to do.
    d->Window = nullptr;
    figwin_Destroy(w);
}

/* What the being-destroyed listener did not get to (a figure given up
 * before it was alive) goes here too. */
void gf_FreeDisplayRecord(GObject *figure) {
    DisplayRecord *d = figure_display(figure);
    if (!d) return;
    // From here on figure_display no longer finds the record, so the rest works through the local
    // pointer. The window must already be gone, as it could not be reached afterwards.
    displayMgrUnbind(hoGetHandle(figure));
    layer_Uninstall(g_figureLayer, ggo_zoi(figure), d->listeners);
    for (ColorPtr c : {d->Black, d->White, d->FigureColor, d->CrosshairColor, d->CrosshairXorColor})
        destroy_ColorPtr(c);
    // Frees the handle arrays and their holders; the built-in objects those handles name are not
    // touched here.
    for (BuiltinObjects *b : {d->BuiltinMenuBar, d->BuiltinToolBar})
        if (b) {
            utFree(b->handles);
            utFree(b);
        }
    utFree(d);
}

/* ============================================================ axes displays */

namespace {

/* The window's colour table when the object is in a figure that shows one. */
ColortablePtr colortable_of(GObject *o) {
    GObject *figure = get_parent_figure(o);
    WindowPtr w = gf_window(figure);
    return w ? win_ColortablePtr(w) : nullptr;
}

/* The colour a property's value holds: the value itself for a colour
 * property, the explicit colour of an EnumColor (null for its words). */
ColorPtr colour_in(GObject *child, const char *name, void *value) {
    // The property's record decides how the value is read; if the lookup finds none, the value is
    // taken as a plain colour.
    PropertyReference *ref = nullptr;
    bool enumColor = false;
    if (hoLookupProperty(child, name, &ref) && ref && ref->record) enumColor = ref->record->type == kTypeEnumColor;
    if (ref) hoReleasePropRef(ref);
    if (!enumColor) return static_cast<ColorPtr>(value);
    auto *e = static_cast<EnumColor *>(value);
    // Mode -1 marks an explicit colour, so a FaceColor with mode -1 yields its colour and any
    // other mode yields null.
    return e && e->mode == -1 ? e->color : nullptr;
}

void allocate_colours(GObject *child, ColortablePtr ct, std::initializer_list<const char *> names) {
    for (const char *name : names) {
        if (!goHasProperty(child, name)) continue;
        void *value = goGetPointer(child, name);
        ColorPtr c = colour_in(child, name, value);
        // A colour already allocated is skipped, so running the handler again for the same child
        // does not take it twice. The value is released afterwards because the colour may lie
        // inside it.
        if (c && !wm_ColorGotten(c)) wm_AllocateFixedColors(ct, &c, 1);
        goReleasePointer(child, name, value);
    }
}

// Counterpart of allocate_colours; the name lists in the two child handlers must stay in step, or
// a colour stays allocated after its object has left.
void release_colours(GObject *child, ColortablePtr ct, std::initializer_list<const char *> names) {
    for (const char *name : names) {
        if (!goHasProperty(child, name)) continue;
        void *value = goGetPointer(child, name);
        ColorPtr c = colour_in(child, name, value);
        if (c) wm_DeallocateFixedColors(ct, &c, 1);
        goReleasePointer(child, name, value);
    }
}

void install(GObject *child, ColortablePtr ct) {
    WindowPtr w = gf_window(get_parent_figure(child));
    // A colour table already installed on the window is not installed again.
    if (w && !wm_IsColortableInstalled(w, ct)) wm_InstallWindowColormap(w, ct);
}

bool is_container(GObject *o) { return utInstanceOf(hoGetClass(o), Bean_class) || zodIsProxyClassObject(o); }

void axes_DisplayChildAdded(ZOInterface *childZoi, void *record, void *, void *);
void axes_DisplayChildRemoved(ZOInterface *childZoi, void *record, void *, void *);

// Same ring walk as for figures. The next link is read after the callback, so the callback must
// not unlink the child.
void each_child(GObject *o, void (*fn)(ZOInterface *, void *, void *, void *), void *record) {
    ZOInterface *head = ggo_children(o);
    for (ZOInterface *link = head ? zoiGetNextSibling(head) : nullptr; link && link != head;
         link = zoiGetNextSibling(link))
        fn(link, record, nullptr, nullptr);
}

void axes_DisplayChildAdded(ZOInterface *childZoi, void *record, void *, void *) {
    GObject *child = object_of(childZoi);
    if (!child) return;
    auto *rec = static_cast<AxesDisplayRecord *>(record);
    if (is_container(child)) {
        // Containers hold no colours themselves. They get the axes' own listeners, so children
        // added to them later are reported too, and the recursion handles those already inside, to
        // any depth.
        zodAttachChildAddedListener(childZoi, rec->listeners.childAdded);
        zodAttachChildRemovedListener(childZoi, rec->listeners.childRemoved);
        each_child(child, axes_DisplayChildAdded, record);
        return;
    }
    const int kind = displayMgr_ClassIndex(hoGetClass(child));
    ColortablePtr ct = colortable_of(child);
    if (ct) {
        // The numbers come from displayMgr_ClassIndex: 2 Line, 3 Image, 4 Patch, 5 Surface, 6
        // Text, 7 Rectangle. Other classes give 0 or 1 and need nothing.
        switch (kind) {
            case 2: allocate_colours(child, ct, {"Color", "MarkerFaceColor", "MarkerEdgeColor"}); break;
            case 3: install(child, ct); break;
            case 4:
            case 5:
                install(child, ct);
                allocate_colours(child, ct, {"EdgeColor", "FaceColor", "MarkerEdgeColor", "MarkerFaceColor"});
                break;
            case 6:
                install(child, ct);
                allocate_colours(child, ct, {"Color", "BackgroundColor", "EdgeColor"});
                break;
            case 7:
                install(child, ct);
                allocate_colours(child, ct, {"EdgeColor", "FaceColor"});
                break;
            default: break;
        }
    }
    /* An edit under way follows the text into its new figure. */
    if (kind == 6 && goHasProperty(child, "Editing")) goSetInt(child, "Editing", goGetInt(child, "Editing"));
}

void axes_DisplayChildRemoved(ZOInterface *childZoi, void *record, void *, void *) {
    GObject *child = object_of(childZoi);
    if (!child) return;
    auto *rec = static_cast<AxesDisplayRecord *>(record);
    if (is_container(child)) {
        // Detached before descending, undoing what axes_DisplayChildAdded attached at each
        // container level.
        zodDetachChildAddedListener(childZoi, rec->listeners.childAdded);
        zodDetachChildRemovedListener(childZoi, rec->listeners.childRemoved);
        each_child(child, axes_DisplayChildRemoved, record);
        return;
    }
    const int kind = displayMgr_ClassIndex(hoGetClass(child));
    // The table is found through the child's parents, so colours are released only while the child
    // still leads to a figure with a window.
    if (ColortablePtr ct = colortable_of(child)) {
        // Image has no case here, since adding one installs the colour table but allocates no
        // colours.
        switch (kind) {
            case 2: release_colours(child, ct, {"Color", "MarkerFaceColor", "MarkerEdgeColor"}); break;
            case 4:
            case 5: release_colours(child, ct, {"EdgeColor", "FaceColor", "MarkerEdgeColor", "MarkerFaceColor"}); break;
            case 6: release_colours(child, ct, {"Color", "BackgroundColor", "EdgeColor"}); break;
            case 7: release_colours(child, ct, {"EdgeColor", "FaceColor"}); break;
            default: break;
        }
    }
    // Ends an edit under way in text that leaves, whether or not a window was found.
    if (kind == 6 && goHasProperty(child, "Editing")) goSetInt(child, "Editing", 0);
}

}  // namespace

namespace {
void axes_DisplayDestroyed(ZOInterface *axesZoi, void *, void *, void *) { axes_FreeDisplay(axesZoi); }
void axes_MakeDisplay(ZOInterface *axesZoi, GObject *axes);
}  // namespace

void axes_CreateDisplay(ZOInterface *axesZoi) {
    GObject *axes = object_of(axesZoi);
    if (!axes) return;
    try {
        axes_MakeDisplay(axesZoi, axes);
    } catch (...) {
        // Copes with a half-made display: if the record was not bound yet, the lookup there gives
        // null and the record steps are skipped.
        axes_FreeDisplay(axesZoi);
        throw;
    }
}

namespace {

WindowLayerClass g_axesLayer{.destroyed = axes_DisplayDestroyed,
                             .childAdded = axes_DisplayChildAdded,
                             .childRemoved = axes_DisplayChildRemoved,
                             .attach = false};

void axes_MakeDisplay(ZOInterface *axesZoi, GObject *axes) {
    auto *rec = layer_CreateDisplay<AxesDisplayRecord>(g_axesLayer, axesZoi, hoGetHandle(axes));
    // Children that were in the axes before the listeners existed are passed through the same
    // handler as later ones.
    each_child(axes, axes_DisplayChildAdded, rec);
}

}  // namespace

void axes_FreeDisplay(ZOInterface *axesZoi) {
    GObject *axes = object_of(axesZoi);
    if (!axes) return;
    const double h = hoGetHandle(axes);
    auto *rec = static_cast<AxesDisplayRecord *>(displayMgrLookup(h));
    // Children go first, while the record still holds the listeners that have to be detached from
    // the containers.
    if (rec) each_child(axes, axes_DisplayChildRemoved, rec);
    // Depends on the window, not on the record: the axes' own colours are given back even when no
    // record was found.
    if (ColortablePtr ct = colortable_of(axes)) {
        for (const char *name : {"XColor", "YColor", "ZColor", "Color"}) {
            if (!hHasProperty(h, name)) continue;
            auto *c = static_cast<ColorPtr>(hGetPointer(h, name));
            if (c) wm_DeallocateFixedColors(ct, &c, 1);
            // Paired with the get above and run for a null value too.
            hReleasePointer(h, name, c);
        }
        if (hHasProperty(h, "ColorOrder")) {
            auto *order = static_cast<NColorPtr *>(hGetPointer(h, "ColorOrder"));
            // The colour order is one array, released in a single call with its own count.
            if (order) wm_DeallocateFixedColors(ct, order->colors, order->count);
            hReleasePointer(h, "ColorOrder", order);
        }
        recompute_axis_render_data(axes);
    }
    // Last, because the child handlers above use the listeners stored in this record.
    if (rec) layer_FreeDisplay(g_axesLayer, axesZoi, h, rec);
}

/* figure_listeners.cpp — how a figure's window follows its figure: the
 * "Figure" property map, the listener table and its handlers, the first
 * synchronisation of a new window, the window title, the dispatch of
 * children to their window layers, the built-in menu bar and toolbar, and
 * the update pass that every commit of pending updates runs.
 *
 * Handlers read the figure's values after the set rather than the event's
 * value, so that every handler sees the value as the figure stores it.
 *
 * Divisions: the property map and the redraw services; handlers; the
 * listener table and the first synchronisation; child dispatch; built-in
 * menus and toolbar; the update pass.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bridge/proxies.h"
#include "bridge/struct_conversion.h"
#include "bridge/zo_bridge.h"
#include "core/gobject_access.h"
#include "core/handle_table.h"
#include "core/kd_property_api.h"
#include "core/listeners.h"
#include "core/objects.h"
#include "core/property_access.h"
#include "core/redraw.h"
#include "core/root.h"
#include "core/value_records.h"
#include "figure/figure_internal.h"
#include "figure/window_layer.h"
#include "figure/figure_messages.h"
#include "figure/figure_record.h"
#include "figure/figure_services.h"
#include "interp.h"
#include "sv.h"
#include "ut.h"
#include "vfl.h"
#include "vx.h"
#include "ws.h"
#include "zo.h"

/* ===================================== the property map, redraw services */

namespace {

// Entry i of this enum and entry i of kNames in figwin_InitPropertyMap describe the same property,
// with nothing but the order tying them together. A new property goes at the same place in both.
// kMapCount stays last: it is 26 now, and it sizes the name and index arrays.
enum FigureMapIndex : int {
    kMapWindowStyle,
    kMapPosition,
    kMapOuterPosition,
    kMapActivePositionProperty,
    kMapColormap,
    kMapDithermap,
    kMapFixedColors,
    kMapResize,
    kMapRenderer,
    kMapRendererMode,
    kMapBackingStore,
    kMapDoubleBuffer,
    kMapPointer,
    kMapPointerShapeCData,
    kMapPointerShapeHotSpot,
    kMapMenuBar,
    kMapToolBar,
    kMapTitle,
    kMapVisible,
    kMapMinColormap,
    kMapColor,
    kMapChildren,
    kMapName,
    kMapNumberTitle,
    kMapShareColors,
    kMapIntegerHandle,
    kMapCount
};

// Both pointers are set together at the end of figwin_InitPropertyMap and given up in
// figure_ReleaseProcessState. A non-null g_map is the mark that the set-up is done.
PropertyMap *g_map = nullptr;
UpdateListener *g_updateListener = nullptr;

// The two listener words go unused, since the pass finds its figures by walking the root's
// children.
void update_pass_listener(ListenerWord, ListenerWord) { figwin_UpdatePass(); }

/* Pending window events run after the pending updates are committed. */
void process_events() {
    // Committed first, so that the event handlers run against up-to-date windows. The second
    // commit picks up what those handlers changed.
    commitAllDatabaseUpdates();
    ws_ProcessPendingEvents(-1);
    commitAllDatabaseUpdates();
}

bool expose_pending(WindowPtr w) { return wm_IsExposePending(w); }
void cause_expose(WindowPtr w) { wm_SetExposePending(w, true); }
void skip_resize(WindowPtr w, int on) { wm_SkipResize(w, on); }

}  // namespace

void figwin_InitPropertyMap() {
    if (g_map) return;
    static const char *const kNames[kMapCount] = {
        "WindowStyle", "Position", "OuterPosition", "ActivePositionProperty", "Colormap", "Dithermap",
        "FixedColors", "Resize", "Renderer", "RendererMode", "BackingStore", "DoubleBuffer", "Pointer",
        "PointerShapeCData", "PointerShapeHotSpot", "MenuBar", "ToolBar", "Title", "Visible", "MinColormap",
        "Color", "Children", "Name", "NumberTitle", "ShareColors", "IntegerHandle"};
    // Identity mapping: a property's index in the map is its FigureMapIndex value, so "Colormap"
    // gets 4.
    int indices[kMapCount];
    for (int i = 0; i < kMapCount; ++i) indices[i] = i;
    /* Made whole or not at all: a later figure tries again. */
    PropertyMap *map = newPropertyMap("figure");
    // The code below uses map without a further test, so it relies on vxErrMsg not returning.
    if (!map) vxErrMsg(vxERR_OUT_OF_MEMORY);
    addPropertiesToPropertyMap(map, kMapCount, kNames, indices);
    // addPropertiesToPropertyMap gives no result that is looked at here. A count short of
    // kMapCount is how a partly filled map is noticed, and then no listener is made.
    UpdateListener *listener = map->indexCount == kMapCount ? newUpdateListener(update_pass_listener) : nullptr;
    // A non-zero result from addUpdateListener counts as failure. Map and listener are still
    // locals at this point, so freeing them leaves the globals null and the next call starts from
    // the beginning.
    if (!listener || addUpdateListener(listener) != 0) {
        utFree(listener);
        freePropertyMap(map);
        vxErrMsg(vxERR_OUT_OF_MEMORY);
    }
    // Published after the last step that can fail, so g_map is not seen set without a registered
    // listener.
    g_map = map;
    g_updateListener = listener;
    inSetProcessEventsFcn(process_events);
}

void figure_InstallRedrawServices() {
    // Starts from the services already installed and replaces just the fields below, so that the
    // other fields keep their values.
    RedrawServices s = goRedrawServices();
    s.exposePending = expose_pending;
    s.causeExpose = cause_expose;
    s.skipResize = skip_resize;
    s.figureColor = gf_BackgroundColorPtr;
    /* the contrast colours of XOR drawing (selection handles) */
    static WMColor white{{1.0, 1.0, 1.0}}, black{{0.0, 0.0, 0.0}};
    // The services hold addresses, not colours. The two colours are therefore static and outlast
    // this call.
    s.white = &white;
    s.black = &black;
    goSetRedrawServices(s);
}

/* ================================================================ handlers */

namespace {

// A view made afresh for one handler call; it owns nothing. Handlers test window, record or the
// colour table before they use the rest.
struct Target {
    GObject *figure;
    DisplayRecord *record;
    WindowPtr window;
    FigureData *data;
};

/* The figure of a listener's interface, with its display; null window
 * when it has none. */
Target target_of(ZOInterface *zoi, void *record) {
    GObject *figure = zoi ? zodInterfaceToObject(zoi) : nullptr;
    auto *d = static_cast<DisplayRecord *>(record);
    return Target{figure, d, d ? d->Window : nullptr, figure_data(figure)};
}

/* Resize processing held off for a block, then restored. */
class SkipResize {
public:
    // Keeps the earlier setting instead of assuming 0, so holds can nest. In figwin_SetMenuBar the
    // outer hold saves 0 and sets 1, and the one inside figwin_BuiltinToolBar saves 1 and puts 1
    // back. Processing resumes when the outer one restores 0.
    explicit SkipResize(WindowPtr w) : w_(w), previous_(wm_SkipResize(w, 1)) {}
    ~SkipResize() { wm_SkipResize(w_, previous_); }
    SkipResize(const SkipResize &) = delete;
    SkipResize &operator=(const SkipResize &) = delete;

private:
    WindowPtr w_;
    int previous_;
};

// Exact comparison, without tolerance. The counts are compared first, so two empty tables are
// equal even with null pointers. A NaN differs from itself, so a table holding one counts as
// changed.
bool same_values(const double *a, int na, const double *b, int nb) {
    if (na != nb) return false;
    for (int i = 0; i < na; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

void figwin_SetWindowStyle(ZOInterface *zoi, void *record, void *, void *) {
    Target t = target_of(zoi, record);
    if (!t.window || figure_IsFORMAFigure(t.figure)) return;
    // The two branches mirror each other. For style 1 the menus and toolbars are taken down before
    // the window changes style; for other styles the window changes first and they are then built
    // on it. figwin_UpdatePass follows the same rule and leaves the menus and toolbars of style 1
    // figures alone.
    if (t.data->WindowStyle == 1) {
        figwin_RebuildChildren(t.figure, false);
        wm_SetWindowStyle(t.window, 1);
    } else {
        wm_SetWindowStyle(t.window, 0);
        figwin_RebuildChildren(t.figure, true);
    }
}

void figwin_SetPosition(ZOInterface *zoi, void *record, void *, void *) {
    Target t = target_of(zoi, record);
    // The figure's value is not pushed to the window while it prints or while a position update of
    // that window is under way. The second test keeps a position update from starting another one
    // through this listener.
    if (!t.window || wm_GetPrintingFlag(t.window) || win_InPositionUpdate(t.window)) return;
    gf_SyncWindowPosition(t.figure);
}

void figwin_SetActivePositionProperty(ZOInterface *zoi, void *record, void *, void *) {
    Target t = target_of(zoi, record);
    if (!t.window) return;
    set_current_Window(t.window);
    wm_SetPositionMode(t.window, t.data->ActivePositionProperty);
}

void figwin_SetColormap(ZOInterface *zoi, void *record, void *, void *) {
    Target t = target_of(zoi, record);
    ColortablePtr ct = win_ColortablePtr(t.window);
    if (!ct) return;
    const NReals *m = t.data->Colormap;
    // count is the number of values, not of rows. A 64-row map has 192, which is compared with 3 *
    // 64 below and handed on as 192 / 3 = 64 rows. A missing map counts as 0 rows.
    const int n = m ? m->count : 0;
    // Setting an equal map ends here, so it raises no palette change and costs no rebuild of menus
    // in the update pass.
    if (same_values(m ? m->values : nullptr, n, wm_ColortableColormap(ct), 3 * wm_ColortableRows(ct))) return;
    wm_SetColortableColormap(ct, m ? m->values : nullptr, n / 3);
    // With an expose pending the installation is skipped here. The flag set next makes
    // figwin_UpdatePass install the colour map once the window is visible.
    if (!wm_IsExposePending(t.window)) wm_InstallWindowColormap(t.window, ct);
    t.record->PaletteChangePending = 1;
}

void figwin_SyncDithermap(ZOInterface *zoi, void *record, void *, void *) {
    Target t = target_of(zoi, record);
    ColortablePtr ct = win_ColortablePtr(t.window);
    if (!ct) return;
    const NReals *m = t.data->Dithermap;
    const int n = m ? m->count : 0;
    if (same_values(m ? m->values : nullptr, n, wm_ColortableDithermap(ct), 3 * wm_ColortableDithermapRows(ct)))
        return;
    wm_SetColortableDithermap(ct, m ? m->values : nullptr, n / 3);
    // The dithermap affects the picture when the table is dithering, so the figure is redrawn just
    // in that case. The palette flag is raised either way.
    if (wm_ColortableDithering(ct)) GO_InvalObject(t.figure);
    t.record->PaletteChangePending = 1;
}

/* The fixed colours as an M-by-3 table, column by column. */
void figwin_GetFixedColors(ZOInterface *zoi, void *record, void *, void *) {
    Target t = target_of(zoi, record);
    ColortablePtr ct = win_ColortablePtr(t.window);
    if (!ct) return;
    const int k = wm_ColortableFixedCount(ct);
    NReals values{3 * k, nullptr};
    std::vector<double> v(static_cast<size_t>(3 * k));
    for (int i = 0; i < k; ++i) {
        double rgb[3];
        // The fixed colours follow the colormap rows in the palette, so fixed colour i is at entry
        // rows + i. The value for channel c goes to c * k + i: with k = 2, the green (c = 1) of
        // colour 1 lands at index 3.
        wm_PaletteColor(ct, wm_ColortableRows(ct) + i, rgb);
        for (int c = 0; c < 3; ++c) v[static_cast<size_t>(c * k + i)] = rgb[c];
    }
    values.values = k ? v.data() : nullptr;
    // values borrows the storage of v, which ends with this call, so the figure is given a copy.
    // The copy is made before the old table is freed.
    NReals *copy = copy_NReals(&values);
    free_NReals(t.data->FixedColors);
    t.data->FixedColors = copy;
}

void figwin_SetResize(ZOInterface *zoi, void *record, void *, void *) {
    Target t = target_of(zoi, record);
    if (t.window) wm_SetWindowResize(t.window, t.data->Resize);
}

void figwin_SetBackingStore(ZOInterface *zoi, void *record, void *, void *) {
    Target t = target_of(zoi, record);
    if (t.window) wm_SetWindowBackingStore(t.window, t.data->BackingStore);
}

// Called while the old Pointer is still stored. figwin_SetPointer makes the same update again once
// the new value is in place.
void figwin_PreSetPointer(ZOInterface *zoi, void *record, void *, void *) {
    Target t = target_of(zoi, record);
    if (t.window && wm_IsWindowVisible(t.window)) figure_update_pointer(t.figure, nullptr);
}

// The Pointer value for which the cursor is built from PointerShapeCData and PointerShapeHotSpot.
constexpr int kPointerCustom = 13;

void figwin_MakeCustomCursor(const Target &t) {
    // CustomCursorMade allows one build for a given shape, so switching to the custom pointer
    // repeatedly does not make the cursor again. figwin_SetPointerShape clears it when the shape
    // changes.
    if (t.record->CustomCursorMade || t.data->Pointer != kPointerCustom) return;
    t.record->CustomCursorMade = 1;
    const vxArray *cdata = t.data->PointerShapeCData;
    const vxArray *hot = t.data->PointerShapeHotSpot;
    // The pattern is used when it has exactly 256 elements and the hot spot when it has exactly 2.
    // Otherwise null is passed in its place, and the cursor is still requested.
    const double *pattern = cdata && vxGetNumberOfElements(cdata) == 256 ? vxGetPr(cdata) : nullptr;
    const double *spot = hot && vxGetNumberOfElements(hot) == 2 ? vxGetPr(hot) : nullptr;
    wm_CreateCustomCursor(t.window, pattern, spot);
}

void figwin_SetPointer(ZOInterface *zoi, void *record, void *, void *) {
    Target t = target_of(zoi, record);
    if (!t.window) return;
    // The custom cursor has to exist before wm_ChangeCursor selects it. For other pointer values
    // this call does nothing.
    figwin_MakeCustomCursor(t);
    wm_ChangeCursor(t.window, t.data->Pointer);
    if (wm_IsWindowVisible(t.window)) figure_update_pointer(t.figure, nullptr);
}

void figwin_SetPointerShape(ZOInterface *zoi, void *record, void *, void *) {
    Target t = target_of(zoi, record);
    if (!t.record) return;
    // Cleared even when there is no window or another pointer is in use, so that a later switch to
    // the custom pointer builds the cursor from the new shape.
    t.record->CustomCursorMade = 0;
    if (!t.window || t.data->Pointer != kPointerCustom) return;
    figwin_MakeCustomCursor(t);
    wm_ChangeCursor(t.window, kPointerCustom);
}

bool figwin_HasUicontrolChild(GObject *figure, double excluded) {
    // The children form a ring closed by the head link, which is itself not taken as a child. The
    // walk therefore starts after head and stops on reaching it again; a null head means no
    // children. The other child walks here rely on the same shape.
    ZOInterface *head = ggo_children(figure);
    for (ZOInterface *link = head ? zoiGetNextSibling(head) : nullptr; link && link != head;
         link = zoiGetNextSibling(link)) {
        auto *child = static_cast<GObject *>(zoiGetObject(link));
        // excluded is the handle of a control that is on its way out and must not count, even if
        // it is still linked. Callers with nothing to leave out pass -1.
        if (child && hoGetClass(child) == UICONTROL_object && hoGetHandle(child) != excluded) return true;
    }
    return false;
}

bool figwin_WantsToolBar(GObject *figure, double excluded) {
    FigureData *d = figure_data(figure);
    // ToolBar 1 asks for the toolbar outright. ToolBar 2 makes it depend on the figure: it shows
    // with MenuBar 1 and no uicontrol among the direct children. So adding a first uicontrol to
    // such a figure hides the toolbar, and removing the last one brings it back.
    if (d->ToolBar == 1) return true;
    return d->ToolBar == 2 && d->MenuBar == 1 && !figwin_HasUicontrolChild(figure, excluded);
}

void figwin_UpdateToolBarShown(GObject *figure, double removed) {
    WindowPtr w = gf_window(figure);
    // A figure being deleted loses its children one by one. Without this test, the removal of its
    // last uicontrol could build a new toolbar on it.
    if (!w || zodIsObjectBeingDeleted(figure)) return;
    const bool on = svIsFeatureEnabled("FigureTools") && figwin_WantsToolBar(figure, removed);
    figwin_BuiltinToolBar(hoGetHandle(figure), on);
}

void figwin_SetMenuBar(ZOInterface *zoi, void *record, void *, void *) {
    Target t = target_of(zoi, record);
    if (!t.window) return;
    const double h = hoGetHandle(t.figure);
    {
        // The inner block ends the hold before wm_ResizeFcn below, so that the window is laid out
        // for the final set of bars and not for the steps between.
        SkipResize skip(t.window);
        if (svIsFeatureEnabled("FigureTools")) {
            // The window's fixed menu bar and the one built from the figure file exclude each
            // other: with FigureTools on, the fixed one is switched off; with it off, the fixed
            // one follows MenuBar and both built-in parts are removed.
            wm_SetFixedMenuBar(t.window, 0);
            figwin_BuiltinMenuBar(h, t.data->MenuBar == 1);
            // The toolbar is decided again here because ToolBar 2 depends on the MenuBar value
            // just set.
            figwin_BuiltinToolBar(h, figwin_WantsToolBar(t.figure, -1));
        } else {
            wm_SetFixedMenuBar(t.window, t.data->MenuBar);
            figwin_BuiltinMenuBar(h, false);
            figwin_BuiltinToolBar(h, false);
        }
    }
    wm_ResizeFcn(t.window);
}

void figwin_SetToolBar(ZOInterface *zoi, void *record, void *, void *) {
    Target t = target_of(zoi, record);
    if (t.figure) figwin_UpdateToolBarShown(t.figure, -1);
}

void figwin_SetTitle(ZOInterface *zoi, void *record, void *, void *) {
    Target t = target_of(zoi, record);
    if (t.figure) gf_UpdateWindowTitle(t.figure);
}

void figwin_PreSetVisible(ZOInterface *zoi, void *record, void *, void *) {
    Target t = target_of(zoi, record);
    // Has to be noted before the set, since figwin_SetVisible puts this state back when the figure
    // is hidden.
    if (t.window) t.record->SavedExposePending = wm_IsExposePending(t.window);
}

void figwin_SetVisible(ZOInterface *zoi, void *record, void *, void *) {
    Target t = target_of(zoi, record);
    if (!t.window || figure_IsFORMAFigure(t.figure)) return;
    if (ggo_visible(t.figure)) {
        wm_ShowWindow(t.window);
    } else {
        wm_SetExposePending(t.window, t.record->SavedExposePending);
        wm_HideWindow(t.window);
    }
}

void figwin_SetMinColormap(ZOInterface *zoi, void *record, void *, void *) {
    Target t = target_of(zoi, record);
    if (ColortablePtr ct = win_ColortablePtr(t.window)) wm_SetColortableMinColormap(ct, t.data->MinColormap);
}

void figwin_SetShareColors(ZOInterface *zoi, void *record, void *, void *) {
    Target t = target_of(zoi, record);
    ColortablePtr ct = win_ColortablePtr(t.window);
    if (!ct || wm_ColortableShareColors(ct) == t.data->ShareColors) return;
    wm_SetColortableShareColors(ct, t.data->ShareColors);
    wm_InstallWindowColormap(t.window, ct);
}

void figwin_PreSetColor(ZOInterface *zoi, void *record, void *, void *) {
    Target t = target_of(zoi, record);
    // First half of a colour change; figwin_SetColor is the second. A null FigureColor means the
    // window holds no colour, and the second half does nothing unless this one has made it so.
    if (!t.record || !t.record->FigureColor) return;
    ColortablePtr ct = win_ColortablePtr(t.window);
    if (!ct) return;
    // The colour is given back to the table while its record still exists, and the record is
    // destroyed afterwards.
    wm_DeallocateFixedColors(ct, &t.record->FigureColor, 1);
    destroy_ColorPtr(t.record->FigureColor);
    t.record->FigureColor = nullptr;
    // The window was pointing at the record just destroyed, so its background pointer is cleared
    // as well.
    wm_SetBGColorPtr(t.window, nullptr);
}

void figwin_SetColor(ZOInterface *zoi, void *record, void *, void *) {
    Target t = target_of(zoi, record);
    ColortablePtr ct = win_ColortablePtr(t.window);
    if (!ct || !t.data->Color || t.record->FigureColor) return;
    // The window gets a copy kept in the display record. Setting Color destroys the figure's own
    // colour record, which would leave the window pointing at freed memory; the copy stays until
    // figwin_PreSetColor lets it go.
    t.record->FigureColor = copy_ColorPtr(t.data->Color);
    wm_AllocateFixedColors(ct, &t.record->FigureColor, 1);
    wm_SetBGColorPtr(t.window, t.record->FigureColor);
}

/* The new handle is bound before the old one is given up, so the figure
 * is never without one. */
void figwin_SetIntegerHandle(ZOInterface *zoi, void *record, void *, void *) {
    Target t = target_of(zoi, record);
    if (!t.figure || !t.data || figure_IsFORMAFigure(t.figure)) return;
    const double old = hoGetHandle(t.figure);
    // A handle is an integer handle when it equals its floor: 3 is, 3.5 is not. When the present
    // kind already matches the property, the handle is kept, so setting the same value twice does
    // not renumber the figure.
    const bool isInteger = old == std::floor(old);
    if (isInteger == (t.data->IntegerHandle != 0)) return;
    const double fresh = t.data->IntegerHandle ? new_figure_handle(asHObject(t.figure)) : new_handle(asHObject(t.figure));
    hoSetHandle(asHObject(t.figure), fresh);
    // The display record is looked up by handle, so it is moved to the new one before the old
    // handle is destroyed.
    displayMgrRebindHandle(old, fresh);
    destroy_handle(old);
    // The title may contain the handle's number, so it is made again.
    gf_UpdateWindowTitle(t.figure);
}

/* ============================== the listener table, first synchronisation */

using Handler = void (*)(ZOInterface *, void *, void *, void *);
/* ORDER: as the object model registers them. */
constexpr LayerListener kClassListeners[] = {
    {LayerHook::PostSet, "WindowStyle", figwin_SetWindowStyle},
    {LayerHook::PostSet, "Position", figwin_SetPosition},
    {LayerHook::PostSet, "OuterPosition", figwin_SetPosition},
    {LayerHook::PostSet, "ActivePositionProperty", figwin_SetActivePositionProperty},
    {LayerHook::PostSet, "Colormap", figwin_SetColormap},
    {LayerHook::PostSet, "Dithermap", figwin_SyncDithermap},
    {LayerHook::PostSet, "Resize", figwin_SetResize},
    {LayerHook::PostSet, "BackingStore", figwin_SetBackingStore},
    {LayerHook::PostSet, "DoubleBuffer", figwin_SetDoubleBuffer},
    {LayerHook::PostSet, "Pointer", figwin_SetPointer},
    {LayerHook::PostSet, "MenuBar", figwin_SetMenuBar},
    {LayerHook::PostSet, "ToolBar", figwin_SetToolBar},
    {LayerHook::PostSet, "NumberTitle", figwin_SetTitle},
    {LayerHook::PostSet, "Name", figwin_SetTitle},
    {LayerHook::PostSet, "Visible", figwin_SetVisible},
    {LayerHook::PostSet, "MinColormap", figwin_SetMinColormap},
    {LayerHook::PostSet, "Color", figwin_SetColor},
    {LayerHook::PostSet, "ShareColors", figwin_SetShareColors},
    {LayerHook::PostSet, "IntegerHandle", figwin_SetIntegerHandle},
    {LayerHook::PostSet, "Renderer", figwin_SetRenderer},
    {LayerHook::PostSet, "RendererMode", figwin_SetRendererMode},
    {LayerHook::PostSet, "PointerShapeCData", figwin_SetPointerShape},
    {LayerHook::PostSet, "PointerShapeHotSpot", figwin_SetPointerShape},
    {LayerHook::PreGet, "FixedColors", figwin_GetFixedColors},
    {LayerHook::PreSet, "Pointer", figwin_PreSetPointer},
    {LayerHook::PreSet, "Visible", figwin_PreSetVisible},
    {LayerHook::PreSet, "Color", figwin_PreSetColor},
};
// A listener added to or taken from the table must be counted here too. Pointer, Visible and Color
// appear twice, once for the step before the set and once for the step after.
static_assert(std::size(kClassListeners) == 27, "23 post-set, 1 pre-get, 3 pre-set listeners");

}  // namespace

std::span<const LayerListener> figwin_ClassListeners() { return kClassListeners; }

// Brings a new window into line by calling the handlers directly, with no event behind them. The
// null value argument does no harm to those defined here, since they read the figure.
// figwin_PreSetColor has to come before figwin_SetColor, which does nothing while an old colour is
// held. figwin_SetVisible is not in the list, so showing the window is left to the caller.
void figwin_InitialSync(ZOInterface *zoi, DisplayRecord *record) {
    for (Handler h : {figwin_SetWindowStyle, figwin_SetResize, figwin_SetPosition, figwin_SetMinColormap,
                      figwin_SetColormap, figwin_PreSetColor, figwin_SetColor, figwin_SetToolBar, figwin_SetMenuBar,
                      figwin_SyncDithermap, figwin_SetBackingStore, figwin_SetDoubleBuffer, figwin_SetPointer,
                      figwin_SetPointerShape, figwin_SetTitle, figwin_SetShareColors, figwin_SetIntegerHandle})
        h(zoi, record, nullptr, nullptr);
}

void gf_SyncWindowPosition(GObject *figure) {
    WindowPtr w = gf_window(figure);
    GObject *root = get_root_object();
    FigureData *d = figure_data(figure);
    if (!w || !gwr_winSysData(w) || !root || !d) return;
    const Rect *screen = get_root_ScreenRect(root);
    set_current_Window(w);
    // ActivePositionProperty chooses which rectangle leads. With 1, the outer one is both compared
    // and set; otherwise the inner one is, and the two are not mixed.
    const bool outer = d->ActivePositionProperty == 1;
    vormelRect copy = outer ? d->OuterPosition : d->Position;
    Rect wanted{0, 0, 0, 0}, now{0, 0, 0, 0};
    vormelRect_to_Rect(&copy, screen, &wanted);
    if (outer) wm_GetWindowOuterRect(w, &now);
    else wm_GetWindowRect(w, &now);
    // The window is moved, and WindowPlaced set, when at least one edge differs in window units.
    // Setting a position that converts to the present rectangle leaves both alone.
    if (wanted.top != now.top || wanted.left != now.left || wanted.bottom != now.bottom || wanted.right != now.right) {
        d->WindowPlaced = 1;
        if (outer) wm_SetWindowOuterRect(w, &wanted);
        else wm_SetWindowRect(w, &wanted);
    }
    // Done even when the rectangle did not change, so that an open text edit follows the figure in
    // that case too.
    if (wm_GetCurrentEdit(w)) ws_UpdateTextEditProperties(w, 0);
}

/* Built as text: the Name is never a format. */
const char *gf_WindowTitleString(double handle, char buffer[1024]) {
    // For handle 3 with NumberTitle on and the Name "Data", the result is the title prefix
    // followed by "3: Data". Without the number it is "Data", and with neither, or for a handle
    // that finds no figure, it is the empty string.
    std::string title;
    GObject *figure = handle2gobject(handle);
    FigureData *d = figure_data(figure);
    if (d && d->NumberTitle) {
        char number[40];
        // Nine significant digits without trailing zeros: 3 prints as "3", and 0.12345678912 as
        // "0.123456789".
        std::snprintf(number, sizeof number, "%.9g", handle);
        title += figureMessage(FigureMsg::TitlePrefix).text;
        title += number;
    }
    if (d && d->Name && d->Name[0]) {
        if (!title.empty()) title += ": ";
        title += d->Name;
    }
    // One byte of the caller's 1024 is kept for the terminator, which string::copy does not write.
    // A longer title is cut at 1023 bytes.
    const size_t n = std::min<size_t>(title.size(), 1023);
    title.copy(buffer, n);
    buffer[n] = '\0';
    return buffer;
}

void gf_UpdateWindowTitle(GObject *figure) {
    WindowPtr w = gf_window(figure);
    if (!w) return;
    char buffer[1024];
    wm_SetWindowTitle(w, gf_WindowTitleString(hoGetHandle(figure), buffer));
}

/* ========================================================== child dispatch */

namespace {

// Objects that hold other objects without being one of the kinds child_added names. They are
// treated as a passage to their own children.
bool is_container(GObject *o) { return utInstanceOf(hoGetClass(o), Bean_class) || zodIsProxyClassObject(o); }

// The next link is read after fn returns, so fn must leave the link it is given in the ring.
void each_child(GObject *o, Handler fn, void *record) {
    ZOInterface *head = ggo_children(o);
    for (ZOInterface *link = head ? zoiGetNextSibling(head) : nullptr; link && link != head;
         link = zoiGetNextSibling(link))
        fn(link, record, nullptr, nullptr);
}

}  // namespace

namespace {
// Declared ahead because figwin_ChildAdded and child_added call each other: a container's children
// come back in through figwin_ChildAdded.
void child_added(ZOInterface *childZoi, void *record);
}  // namespace

void figwin_ChildAdded(ZOInterface *childZoi, void *record, void *, void *) { child_added(childZoi, record); }

namespace {

void child_added(ZOInterface *childZoi, void *record) {
    GObject *child = childZoi ? zodInterfaceToObject(childZoi) : nullptr;
    if (!child) return;
    auto *d = static_cast<DisplayRecord *>(record);
    const int32_t cls = hoGetClass(child);
    if (cls == AXES_object) {
        axes_CreateDisplay(childZoi);
    } else if (cls == UIMENU_object) {
        menu_Realize(child);
    } else if (cls == UICONTEXTMENU_object) {
        contextmenu_Realize(child);
    } else if (cls == UICONTROL_object) {
        realize_control_wsd(child);
        // With ToolBar 2, a uicontrol in the figure hides the built-in toolbar, so the choice is
        // made again after one is added.
        if (GObject *figure = get_parent_figure(child)) figwin_UpdateToolBarShown(figure, -1);
    } else if (cls == UITOOLBAR_object) {
        toolbar_Realize(child);
    } else if (cls == UIPUSHTOOL_object || cls == UITOGGLETOOL_object) {
        /* they belong to their toolbar */
    } else if (is_container(child) && d) {
        // The container gets the same two listeners as its figure, so children added to it later
        // arrive here as well. Those it already has are dispatched next, and a container among
        // them repeats the step, down to any depth. This branch needs the display record for the
        // listeners; the others do without it.
        zodAttachChildAddedListener(childZoi, d->listeners.childAdded);
        zodAttachChildRemovedListener(childZoi, d->listeners.childRemoved);
        each_child(child, figwin_ChildAdded, record);
    }
}

}  // namespace

void figwin_ChildRemoved(ZOInterface *childZoi, void *record, void *, void *) {
    GObject *child = childZoi ? zodInterfaceToObject(childZoi) : nullptr;
    if (!child) return;
    auto *d = static_cast<DisplayRecord *>(record);
    const int32_t cls = hoGetClass(child);
    if (cls == AXES_object) {
        axes_FreeDisplay(childZoi);
    } else if (cls == UIMENU_object) {
        menu_Unrealize(child);
    } else if (cls == UICONTROL_object) {
        destroy_control_wsd(child);
        // The control may still be linked to the figure while this runs, so its handle is passed
        // as the one not to count. Otherwise removing the last control would leave the toolbar
        // hidden.
        if (GObject *figure = get_parent_figure(child)) figwin_UpdateToolBarShown(figure, hoGetHandle(child));
    } else if (cls == UITOOLBAR_object) {
        toolbar_Unrealize(child);
    } else if (is_container(child) && d) {
        // Undoes the container branch of child_added: the same listeners come off, then the
        // children are taken down in the same recursive way.
        zodDetachChildAddedListener(childZoi, d->listeners.childAdded);
        zodDetachChildRemovedListener(childZoi, d->listeners.childRemoved);
        each_child(child, figwin_ChildRemoved, record);
    }
}

void figwin_RebuildChildren(GObject *figure, bool add) {
    DisplayRecord *d = figure_display(figure);
    if (!d) return;
    // Cleared before the work begins, so that a request made during the rebuild stays set for the
    // next update pass.
    d->MenuRebuildPending = 0;
    d->RebuildingChildren = 1;
    {
        SkipResize skip(d->Window);
        ZOInterface *head = ggo_children(figure);
        // Runs from the last child to the first, the same direction as figwin_UpdateToolbars.
        // Menus and toolbars are handled; other children, axes and controls among them, keep their
        // window parts.
        for (ZOInterface *link = head ? zoiGetPreviousSibling(head) : nullptr; link && link != head;
             link = zoiGetPreviousSibling(link)) {
            auto *child = static_cast<GObject *>(zoiGetObject(link));
            if (!child) continue;
            const int32_t cls = hoGetClass(child);
            if (cls != UIMENU_object && cls != UITOOLBAR_object) continue;
            if (add) figwin_ChildAdded(link, d, nullptr, nullptr);
            else figwin_ChildRemoved(link, d, nullptr, nullptr);
            if (cls == UITOOLBAR_object) toolbar_Update(child);
        }
    }
    d->RebuildingChildren = 0;
    // The hold has ended with the block above, so the window is laid out once for the finished set
    // of menus and toolbars.
    wm_ResizeFcn(d->Window);
}

namespace {

void figwin_RefreshCData(GObject *o) {
    // Menus are not refreshed one by one. The flag has figwin_UpdatePass rebuild the figure's
    // menus and toolbars later in the same pass, unless its WindowStyle is 1.
    if (hoGetClass(o) == FIGURE_object)
        if (DisplayRecord *d = figure_display(o)) d->MenuRebuildPending = 1;
    ZOInterface *head = ggo_children(o);
    for (ZOInterface *link = head ? zoiGetNextSibling(head) : nullptr; link && link != head;
         link = zoiGetNextSibling(link)) {
        auto *child = static_cast<GObject *>(zoiGetObject(link));
        // A child without a display record is passed over together with everything below it.
        if (!child || !displayMgrLookup(hoGetHandle(child))) continue;
        const int32_t cls = hoGetClass(child);
        if (cls == UIPUSHTOOL_object || cls == UITOGGLETOOL_object) tool_RefreshCData(child);
        else if (cls == UICONTROL_object) control_RefreshCData(child);
        figwin_RefreshCData(child);
    }
}

void figwin_UpdateToolbars(GObject *figure) {
    ZOInterface *head = ggo_children(figure);
    for (ZOInterface *link = head ? zoiGetPreviousSibling(head) : nullptr; link && link != head;
         link = zoiGetPreviousSibling(link))
        if (auto *child = static_cast<GObject *>(zoiGetObject(link)); child && hoGetClass(child) == UITOOLBAR_object)
            toolbar_Update(child);
}

}  // namespace

/* ============================================= built-in menus and toolbar */

namespace {

// Read at the first need and then shared by the figures that follow, so the file is not read for
// each one. figwin_ForgetFigFiles empties both.
vxArray *g_toolBarFile = nullptr;
vxArray *g_menuBarFile = nullptr;

/* The first variable of the file, when it is the structure array the
 * built-in objects are made from. */
bool is_object_structure(const vxArray *v) {
    // Beyond being a structure array with at least one element, the value must have all five
    // fields; a negative field number means that one is absent.
    if (!v || !vxIsStruct(v) || vxGetNumberOfElements(v) == 0) return false;
    for (const char *field : {"type", "handle", "properties", "children", "special"})
        if (vxGetFieldNumber(v, field) < 0) return false;
    return true;
}

// Returns the record's pointer by reference, so that callers can fill or clear the slot itself.
BuiltinObjects *&builtin_slot(DisplayRecord *d, bool toolbar) { return toolbar ? d->BuiltinToolBar : d->BuiltinMenuBar; }

void free_builtin(BuiltinObjects *&slot) {
    BuiltinObjects *list = slot;
    // The slot is emptied before any object is destroyed, so code that runs during the destruction
    // finds no built-in parts and does not free the list a second time.
    slot = nullptr;
    if (!list) return;
    // The list holds handles and not pointers. An object that was deleted in the meantime no
    // longer resolves and is skipped, as is one already being deleted.
    for (int i = 0; i < list->count; ++i)
        if (GObject *o = handle2gobject(list->handles[i]); o && !ggo_BeingDeleted(o)) zodDestroyObject(o);
    utFree(list->handles);
    utFree(list);
}

void builtin_parts(double figureHandle, bool on, bool toolbar) {
    GObject *figure = handle2gobject(figureHandle);
    DisplayRecord *d = figure_display(figure);
    if (!d) return;
    BuiltinObjects *&slot = builtin_slot(d, toolbar);
    if (!on) {
        free_builtin(slot);
        return;
    }
    // Asking for a part that is already there changes nothing, so handlers can call this whenever
    // a related property is set.
    if (slot) return;
    vxArray *&variable = toolbar ? g_toolBarFile : g_menuBarFile;
    // A failed load leaves the variable null, so the warning is given and the file tried again at
    // the next request.
    if (!variable) variable = figwin_LoadFigFile(toolbar ? "FigureToolBar.fig" : "FigureMenuBar.fig");
    if (!variable) {
        figWarning(toolbar ? FigureMsg::NoToolBarFile : FigureMsg::NoMenuBarFile);
        return;
    }
    NReals parent{1, &figureHandle};
    NReals *made = struct_to_objects(variable, &parent, true, true);
    auto *list = static_cast<BuiltinObjects *>(utTryCalloc(1, sizeof(BuiltinObjects)));
    const int count = made ? made->count : 0;
    // Nothing is allocated when no objects were made. The test below therefore takes null handles
    // as a failure just when count is not 0, and an empty list is still stored as built.
    double *handles = list && count ? static_cast<double *>(utTryMalloc(sizeof(double) * static_cast<size_t>(count))) : nullptr;
    if (!list || (count && !handles)) {
        // Released by hand, since vxErrMsg leaves the function.
        utFree(list);
        free_NReals(made);
        vxErrMsg(vxERR_OUT_OF_MEMORY);
    }
    list->count = count;
    list->handles = handles;
    if (count) std::copy(made->values, made->values + count, handles);
    free_NReals(made);
    /* The figure may have gone while the objects were made. */
    if (figure_display(handle2gobject(figureHandle)) != d) {
        free_builtin(list);
        return;
    }
    slot = list;
}

}  // namespace

vxArray *figwin_LoadFigFile(const char *name) {
    return figwin_ReadFigFile((std::string(svDataFolder()) + "/" + name).c_str());
}

vxArray *figwin_ReadFigFile(const char *path) {
    vflFile *file = vflOpen(path, "r");
    if (!file) return nullptr;
    const char *varName = nullptr;
    vxArray *v = nullptr;
    try {
        // The file is closed on both ways out, when reading succeeds and when it throws.
        v = vflGetNextVariable(file, &varName);
    } catch (...) {
        vflClose(file);
        throw;
    }
    vflClose(file);
    // A value of another kind is destroyed here, so the caller receives either a usable structure,
    // which it then owns, or null.
    if (!is_object_structure(v)) {
        if (v) vxDestroyArray(v);
        return nullptr;
    }
    vxSetArrayScope(v, 0);
    return v;
}

void figwin_BuiltinToolBar(double figureHandle, bool on) {
    WindowPtr w = gf_window(handle2gobject(figureHandle));
    {
        SkipResize skip(w);
        builtin_parts(figureHandle, on, true);
    }
    // The window is looked up again by handle, because the figure may have gone while its toolbar
    // was being made.
    if (WindowPtr again = gf_window(handle2gobject(figureHandle))) wm_ResizeFcn(again);
}

// Does no layout of its own; figwin_SetMenuBar resizes the window after both bars are settled.
void figwin_BuiltinMenuBar(double figureHandle, bool on) { builtin_parts(figureHandle, on, false); }

// Objects already built from the files stay as they are. The pointers go back to null, so the next
// request reads the file again.
void figwin_ForgetFigFiles() {
    for (vxArray **v : {&g_toolBarFile, &g_menuBarFile})
        if (*v) {
            vxDestroyArray(*v);
            *v = nullptr;
        }
}

/* ========================================================== the update pass */

namespace {
bool g_inUpdatePass = false;
}  // namespace

void figwin_UpdatePass() {
    /* A pass asked for while one runs is owed to the next commit. */
    if (g_inUpdatePass) {
        markDatabaseUpdatePending();
        return;
    }
    utInterruptGuard interrupts;
    g_inUpdatePass = true;
    // Clears the flag on each way out, the early return without a root and an exception included.
    // A flag left set would turn every later pass into a mere request for another.
    struct Clear {
        ~Clear() { g_inUpdatePass = false; }
    } clear;

    GObject *root = get_root_object();
    if (!root) return;
    // The figures are collected first, because the work below may add or destroy some and so alter
    // the ring. A reference keeps each interface valid until Release runs, and zoiIsDestroyed
    // tells which figures have gone since.
    std::vector<ZOInterface *> figures;
    ZOInterface *head = ggo_children(root);
    for (ZOInterface *link = head ? zoiGetNextSibling(head) : nullptr; link && link != head;
         link = zoiGetNextSibling(link)) {
        auto *o = static_cast<GObject *>(zoiGetObject(link));
        if (!o || hoGetClass(o) != FIGURE_object) continue;
        zoiGetReference(link);
        figures.push_back(link);
    }
    struct Release {
        std::vector<ZOInterface *> &list;
        ~Release() {
            for (ZOInterface *z : list) zoiReleaseReference(z);
        }
    } release{figures};

    for (ZOInterface *link : figures) {
        if (zoiIsDestroyed(link)) continue;
        auto *figure = static_cast<GObject *>(zoiGetObject(link));
        DisplayRecord *d = figure_display(figure);
        if (!d || !d->Window) continue;
        WindowPtr w = d->Window;
        SkipResize skip(w);
        if (d->PendingEditObject != -1) {
            // Editing is set to the value it already has, for the sake of what the set itself
            // brings about now that the window exists. The handle may have stopped resolving, and
            // then nothing is done.
            if (GObject *text = handle2gobject(d->PendingEditObject); text && goHasProperty(text, "Editing"))
                goSetInt(text, "Editing", goGetInt(text, "Editing"));
            // -1 means no object is waiting. It is stored even if the object was not found, so the
            // attempt is not repeated.
            d->PendingEditObject = -1;
        }
        if (d->PaletteChangePending) {
            if (wm_IsWindowVisible(w)) {
                wm_InstallWindowColormap(w, win_ColortablePtr(w));
                // Comes before the menu step below, because it raises MenuRebuildPending for this
                // figure.
                figwin_RefreshCData(figure);
                d->PaletteChangePending = 0;
            } else {
                // A hidden window keeps its flag, and marking an update pending has a later commit
                // come back to it. This repeats until the window is visible.
                markDatabaseUpdatePending();
            }
        }
        if (figure_data(figure)->WindowStyle != 1) {
            // figwin_RebuildChildren already updates the toolbars it builds, so the separate
            // toolbar update is for passes without a rebuild.
            if (d->MenuRebuildPending) figwin_RebuildChildren(figure, true);
            else figwin_UpdateToolbars(figure);
        }
        // The figure is about to be drawn, so its render engine is settled now, within the pass.
        if (wm_IsExposePending(w)) InitializeFigureRenderEngine(figure);
    }

    // The resizes wait for a second loop, after the first has finished with every figure and its
    // holds have ended. A resize can destroy figures, hence the repeated test. The window current
    // at this point is put back at the end.
    WindowPtr current = get_current_Window();
    for (ZOInterface *link : figures) {
        if (zoiIsDestroyed(link)) continue;
        if (WindowPtr w = gf_window(static_cast<GObject *>(zoiGetObject(link)))) wm_ResizeFcn(w);
    }
    set_current_Window(current);
}

void figure_ReleaseProcessState() {
    layer_ReleaseProcessState();
    // The listener is taken off the list before its memory is freed, so that no commit calls it
    // afterwards. With both globals null again, figwin_InitPropertyMap can set everything up anew.
    if (g_updateListener) removeUpdateListener(g_updateListener);
    utFree(g_updateListener);
    g_updateListener = nullptr;
    if (g_map) freePropertyMap(g_map);
    g_map = nullptr;
    figwin_ForgetFigFiles();
    displayMgr_Release();
}

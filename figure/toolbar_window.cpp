/* toolbar_window.cpp — the window layer of toolbars and tools: a native
 * toolbar per uitoolbar and a native button per tool, made only while the
 * figure rebuilds its children, with a display record for each that
 * follows the object's properties and goes with the object.
 *
 * Divisions: records and layers; images; realising; unrealising;
 * clicks; listeners; entries of the figure's listeners.
 */
#include <type_traits>

#include "bridge/zo_bridge.h"
#include "core/gobject_access.h"
#include "core/kd_property_api.h"
#include "core/objects.h"
#include "core/redraw.h"
#include "figure/figure_internal.h"
#include "figure/figure_messages.h"
#include "figure/figure_services.h"
#include "figure/toolbar.h"
#include "figure/window_layer.h"
#include "vx.h"
#include "wm.h"
#include "zo.h"

/* ===================================================== records and layers */

namespace {

// Builds and maintains the native toolbar and buttons behind the toolbar objects. Each object has
// a display record, bound under its handle, which holds its native widget while it is realised and
// can outlast it. toolbar_Realize creates the native toolbar and passes each child to
// tool_Realize, which adds a button, copies the properties into it and registers the record for
// clicks. After that the PostSet listeners carry single property changes to the widget, and clicks
// travel back through the tool's handle to its callbacks. Unrealising destroys the widgets but
// keeps the records; the destroyed hooks free those too.
struct ToolbarDisplayRecord {
    LayerRecordListeners listeners;
    WMToolbar *toolbarObject; /* null while not realised */
    WindowPtr window;
};

/* One of the two buttons, by the tool's class. */
struct ToolDisplayRecord {
    // At most one of push and toggle is set, and both are null while the tool has no button. The
    // tool is remembered by handle, not by pointer, so that a click can find out whether it still
    // exists.
    LayerRecordListeners listeners;
    WMPushButton *push;
    WMToggleButton *toggle;
    WSColorData *wsColorData;
    uint8_t trueColor;
    double handle;
    WindowPtr window;
};

GObject *object_of(ZOInterface *zoi) { return zoi ? zodInterfaceToObject(zoi) : nullptr; }

/* Local indices of the property maps. */
enum ToolbarMap : int { kToolbarVisible };
constexpr const char *kToolbarMapNames[] = {"Visible"};
enum PushMap : int { kPushCData, kPushEnable, kPushSeparator, kPushTooltip, kPushVisible };
constexpr const char *kPushMapNames[] = {"CData", "Enable", "Separator", "TooltipString", "Visible"};
enum ToggleMap : int { kToggleCData, kToggleEnable, kToggleSeparator, kToggleState, kToggleTooltip, kToggleVisible };
constexpr const char *kToggleMapNames[] = {"CData", "Enable", "Separator", "State", "TooltipString", "Visible"};

/* Where a tool class keeps its values in its map. */
struct ToolMap {
    // Lets shared code read either class: the same field gives 3 for a push tool's tooltip and 4
    // for a toggle's. State is left out because only toggles have it.
    int cdata, enable, separator, tooltip, visible;
};
constexpr ToolMap kPushIndices{kPushCData, kPushEnable, kPushSeparator, kPushTooltip, kPushVisible};
constexpr ToolMap kToggleIndices{kToggleCData, kToggleEnable, kToggleSeparator, kToggleTooltip, kToggleVisible};

void toolbar_Destroyed(ZOInterface *zoi, void *record, void *, void *);
void tool_Realize(ZOInterface *toolZoi, void *toolbarRecord, void *, void *);
void tool_Removed(ZOInterface *toolZoi, void *toolbarRecord, void *, void *);
void pushtool_Destroyed(ZOInterface *zoi, void *record, void *, void *);
void toggletool_Destroyed(ZOInterface *zoi, void *record, void *, void *);
void toolbar_SetVisible(ZOInterface *zoi, void *record, void *, void *);
void tool_SetCData(ZOInterface *zoi, void *record, void *, void *);
void tool_SetEnable(ZOInterface *zoi, void *record, void *, void *);
void tool_SetTooltip(ZOInterface *zoi, void *record, void *, void *);
void tool_SetSeparator(ZOInterface *zoi, void *record, void *, void *);
void tool_SetVisible(ZOInterface *zoi, void *record, void *, void *);
void toggletool_SetState(ZOInterface *zoi, void *record, void *, void *);

constexpr LayerListener kToolbarListeners[] = {{LayerHook::PostSet, "Visible", toolbar_SetVisible}};
constexpr LayerListener kPushListeners[] = {
    {LayerHook::PostSet, "CData", tool_SetCData},
    {LayerHook::PostSet, "Enable", tool_SetEnable},
    {LayerHook::PostSet, "TooltipString", tool_SetTooltip},
    {LayerHook::PostSet, "Separator", tool_SetSeparator},
    {LayerHook::PostSet, "Visible", tool_SetVisible},
};
constexpr LayerListener kToggleListeners[] = {
    {LayerHook::PostSet, "CData", tool_SetCData},
    {LayerHook::PostSet, "Enable", tool_SetEnable},
    {LayerHook::PostSet, "TooltipString", tool_SetTooltip},
    {LayerHook::PostSet, "Separator", tool_SetSeparator},
    {LayerHook::PostSet, "Visible", tool_SetVisible},
    {LayerHook::PostSet, "State", toggletool_SetState},
};

// The toolbar's layer also watches its children. A tool added or removed later therefore goes
// through the same functions as one handled in toolbar_Realize or toolbar_UnrealizeRecord.
WindowLayerClass g_toolbarLayer{.mapClass = "Uitoolbar",
                                .mapProperties = kToolbarMapNames,
                                .properties = kToolbarListeners,
                                .destroyed = toolbar_Destroyed,
                                .childAdded = tool_Realize,
                                .childRemoved = tool_Removed};
WindowLayerClass g_pushLayer{.mapClass = "Uipushtool",
                             .mapProperties = kPushMapNames,
                             .properties = kPushListeners,
                             .destroyed = pushtool_Destroyed};
WindowLayerClass g_toggleLayer{.mapClass = "Uitoggletool",
                               .mapProperties = kToggleMapNames,
                               .properties = kToggleListeners,
                               .destroyed = toggletool_Destroyed};

bool is_toggle(GObject *tool) { return hoGetClass(tool) == UITOGGLETOOL_object; }
WindowLayerClass &layer_of(GObject *tool) { return is_toggle(tool) ? g_toggleLayer : g_pushLayer; }
const ToolMap &indices_of(GObject *tool) { return is_toggle(tool) ? kToggleIndices : kPushIndices; }

/* The record bound under the tool's handle, when it is a tool's. */
ToolDisplayRecord *tool_record(GObject *tool) {
    // The class is checked before the lookup, because a toolbar's handle leads to a record of
    // another type, which must not be read as a ToolDisplayRecord.
    return tool && is_tool_class(hoGetClass(tool)) ? layer_Record<ToolDisplayRecord>(hoGetHandle(tool)) : nullptr;
}

bool has_button(const ToolDisplayRecord *r) { return r && (r->push || r->toggle); }

/* The same operation on whichever button the record holds. */
template <class F>
void on_button(ToolDisplayRecord *r, F &&f) {
    // f is a generic lambda, instantiated once for each button type, so it may call only what both
    // types offer. A record without a button is left alone.
    if (r->push) f(r->push);
    else if (r->toggle) f(r->toggle);
}

/* A tool's string value, given back after use. */
template <class F>
void with_pointer(GObject *tool, const PropertyMap *map, int index, F &&f) {
    // The pointer is given back as soon as f returns, so f must not store it for later use.
    void *value = pmoGetPointer(tool, map, index);
    f(value);
    pmoReleasePointer(tool, map, index, value);
}

/* ================================================================ images */

/* The tool's image made again from CData; only a converted copy is
 * destroyed, never the tool's own array. */
void tool_ApplyCData(ToolDisplayRecord *r, const vxArray *cdata) {
    if (!has_button(r)) return;
    bool copied = false;
    vxArray *converted = tool_CDataToWinSys(cdata, &copied);
    // Cleared first, then passed by address to wm_CreateWSCData, which reports through it;
    // tool_RefreshCData later relies on the result.
    r->trueColor = 0;
    wm_DestroyWSCData(r->window, r->wsColorData);
    r->wsColorData = wm_CreateWSCData(r->window, win_ColortablePtr(r->window), converted, &r->trueColor);
    if (copied) vxDestroyArray(converted);
    on_button(r, [&](auto *b) { b->setImage(r->wsColorData); });
    // Copies the flag to the object as well, if the handle still leads to one.
    if (GObject *tool = handle2gobject(r->handle)) sgo_TrueColor(tool, r->trueColor);
}

void tool_ApplyCurrentCData(GObject *tool, ToolDisplayRecord *r) {
    PropertyMap *map = layer_Map(layer_of(tool));
    with_pointer(tool, map, indices_of(tool).cdata, [&](void *v) { tool_ApplyCData(r, static_cast<vxArray *>(v)); });
}

/* ============================================================= realising */

void pushtool_Clicked(void *clientData);
void toggletool_Clicked(void *clientData);

ToolbarDisplayRecord *toolbar_CreateDisplay(ZOInterface *zoi, double handle) {
    return layer_CreateDisplay<ToolbarDisplayRecord>(g_toolbarLayer, zoi, handle);
}

ToolDisplayRecord *tool_CreateDisplay(GObject *tool, ZOInterface *zoi) {
    auto *r = layer_CreateDisplay<ToolDisplayRecord>(layer_of(tool), zoi, hoGetHandle(tool));
    r->handle = hoGetHandle(tool);
    return r;
}

/* A new button's settings, in the order the native toolbar wants them. */
template <class Button>
void configure(Button *b, GObject *tool, const PropertyMap *map, const ToolMap &ix) {
    b->setEnabled(static_cast<uint8_t>(pmoGetInt(tool, map, ix.enable)));
    // Only toggle buttons have setState, so the call must not even be compiled for a push button.
    // kToggleState can be used directly because map is the toggle's in this case.
    if constexpr (std::is_same_v<Button, WMToggleButton>)
        b->setState(static_cast<uint8_t>(pmoGetInt(tool, map, kToggleState)));
    with_pointer(tool, map, ix.tooltip, [&](void *v) { b->setTooltip(static_cast<const char *>(v)); });
    b->setSeparator(static_cast<uint8_t>(pmoGetInt(tool, map, ix.separator)));
    b->setVisible(static_cast<uint8_t>(pmoGetInt(tool, map, ix.visible)));
}

void tool_RealizeButton(ZOInterface *toolZoi, WMToolbar *toolbar, WindowPtr window) {
    GObject *tool = object_of(toolZoi);
    if (!tool) return;
    // An existing record is expected back when the tool was realised before, which is why the test
    // for a button follows.
    ToolDisplayRecord *r = tool_CreateDisplay(tool, toolZoi);
    r->window = window;
    // Realising twice is harmless: toolbar_Realize may visit a tool that already has its button,
    // and a second one must not be added.
    if (has_button(r)) return;
    PropertyMap *map = layer_Map(layer_of(tool));
    const ToolMap &ix = indices_of(tool);
    WMToolClick *click = nullptr;
    if (is_toggle(tool)) {
        r->toggle = toolbar->addToggleButton();
        // When no button could be made the record stays without one, so the listeners ignore it
        // and a later realising tries again.
        if (!r->toggle) return;
        click = r->toggle->clickInterface();
        click->setClickFunction(toggletool_Clicked);
        // The click carries the record's address, so the record must live as long as the button.
        // tool_Destroyed keeps to this by destroying the button before it frees the record.
        click->setClientData(r);
        configure(r->toggle, tool, map, ix);
    } else {
        r->push = toolbar->addPushButton();
        if (!r->push) return;
        click = r->push->clickInterface();
        click->setClickFunction(pushtool_Clicked);
        click->setClientData(r);
        configure(r->push, tool, map, ix);
    }
    bool empty = true;
    with_pointer(tool, map, ix.cdata, [&](void *v) { empty = !v || vxIsEmpty(static_cast<vxArray *>(v)); });
    // An empty CData leaves the button without an image. The conversion needs the button to exist,
    // so it comes after the settings.
    if (!empty) tool_ApplyCurrentCData(tool, r);
}

/* The figure's rebuilding mark, cleared while a button is made and set
 * again on every way out. */
class RebuildMarkCleared {
public:
    // The figure is held by handle, so the destructor needs no pointer to it when it sets the mark
    // again, also when an exception passes through.
    explicit RebuildMarkCleared(double figure) : figure_(figure) { figure_SetRebuildingChildren(figure_, false); }
    ~RebuildMarkCleared() { figure_SetRebuildingChildren(figure_, true); }
    RebuildMarkCleared(const RebuildMarkCleared &) = delete;
    RebuildMarkCleared &operator=(const RebuildMarkCleared &) = delete;

private:
    double figure_;
};

/* Also the toolbar's child-added listener. */
void tool_Realize(ZOInterface *toolZoi, void *toolbarRecord, void *, void *) {
    GObject *tool = object_of(toolZoi);
    GObject *figure = tool ? get_parent_figure(tool) : nullptr;
    if (!figure) return;
    const double figureHandle = hoGetHandle(figure);
    // A false result ends the work before any button is made, so a tool added at another time
    // stays unrealised until toolbar_Realize comes to it.
    if (!figure_MarkMenusDirty(figureHandle)) return;
    auto *tb = static_cast<ToolbarDisplayRecord *>(toolbarRecord);
    RebuildMarkCleared cleared(figureHandle);
    // A toolbar without a native counterpart, or a child that is not a tool, gets nothing. The
    // window comes from the toolbar's record, so a button shares its toolbar's window.
    if (tb && tb->toolbarObject && is_tool_class(hoGetClass(tool)))
        tool_RealizeButton(toolZoi, tb->toolbarObject, tb->window);
}

/* =========================================================== unrealising */

void tool_UnrealizeRecord(ToolDisplayRecord *r) {
    // Null is expected here: tool_Removed passes it on for a child that is gone, is not a tool or
    // has no record.
    if (!r) return;
    // The button goes before the image data it shows. Nulling both pointers makes has_button
    // false, which stops the listeners and allows a new button later.
    if (r->push) r->push->destroy();
    if (r->toggle) r->toggle->destroy();
    r->push = nullptr;
    r->toggle = nullptr;
    wm_DestroyWSCData(r->window, r->wsColorData);
    r->wsColorData = nullptr;
    r->window = nullptr;
}

/* Also the toolbar's child-removed listener. */
void tool_Removed(ZOInterface *toolZoi, void *, void *, void *) { tool_UnrealizeRecord(tool_record(object_of(toolZoi))); }

void toolbar_UnrealizeRecord(GObject *toolbar, ToolbarDisplayRecord *r) {
    if (!r) return;
    ZOInterface *head = ggo_children(toolbar);
    // The children form a ring, and head only marks its start and end: the walk begins at the link
    // after it and stops on coming back. A null link also ends it.
    for (ZOInterface *link = head ? zoiGetNextSibling(head) : nullptr; link && link != head;
         link = zoiGetNextSibling(link))
        tool_Removed(link, r, nullptr, nullptr);
    // The native toolbar goes only after the buttons that were added to it.
    if (r->toolbarObject) r->toolbarObject->destroy();
    r->toolbarObject = nullptr;
    r->window = nullptr;
}

void toolbar_Destroyed(ZOInterface *zoi, void *record, void *, void *) {
    auto *r = static_cast<ToolbarDisplayRecord *>(record);
    GObject *toolbar = object_of(zoi);
    if (!r || !toolbar) return;
    toolbar_UnrealizeRecord(toolbar, r);
    // The record is freed last, after the widgets whose pointers it holds are gone.
    layer_FreeDisplay(g_toolbarLayer, zoi, hoGetHandle(toolbar), r);
}

void tool_Destroyed(WindowLayerClass &layer, ZOInterface *zoi, void *record) {
    auto *r = static_cast<ToolDisplayRecord *>(record);
    if (!r) return;
    tool_UnrealizeRecord(r);
    // Uses the handle kept in the record, so no lookup of the tool is needed while it is being
    // destroyed.
    layer_FreeDisplay(layer, zoi, r->handle, r);
}

void pushtool_Destroyed(ZOInterface *zoi, void *record, void *, void *) { tool_Destroyed(g_pushLayer, zoi, record); }
void toggletool_Destroyed(ZOInterface *zoi, void *record, void *, void *) { tool_Destroyed(g_toggleLayer, zoi, record); }

/* ================================================================ clicks */

void pushtool_Clicked(void *clientData) {
    auto *r = static_cast<ToolDisplayRecord *>(clientData);
    // A handle whose tool has gone gives null, and the click is then ignored.
    if (GObject *tool = r ? handle2gobject(r->handle) : nullptr) pushtool_activated(tool);
}

/* State follows the button first (its listener runs OnCallback or
 * OffCallback), then ClickedCallback runs; either may delete the tool,
 * and the record with it. */
void toggletool_Clicked(void *clientData) {
    auto *r = static_cast<ToolDisplayRecord *>(clientData);
    if (!r || !r->toggle) return;
    // Copied out because setting State runs callbacks that may free the record; after that line r
    // must not be read.
    const double handle = r->handle;
    GObject *tool = handle2gobject(handle);
    if (!tool) return;
    // The button has already changed by itself, so its state is read and stored in the object. The
    // listener then writes the same value back to the button.
    goSetInt(tool, "State", r->toggle->getState());
    // Looked up again, since the earlier pointer may be stale once the State callbacks have run.
    if ((tool = handle2gobject(handle))) toggletool_activated(tool);
}

/* ============================================================= listeners */

void toolbar_SetVisible(ZOInterface *zoi, void *record, void *, void *) {
    auto *r = static_cast<ToolbarDisplayRecord *>(record);
    GObject *toolbar = object_of(zoi);
    if (!r || !r->toolbarObject || !toolbar) return;
    r->toolbarObject->setVisible(static_cast<uint8_t>(pmoGetInt(toolbar, layer_Map(g_toolbarLayer), kToolbarVisible)));
}

/* The tool and its record while it has a button. */
struct RealisedTool {
    GObject *tool;
    ToolDisplayRecord *record;
    PropertyMap *map;
    const ToolMap *ix;
    explicit operator bool() const { return tool && has_button(record); }
};

// The common entry test of the tool listeners. It gives a false result when the object is gone or
// has no button; the property value is then simply kept, and configure reads it when a button is
// made.
RealisedTool realised(ZOInterface *zoi, void *record) {
    GObject *tool = object_of(zoi);
    auto *r = static_cast<ToolDisplayRecord *>(record);
    if (!tool || !has_button(r)) return {nullptr, nullptr, nullptr, nullptr};
    return {tool, r, layer_Map(layer_of(tool)), &indices_of(tool)};
}

void tool_SetCData(ZOInterface *zoi, void *record, void *, void *) {
    if (RealisedTool t = realised(zoi, record)) tool_ApplyCurrentCData(t.tool, t.record);
}

void tool_SetEnable(ZOInterface *zoi, void *record, void *, void *) {
    if (RealisedTool t = realised(zoi, record)) {
        const auto on = static_cast<uint8_t>(pmoGetInt(t.tool, t.map, t.ix->enable));
        on_button(t.record, [&](auto *b) { b->setEnabled(on); });
    }
}

void tool_SetTooltip(ZOInterface *zoi, void *record, void *, void *) {
    // The button is updated inside with_pointer, while the string is still on loan from the
    // property map.
    if (RealisedTool t = realised(zoi, record))
        with_pointer(t.tool, t.map, t.ix->tooltip, [&](void *v) {
            on_button(t.record, [&](auto *b) { b->setTooltip(static_cast<const char *>(v)); });
        });
}

void tool_SetSeparator(ZOInterface *zoi, void *record, void *, void *) {
    if (RealisedTool t = realised(zoi, record)) {
        const auto on = static_cast<uint8_t>(pmoGetInt(t.tool, t.map, t.ix->separator));
        on_button(t.record, [&](auto *b) { b->setSeparator(on); });
    }
}

void tool_SetVisible(ZOInterface *zoi, void *record, void *, void *) {
    if (RealisedTool t = realised(zoi, record)) {
        const auto on = static_cast<uint8_t>(pmoGetInt(t.tool, t.map, t.ix->visible));
        on_button(t.record, [&](auto *b) { b->setVisible(on); });
    }
}

/* OnCallback or OffCallback runs whether the tool has a button or not. */
void toggletool_SetState(ZOInterface *zoi, void *record, void *, void *) {
    GObject *tool = object_of(zoi);
    if (!tool) return;
    // The button is brought up to date before the callback, which may delete the tool; nothing
    // after the callback touches the tool or its record.
    if (RealisedTool t = realised(zoi, record); t && t.record->toggle)
        t.record->toggle->setState(static_cast<uint8_t>(pmoGetInt(tool, t.map, kToggleState)));
    toggletool_state_callback(tool);
}

}  // namespace

/* ================================== entries of the figure's listeners */

void toolbar_Realize(GObject *toolbar) {
    ZOInterface *zoi = ggo_zoi(toolbar);
    if (!zoi) return;
    GObject *figure = ggo_parent(toolbar);
    // A toolbar without a parent gets -1 in place of a handle, which skips the native toolbar but
    // still creates the record.
    const double parentHandle = figure ? hoGetHandle(figure) : -1;
    ToolbarDisplayRecord *r = toolbar_CreateDisplay(zoi, hoGetHandle(toolbar));
    // An existing native toolbar is kept, so calling this again only adds buttons that are
    // missing.
    if (parentHandle != -1 && figure_MarkMenusDirty(parentHandle) && !r->toolbarObject) {
        WindowPtr w = gf_window(figure);
        WMToolbar *native = wm_CreateToolbar(w);
        if (!native) figError(FigureMsg::ToolbarResourcesExhausted);
        r->toolbarObject = native;
        r->window = w;
        native->setVisible(static_cast<uint8_t>(pmoGetInt(toolbar, layer_Map(g_toolbarLayer), kToolbarVisible)));
    }
    /* the oldest tool first */
    ZOInterface *head = ggo_children(toolbar);
    // Walks the same ring as toolbar_UnrealizeRecord but backwards. If the ring holds C, B, A
    // after head, the tools are realised as A, B, C.
    for (ZOInterface *link = head ? zoiGetPreviousSibling(head) : nullptr; link && link != head;
         link = zoiGetPreviousSibling(link))
        tool_Realize(link, r, nullptr, nullptr);
}

void toolbar_Unrealize(GObject *toolbar) {
    // A toolbar that has no record gives null, which toolbar_UnrealizeRecord accepts.
    toolbar_UnrealizeRecord(toolbar, layer_Record<ToolbarDisplayRecord>(hoGetHandle(toolbar)));
}

void toolbar_Update(GObject *toolbar) {
    auto *r = layer_Record<ToolbarDisplayRecord>(hoGetHandle(toolbar));
    if (r && r->toolbarObject) UIW_UpdateToolbar(r->toolbarObject);
}

/* After a palette change: images whose colours depend on it are made again. */
void tool_RefreshCData(GObject *tool) {
    ToolDisplayRecord *r = tool_record(tool);
    // The flag can outlast the button, as unrealising does not clear it; tool_ApplyCData then
    // returns without doing anything.
    if (r && r->trueColor) tool_ApplyCurrentCData(tool, r);
}

// Gives the click interface of whichever button the tool has, or null when the handle is not a
// tool's or the tool is not realised. The interface belongs to the button, so it should not be
// kept past unrealising.
WMToolClick *tool_NativeClick(double toolHandle) {
    ToolDisplayRecord *r = tool_record(handle2gobject(toolHandle));
    if (!r) return nullptr;
    if (r->push) return r->push->clickInterface();
    if (r->toggle) return r->toggle->clickInterface();
    return nullptr;
}

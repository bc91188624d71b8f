/* uicontrol_window.cpp — the window layer of uicontrols: each control's
 * display record with its native control, the listeners that keep the
 * native control in step with the properties, the Extent measurement, and
 * the conversion of colour data for the window system (shared with the
 * toolbar tools).
 *
 * Changes the native control cannot take while the control's values do
 * not fit are remembered in the record and pushed by the next realise.
 *
 * Divisions: the record and the window system's callbacks; realising and
 * unrealising; listeners; colour data for the window system.
 */
#include <algorithm>
#include <climits>
#include <cmath>

#include "bridge/zo_bridge.h"
#include "core/gobject_access.h"
#include "core/kd_property_api.h"
#include "core/objects.h"
#include "core/property.h"
#include "core/units.h"
#include "figure/figure_internal.h"
#include "figure/figure_services.h"
#include "figure/uicontrol.h"
#include "figure/window_layer.h"
#include "vx.h"
#include "wm.h"
#include "ws.h"

/* ============================== the record and the window system's callbacks */

namespace {

// The window-side state of one control. A pending flag marks a property change that was not passed
// on, usually because the values failed check_control_parameters; flush_pending clears it by
// pushing the current value, and add_native clears all five because a new native control starts
// from the current values.
struct ControlDisplay {
    LayerRecordListeners listeners;
    uint8_t valuePending;      /* Value, Min, Max or SliderStep */
    uint8_t stringPending;
    uint8_t listboxTopPending;
    uint8_t tooltipPending;
    uint8_t cdataPending;
    WSControl *nativeControl;  /* null while the control is not realised */
};

/* ORDER: the local indices of the "Uicontrol" map. */
enum ControlMapIndex : int {
    // The order must match kMapNames entry for entry, since a local index such as kMapListboxTop
    // is what pmoSetDouble receives to pick the property.
    kMapForegroundColor, kMapBackgroundColor, kMapUnits, kMapPosition, kMapMin, kMapMax, kMapValue, kMapSliderStep,
    kMapListboxTop, kMapString, kMapHorizontalAlignment, kMapEnable, kMapExtent, kMapVisible, kMapFontAngle,
    kMapFontUnits, kMapFontSize, kMapFontName, kMapFontWeight, kMapStyle, kMapTooltipString, kMapCData, kMapParent,
    kMapCount
};
constexpr const char *kMapNames[] = {
    "ForegroundColor", "BackgroundColor", "Units", "Position", "Min", "Max", "Value", "SliderStep",
    "ListboxTop", "String", "HorizontalAlignment", "Enable", "Extent", "Visible", "FontAngle",
    "FontUnits", "FontSize", "FontName", "FontWeight", "Style", "TooltipString", "CData", "Parent"};
// Only the number of entries is compared, so two names swapped in the table still compile; a new
// property has to go at the same place in both lists.
static_assert(sizeof kMapNames / sizeof kMapNames[0] == kMapCount, "one name per map index");

ControlDisplay *display_of(GObject *o) { return o ? layer_Record<ControlDisplay>(hoGetHandle(o)) : nullptr; }

WSControlPtr ws_get_native(void *control) { return get_control_wsd(static_cast<GObject *>(control)); }
void ws_set_native(void *control, WSControlPtr native) { set_control_wsd(static_cast<GObject *>(control), native); }

// Fills the description of a control from its record. The output is reset first, so a control
// without data yields an empty description. The value and string arrays are the record's own, not
// copies made here.
void ws_info(void *control, WSControlInfo *out) {
    auto *o = static_cast<GObject *>(control);
    UicontrolData *d = control_data(o);
    *out = WSControlInfo{};
    if (!d) return;
    out->window = gf_window(get_parent_figure(o));
    out->style = d->style;
    out->min = d->min;
    out->max = d->max;
    out->value = d->value ? d->value->values : nullptr;
    out->valueCount = d->value ? d->value->count : 0;
    out->sliderStep[0] = d->sliderStep[0];
    out->sliderStep[1] = d->sliderStep[1];
    // The split comes before the pointer and count are read, so both describe the rows after
    // splitting. For a popup menu with the single string "a|b" the count handed out is 2.
    control_SplitString(d, d->string);
    out->strings = d->string ? d->string->strings : nullptr;
    out->stringCount = d->string ? d->string->count : 0;
    out->listboxTop = d->listboxTop;
    out->tooltip = d->tooltip;
    out->visible = ggo_visible(o) ? 1 : 0;
    out->enable = d->enable;
    out->horizontalAlignment = d->halign;
    out->font = get_control_device_font(o);
    out->foreground = d->foreground;
    out->background = d->background;
    get_control_PixelPosition(o, &out->position);
    /* A new native control is told its CData converted, right after. */
    out->cdata = nullptr;
}

// The flag makes repeated calls harmless: control_CreateDisplay calls this for each control, and
// the callbacks are handed over on the first call alone.
void install_ws_callbacks() {
    static bool installed = false;
    if (installed) return;
    ws_SetControlCallbacks(WSControlCallbacks{ws_get_native, ws_set_native, ws_info});
    installed = true;
}

// Declared ahead because g_controlLayer needs both names, while their definitions need
// g_controlLayer or the listeners further down.
void control_Destroyed(ZOInterface *zoi, void *record, void *, void *);
std::span<const LayerListener> control_Listeners();

// Ties the property map, the listener table and the destroy hook together for layer_CreateDisplay.
// The listener table is constexpr, so the span taken here is valid even during static
// initialisation.
WindowLayerClass g_controlLayer{.mapClass = "Uicontrol",
                                .mapProperties = kMapNames,
                                .properties = control_Listeners(),
                                .destroyed = control_Destroyed};

ColortablePtr colortable_of(GObject *o) { return win_ColortablePtr(gf_window(get_parent_figure(o))); }

}  // namespace

WSControl *get_control_wsd(GObject *control) {
    ControlDisplay *d = display_of(control);
    return d ? d->nativeControl : nullptr;
}

// Storing a native control makes the record if there is none yet, then looks it up again. Storing
// null never makes a record, so forgetting a native control on an object without one does nothing.
void set_control_wsd(GObject *control, WSControl *native) {
    ControlDisplay *d = display_of(control);
    if (!d && native) {
        control_CreateDisplay(ggo_zoi(control));
        d = display_of(control);
    }
    if (d) d->nativeControl = native;
}

// The callbacks are installed before the record exists, so the window system can already ask about
// the control by the time anything is realised.
void control_CreateDisplay(ZOInterface *zoi) {
    GObject *o = zoi ? zodInterfaceToObject(zoi) : nullptr;
    if (!o) return;
    install_ws_callbacks();
    layer_CreateDisplay<ControlDisplay>(g_controlLayer, zoi, hoGetHandle(o));
}

// The pointer is cleared after the removal, so ws_get_native can still answer with the native
// control while ws_RemoveControl runs.
void control_RemoveNative(GObject *control) {
    ws_RemoveControl(control);
    set_control_wsd(control, nullptr);
}

// Converts Position against the parent figure's pixel rectangle. Without a figure the result stays
// an all-zero rectangle and the font is left alone.
void get_control_PixelPosition(GObject *control, Rect *out) {
    UicontrolData *d = control_data(control);
    *out = Rect{0, 0, 0, 0};
    GObject *figure = get_parent_figure(control);
    if (!figure) return;
    const Rect ref = gf_PixelPosition(figure);
    vormelRect_to_Rect(&d->position, &ref, out);
    // With normalized units the pixel height follows the figure's size, so a resize can change it
    // without any Position set. The native font is updated only when the height reference really
    // changed; for other units add_native sets the reference.
    if (get_vormelRect_units(&d->position) == kUnitsNormalized && control_SetFontReference(control, out))
        update_control_wsd_font(hoGetHandle(control));
}

// Records the pixel height and passes it to the font. An unchanged height returns false at once,
// which spares callers a needless font update.
bool control_SetFontReference(GObject *control, const Rect *pixels) {
    UicontrolData *d = control_data(control);
    // The subtraction is done in long long so that extreme coordinates cannot overflow int. Top 10
    // and bottom 30 give 20; top 30 and bottom 10 give -20, which the clamp turns into 0.
    const long long span = static_cast<long long>(pixels->bottom) - pixels->top;
    const int height = static_cast<int>(std::clamp<long long>(span, 0, INT_MAX));
    if (height == d->fontReference) return false;
    d->fontReference = height;
    set_font_height_reference(d->font, height, gf_window(get_parent_figure(control)));
    return true;
}

/* The stand-in window manager keeps no device fonts: the font object is
 * what the window draws with. */
FontPtr get_control_device_font(GObject *control) { return control_data(control)->font; }

// Takes a handle and looks the object up again, so a stale handle, an object of another class or a
// control without a native control is passed over silently.
void update_control_wsd_font(double handle) {
    GObject *o = handle2gobject(handle);
    if (o && hoGetClass(o) == UICONTROL_object && get_control_wsd(o))
        ws_ChangeControlFont(o, get_control_device_font(o));
}

/* ================================================== realising and unrealising */

namespace {

// Sends the CData in the form the window system takes. tool_CDataToWinSys may return the control's
// own array, so only a result flagged as copied is destroyed, and only after it has been sent.
void tell_cdata(GObject *c) {
    bool copied = false;
    vxArray *converted = tool_CDataToWinSys(control_data(c)->cdata, &copied);
    ws_SetControlCData(c, converted);
    if (copied) vxDestroyArray(converted);
}

// Pushes the remembered changes to an existing native control, reading the values as they are now:
// several changes made to one property meanwhile cost one call. Each flag is cleared before its
// call, so a flag raised again during the call is kept for the next realise.
void flush_pending(GObject *o, ControlDisplay *r) {
    UicontrolData *d = control_data(o);
    if (r->valuePending) {
        r->valuePending = 0;
        ws_ChangeControlValue(o);
    }
    if (r->stringPending) {
        r->stringPending = 0;
        ws_SetControlName(o, d->string ? d->string->strings : nullptr, d->string ? d->string->count : 0);
    }
    if (r->listboxTopPending) {
        r->listboxTopPending = 0;
        ws_SetControlListboxTop(o, d->listboxTop);
    }
    if (r->tooltipPending) {
        r->tooltipPending = 0;
        ws_SetControlTooltip(o, d->tooltip);
    }
    if (r->cdataPending) {
        r->cdataPending = 0;
        tell_cdata(o);
    }
}

// Makes the native control; callers have already found the values fit and nativeControl null. The
// font's height reference is set before ws_AddControl, so that the font ws_info hands out is
// already measured against the right height.
void add_native(GObject *o, ControlDisplay *r) {
    Rect pixels;
    get_control_PixelPosition(o, &pixels);
    control_SetFontReference(o, &pixels);
    update_control_wsd_font(hoGetHandle(o));
    ws_AddControl(get_parent_figure(o), o);
    // ws_info leaves cdata null, so an image has to be sent separately, once the native control
    // exists.
    if (control_data(o)->cdata) tell_cdata(o);
    /* The new native control shows every value there is. */
    r->valuePending = r->stringPending = r->listboxTopPending = r->tooltipPending = r->cdataPending = 0;
}

}  // namespace

// Brings the native control into line with the properties: it is made, updated from the pending
// flags, or removed when the values do not fit. A control without a record gets one and this call
// ends there; one without a figure is left as it is.
void realize_control_wsd(GObject *o) {
    ControlDisplay *r = display_of(o);
    if (!r) {
        control_CreateDisplay(ggo_zoi(o));
        return;
    }
    GObject *figure = get_parent_figure(o);
    if (!figure) return;
    UicontrolData *d = control_data(o);
    // Colours are allocated before the values are checked, so they are held even if the control
    // then turns out not to be showable. wm_ColorGotten keeps a colour already held from being
    // allocated again.
    if (ColortablePtr ct = colortable_of(o)) {
        bool allocated = false;
        for (ColorPtr c : {d->background, d->foreground})
            if (c && !wm_ColorGotten(c)) {
                wm_AllocateFixedColors(ct, &c, 1);
                allocated = true;
            }
        if (allocated) ws_ChangeControlColor(o);
    }
    // The check runs silently here; control_Redraw is the path that reports. Removal leaves the
    // pending flags set, and the add_native that later brings the control back clears them.
    if (!check_control_parameters(o, 0)) {
        if (r->nativeControl) control_RemoveNative(o);
        return;
    }
    if (!r->nativeControl) add_native(o, r);
    else flush_pending(o, r);
}

// Gives back the colours and the native control but keeps the record, which control_Destroyed
// frees afterwards. Colours not currently allocated are skipped, so each release matches an
// allocation.
void destroy_control_wsd(GObject *o) {
    UicontrolData *d = control_data(o);
    if (ColortablePtr ct = colortable_of(o))
        for (ColorPtr c : {d->background, d->foreground})
            if (c && wm_ColorGotten(c)) wm_DeallocateFixedColors(ct, &c, 1);
    if (get_control_wsd(o)) control_RemoveNative(o);
}

// The check with warn set comes before the transform, so a failure is reported here even though
// the listeners and the realise step check quietly.
void control_Redraw(GObject *control) {
    check_control_parameters(control, 1);
    GO_TransformObject(control);
}

/* ================================================================ listeners */

namespace {

// The gate for the listeners: what it returns is a uicontrol with data, so they can use
// control_data without testing it again.
GObject *control_of(ZOInterface *zoi) {
    GObject *o = zoi ? zodInterfaceToObject(zoi) : nullptr;
    return o && hoGetClass(o) == UICONTROL_object && control_data(o) ? o : nullptr;
}

// The native control goes first, because destroy_control_wsd finds it through the record that
// layer_FreeDisplay then frees.
void control_Destroyed(ZOInterface *zoi, void *record, void *, void *) {
    GObject *o = control_of(zoi);
    auto *r = static_cast<ControlDisplay *>(record);
    if (!o || !r) return;
    destroy_control_wsd(o);
    layer_FreeDisplay(g_controlLayer, zoi, hoGetHandle(o), r);
}

/* A listener's control in a figure, with its record; null otherwise. */
GObject *in_figure(ZOInterface *zoi, void *record) {
    GObject *o = control_of(zoi);
    return o && record && get_parent_figure(o) ? o : nullptr;
}

/* The common shape of the value listeners: a native control made or told,
 * or the change remembered while the values do not fit. */
template <class Tell>
void follow(ZOInterface *zoi, void *record, uint8_t ControlDisplay::*pending, Tell tell) {
    GObject *o = in_figure(zoi, record);
    if (!o) return;
    auto *r = static_cast<ControlDisplay *>(record);
    // On failure only the flag is set; an existing native control stays until the next realise
    // removes it. The flag also outlives a later successful push: if a Value change fails the
    // check and a Max change then passes it, valuePending stays set and the next realise sends the
    // values once more.
    if (!check_control_parameters(o, 0)) {
        r->*pending = 1;
        return;
    }
    // A new native control already starts from the current values, so tell is needed only for one
    // that existed before the change.
    if (!r->nativeControl) add_native(o, r);
    else tell(o);
}

void on_font(ZOInterface *zoi, void *, void *, void *) {
    if (GObject *o = control_of(zoi)) update_control_wsd_font(hoGetHandle(o));
}

// Runs before the property is set, while the field still holds the old colour; after the set that
// pointer would be gone from the record and its allocation could not be returned.
void release_colour(ZOInterface *zoi, void *record, ColorPtr UicontrolData::*field) {
    GObject *o = in_figure(zoi, record);
    ColortablePtr ct = o ? colortable_of(o) : nullptr;
    if (!ct) return;
    ColorPtr c = control_data(o)->*field;
    if (c && wm_ColorGotten(c)) wm_DeallocateFixedColors(ct, &c, 1);
}
void pre_foreground(ZOInterface *zoi, void *record, void *, void *) {
    release_colour(zoi, record, &UicontrolData::foreground);
}
void pre_background(ZOInterface *zoi, void *record, void *, void *) {
    release_colour(zoi, record, &UicontrolData::background);
}

/* While an expose is pending the redraw's realise allocates them. */
void on_colour(ZOInterface *zoi, void *record, void *, void *) {
    GObject *o = in_figure(zoi, record);
    ColortablePtr ct = o ? colortable_of(o) : nullptr;
    if (!ct || wm_IsExposePending(gf_window(get_parent_figure(o)))) return;
    UicontrolData *d = control_data(o);
    // Both colours are looked at whichever one was set. The unchanged one is normally held already
    // and is skipped, so its allocation is not doubled.
    for (ColorPtr c : {d->background, d->foreground})
        if (c && !wm_ColorGotten(c)) wm_AllocateFixedColors(ct, &c, 1);
    ws_ChangeControlColor(o);
}

void on_position(ZOInterface *zoi, void *, void *, void *) {
    if (GObject *o = control_of(zoi); o && get_control_wsd(o)) ws_ChangeControlPosition(o);
}

void on_value(ZOInterface *zoi, void *record, void *, void *) {
    follow(zoi, record, &ControlDisplay::valuePending, [](GObject *o) { ws_ChangeControlValue(o); });
}

// Unlike follow, this never makes a native control. A step set on another style, on an unrealised
// control or while the values do not fit is only remembered.
void on_slider_step(ZOInterface *zoi, void *record, void *, void *) {
    GObject *o = control_of(zoi);
    auto *r = static_cast<ControlDisplay *>(record);
    if (!o || !r) return;
    if (r->nativeControl && control_data(o)->style == kStyleSlider && check_control_parameters(o, 0))
        ws_ChangeControlValue(o);
    else
        r->valuePending = 1;
}

/* The native list may have scrolled since ListboxTop was set. */
void pre_get_listbox_top(ZOInterface *zoi, void *record, void *, void *) {
    GObject *o = control_of(zoi);
    auto *r = static_cast<ControlDisplay *>(record);
    if (!o || !r || !r->nativeControl || control_data(o)->invalid) return;
    // A result of -1 leaves the stored value alone. Otherwise the property is written only when it
    // differs, so that the read that triggered this hook returns the row the native list really
    // shows.
    const double top = ws_GetControlListboxTop(o);
    if (top != -1.0 && top != control_data(o)->listboxTop)
        pmoSetDouble(o, layer_Map(g_controlLayer), kMapListboxTop, top);
}

// The style is tested before follow, so ListboxTop set on any other style neither reaches the
// window system nor raises a flag. The number stays in the record, where ws_info finds it.
void on_listbox_top(ZOInterface *zoi, void *record, void *, void *) {
    GObject *o = control_of(zoi);
    if (!o || control_data(o)->style != kStyleListbox) return;
    follow(zoi, record, &ControlDisplay::listboxTopPending,
           [](GObject *c) { ws_SetControlListboxTop(c, control_data(c)->listboxTop); });
}

void on_string(ZOInterface *zoi, void *record, void *, void *) {
    follow(zoi, record, &ControlDisplay::stringPending, [](GObject *c) {
        const NStrings *s = control_data(c)->string;
        ws_SetControlName(c, s ? s->strings : nullptr, s ? s->count : 0);
    });
}

void on_tooltip(ZOInterface *zoi, void *record, void *, void *) {
    follow(zoi, record, &ControlDisplay::tooltipPending,
           [](GObject *c) { ws_SetControlTooltip(c, control_data(c)->tooltip); });
}

void on_cdata(ZOInterface *zoi, void *record, void *, void *) {
    follow(zoi, record, &ControlDisplay::cdataPending, tell_cdata);
}

// No pending flag is needed here or for Enable: an existing native control is told whether or not
// the values fit, and one made later gets the current setting through ws_info.
void on_align(ZOInterface *zoi, void *, void *, void *) {
    if (GObject *o = control_of(zoi); o && get_control_wsd(o)) ws_ChangeControlTextAlign(o);
}

void on_enable(ZOInterface *zoi, void *, void *, void *) {
    if (GObject *o = control_of(zoi); o && get_control_wsd(o)) ws_SetControlEnable(o, control_data(o)->enable);
}

// Hiding keeps the native control and only tells it. Showing a control that has none makes one if
// the values fit; if they do not, nothing is remembered, since the next realise checks again.
void on_visible(ZOInterface *zoi, void *record, void *, void *) {
    GObject *o = in_figure(zoi, record);
    if (!o) return;
    auto *r = static_cast<ControlDisplay *>(record);
    const int visible = ggo_visible(o) ? 1 : 0;
    if (r->nativeControl) ws_SetControlVisible(o, visible);
    else if (visible && check_control_parameters(o, 0)) add_native(o, r);
}

/* The text block of String in the control's font, grown by 2 pixels on
 * every side, as [0 0 width height] in the control's Units.  Without a
 * figure nothing can be measured and Extent keeps what it holds. */
void pre_get_extent(ZOInterface *zoi, void *record, void *, void *) {
    GObject *o = in_figure(zoi, record);
    GObject *figure = o ? get_parent_figure(o) : nullptr;
    WindowPtr w = gf_window(figure);
    if (!w) return;
    UicontrolData *d = control_data(o);
    // Splitting first makes count the number of rows to measure, the same rows ws_info hands to
    // the native control.
    control_SplitString(d, d->string);
    Rect box{0, 0, 0, 0};
    if (d->string && d->string->count > 0) {
        wm_SetWindowFont(w, get_control_device_font(o));
        wm_SetTextAlignment(w, d->halign, 0);
        wm_GetTextExtent(w, d->string->strings[0] ? d->string->strings[0] : "", &box);
        // Text controls measure every row; other styles do so only when Max - Min exceeds 1. With
        // Min 0 and Max 1 only the first row counts, with Min 0 and Max 2 all of them do.
        if (d->style == kStyleText || d->max - d->min > 1)
            for (int k = 1; k < d->string->count; ++k) {
                Rect line;
                wm_GetTextExtent(w, d->string->strings[k] ? d->string->strings[k] : "", &line);
                box.left = std::min(box.left, line.left);
                box.right = std::max(box.right, line.right);
                // Rows stack downwards while the width is that of the widest. Rows of 40 by 12 and
                // 60 by 12 pixels, both starting at 0, give a box of 60 by 24, and 64 by 28 after
                // the margin below.
                box.bottom += line.bottom - line.top;
            }
    }
    // The margin is added even when there is no string, so an empty control measures 4 by 4 pixels
    // rather than nothing.
    box.top -= 2, box.left -= 2, box.bottom += 2, box.right += 2;
    const Rect ref = gf_PixelPosition(figure);
    vormelRect converted{};
    converted.units = get_vormelRect_units(&d->position);
    set_vormelRect_from_Rect(&converted, &ref, &box);
    d->extent[0] = 0.0;
    d->extent[1] = 0.0;
    d->extent[2] = converted.width;
    d->extent[3] = converted.height;
}

// The hook decides what a listener sees: PreSet still finds the old colour to release, PostSet
// finds the new value to push, and PreGet refreshes a value just before it is read. A colour needs
// both its PreSet and its PostSet entry, or allocations and releases no longer pair up.
constexpr LayerListener kListeners[] = {
    {LayerHook::PostSet, "FontAngle", on_font},
    {LayerHook::PostSet, "FontUnits", on_font},
    {LayerHook::PostSet, "FontSize", on_font},
    {LayerHook::PostSet, "FontName", on_font},
    {LayerHook::PostSet, "FontWeight", on_font},
    {LayerHook::PreSet, "ForegroundColor", pre_foreground},
    {LayerHook::PreSet, "BackgroundColor", pre_background},
    {LayerHook::PostSet, "ForegroundColor", on_colour},
    {LayerHook::PostSet, "BackgroundColor", on_colour},
    {LayerHook::PostSet, "Units", on_position},
    {LayerHook::PostSet, "Position", on_position},
    {LayerHook::PostSet, "Min", on_value},
    {LayerHook::PostSet, "Max", on_value},
    {LayerHook::PostSet, "Value", on_value},
    {LayerHook::PostSet, "SliderStep", on_slider_step},
    {LayerHook::PreGet, "ListboxTop", pre_get_listbox_top},
    {LayerHook::PostSet, "ListboxTop", on_listbox_top},
    {LayerHook::PostSet, "String", on_string},
    {LayerHook::PostSet, "TooltipString", on_tooltip},
    {LayerHook::PostSet, "CData", on_cdata},
    {LayerHook::PostSet, "HorizontalAlignment", on_align},
    {LayerHook::PostSet, "Enable", on_enable},
    {LayerHook::PreGet, "Extent", pre_get_extent},
    {LayerHook::PostSet, "Visible", on_visible},
};

std::span<const LayerListener> control_Listeners() { return kListeners; }

}  // namespace

/* A palette change: the CData listener's work with the CData there is. */
void control_RefreshCData(GObject *control) {
    // Going through follow means that a control whose values do not fit just gets cdataPending,
    // and one without a record or a figure is passed over.
    if (GObject *o = control_of(ggo_zoi(control)))
        follow(ggo_zoi(o), display_of(o), &ControlDisplay::cdataPending, tell_cdata);
}

/* ======================================== colour data for the window system */

/* NaN pixels of the first plane show the factory control background; the
 * window system takes no NaN.  The caller destroys only a copy. */
vxArray *tool_CDataToWinSys(const vxArray *cdata, bool *copied) {
    if (copied) *copied = false;
    // A null array or one that is not double comes back as it is, with copied false; the const is
    // cast away only to fit the return type, and the caller must not destroy it.
    if (!cdata || !vxIsDouble(cdata)) return const_cast<vxArray *>(cdata);
    const size_t n = vxGetNumberOfElements(cdata);
    // The plane size is rows times the second dimension, leaving further dimensions out: a 2 by 2
    // by 3 array has 12 elements and a plane of 4.
    const size_t plane = vxGetM(cdata) * (vxGetNumberOfDimensions(cdata) > 1 ? vxGetDimensions(cdata)[1] : 1);
    const double *data = vxGetPr(cdata);
    bool anyNaN = false;
    for (size_t k = 0; k < plane && k < n && !anyNaN; ++k) anyNaN = std::isnan(data[k]);
    if (!anyNaN) return const_cast<vxArray *>(cdata);

    // Black is the fallback when the factory property is missing or its colour has no RGB values.
    // The components are copied out before the pointer is released.
    double rgb[3] = {0, 0, 0};
    if (hHasProperty(0, "FactoryUicontrolBackgroundColor")) {
        auto *c = static_cast<ColorPtr>(hGetPointer(0, "FactoryUicontrolBackgroundColor"));
        if (const double *v = ColorRGB(c)) rgb[0] = v[0], rgb[1] = v[1], rgb[2] = v[2];
        hReleasePointer(0, "FactoryUicontrolBackgroundColor", c);
    }
    // The copy shares its data with the control's CData until it is unshared; writing before that
    // would change the property itself.
    vxArray *copy = vxCreateSharedCopyNotOnArrayList(cdata);
    vxUnshareArray(copy);
    double *out = vxGetPr(copy);
    for (size_t k = 0; k < plane && k < n; ++k) {
        if (!std::isnan(out[k])) continue;
        // The three components of a pixel lie one plane apart. In a 2 by 2 by 3 array a NaN at
        // index 1 sets elements 1, 5 and 9; in a plain 2 by 2 array the bound on n stops after
        // element 1.
        for (size_t c = 0; c < 3 && k + c * plane < n; ++c) out[k + c * plane] = rgb[c];
    }
    if (copied) *copied = true;
    return copy;
}

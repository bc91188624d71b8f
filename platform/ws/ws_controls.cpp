/* ws_controls.cpp — the window system's native controls, headless: each
 * is a record of what it shows, kept in step by the library's calls and
 * read back by the host shell and tests. */
#include <cmath>
#include <map>
#include <memory>

#include "vx.h"
#include "wm.h"
#include "ws.h"

// Keeps one record for each native control, copying what the library says about it. ws_AddControl
// reads the control through the info callback, stores the record in g_controls and gives its
// address back through setNative. Later calls find the record with native_of, then either read the
// info again or take the new value from their arguments. Callbacks must therefore be set before
// controls are added. The host side works with the record's address, through ws_GetControlState
// and the calls that take a WSControlPtr.
struct WSControl {
    WSControlState state;
    void *control = nullptr;
};

namespace {

WSControlCallbacks g_callbacks{};
// Owns the records, keyed by their own address, so a pointer can be checked by lookup without
// being followed.
std::map<WSControlPtr, std::unique_ptr<WSControl>> g_controls;
int g_serial = 0;

/* The system's colours: a light grey face, black text. */
constexpr double kFace[3] = {0.831372549019608, 0.815686274509804, 0.784313725490196};
constexpr double kText[3] = {0, 0, 0};
/* The Style value of list boxes: only lists have a top line. */
constexpr int kListStyle = 8;

WSControl *native_of(void *control) {
    if (!control || !g_callbacks.getNative) return nullptr;
    WSControlPtr n = g_callbacks.getNative(control);
    // The library may still hold the address of a record already removed, so it counts only if it
    // is in the map.
    return n && g_controls.count(n) ? n : nullptr;
}

bool read(void *control, WSControlInfo *info) {
    *info = WSControlInfo{};
    if (!g_callbacks.info) return false;
    g_callbacks.info(control, info);
    return true;
}

void copy_colour(double out[3], ColorPtr c) {
    // When ColorRGB gives null, the colour already in the record stays.
    if (const double *v = ColorRGB(c))
        for (int k = 0; k < 3; ++k) out[k] = v[k];
}

void take_value(WSControlState &s, const WSControlInfo &i) {
    s.style = i.style;
    s.min = i.min;
    s.max = i.max;
    // A null value makes an empty range whatever valueCount says.
    s.value.assign(i.value, i.value + (i.value ? i.valueCount : 0));
    s.sliderStep[0] = i.sliderStep[0];
    s.sliderStep[1] = i.sliderStep[1];
}

void take_strings(WSControlState &s, const char *const *strings, int count) {
    s.strings.clear();
    // A null array leaves the list empty, while a null entry becomes an empty string, so later
    // strings keep their index.
    for (int k = 0; strings && k < count; ++k) s.strings.emplace_back(strings[k] ? strings[k] : "");
}

void take_font(WSControlState &s, FontPtr f) {
    s.fontName = font_get_name(f);
    s.fontPoints = font_get_pointsize(f);
    s.fontWeight = font_get_weight(f);
    s.fontAngle = font_get_angle(f);
}

void take_cdata(WSControlState &s, const vxArray *cdata) {
    // The record owns its cdata: the old copy is released before the new one is made, and null
    // leaves none.
    vxDestroyArray(s.cdata);
    s.cdata = cdata ? vxCreateSharedCopyNotOnArrayList(cdata) : nullptr;
}

void forget(WSControlPtr n) {
    auto it = g_controls.find(n);
    if (it == g_controls.end()) return;
    // The state holds cdata as a raw pointer, so it is destroyed here, before the erase deletes
    // the record that leads to it.
    vxDestroyArray(it->second->state.cdata);
    g_controls.erase(it);
}

}  // namespace

void ws_SetControlCallbacks(const WSControlCallbacks &callbacks) { g_callbacks = callbacks; }

void ws_GetSystemControlColor(double rgb[3]) {
    for (int k = 0; k < 3; ++k) rgb[k] = kFace[k];
}
void ws_GetSystemControlFGColor(double rgb[3]) {
    for (int k = 0; k < 3; ++k) rgb[k] = kText[k];
}

void ws_AddControl(void *, void *control) {
    WSControlInfo i;
    // Without an info callback there is nothing to copy, so no record is made.
    if (!control || !read(control, &i)) return;
    // Adding a control a second time replaces its record instead of leaving two.
    if (WSControl *old = native_of(control)) forget(old);
    auto n = std::make_unique<WSControl>();
    n->control = control;
    WSControlState &s = n->state;
    s.window = i.window;
    // Counts up and is not reused, so a record that replaces another still gets a higher serial.
    s.serial = ++g_serial;
    take_value(s, i);
    take_strings(s, i.strings, i.stringCount);
    s.listboxTop = i.listboxTop;
    s.tooltip = i.tooltip ? i.tooltip : "";
    s.visible = i.visible;
    s.enable = i.enable;
    s.horizontalAlignment = i.horizontalAlignment;
    take_font(s, i.font);
    copy_colour(s.foreground, i.foreground);
    copy_colour(s.background, i.background);
    s.position = i.position;
    take_cdata(s, i.cdata);
    // Taken before the move empties n; the record itself does not move, so the address stays good
    // as key and handle.
    WSControlPtr p = n.get();
    g_controls.emplace(p, std::move(n));
    // Called last, when the record is complete and in the map, so that native_of accepts the
    // handle.
    if (g_callbacks.setNative) g_callbacks.setNative(control, p);
}

void ws_RemoveControl(void *control) {
    // The library's stored handle is not reset here; native_of rejects it because its key has gone
    // from the map.
    if (WSControl *n = native_of(control)) forget(n);
}

void ws_ChangeControlValue(void *control) {
    WSControlInfo i;
    // Refreshes style, limits, value and slider steps only; strings and the top line have their
    // own calls.
    if (WSControl *n = native_of(control); n && read(control, &i)) take_value(n->state, i);
}
void ws_ChangeControlColor(void *control) {
    WSControlInfo i;
    if (WSControl *n = native_of(control); n && read(control, &i)) {
        copy_colour(n->state.foreground, i.foreground);
        copy_colour(n->state.background, i.background);
    }
}
void ws_ChangeControlPosition(void *control) {
    WSControlInfo i;
    if (WSControl *n = native_of(control); n && read(control, &i)) n->state.position = i.position;
}
void ws_ChangeControlTextAlign(void *control) {
    WSControlInfo i;
    if (WSControl *n = native_of(control); n && read(control, &i))
        n->state.horizontalAlignment = i.horizontalAlignment;
}
void ws_ChangeControlFont(void *control, FontPtr font) {
    // The font comes from the argument, so the info callback is not asked.
    if (WSControl *n = native_of(control)) take_font(n->state, font);
}
void ws_SetControlName(void *control, const char *const *strings, int count) {
    if (WSControl *n = native_of(control)) take_strings(n->state, strings, count);
}
void ws_SetControlListboxTop(void *control, double top) {
    if (WSControl *n = native_of(control)) n->state.listboxTop = top;
}
double ws_GetControlListboxTop(void *control) {
    WSControl *n = native_of(control);
    // Only a record of style 8 answers with its top line; for other styles, or with no record, the
    // result is -1.
    return n && n->state.style == kListStyle ? n->state.listboxTop : -1.0;
}
void ws_SetControlTooltip(void *control, const char *tooltip) {
    if (WSControl *n = native_of(control)) n->state.tooltip = tooltip ? tooltip : "";
}
void ws_SetControlCData(void *control, const vxArray *cdata) {
    if (WSControl *n = native_of(control)) take_cdata(n->state, cdata);
}
void ws_SetControlEnable(void *control, int enable) {
    if (WSControl *n = native_of(control)) n->state.enable = enable;
}
void ws_SetControlVisible(void *control, int visible) {
    if (WSControl *n = native_of(control)) n->state.visible = visible;
}
int ws_GetControlSelectionType(void *control) {
    WSControl *n = native_of(control);
    // A control without a record reports 1.
    return n ? n->state.selectionType : 1;
}

const WSControlState *ws_GetControlState(WSControlPtr native) {
    auto it = g_controls.find(native);
    // The pointer leads into the record itself and is valid only until that control is removed or
    // added again.
    return it == g_controls.end() ? nullptr : &it->second->state;
}
void ws_SetControlSelectionType(WSControlPtr native, int selectionType) {
    auto it = g_controls.find(native);
    if (it != g_controls.end()) it->second->state.selectionType = selectionType;
}
void ws_ScrollControlList(WSControlPtr native, double top) {
    auto it = g_controls.find(native);
    // A NaN or infinite top is ignored and the old one stays.
    if (it != g_controls.end() && std::isfinite(top)) it->second->state.listboxTop = top;
}
int ws_ControlCount() { return static_cast<int>(g_controls.size()); }

/* builtins_events.cpp — the shell functions through which scripts drive a
 * figure as a user would: they post window events (expose, resize, keys,
 * buttons, motion, close) to a figure's window and script the answers of
 * modal loops and dialogs.  Posted events run when the script calls
 * drawnow, pause, waitfor or getframe, and when it ends.
 *
 * Points are given as the figure's CurrentPoint reads them in pixels:
 * [x y] from the bottom-left corner of the figure, x counted from 1.
 */
#include <cmath>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "core/objects.h"
#include "core/property.h"
#include "figure/figure_services.h"
#include "figure/uicontrol.h"
#include "lang/builtins.h"
#include "ws.h"

namespace kdlang {

namespace {

WindowPtr figureWindowAt(const BuiltinCall &c, size_t i) {
    const vxArray *a = c.arg(i);
    GObject *figure = nullptr;
    if (vxIsNumeric(a) && vxGetNumberOfElements(a) == 1) figure = handle2gobject(vxGetScalar(a));
    WindowPtr w = figure && hoGetClass(figure) == FIGURE_object ? gf_window(figure) : nullptr;
    if (!w) badArgument(c, "the first argument must be the handle of a figure with a window.");
    return w;
}

int16_t pixel16(const BuiltinCall &c, double v) {
    if (!std::isfinite(v)) badArgument(c, "the point must be finite.");
    return static_cast<int16_t>(std::fmax(-32768.0, std::fmin(32767.0, std::floor(v))));
}

/* The screen point of a CurrentPoint-style [x y] in the window. */
Point screenPointAt(const BuiltinCall &c, size_t i, WindowPtr w) {
    const vxArray *a = c.arg(i);
    if (!vxIsNumeric(a) || vxGetNumberOfElements(a) != 2) badArgument(c, "the point must be [x y] in pixels.");
    vxArray *d = vxMustBeFullDouble(a);
    const double x = vxGetPr(d)[0], y = vxGetPr(d)[1];
    if (d != a) vxDestroyArray(d);
    Rect drawable;
    wm_GetDrawableRect(w, &drawable);
    Point p{pixel16(c, drawable.bottom - y), pixel16(c, x - 1)};
    ws_LocalToGlobal(w, &p);
    return p;
}

/* The window events' modifier bits: 0 control, 1 shift, 2 alt. */
unsigned modifiersAt(const BuiltinCall &c, size_t i) {
    if (c.nargin() <= i) return 0;
    const vxArray *a = c.arg(i);
    auto one = [&](const std::string &name) -> unsigned {
        if (name == "control") return 1;
        if (name == "shift") return 2;
        if (name == "alt") return 4;
        if (name.empty()) return 0;
        badArgument(c, "modifiers are 'shift', 'control' and 'alt'.");
    };
    if (vxIsChar(a)) return one(stringOf(a));
    if (!vxIsCell(a)) badArgument(c, "the modifiers must be a name or a cell of names.");
    unsigned bits = 0;
    for (size_t k = 0; k < vxGetNumberOfElements(a); ++k) {
        const vxArray *e = vxGetCell(a, k);
        if (!e || !vxIsChar(e)) badArgument(c, "the modifiers must be a name or a cell of names.");
        bits |= one(stringOf(e));
    }
    return bits;
}

void post(WindowPtr w, WMEvent e) { ws_PostWindowEvent(w, &e); }

}  // namespace

void bi_ws_expose(BuiltinCall &c) {
    WMEvent e{};
    e.type = kWMEventExpose;
    post(figureWindowAt(c, 0), e);
}

/* ws_key(fig, key, modifiers, keycode): key is a character, or a byte as a
 * number (the halves of a two-byte character are posted one by one). */
void bi_ws_key(BuiltinCall &c) {
    WindowPtr w = figureWindowAt(c, 0);
    WMEvent e{};
    e.type = kWMEventKey;
    const vxArray *key = c.arg(1);
    if (vxIsChar(key)) {
        std::string s = stringOf(key);
        if (s.size() > 1) badArgument(c, "the key must be one character or a byte.");
        e.character = s.empty() ? 0 : static_cast<uint8_t>(s[0]);
    } else {
        const long long byte = integerAt(c, 1, "the key");
        if (byte < 0 || byte > 255) badArgument(c, "the key must be one character or a byte.");
        e.character = static_cast<int>(byte);
    }
    e.modifiers = modifiersAt(c, 2);
    e.keycode = e.character;
    if (c.nargin() > 3) {
        const long long code = integerAt(c, 3, "the key code");
        if (code < -1 || code > 2147483647LL) badArgument(c, "the key code must be a whole number from -1.");
        e.keycode = static_cast<int>(code);
    }
    post(w, e);
}

/* ws_button_down(fig, [x y], type): type 'normal', 'open', 'extend' or 'alt'. */
void bi_ws_button_down(BuiltinCall &c) {
    WindowPtr w = figureWindowAt(c, 0);
    WMEvent e{};
    e.type = kWMEventButtonDown;
    e.point = screenPointAt(c, 1, w);
    e.selectType = 1;
    if (c.nargin() > 2) {
        const std::string type = stringAt(c, 2, "the selection type");
        static const char *const kTypes[] = {"normal", "open", "extend", "alt"};
        e.selectType = 0;
        for (int k = 0; k < 4; ++k)
            if (type == kTypes[k]) e.selectType = k + 1;
        if (!e.selectType) badArgument(c, "the selection type is 'normal', 'open', 'extend' or 'alt'.");
    }
    ws_WarpPointer(nullptr, e.point);
    post(w, e);
}

/* The pointer moves to the point, then the event is posted. */
void post_pointer_event(BuiltinCall &c, WMEventType type) {
    WindowPtr w = figureWindowAt(c, 0);
    WMEvent e{};
    e.type = type;
    e.point = screenPointAt(c, 1, w);
    ws_WarpPointer(nullptr, e.point);
    post(w, e);
}

void bi_ws_button_up(BuiltinCall &c) { post_pointer_event(c, kWMEventButtonUp); }
void bi_ws_motion(BuiltinCall &c) { post_pointer_event(c, kWMEventMotion); }

/* ws_resize(fig, [x y w h]): the window's new place on the screen in
 * pixels, as the figure's Position reads it in pixels. */
void bi_ws_resize(BuiltinCall &c) {
    WindowPtr w = figureWindowAt(c, 0);
    const vxArray *a = c.arg(1);
    if (!vxIsNumeric(a) || vxGetNumberOfElements(a) != 4) badArgument(c, "the position must be [x y w h].");
    vxArray *d = vxMustBeFullDouble(a);
    double v[4];
    for (int k = 0; k < 4; ++k) v[k] = vxGetPr(d)[k];
    if (d != a) vxDestroyArray(d);
    for (double x : v)
        if (!std::isfinite(x) || std::fabs(x) > 32767) badArgument(c, "the position must be finite pixels.");
    if (v[2] < 0 || v[3] < 0) badArgument(c, "the width and height must not be negative.");
    const int left = static_cast<int>(std::floor(v[0])) - 1;
    const int bottom = ws_ScreenHeight() - static_cast<int>(std::floor(v[1])) + 1;
    Rect r{bottom - static_cast<int>(v[3]), left, bottom, left + static_cast<int>(v[2])};
    wm_SetWindowRect(w, &r);
    WMEvent e{};
    e.type = kWMEventResize;
    post(w, e);
}

void bi_ws_pending(BuiltinCall &c) { c.out.push_back(makeScalar(static_cast<double>(ws_PendingEventCount()))); }

/* ws_answer(kind, value) scripts the next answer of a modal loop or dialog
 * of that kind; ws_answer() forgets every scripted answer. */
void bi_ws_answer(BuiltinCall &c) {
    if (c.nargin() == 0) {
        ws_ClearAnswers();
        return;
    }
    if (c.nargin() != 2) badArgument(c, "give a kind and an answer, or nothing.");
    ws_PushAnswer(stringAt(c, 0, "the kind").c_str(), c.arg(1));
}

namespace {

/* The native toolbars of a figure's window, one element each, with their
 * buttons in the order they were added. */
Value toolbarsOf(WindowPtr w) {
    static const std::vector<std::string> barFields = {"Visible", "Updates", "Buttons"};
    static const std::vector<std::string> buttonFields = {"Style",    "Visible", "Enable", "State",    "Separator",
                                                          "Tooltip", "Image",   "ImageSets"};
    const std::vector<WMToolbarInfo> bars = wm_GetToolbars(w);
    Value out = makeStruct({bars.size(), 1}, barFields);
    for (size_t i = 0; i < bars.size(); ++i) {
        const WMToolbarInfo &bar = bars[i];
        Value buttons = makeStruct({bar.buttons.size(), 1}, buttonFields);
        for (size_t k = 0; k < bar.buttons.size(); ++k) {
            const WMToolButtonInfo &b = bar.buttons[k];
            auto set = [&](const char *name, Value v) { vxSetField(buttons.edit(), k, name, v.release()); };
            Value image = makeEmpty();
            if (b.image) {
                image = makeNumeric(vxDOUBLE_CLASS, {static_cast<size_t>(b.imageRows),
                                                     static_cast<size_t>(b.imageColumns), 3});
                std::copy(b.image, b.image + 3 * b.imageRows * b.imageColumns, vxGetPr(image.edit()));
            }
            set("Style", makeString(b.toggle ? "toggle" : "push"));
            set("Visible", makeBool(b.visible));
            set("Enable", makeBool(b.enabled));
            set("State", makeBool(b.state));
            set("Separator", makeBool(b.separator));
            set("Tooltip", makeString(b.tooltip));
            set("Image", image);
            set("ImageSets", makeScalar(b.imageSets));
        }
        vxSetField(out.edit(), i, "Visible", makeBool(bar.visible).release());
        vxSetField(out.edit(), i, "Updates", makeScalar(bar.updates).release());
        vxSetField(out.edit(), i, "Buttons", buttons.release());
    }
    return out;
}

}  // namespace

/* ws_tool(tool) posts a click on a tool's native button; ws_tool(fig)
 * reads the figure's native toolbars; ws_tool('fail', n): the next n
 * native toolbars cannot be made. */
void bi_ws_tool(BuiltinCall &c) {
    const vxArray *a = c.arg(0);
    if (vxIsChar(a)) {
        if (stringOf(a) != "fail" || c.nargin() != 2) badArgument(c, "give 'fail' and a count.");
        const long long n = integerAt(c, 1, "the count");
        if (n < 0 || n > 1000000) badArgument(c, "the count must be a whole number from 0.");
        wm_SetToolbarFailures(static_cast<int>(n));
        return;
    }
    GObject *o = vxIsNumeric(a) && vxGetNumberOfElements(a) == 1 ? handle2gobject(vxGetScalar(a)) : nullptr;
    if (o && hoGetClass(o) == FIGURE_object) {
        WindowPtr w = gf_window(o);
        if (!w) badArgument(c, "the figure has no window.");
        c.out.push_back(toolbarsOf(w));
        return;
    }
    if (!o || (hoGetClass(o) != UIPUSHTOOL_object && hoGetClass(o) != UITOGGLETOOL_object))
        badArgument(c, "the argument must be the handle of a figure or a tool.");
    WMToolClick *button = tool_NativeClick(hoGetHandle(o));
    if (!button) badArgument(c, "the tool has no native button.");
    wm_PostToolClick(button);
}

/* ws_type(fig, keys): typing into the window's text edit ("\b" erases). */
void bi_ws_type(BuiltinCall &c) {
    WindowPtr w = figureWindowAt(c, 0);
    ws_PostTextEditKeys(w, stringAt(c, 1, "the keys").c_str());
}

/* ws_edit_end(fig, commit): ends the edit, keeping the typed text unless
 * commit is false. */
void bi_ws_edit_end(BuiltinCall &c) {
    WindowPtr w = figureWindowAt(c, 0);
    const bool commit = c.nargin() < 2 || (vxGetNumberOfElements(c.arg(1)) > 0 && vxGetScalar(c.arg(1)) != 0);
    ws_PostTextEditEnd(w, commit);
}

/* ws_edit_text(fig): what the window's text edit holds ('' without one). */
void bi_ws_edit_text(BuiltinCall &c) {
    WindowPtr w = figureWindowAt(c, 0);
    const char *text = nullptr;
    c.out.push_back(makeString(ws_GetTextEdit(w, &text, nullptr) && text ? text : ""));
}

/* ws_menu(item): a click on a uimenu item, posted; answers whether the
 * item is shown and can be clicked now.  ws_menu(fig): the items of the
 * figure's native menu bar; ws_menu('context'): the context menu up now;
 * ws_menu(fig, 'command'): the last uimenufcn request of the window. */
namespace {

Value menu_items(const std::vector<WSMenu *> &items) {
    static const std::vector<std::string> fields = {"Label",   "Mnemonic", "Accelerator", "Checked", "Enable",
                                                    "Separator", "Visible", "Color",       "Handle",  "Items"};
    Value s = makeStruct({1, items.size()}, fields);
    vxArray *out = s.edit();
    for (size_t i = 0; i < items.size(); ++i) {
        const WSMenu &m = *items[i];
        auto set = [&](const char *name, Value v) { vxSetField(out, i, name, v.release()); };
        set("Label", makeString(m.label));
        set("Mnemonic", makeString(m.mnemonic == ' ' ? "" : std::string(1, m.mnemonic)));
        set("Accelerator", makeString(m.accelerator ? std::string(1, m.accelerator) : ""));
        set("Checked", makeBool(m.checked));
        set("Enable", makeBool(m.enabled));
        set("Separator", makeBool(m.separator));
        set("Visible", makeBool(m.visible));
        set("Color", makeDoubleRow({m.color[0], m.color[1], m.color[2]}));
        set("Handle", makeScalar(m.id));
        set("Items", menu_items(m.items));
    }
    return s;
}

}  // namespace

void bi_ws_menu(BuiltinCall &c) {
    const vxArray *a = c.arg(0);
    if (vxIsChar(a)) {
        if (stringOf(a) != "context") badArgument(c, "the first argument must be a handle or 'context'.");
        Point where;
        const WSMenu *popup = ws_GetContextMenu(&where);
        Value s = makeStruct({1, 1}, {"Handle", "Point", "Shown", "Items"});
        vxArray *out = s.edit();
        vxSetField(out, 0, "Handle", (popup ? makeScalar(popup->id) : makeEmpty()).release());
        vxSetField(out, 0, "Point", makeDoubleRow({static_cast<double>(where.h), static_cast<double>(where.v)}).release());
        vxSetField(out, 0, "Shown", makeScalar(ws_ContextMenuCount()).release());
        vxSetField(out, 0, "Items", menu_items(popup ? popup->items : std::vector<WSMenu *>{}).release());
        c.out.push_back(s);
        return;
    }
    GObject *o = vxIsNumeric(a) && vxGetNumberOfElements(a) == 1 ? handle2gobject(vxGetScalar(a)) : nullptr;
    if (o && hoGetClass(o) == UIMENU_object && c.nargin() == 1) {
        c.out.push_back(makeBool(ws_PostMenuClick(hoGetHandle(o))));
        return;
    }
    WindowPtr w = figureWindowAt(c, 0);
    if (c.nargin() > 1) {
        if (stringAt(c, 1, "the request") != "command") badArgument(c, "the second argument must be 'command'.");
        c.out.push_back(makeString(wm_GetUIMenuFcn(w)));
        return;
    }
    c.out.push_back(menu_items(ws_GetMenuBar(w)));
}

}  // namespace kdlang

/* ====================================================== native controls */

namespace kdlang {

namespace {

GObject *controlAt(const BuiltinCall &c, size_t i) {
    const vxArray *a = c.arg(i);
    GObject *o = nullptr;
    if (vxIsNumeric(a) && vxGetNumberOfElements(a) == 1) o = handle2gobject(vxGetScalar(a));
    if (!o || hoGetClass(o) != UICONTROL_object)
        badArgument(c, "the first argument must be the handle of a uicontrol.");
    return o;
}

/* What a user does to a native control, run when events are processed;
 * the control is looked up again then, since it may be gone. */
struct ControlAction {
    enum Kind { Click, Value, Type } kind;
    double handle;
    int selectionType = 1;
    double value = 0;
    std::string text;
};

/* A click toggles the two-state styles between Max and Min. */
bool toggles(const WSControlState &s) {
    return s.style == kStyleTogglebutton || s.style == kStyleRadiobutton || s.style == kStyleCheckbox;
}

void runControlAction(void *data) {
    std::unique_ptr<ControlAction> a(static_cast<ControlAction *>(data));
    GObject *o = handle2gobject(a->handle);
    if (!o || hoGetClass(o) != UICONTROL_object) return;
    WSControl *native = get_control_wsd(o);
    const WSControlState *s = ws_GetControlState(native);
    /* Hidden or disabled native controls take no input. */
    if (!s || !s->visible || s->enable != 1) return;
    ws_SetControlSelectionType(native, a->selectionType);
    switch (a->kind) {
    case ControlAction::Click:
        if (toggles(*s)) set_control_value(o, get_control_value(o) == s->max ? s->min : s->max);
        break;
    case ControlAction::Value: set_control_value(o, a->value); break;
    case ControlAction::Type: {
        vxArray *text = vxCreateString(a->text.c_str());
        GO_Set(o, "String", text);
        vxDestroyArray(text);
        break;
    }
    }
    if (handle2gobject(a->handle) == o) goControlActivated(o);
}

Value controlState(const WSControlState &s) {
    static const std::vector<std::string> fields = {
        "Serial", "Style", "Min", "Max", "Value", "SliderStep", "String", "ListboxTop", "TooltipString",
        "Visible", "Enable", "HorizontalAlignment", "FontName", "FontSize", "FontWeight", "FontAngle",
        "ForegroundColor", "BackgroundColor", "Position", "CData", "SelectionType"};
    Value v = makeStruct({1, 1}, fields);
    vxArray *out = v.edit();
    auto set = [&](const char *name, Value x) { vxSetField(out, 0, name, x.release()); };
    Value strings = makeCell({1, s.strings.size()});
    for (size_t k = 0; k < s.strings.size(); ++k) vxSetCell(strings.edit(), k, makeString(s.strings[k]).release());
    set("Serial", makeScalar(s.serial));
    set("Style", makeString(control_StyleName(s.style)));
    set("Min", makeScalar(s.min));
    set("Max", makeScalar(s.max));
    set("Value", makeDoubleRow(s.value));
    set("SliderStep", makeDoubleRow({s.sliderStep[0], s.sliderStep[1]}));
    set("String", strings);
    set("ListboxTop", makeScalar(s.listboxTop));
    set("TooltipString", makeString(s.tooltip));
    set("Visible", makeScalar(s.visible));
    set("Enable", makeScalar(s.enable));
    set("HorizontalAlignment", makeScalar(s.horizontalAlignment));
    set("FontName", makeString(s.fontName));
    set("FontSize", makeScalar(s.fontPoints));
    set("FontWeight", makeScalar(s.fontWeight));
    set("FontAngle", makeScalar(s.fontAngle));
    set("ForegroundColor", makeDoubleRow({s.foreground[0], s.foreground[1], s.foreground[2]}));
    set("BackgroundColor", makeDoubleRow({s.background[0], s.background[1], s.background[2]}));
    set("Position", makeDoubleRow({static_cast<double>(s.position.left), static_cast<double>(s.position.top),
                                   static_cast<double>(s.position.right), static_cast<double>(s.position.bottom)}));
    set("CData", s.cdata ? Value::share(s.cdata) : makeEmpty());
    set("SelectionType", makeScalar(s.selectionType));
    return v;
}

int selectionTypeAt(const BuiltinCall &c, size_t i) {
    if (c.nargin() <= i) return 1;
    const std::string type = stringAt(c, i, "the selection type");
    static const char *const kTypes[] = {"normal", "open", "extend", "alt"};
    static const int kValues[] = {1, 2, 3, 4};
    for (int k = 0; k < 4; ++k)
        if (type == kTypes[k]) return kValues[k];
    badArgument(c, "the selection type is 'normal', 'open', 'extend' or 'alt'.");
}

}  // namespace

/* ws_control(h): what the control's native control shows, as a structure
 * ([] without one).  ws_control(h, 'click', type), ws_control(h, 'value',
 * v), ws_control(h, 'type', text): a user's click, choice of a slider
 * position or list entry, or typing into an edit (ended by Return), posted;
 * each runs the Callback.  ws_control(h, 'scroll', top): the native list
 * scrolls. */
void bi_ws_control(BuiltinCall &c) {
    GObject *o = controlAt(c, 0);
    if (c.nargin() == 1) {
        const WSControlState *s = ws_GetControlState(get_control_wsd(o));
        c.out.push_back(s ? controlState(*s) : makeEmpty());
        return;
    }
    const std::string action = stringAt(c, 1, "the action");
    auto a = std::make_unique<ControlAction>();
    a->handle = hoGetHandle(o);
    if (action == "click") {
        a->kind = ControlAction::Click;
        a->selectionType = selectionTypeAt(c, 2);
    } else if (action == "value") {
        if (c.nargin() < 3) badArgument(c, "give the value.");
        a->kind = ControlAction::Value;
        a->value = scalarAt(c, 2, "the value");
    } else if (action == "type") {
        if (c.nargin() < 3) badArgument(c, "give the text.");
        a->kind = ControlAction::Type;
        a->text = stringAt(c, 2, "the text");
    } else if (action == "scroll") {
        if (c.nargin() < 3) badArgument(c, "give the top line.");
        ws_ScrollControlList(get_control_wsd(o), scalarAt(c, 2, "the top line"));
        return;
    } else {
        badArgument(c, "the action is 'click', 'value', 'type' or 'scroll'.");
    }
    ws_PostEvent(runControlAction, a.release());
}

}  // namespace kdlang

/* builtins_graphics.cpp — the host-language functions that the graphics
 * library calls by name (newplot, closereq) and the few scripts use with
 * them (gcf, gca, close, clf, hold), and the window-system functions tests
 * drive figure windows with (ws_window, ws_close).
 *
 * A function file of the same name on the path replaces any of them: the
 * interpreter looks these up only after function files.
 *
 * Divisions: helpers; the host functions; the window-system functions;
 * the table.
 */
#include <cmath>
#include <string>
#include <vector>

#include "core/gobject_access.h"
#include "core/property.h"
#include "zo.h"
#include "core/objects.h"
#include "core/root.h"
#include "figure/figure_services.h"
#include "lang/builtins.h"
#include "lang/messages.h"
#include "ws.h"

namespace kdlang {

#define KD_BUILTIN(name) void bi_##name(BuiltinCall &c)

/* ================================================================ helpers */

namespace {

Value call(BuiltinCall &c, const char *name, const Values &args, int nargout = 1) {
    Values out = c.shell.callNamed(name, args, nargout);
    return out.empty() ? makeEmpty() : out[0];
}

std::string word(const Value &v) {
    if (!v.get() || !vxIsChar(v.get())) return "";
    return stringOf(v.get());
}

bool is_empty(const Value &v) { return !v.get() || vxIsEmpty(v.get()); }

std::string lower(std::string s) {
    for (char &ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

/* The current figure, made when there is none. */
Value current_figure(BuiltinCall &c) {
    Value h = call(c, "get", {makeScalar(0), makeString("CurrentFigure")});
    if (is_empty(h)) h = call(c, "figure", {});
    return h;
}

/* The figure's current axes, made with the axes command when there is none. */
Value current_axes(BuiltinCall &c, const Value &fig) {
    Value ax = call(c, "get", {fig, makeString("CurrentAxes")});
    if (is_empty(ax)) ax = call(c, "axes", {makeString("Parent"), fig});
    return ax;
}

/* The figures a close names: its handles, "all" (visible handles only), or
 * the current figure. */
std::vector<GObject *> figures_named(BuiltinCall &c, bool *all) {
    std::vector<GObject *> out;
    *all = false;
    if (c.nargin() == 0) {
        if (GObject *f = get_root_CurrentFigureDontCreate(get_root_object())) out.push_back(f);
        return out;
    }
    const vxArray *a = c.arg(0);
    if (vxIsChar(a)) {
        const std::string w = lower(stringOf(a));
        if (w != "all") badArgument(c, "Specified window does not exist.");
        *all = true;
        ZOInterface *head = ggo_children(get_root_object());
        for (ZOInterface *link = head ? zoiGetNextSibling(head) : nullptr; link && link != head;
             link = zoiGetNextSibling(link)) {
            auto *o = static_cast<GObject *>(zoiGetObject(link));
            if (o && hoGetClass(o) == FIGURE_object && IsHandleVisible(o)) out.push_back(o);
        }
        return out;
    }
    if (!vxIsDouble(a) || vxIsComplex(a)) badArgument(c, "Invalid figure handle.");
    const double *h = vxGetPr(a);
    for (size_t i = 0; i < vxGetNumberOfElements(a); ++i) {
        GObject *o = std::isfinite(h[i]) ? handle2gobject(h[i]) : nullptr;
        if (!o || hoGetClass(o) != FIGURE_object) badArgument(c, "Invalid figure handle.");
        out.push_back(o);
    }
    return out;
}

}  // namespace

/* ====================================================== the host functions */

KD_BUILTIN(gcf) { c.out.push_back(current_figure(c)); }

KD_BUILTIN(gca) {
    Value fig = current_figure(c);
    c.out.push_back(current_axes(c, fig));
}

/* The close request's own work: the current figure goes. */
KD_BUILTIN(closereq) {
    Value shh = call(c, "get", {makeScalar(0), makeString("ShowHiddenHandles")});
    call(c, "set", {makeScalar(0), makeString("ShowHiddenHandles"), makeString("on")}, 0);
    Value fig;
    try {
        fig = call(c, "get", {makeScalar(0), makeString("CurrentFigure")});
    } catch (...) {
        call(c, "set", {makeScalar(0), makeString("ShowHiddenHandles"), shh}, 0);
        throw;
    }
    call(c, "set", {makeScalar(0), makeString("ShowHiddenHandles"), shh}, 0);
    if (!is_empty(fig)) call(c, "delete", {fig}, 0);
}

/* Each figure's CloseRequestFcn runs as its window's close request does;
 * a figure without a window is deleted.  The status is 1 when every
 * request ran cleanly. */
KD_BUILTIN(close) {
    bool all = false;
    std::vector<GObject *> figures = figures_named(c, &all);
    std::vector<double> handles;
    for (GObject *f : figures) handles.push_back(hoGetHandle(f));
    bool ok = true;
    for (double h : handles) {
        GObject *f = handle2gobject(h);
        if (!f || hoGetClass(f) != FIGURE_object) continue;
        if (WindowPtr w = gf_window(f)) {
            WMEvent e{};
            e.type = kWMEventClose;
            ok = wm_DispatchEvent(w, &e) && ok;
        } else {
            call(c, "delete", {makeScalar(h)}, 0);
        }
    }
    if (c.nargout > 0) c.out.push_back(makeScalar(ok ? 1 : 0));
}

/* The figure's children whose handles are visible go; with "reset" its
 * properties also return to their factory values. */
KD_BUILTIN(clf) {
    Value fig;
    bool reset = false;
    for (size_t i = 0; i < c.nargin(); ++i) {
        if (vxIsChar(c.arg(i))) {
            if (lower(stringOf(c.arg(i))) != "reset") badArgument(c, "Unknown command option.");
            reset = true;
        } else {
            fig = Value::share(c.arg(i));
        }
    }
    if (is_empty(fig)) fig = current_figure(c);
    Value kids = call(c, "get", {fig, makeString("Children")});
    if (!is_empty(kids)) call(c, "delete", {kids}, 0);
    if (reset) call(c, "reset", {fig}, 0);
    if (c.nargout > 0) c.out.push_back(fig);
}

/* hold on: both the figure and the current axes add; hold off: the axes
 * replace; no argument: the axes' state flips. */
KD_BUILTIN(hold) {
    Value fig = current_figure(c);
    Value ax = current_axes(c, fig);
    std::string mode = c.nargin() > 0 ? lower(stringOf(c.arg(0))) : "";
    if (mode.empty()) mode = word(call(c, "get", {ax, makeString("NextPlot")})) == "add" ? "off" : "on";
    if (mode == "on" || mode == "all") {
        call(c, "set", {fig, makeString("NextPlot"), makeString("add")}, 0);
        call(c, "set", {ax, makeString("NextPlot"), makeString("add")}, 0);
    } else if (mode == "off") {
        call(c, "set", {ax, makeString("NextPlot"), makeString("replace")}, 0);
    } else {
        badArgument(c, "Unknown command option.");
    }
}

/* Readies a figure and axes for plotting by their NextPlot: "new" makes a
 * figure, "replace" clears and resets, "replacechildren" clears, "add"
 * leaves them. */
KD_BUILTIN(newplot) {
    Value fig, ax;
    if (c.nargin() > 0 && !vxIsEmpty(c.arg(0))) {
        Value obj = Value::share(c.arg(0));
        const std::string type = word(call(c, "get", {obj, makeString("Type")}));
        if (type == "axes") {
            ax = obj;
            fig = call(c, "get", {obj, makeString("Parent")});
        } else if (type == "figure") {
            fig = obj;
        } else {
            badArgument(c, "Argument must be a figure or axes handle.");
        }
    } else {
        fig = current_figure(c);
    }
    const std::string figMode = word(call(c, "get", {fig, makeString("NextPlot")}));
    if (figMode == "new" && is_empty(ax)) {
        fig = call(c, "figure", {});
    } else if (figMode == "replace" && is_empty(ax)) {
        Values args{fig, makeString("reset")};
        call(c, "clf", args, 0);
    } else if (figMode == "replacechildren" && is_empty(ax)) {
        call(c, "clf", {fig}, 0);
    }
    if (is_empty(ax)) ax = current_axes(c, fig);
    const std::string axMode = word(call(c, "get", {ax, makeString("NextPlot")}));
    if (axMode == "replace" || axMode == "replacechildren") {
        Value kids = call(c, "get", {ax, makeString("Children")});
        if (!is_empty(kids)) call(c, "delete", {kids}, 0);
        if (axMode == "replace") call(c, "reset", {ax}, 0);
    }
    if (c.nargout > 0) c.out.push_back(ax);
}

/* ============================================ the window-system functions */

namespace {

WindowPtr window_of(BuiltinCall &c) {
    const vxArray *a = c.arg(0);
    GObject *o = vxIsDouble(a) && vxGetNumberOfElements(a) == 1 ? handle2gobject(vxGetPr(a)[0]) : nullptr;
    WindowPtr w = o && hoGetClass(o) == FIGURE_object ? gf_window(o) : nullptr;
    if (!w) badArgument(c, "the figure has no window");
    return w;
}

Value rect_row(const Rect &r) {
    return makeDoubleRow({static_cast<double>(r.left), static_cast<double>(r.top), static_cast<double>(r.right),
                          static_cast<double>(r.bottom)});
}

}  // namespace

/* What the window of a figure shows: ws_window(h) -> a structure. */
KD_BUILTIN(ws_window) {
    WindowPtr w = window_of(c);
    static const std::vector<std::string> fields = {
        "Visible", "Title", "Rect", "OuterRect", "Size", "Pointer", "CustomPointers", "Colormap", "Dithermap",
        "FixedColors", "FixedMenuBar", "Style", "Resize", "BackingStore", "Background", "ColormapInstalls",
        "ResizeCalls", "Moves", "ExposePending"};
    Value s = makeStruct({1, 1}, fields);
    vxArray *out = s.edit();
    auto set = [&](const char *name, Value v) { vxSetField(out, 0, name, v.release()); };
    Rect r, outer;
    wm_GetWindowRect(w, &r);
    wm_GetWindowOuterRect(w, &outer);
    int width = 0, height = 0;
    wm_GetWindowPixels(w, &width, &height);
    ColortablePtr ct = win_ColortablePtr(w);
    auto table = [](const double *values, int rows) {
        Value m = makeNumeric(vxDOUBLE_CLASS, {static_cast<size_t>(rows), rows ? 3u : 0u});
        if (rows) std::copy(values, values + 3 * rows, vxGetPr(m.edit()));
        return m;
    };
    const int k = wm_ColortableFixedCount(ct);
    std::vector<double> fixed(static_cast<size_t>(3 * k));
    for (int i = 0; i < k; ++i) {
        double rgb[3];
        wm_PaletteColor(ct, wm_ColortableRows(ct) + i, rgb);
        for (int col = 0; col < 3; ++col) fixed[static_cast<size_t>(col * k + i)] = rgb[col];
    }
    double bg[3];
    set("Visible", makeBool(wm_IsWindowVisible(w)));
    set("Title", makeString(wm_GetWindowTitle(w)));
    set("Rect", rect_row(r));
    set("OuterRect", rect_row(outer));
    set("Size", makeDoubleRow({static_cast<double>(width), static_cast<double>(height)}));
    set("Pointer", makeScalar(wm_GetCursor(w)));
    set("CustomPointers", makeScalar(wm_GetCustomCursorCount(w)));
    set("Colormap", table(wm_ColortableColormap(ct), wm_ColortableRows(ct)));
    set("Dithermap", table(wm_ColortableDithermap(ct), wm_ColortableDithermapRows(ct)));
    set("FixedColors", table(fixed.data(), k));
    set("FixedMenuBar", makeScalar(wm_GetFixedMenuBar(w)));
    set("Style", makeScalar(wm_GetWindowStyle(w)));
    set("Resize", makeScalar(wm_GetWindowResize(w)));
    set("BackingStore", makeScalar(wm_GetWindowBackingStore(w)));
    set("Background", wm_GetBGColor(w, bg) ? makeDoubleRow({bg[0], bg[1], bg[2]}) : makeEmpty());
    set("ColormapInstalls", makeScalar(wm_GetColormapInstallCount(w)));
    set("ResizeCalls", makeScalar(wm_GetResizeCount(w)));
    set("Moves", makeScalar(wm_GetMoveCount(w)));
    set("ExposePending", makeBool(wm_IsExposePending(w)));
    c.out.push_back(s);
}

/* The user closes the figure's window: its close request runs now.
 * ws_close(h) -> whether CloseRequestFcn ran cleanly. */
KD_BUILTIN(ws_close) {
    WindowPtr w = window_of(c);
    WMEvent e{};
    e.type = kWMEventClose;
    const bool ok = wm_DispatchEvent(w, &e);
    if (c.nargout > 0) c.out.push_back(makeBool(ok));
}

#undef KD_BUILTIN

/* ================================================================ the table */

namespace {

/* name, handler, fewest and most inputs, most outputs; sorted by name. */
constexpr BuiltinEntry kGraphics[] = {
    {"clf", bi_clf, 0, 2, 1},
    {"close", bi_close, 0, 2, 1},
    {"closereq", bi_closereq, 0, 0, 0},
    {"gca", bi_gca, 0, 0, 1},
    {"gcf", bi_gcf, 0, 0, 1},
    {"hold", bi_hold, 0, 1, 0},
    {"newplot", bi_newplot, 0, 1, 1},
    {"ws_close", bi_ws_close, 1, 1, 1},
    {"ws_window", bi_ws_window, 1, 1, 1},
};

}  // namespace

const BuiltinEntry *findGraphicsBuiltin(const std::string &name) {
    for (const BuiltinEntry &e : kGraphics)
        if (name == e.name) return &e;
    return nullptr;
}

}  // namespace kdlang

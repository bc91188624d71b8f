/* builtins_dialogs.cpp — the shell functions through which scripts read
 * what the window system was asked and showed: the last dialog's request
 * (ws_dialog), the bitmap blits into a figure's window (ws_blits), and the
 * window system's clock, which scripts may replace by a manual one
 * (ws_clock) so that timed playback runs at once and exactly.
 */
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/objects.h"
#include "figure/figure_services.h"
#include "lang/builtins.h"
#include "ws.h"

namespace kdlang {

namespace {

Value cellRow(const std::vector<std::string> &texts) {
    Value c = makeCell({1, texts.size()});
    for (size_t k = 0; k < texts.size(); ++k) vxSetCell(c.edit(), k, makeString(texts[k]).release());
    return c;
}

Value optionalText(const std::optional<std::string> &s) { return s ? makeString(*s) : makeEmpty(); }

double g_manualTime = 0;
double manualNow() { return g_manualTime; }
void manualSleep(double seconds) { g_manualTime += seconds; }
bool g_manual = false;

}  // namespace

/* ws_dialog() -> the last dialog as it was asked: Kind ('' before any),
 * Title, Count (dialogs opened so far), the file request (Position [x y],
 * Directory and File, [] for none, Patterns and Descriptions as cells,
 * Descriptions [] for none), Color (the colour dialog's starting colour)
 * and Font (the font dialog's starting font, InitialFont whether it was
 * given one). */
void bi_ws_dialog(BuiltinCall &c) {
    const WSDialogRecord &d = ws_LastDialog();
    Value s = makeStruct({1, 1}, {"Kind", "Title", "Count", "Position", "Directory", "File", "Patterns",
                                  "Descriptions", "Color", "Font", "InitialFont"});
    vxArray *out = s.edit();
    auto set = [&](const char *name, Value v) { vxSetField(out, 0, name, v.release()); };
    set("Kind", makeString(d.kind));
    set("Title", makeString(d.title));
    set("Count", makeScalar(d.opened));
    set("Position", makeDoubleRow({static_cast<double>(d.file.x), static_cast<double>(d.file.y)}));
    set("Directory", optionalText(d.file.directory));
    set("File", optionalText(d.file.file));
    set("Patterns", cellRow(d.file.patterns));
    set("Descriptions", d.file.descriptions ? cellRow(*d.file.descriptions) : makeEmpty());
    set("Color", makeDoubleRow({d.rgb[0], d.rgb[1], d.rgb[2]}));
    static const char *const kUnits[] = {"inches", "centimeters", "normalized", "points", "pixels"};
    static const char *const kWeights[] = {"light", "normal", "demi", "bold"};
    static const char *const kAngles[] = {"normal", "italic", "oblique"};
    Value font = makeStruct({1, 1}, {"FontName", "FontUnits", "FontSize", "FontWeight", "FontAngle"});
    vxArray *f = font.edit();
    vxSetField(f, 0, "FontName", makeString(d.fontName).release());
    vxSetField(f, 0, "FontUnits", makeString(kUnits[std::clamp(d.fontUnits, 0, 4)]).release());
    vxSetField(f, 0, "FontSize", makeScalar(d.fontSize).release());
    vxSetField(f, 0, "FontWeight", makeString(kWeights[std::clamp(d.fontWeight, 0, 3)]).release());
    vxSetField(f, 0, "FontAngle", makeString(kAngles[std::clamp(d.fontAngle, 0, 2)]).release());
    set("Font", font);
    set("InitialFont", makeBool(d.hasFont));
    c.out.push_back(s);
}

/* ws_blits(fig) -> the bitmap blits into the figure's window, oldest
 * first, as columns: Bitmap (the bitmap's serial), Rect ([left top right
 * bottom] window pixels), Size ([width height]), Pixel (the bitmap's
 * top-left pixel, [r g b] from 0 to 255) and Time (the window system's
 * clock).  ws_blits(fig, 'clear') forgets them. */
void bi_ws_blits(BuiltinCall &c) {
    const vxArray *a = c.arg(0);
    GObject *figure = vxIsNumeric(a) && vxGetNumberOfElements(a) == 1 ? handle2gobject(vxGetScalar(a)) : nullptr;
    WindowPtr w = figure && hoGetClass(figure) == FIGURE_object ? gf_window(figure) : nullptr;
    if (!w) badArgument(c, "the first argument must be the handle of a figure with a window.");
    if (c.nargin() > 1) {
        if (stringAt(c, 1, "the option") != "clear") badArgument(c, "the option is 'clear'.");
        wm_ClearBlitLog(w);
        return;
    }
    const size_t n = static_cast<size_t>(wm_BlitLogCount(w));
    Value bitmap = makeNumeric(vxDOUBLE_CLASS, {n, 1}), rect = makeNumeric(vxDOUBLE_CLASS, {n, 4});
    Value size = makeNumeric(vxDOUBLE_CLASS, {n, 2}), pixel = makeNumeric(vxDOUBLE_CLASS, {n, 3});
    Value time = makeNumeric(vxDOUBLE_CLASS, {n, 1});
    double *b = vxGetPr(bitmap.edit()), *r = vxGetPr(rect.edit()), *s = vxGetPr(size.edit());
    double *p = vxGetPr(pixel.edit()), *t = vxGetPr(time.edit());
    for (size_t i = 0; i < n; ++i) {
        const WMBlitRecord *e = wm_BlitLogEntry(w, static_cast<int>(i));
        b[i] = static_cast<double>(e->bitmap);
        r[i] = e->rect.left;
        r[n + i] = e->rect.top;
        r[2 * n + i] = e->rect.right;
        r[3 * n + i] = e->rect.bottom;
        s[i] = e->width;
        s[n + i] = e->height;
        p[i] = (e->firstPixel >> 16) & 255;
        p[n + i] = (e->firstPixel >> 8) & 255;
        p[2 * n + i] = e->firstPixel & 255;
        t[i] = e->time;
    }
    Value out = makeStruct({1, 1}, {"Bitmap", "Rect", "Size", "Pixel", "Time"});
    vxArray *o = out.edit();
    vxSetField(o, 0, "Bitmap", bitmap.release());
    vxSetField(o, 0, "Rect", rect.release());
    vxSetField(o, 0, "Size", size.release());
    vxSetField(o, 0, "Pixel", pixel.release());
    vxSetField(o, 0, "Time", time.release());
    c.out.push_back(out);
}

/* ws_clock() -> the clock's reading in seconds.  ws_clock('manual') puts
 * in a manual clock at 0, which only sleeping and ws_clock('advance', s)
 * move; ws_clock('system') puts the system's monotonic clock back. */
void bi_ws_clock(BuiltinCall &c) {
    if (c.nargin() == 0) {
        c.out.push_back(makeScalar(ws_ClockSeconds()));
        return;
    }
    const std::string what = stringAt(c, 0, "the option");
    if (what == "manual" && c.nargin() == 1) {
        g_manualTime = 0;
        g_manual = true;
        ws_SetClock({manualNow, manualSleep});
    } else if (what == "system" && c.nargin() == 1) {
        g_manual = false;
        ws_SetClock({});
    } else if (what == "advance" && c.nargin() == 2) {
        if (!g_manual) badArgument(c, "only the manual clock advances.");
        const double s = scalarAt(c, 1, "the seconds");
        if (!(s >= 0 && std::isfinite(s))) badArgument(c, "the seconds must be finite and not negative.");
        g_manualTime += s;
    } else {
        badArgument(c, "the options are 'manual', 'system' and 'advance' with seconds.");
    }
}

}  // namespace kdlang

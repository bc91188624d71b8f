/* units.cpp — unit conversion, lazy changes of units, window pixel
 * rectangles, the character unit and rotation.
 *
 * Divisions: unit rectangles; conversion; window pixels; character unit;
 * rotation.
 */
#include "core/units.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/kd_property_api.h"
#include "core/root.h"
#include "ut.h"

namespace {

bool valid_units(int32_t u) { return u >= 0 && u < kUnitsCount; }

int saturate_int(double v) { return utDbl2Int(v); }
// The long long overload holds sums and differences of int edges, formed without overflow, to the
// int range.
int saturate_int(long long v) { return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX)); }

/* R(v): half away from zero, then held to the int range. */
int round_pixel(double v) { return saturate_int(std::copysign(utFdlibm_floor(std::fabs(v) + 0.5), v)); }

// Widening before subtracting keeps edges at opposite ends of the int range from overflowing. A
// null reference counts as zero wide, which makes normalized units unusable in a strict
// conversion.
double ref_width(const Rect *ref) { return ref ? static_cast<double>(ref->right) - ref->left : 0.0; }
double ref_height(const Rect *ref) { return ref ? static_cast<double>(ref->bottom) - ref->top : 0.0; }

}  // namespace

/* ======================================================== unit rectangles */

int32_t get_vormelRect_units(const vormelRect *r) { return r ? r->units : kUnitsPixels; }

// Clearing pending declares the four numbers to be in r->units already, so a later apply leaves
// them alone.
void set_vormelRect_values(vormelRect *r, double x, double y, double width, double height) {
    if (!r) return;
    r->x = x;
    r->y = y;
    r->width = width;
    r->height = height;
    r->pending = 0;
}

void set_vormelRect_xy(vormelRect *r, double x, double y) {
    if (!r) return;
    r->x = x;
    r->y = y;
    r->pending = 0;
}

void set_Real_rect(double *dst, double x, double y, double width, double height) {
    if (!dst) return;
    dst[0] = x;
    dst[1] = y;
    dst[2] = width;
    dst[3] = height;
}

// Copies the pending state along with the numbers, so a copy taken before conversion still knows
// which units its values are in.
void copy_vormelRect(vormelRect *dst, const vormelRect *src) {
    if (dst && src) std::memcpy(dst, src, sizeof(vormelRect));
}

void set_vormelRect_units(vormelRect *r, int32_t units, const Rect *ref) {
    if (!r || units == r->units) return;
    // Only the first of several unconverted changes records the source. Going inches to points to
    // normalized without a reference keeps inches as the source, so the numbers are converted
    // once, straight to normalized.
    if (!r->pending) {
        r->pending = 1;
        r->pendingFromUnits = r->units;
    }
    // The target has to be stored before the call below, which converts to r->units. With a null
    // ref that call does nothing and the change stays pending.
    r->units = units;
    apply_vormelRect_pending(r, ref);
}

void apply_vormelRect_pending(vormelRect *r, const Rect *ref) {
    if (!r || !ref || !r->pending) return;
    double v[4] = {r->x, r->y, r->width, r->height};
    if (r->pendingFromUnits == r->units) {
        r->pending = 0; /* changed there and back */
        return;
    }
    // On failure the numbers, the source units and the pending flag all stay as they were, so a
    // later call with a usable reference can try again.
    if (!convert_vormelRect(v, r->pendingFromUnits, r->units, ref)) return;
    set_vormelRect_values(r, v[0], v[1], v[2], v[3]);
}

vormelRect *update_vormelRect(vormelRect *r, const Rect *ref) {
    apply_vormelRect_pending(r, ref);
    return r;
}

/* ============================================================= conversion */

namespace {

struct Factors {
    double h, v; /* pixels per unit, across and down */
};

/* The pixels per unit of a code; the character unit is measured only when
 * a conversion asks for it. */
Factors factors_of(int32_t units, const Rect *ref) {
    // Resolution comes from the current window, not from a parameter. gsConvertVormelRect
    // therefore switches windows around the conversion.
    WindowPtr w = get_current_Window();
    const double ppiH = wm_PixelWidthPerIn(w), ppiV = wm_PixelHeightPerIn(w);
    switch (units) {
    case kUnitsInches: return {ppiH, ppiV};
    case kUnitsCentimeters: return {ppiH * kInchesPerCentimeter, ppiV * kInchesPerCentimeter};
    // One normalized unit is the whole reference: 560 pixels across when it is 560 wide, 0 when it
    // is null or empty.
    case kUnitsNormalized: return {ref_width(ref), ref_height(ref)};
    case kUnitsPoints: return {ppiH * kInchesPerPoint, ppiV * kInchesPerPoint};
    case kUnitsPixels: return {1.0, 1.0};
    default: {
        double cw = 0, ch = 0;
        get_char_unit_size(w, &cw, &ch);
        return {cw, ch};
    }
    }
}

// A target factor is a divisor, so zero, negative, infinite and NaN factors are all refused.
bool usable(double f) { return std::isfinite(f) && f > 0.0; }

/* x' = (x + o) f / t + a, w' = w f / t; o = -1 from pixels, a = +1 to
 * pixels.  The from-factors may be zero when lenient (a pixel rectangle of
 * a reference of no size is empty, not unknown). */
bool convert_values(double *values, int32_t from, int32_t to, const Rect *ref, bool lenientFrom) {
    if (!values || !valid_units(from) || !valid_units(to)) return false;
    const Factors f = factors_of(from, ref);
    const Factors t = factors_of(to, ref);
    // Leniency covers the source only. With a normalized source and a zero-wide reference the
    // width becomes 0 instead of the call failing.
    const bool fromOk = lenientFrom ? std::isfinite(f.h) && std::isfinite(f.v) && f.h >= 0 && f.v >= 0
                                    : usable(f.h) && usable(f.v);
    if (!fromOk || !usable(t.h) || !usable(t.v)) return false;
    // Pixel positions count from 1, the other units from 0. At 96 pixels per inch, x = 1 inch
    // gives 1 * 96 + 1 = 97, and back (97 - 1) / 96 = 1. Widths and heights take no offset.
    const double o = from == kUnitsPixels ? -1.0 : 0.0;
    const double a = to == kUnitsPixels ? 1.0 : 0.0;
    double out[4] = {(values[0] + o) * f.h / t.h + a, (values[1] + o) * f.v / t.v + a, values[2] * f.h / t.h,
                     values[3] * f.v / t.v};
    /* An overflow must not turn a finite value into Inf or NaN. */
    for (int k = 0; k < 4; ++k)
        if (std::isfinite(values[k]) && !std::isfinite(out[k])) return false;
    // Results are built in a separate array and copied only here, so every failing return leaves
    // the caller's values untouched.
    std::memcpy(values, out, sizeof out);
    return true;
}

}  // namespace

bool convert_vormelRect(double *values, int32_t from, int32_t to, const Rect *ref) {
    return convert_values(values, from, to, ref, false);
}

bool gsConvertVormelRect(WindowPtr w, double *values, int32_t from, int32_t to, const Rect *ref) {
    WindowPtr previous = get_current_Window();
    set_current_Window(w);
    /* Restored on every way out: measuring characters may raise. */
    struct Restore {
        WindowPtr w;
        ~Restore() { set_current_Window(w); }
    } restore{previous};
    return convert_vormelRect(values, from, to, ref);
}

/* ========================================================== window pixels */

void vormelRect_to_Rect(vormelRect *r, const Rect *ref, Rect *out) {
    if (!r || !ref || !out) return;
    apply_vormelRect_pending(r, ref);
    double v[4] = {r->x, r->y, r->width, r->height};
    // If the pending conversion failed, the numbers are still in the old units and must be read as
    // such, even though r->units already names the new ones.
    const int32_t standing = r->pending ? r->pendingFromUnits : r->units;
    if (standing != kUnitsPixels && !convert_values(v, standing, kUnitsPixels, ref, true)) {
        guiSetRect(out, 0, 0, 0, 0);
        return;
    }
    // Positions run upward from the reference's bottom, window rectangles downward from its top.
    // With H = 420, the pixel position 11, 21, 100, 50 gives left 10, top 420 - (20 + 50) = 350,
    // right 110, bottom 400.
    const double H = ref_height(ref);
    guiSetRect(out, round_pixel(v[0] - 1), round_pixel(H - (v[1] - 1 + v[3])), round_pixel(v[0] - 1 + v[2]),
               round_pixel(H - (v[1] - 1)));
}

void set_vormelRect_from_Rect(vormelRect *r, const Rect *ref, const Rect *pixels) {
    if (!r || !ref || !pixels) return;
    Rect current;
    vormelRect_to_Rect(r, ref, &current);
    // Equal pixels leave the stored values alone, so rounding does not creep in. A normalized
    // width of 0.333 in a 560 wide reference shows as 186 pixels; writing that back would turn it
    // into about 0.3321.
    if (std::memcmp(&current, pixels, sizeof(Rect)) == 0) return;
    const double H = ref_height(ref);
    // Inverse of the flip in vormelRect_to_Rect: with H = 420, a bottom edge of 400 gives y = 420
    // - 400 + 1 = 21.
    double v[4] = {static_cast<double>(pixels->left) + 1, H - pixels->bottom + 1,
                   static_cast<double>(pixels->right) - pixels->left,
                   static_cast<double>(pixels->bottom) - pixels->top};
    if (r->units == kUnitsPixels || convert_vormelRect(v, kUnitsPixels, r->units, ref)) {
        set_vormelRect_values(r, v[0], v[1], v[2], v[3]);
        return;
    }
    /* Not expressible in its units yet: keep the pixels, to be converted
     * by the next usable reference. */
    set_vormelRect_values(r, v[0], v[1], v[2], v[3]);
    // Must follow set_vormelRect_values, which clears pending. Any earlier source is replaced,
    // since the numbers are now pixels.
    r->pending = 1;
    r->pendingFromUnits = kUnitsPixels;
}

// The result is a position packed into a Rect, not a set of edges: left holds x, bottom holds y,
// right the width and top the height. out must not be the same Rect as window, because window is
// read again after out is partly written.
void Rect_to_pixelPosition(const Rect *window, Rect *out, const Rect *ref) {
    if (!window || !out) return;
    const long long H = ref ? static_cast<long long>(ref->bottom) - ref->top : 0;
    const long long x = static_cast<long long>(window->left) + 1;
    // An all-zero window rectangle gets y = 1 instead of H + 1.
    const long long y = window->bottom == 0 && window->top == 0 && window->left == 0 && window->right == 0
                            ? 1
                            : H - window->bottom + 1;
    out->left = saturate_int(x);
    out->bottom = saturate_int(y);
    out->right = saturate_int(static_cast<long long>(window->right) - window->left);
    out->top = saturate_int(static_cast<long long>(window->bottom) - window->top);
}

void pixelPosition_to_Rect(double x, double y, double width, double height, Rect *out, const Rect *ref) {
    if (!out || !ref) return;
    // Unlike vormelRect_to_Rect, the result is placed in the coordinates that ref itself uses.
    // With ref left 100 and bottom 500, position 11, 21, 100, 50 gives left 110, top 430, right
    // 210, bottom 480.
    const double left = static_cast<double>(ref->left), bottom = static_cast<double>(ref->bottom);
    out->left = saturate_int(x - 1 + left);
    out->top = saturate_int(bottom - (y - 1 + height));
    out->right = saturate_int(x - 1 + width + left);
    out->bottom = saturate_int(bottom - (y - 1));
}

// Point holds 16-bit coordinates, so values are clamped rather than wrapped: 40000 becomes 32767.
Point Point_from_ints(long long h, long long v) {
    Point p;
    p.h = static_cast<int16_t>(std::clamp<long long>(h, INT16_MIN, INT16_MAX));
    p.v = static_cast<int16_t>(std::clamp<long long>(v, INT16_MIN, INT16_MAX));
    return p;
}

void pixelPoint_to_Point(Point in, Point *out, const Rect *ref) {
    if (!out) return;
    // From one-based and upward to zero-based and downward: with H = 420, the point 11, 21 becomes
    // 10, 400. A null ref counts as height 0.
    const long long H = ref ? static_cast<long long>(ref->bottom) - ref->top : 0;
    *out = Point_from_ints(static_cast<long long>(in.h) - 1, H - in.v + 1);
}

/* ========================================================= character unit */

namespace {

/* Library-wide, made on first use and kept: the scratch description filled
 * from the root's defaults on every call, and the last font measured. */
struct CharUnitCache {
    FontPtr scratch = nullptr;
    FontPtr measured = nullptr;
    double width = 0;
    double height = 0;
    // Resolution of the window the size was measured on; get_char_unit_size uses it to scale the
    // size to other windows. It is 0 when there was no window to measure on.
    double pixelsPerPoint = 0;
};

CharUnitCache &char_cache() {
    // Allocated and never deleted, so the cache outlives static destruction at exit.
    static CharUnitCache *cache = new CharUnitCache;
    return *cache;
}

/* The root's default uicontrol font; the uicontrol's factory font stands
 * in for what the class does not (yet) have. */
void fill_from_root_defaults(FontPtr f) {
    const char *name = "MS Sans Serif";
    void *stored = nullptr;
    if (hHasProperty(0, "DefaultUicontrolFontName")) {
        stored = hGetPointer(0, "DefaultUicontrolFontName");
        if (stored && *static_cast<const char *>(stored)) name = static_cast<const char *>(stored);
    }
    // Has to come before the release below, because name may point into the stored string.
    font_set_name(f, name);
    hReleasePointer(0, "DefaultUicontrolFontName", stored);
    double size = hHasProperty(0, "DefaultUicontrolFontSize") ? hGetDouble(0, "DefaultUicontrolFontSize") : 0.0;
    font_set_size(f, std::isfinite(size) && size > 0 ? size : 8.0);
    font_set_units(f, hHasProperty(0, "DefaultUicontrolFontUnits") ? hGetInt(0, "DefaultUicontrolFontUnits")
                                                                    : kUnitsPoints);
    font_set_weight(f, hHasProperty(0, "DefaultUicontrolFontWeight") ? hGetInt(0, "DefaultUicontrolFontWeight") : 1);
    font_set_angle(f, hHasProperty(0, "DefaultUicontrolFontAngle") ? hGetInt(0, "DefaultUicontrolFontAngle") : 0);
}

/* Width of "x" and line spacing in the window's font, or 13 by 5 when
 * they are out of the range [low, 1300] by [low, 500]. */
void measure(WindowPtr w, double low, double *width, double *height) {
    double hgt = wm_LineSpacing(w), wid = wm_StringWidth(w, "x");
    // One value out of range replaces both. With low = 0 a measured zero passes through for the
    // caller to notice; with low = 1 it becomes the fallback size.
    if (hgt < low || hgt > 1300 || wid < low || wid > 500) {
        hgt = 13;
        wid = 5;
    }
    *width = wid;
    *height = hgt;
}

}  // namespace

void get_char_unit_size(WindowPtr w, double *width, double *height) {
    CharUnitCache &c = char_cache();
    if (!c.scratch) c.scratch = create_font();
    // Refilled on each call so that the comparison below notices a changed root default; no
    // notification is needed.
    fill_from_root_defaults(c.scratch);

    if (!c.measured || !font_compare(c.measured, c.scratch)) {
        GObject *root = get_root_object();
        WindowPtr rootWindow = root ? get_root_window(root) : nullptr;
        if (rootWindow) set_current_Window(rootWindow);
        destroy_font(c.measured);
        // A separate copy is kept because scratch is overwritten on the next call.
        c.measured = copy_font(c.scratch);
        WindowPtr target = w ? w : rootWindow;
        if (target) {
            wm_SetWindowFont(target, c.measured);
            measure(target, 0, &c.width, &c.height);
            c.pixelsPerPoint = wm_PixelsPerPoint(target);
        } else {
            // Zeros mark the size as unknown, which sends later calls with this font to the
            // estimate or to measuring on their own window.
            c.width = c.height = 0;
            c.pixelsPerPoint = 0;
        }
    }

    double wid = c.width, hgt = c.height;
    if (!w) {
        if (wid == 0 || hgt == 0) {
            // Estimate from the point size alone: 8 points give a height of 10.4 and a width of
            // about 4.95.
            hgt = font_get_pointsize(c.measured) * 1.3;
            wid = hgt * 0.47619047619047616;
        }
    } else if (wid != 0 && hgt != 0) {
        // Scales the cached size instead of measuring again: 6 by 13 taken at 1 pixel per point
        // becomes 9 by 19.5 at 1.5. An unusable resolution leaves the size unscaled.
        const double ppp = wm_PixelsPerPoint(w);
        if (c.pixelsPerPoint > 0 && std::isfinite(ppp) && ppp > 0) {
            wid *= ppp / c.pixelsPerPoint;
            hgt *= ppp / c.pixelsPerPoint;
        }
    } else {
        // Measured on the caller's window without entering the cache, so this repeats while the
        // cached size is zero.
        wm_SetWindowFont(w, c.measured);
        measure(w, 1, &wid, &hgt);
    }
    if (width) *width = wid;
    if (height) *height = hgt;
}

/* ================================================================ rotation */

void gsuRotatePoint(Point *p, int angle) {
    if (!p || (p->h == 0 && p->v == 0)) return;
    const double h = p->h, v = p->v;
    const double r = std::sqrt(h * h + v * v);
    // The angle is in degrees. v grows downward, so it is negated here and again on the way out,
    // which makes positive angles turn counterclockwise on screen: (10, 0) by 90 becomes (0, -10).
    const double t = utFdlibm_atan2(-v, h) + angle * utGetPI() * 0.005555555555555556;
    const double nh = utFdlibm_floor(r * std::cos(t) + 0.5);
    const double nv = -utFdlibm_floor(r * std::sin(t) + 0.5);
    *p = Point_from_ints(static_cast<long long>(nh), static_cast<long long>(nv));
}

void gsuRotateRect(Rect *r, int angle) {
    if (!r) return;
    // The corners turn about the origin (0, 0), not the rectangle's centre, and are first held to
    // the 16-bit range of Point.
    const Point topLeft = Point_from_ints(r->left, r->top), bottomLeft = Point_from_ints(r->left, r->bottom),
                topRight = Point_from_ints(r->right, r->top), bottomRight = Point_from_ints(r->right, r->bottom);
    Point c[4] = {topLeft, bottomLeft, topRight, bottomRight};
    for (Point &p : c) gsuRotatePoint(&p, angle);
    // Each edge is read from one fixed corner. For left 0, top 0, right 20, bottom 10 turned by
    // 90, the result is left 0, top -20, right 10, bottom 0, so width and height change places.
    r->top = c[2].v;
    r->left = c[0].h;
    r->bottom = c[1].v;
    r->right = c[3].h;
}

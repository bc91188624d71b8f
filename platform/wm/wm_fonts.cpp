/* wm_fonts.cpp — font descriptions and the text metrics of a window's font,
 * measured with FreeType in font files found through fontconfig.
 *
 * A window's font is kept in its drawing state as a fontconfig name (the
 * family with weight and slant) and a size in points, which is what the
 * glyph bitmaps draw with too.
 *
 * Divisions: font descriptions; faces; the window's font and its metrics.
 */
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <string>

#include "wm.h"
#include "wm_internal.h"
#include "ws.h"

/* ===================================================== font descriptions */

struct WMFont {
    // The starting values describe a 10-point Helvetica of regular weight, upright.
    std::string name = "Helvetica";
    double size = 10.0;
    // Codes as the conversions below treat them: 0 inches, 1 centimetres, 2 a fraction of a
    // reference height, 3 points, 4 pixels.
    int units = 3;  /* points */
    int weight = 1; /* normal */
    int angle = 0;  /* normal */
    int heightReference = 0; /* pixels a normalized size refers to; 0 the screen's */
};

namespace {

constexpr int kUnitsLast = 4;
constexpr int kWeightLast = 3;
constexpr int kAngleLast = 2;

// Out-of-range codes go to the nearest end: units 9 becomes 4, weight -2 becomes 0. pattern_of
// indexes its tables with these codes unchecked, so the limits must match the table sizes.
int clamp_code(int v, int last) { return std::clamp(v, 0, last); }

}  // namespace

FontPtr create_font() { return new WMFont; }
FontPtr copy_font(FontPtr f) { return f ? new WMFont(*f) : nullptr; }
void destroy_font(FontPtr f) { delete f; }

bool font_compare(FontPtr a, FontPtr b) {
    // Two null fonts are equal; null and a font are not. heightReference takes no part in the
    // comparison.
    if (!a || !b) return a == b;
    return a->name == b->name && a->size == b->size && a->units == b->units && a->weight == b->weight &&
           a->angle == b->angle;
}

void font_set_name(FontPtr f, const char *name) {
    // A null or empty name keeps the previous one.
    if (f && name && *name) f->name = name;
}
void font_set_size(FontPtr f, double size) {
    // NaN, infinite, zero and negative sizes are ignored, and the old size stays.
    if (f && std::isfinite(size) && size > 0) f->size = size;
}
void font_set_units(FontPtr f, int units) {
    if (f) f->units = clamp_code(units, kUnitsLast);
}
void font_set_weight(FontPtr f, int weight) {
    if (f) f->weight = clamp_code(weight, kWeightLast);
}
void font_set_angle(FontPtr f, int angle) {
    if (f) f->angle = clamp_code(angle, kAngleLast);
}
const char *font_get_name(FontPtr f) { return f ? f->name.c_str() : ""; }
double font_get_size(FontPtr f) { return f ? f->size : 0.0; }
int font_get_units(FontPtr f) { return f ? f->units : 3; }
int font_get_weight(FontPtr f) { return f ? f->weight : 1; }
int font_get_angle(FontPtr f) { return f ? f->angle : 0; }

// Points are the common unit of the conversions: 0.5 inch gives 36, and so does 1.27 cm. A
// normalized 0.05 with a reference of 800 pixels and 2 pixels per point gives 0.05 * 800 / 2 = 20.
// Without a positive screen scale, normalized and pixel sizes give 0.
double font_get_pointsize(FontPtr f) {
    if (!f) return 0.0;
    const double ppp = ws_GetScreenPixelsPerPoint();
    switch (f->units) {
    case 0: return f->size * 72.0;
    case 1: return f->size * 72.0 / 2.54;
    case 2:
        return ppp > 0 ? f->size * (f->heightReference > 0 ? f->heightReference : ws_ScreenHeight()) / ppp : 0.0;
    case 4: return ppp > 0 ? f->size / ppp : 0.0;
    default: return f->size;
    }
}

void set_font_height_reference(FontPtr f, int pixels, WindowPtr) {
    if (f) f->heightReference = pixels > 0 ? pixels : 0;
}

double font_size_in_units(FontPtr f, int units) {
    if (!f) return 0.0;
    units = clamp_code(units, kUnitsLast);
    // Answers the stored size directly, so asking in the font's own units brings no rounding from
    // the trip through points.
    if (units == f->units) return f->size;
    const double points = font_get_pointsize(f);
    const double ppp = ws_GetScreenPixelsPerPoint();
    const int reference = f->heightReference > 0 ? f->heightReference : ws_ScreenHeight();
    switch (units) {
    case 0: return points / 72.0;
    case 1: return points * 2.54 / 72.0;
    // With no usable reference height the stored size is returned unconverted.
    case 2: return reference > 0 ? points * ppp / reference : f->size;
    case 4: return points * ppp;
    default: return points;
    }
}

/* ================================================================= faces */

namespace {

/* The fontconfig name of a description: family, weight and slant. */
std::string pattern_of(const WMFont &f) {
    static const char *const weights[] = {"light", "regular", "demibold", "bold"};
    static const char *const slants[] = {"roman", "italic", "oblique"};
    std::string family;
    // "Times-Roman" becomes "TimesRoman"; a name made only of separators ends up empty and falls
    // back to Helvetica.
    for (char c : f.name) /* fontconfig's separators would split the family */
        if (c != ':' && c != ',' && c != '-') family += c;
    if (family.empty()) family = "Helvetica";
    // A default font gives "Helvetica:weight=regular:slant=roman". This string is also the key
    // under which wmFontFace caches the face.
    return family + ":weight=" + weights[f.weight] + ":slant=" + slants[f.angle];
}

FT_Face sized_face(WindowPtr w) { return wmWindowFace(w); }

}  // namespace

std::string wmFontPattern(FontPtr f) { return f ? pattern_of(*f) : std::string("DejaVu Sans"); }

// The face is shared by the whole process, and the size set here stays on it until the next call,
// so ask for the sized face right before measuring or drawing.
FT_Face wmSizedFace(const std::string &name, double pixels) {
    FT_Face face = wmFontFace(name);
    if (!face) face = wmFontFace("DejaVu Sans");
    // Written as a negated test so that NaN is refused too.
    if (!face || !(pixels > 0) || pixels > 4096) return nullptr;
    // FreeType takes the size in 64ths of a point, and at 72 dpi one point is one pixel: 12.5
    // pixels are passed as 800.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(pixels * 64.0)), 72, 72) != 0) return nullptr;
    return face;
}

FT_Face wmWindowFace(WindowPtr w) {
    WMWindowDrawing *d = wmDrawing(w);
    const std::string pattern = d ? d->fontFamily : "DejaVu Sans";
    const double points = d ? d->fontPoints : 10.0;
    // Stops when the window's own pattern has no face, so the DejaVu Sans fallback in wmSizedFace
    // does not come into play here.
    if (!wmFontFace(pattern)) return nullptr;
    return wmSizedFace(pattern, points * wm_PixelsPerPoint(w));
}

// Decodes one UTF-8 character and moves p past it. The caller must make sure p is not at the
// terminating zero. C3 A9 has one extra byte: 0x03 shifted left by 6, or'ed with 0x29, gives 0xE9.
uint32_t wmNextChar(const unsigned char *&p) {
    const unsigned char c = *p++;
    int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
    // Bytes from F8 up also pass the E0 test above, so their count is put back to 0 and they stand
    // for themselves.
    if (c >= 0xF8) extra = 0;
    uint32_t v = extra == 3 ? c & 0x07u : extra == 2 ? c & 0x0Fu : extra == 1 ? c & 0x1Fu : c;
    // A terminating zero fails this test, so a sequence cut short by the end of the string is not
    // read past it.
    for (int i = 0; i < extra; ++i)
        if ((p[i] & 0xC0) != 0x80) return c; /* not a sequence: the byte itself */
    for (int i = 0; i < extra; ++i) v = (v << 6) | (p[i] & 0x3Fu);
    p += extra;
    return v;
}

/* ============================================= the window's font, metrics */

void wm_SetWindowFont(WindowPtr w, FontPtr f) {
    WMWindowDrawing *d = wmDrawing(w);
    if (!d || !f) return;
    d->fontFamily = pattern_of(*f);
    const double points = font_get_pointsize(f);
    // An unusable size keeps the previous one, though the family has already changed.
    if (std::isfinite(points) && points > 0) d->fontPoints = points;
}

int wm_StringWidth(WindowPtr w, const char *text) {
    if (!text || !*text) return 0;
    FT_Face face = sized_face(w);
    if (!face) return 0;
    long advance = 0; /* 26.6 */
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p;)
        if (FT_Load_Char(face, wmNextChar(p), FT_LOAD_DEFAULT) == 0) advance += face->glyph->advance.x;
    // Advances are summed in 64ths and rounded once at the end, so errors do not add up per
    // character: 1000 gives 1032 / 64 = 16. Characters that fail to load add nothing.
    return static_cast<int>((advance + 32) / 64);
}

int wm_LineSpacing(WindowPtr w) {
    FT_Face face = sized_face(w);
    if (!face) return 0;
    return static_cast<int>((face->size->metrics.height + 32) / 64);
}

double wm_PixelsPerPoint(WindowPtr) { return ws_GetScreenPixelsPerPoint(); }
double wm_PixelWidthPerIn(WindowPtr w) { return wm_PixelsPerPoint(w) * 72.0; }
double wm_PixelHeightPerIn(WindowPtr w) { return wm_PixelsPerPoint(w) * 72.0; }

/* axes_fonts.cpp — the axes font and the exponent font that follows it,
 * the layout's copies of both, the lighting records' accessors, and the
 * records of the label, font, Children and Visible properties.
 *
 * Divisions: fonts; lighting records; the records.
 */
#include <algorithm>
#include <cstring>

#include "axes/axes_properties.h"
#include "axes/axes_record.h"
#include "axes/axes_services.h"
#include "axes/render_data.h"
#include "core/common_properties.h"
#include "core/converters.h"
#include "core/objects.h"
#include "core/property.h"
#include "core/redraw.h"
#include "core/value_records.h"
#include "ut.h"
#include "vx.h"

/* ================================================================== fonts */

double exp_font_size(double size) { return std::min(size, std::max(2.0 * size / 3.0, 6.0)); }

// Gives the axes their own pair of fonts. Both start from create_font, and the exponent font is
// then scaled from the axes font by exp_font_size. A size of 12 gives 8, a size of 8 gives 6
// because two thirds of it falls below the floor, and a size of 5 stays 5 because the exponent is
// never larger than the axes font.
void axes_init_fonts(GObject *axes) {
    AxesData *d = axes_data(axes);
    d->font = create_font();
    d->expFont = create_font();
    font_set_size(d->expFont, exp_font_size(font_get_size(d->font)));
}

// Releases what the axes data owns here: both fonts, the colour of each light and the light array
// itself. The pointers and the count are cleared afterwards, so a second call finds no freed font
// or light record to release again.
void axes_free_fonts_and_lights(GObject *axes) {
    AxesData *d = axes_data(axes);
    if (!d) return;
    destroy_font(d->font);
    destroy_font(d->expFont);
    d->font = d->expFont = nullptr;
    // The list exposes its records as const, but the axes own them, so the const is cast away to
    // release them. The colours go before the array, since they are reached through it.
    auto *records = const_cast<LightRecord *>(d->lights.lights);
    for (int k = 0; records && k < d->lights.count; ++k) destroy_ColorPtr(records[k].color);
    utFree(records);
    d->lights = LightList{nullptr, 0};
}

// Returns the axes' own record, not a copy. set_axis_fonts_from and the layout font pair replace
// this pointer, so a caller should fetch it again after either of them.
FontPtr get_axis_font(GObject *axes) { return axes_data(axes)->font; }
FontPtr get_axis_exp_font(GObject *axes) { return axes_data(axes)->expFont; }

namespace {

/* A change of the fonts' looks: the layout and the drawing follow. */
template <typename Change>
void change_fonts(GObject *axes, Change &&change) {
    // Invalidated while the old looks are still in place. The order is: invalidate, change both
    // fonts, recompute the layout from the new fonts, then mark the axes dirty.
    GO_InvalObject(axes);
    AxesData *d = axes_data(axes);
    change(d->font);
    change(d->expFont);
    recompute_axis_render_data(axes);
    GO_SetDirty(axes, 1);
}

/* The size kept across a change of units (the fonts keep their numbers
 * otherwise). */
void set_units_keeping_size(FontPtr f, int units) {
    // Read in the new units before the units are switched. The fonts keep their number when units
    // change, so 72 points would otherwise become 72 inches instead of 1.
    const double size = font_size_in_units(f, units);
    font_set_units(f, units);
    font_set_size(f, size);
}

}  // namespace

// Adopts the looks of another font for the axes and derives the exponent font from it. The axes
// font is replaced by a copy, while the exponent font keeps its record and is updated field by
// field. A null font, or the axes' own font, changes nothing.
void set_axis_fonts_from(GObject *axes, FontPtr font) {
    AxesData *d = axes_data(axes);
    if (!font || font == d->font) return;
    // Copied before the old font is destroyed, and the caller keeps ownership of the font it
    // passed in.
    FontPtr copy = copy_font(font); /* never the caller's own record */
    destroy_font(d->font);
    d->font = copy;
    // Units are set before the size, so the number that follows is held in the caller's units. The
    // size is scaled by exp_font_size; weight, name and angle are taken over as they are.
    font_set_units(d->expFont, font_get_units(font));
    font_set_size(d->expFont, exp_font_size(font_get_size(font)));
    font_set_weight(d->expFont, font_get_weight(font));
    font_set_name(d->expFont, font_get_name(font));
    font_set_angle(d->expFont, font_get_angle(font));
    recompute_axis_render_data(axes);
    GO_SetDirty(axes, 1);
}

namespace {
// The original fonts while a layout works on copies. There is one pair for the whole program, not
// one per axes, and a non-null g_savedFont means that a layout is in progress.
FontPtr g_savedFont = nullptr;
FontPtr g_savedExpFont = nullptr;
}  // namespace

// Puts copies in place of both fonts so that the layout can alter them without touching the user's
// values. Each call must be followed by restore_axis_layout_fonts on the same axes before the next
// one, since a second call would overwrite the saved originals.
void set_axis_layout_fonts(GObject *axes) {
    AxesData *d = axes_data(axes);
    g_savedFont = d->font;
    g_savedExpFont = d->expFont;
    d->font = copy_font(g_savedFont);
    d->expFont = copy_font(g_savedExpFont);
}

// Ends the bracket opened by set_axis_layout_fonts: the copies are destroyed with whatever the
// layout did to them, and the originals return. Font pointers fetched in between are dead
// afterwards. Without a saved pair the call does nothing.
void restore_axis_layout_fonts(GObject *axes) {
    AxesData *d = axes_data(axes);
    if (!g_savedFont) return;
    destroy_font(d->font);
    destroy_font(d->expFont);
    d->font = g_savedFont;
    d->expFont = g_savedExpFont;
    g_savedFont = g_savedExpFont = nullptr;
}

/* ======================================================= lighting records */

LightList *get_axis_lights(GObject *axes) { return &axes_data(axes)->lights; }
// This accessor and its neighbours return addresses inside the axes data, so writes through them
// change the axes directly. The addresses must not outlive that data.
LightingViewer *get_axis_lightviewer(GObject *axes) { return &axes_data(axes)->viewer; }
LightingMaterial *get_axis_material(GObject *axes) { return &axes_data(axes)->material; }
LitGeometry *get_axis_lightwork(GObject *axes) { return &axes_data(axes)->lightwork; }

/* ============================================================ the records */

ValueCell get_axis_xlabel(GObject *o, const PropertyRecord *);
ValueCell get_axis_ylabel(GObject *o, const PropertyRecord *);
ValueCell get_axis_zlabel(GObject *o, const PropertyRecord *);
ValueCell get_axis_title(GObject *o, const PropertyRecord *);
void set_axis_xlabel(GObject *o, ValueCell v, const PropertyRecord *);
void set_axis_ylabel(GObject *o, ValueCell v, const PropertyRecord *);
void set_axis_zlabel(GObject *o, ValueCell v, const PropertyRecord *);
void set_axis_title(GObject *o, ValueCell v, const PropertyRecord *);
ValueCell get_axis_children(GObject *axes, const PropertyRecord *);
void set_axis_children(GObject *axes, ValueCell v, const PropertyRecord *);

namespace {

constexpr int kShown = utENUM_SHOWN;

FontPtr font_of(GObject *o) { return axes_data(o)->font; }
FontPtr exp_of(GObject *o) { return axes_data(o)->expFont; }

ValueCell get_FontAngle(GObject *o, const PropertyRecord *) { return int_cell(font_get_angle(font_of(o))); }
ValueCell get_FontName(GObject *o, const PropertyRecord *) { return pointer_cell(font_get_name(font_of(o))); }
ValueCell get_FontSize(GObject *o, const PropertyRecord *) {
    update_axis_render_data(o); /* normalized sizes read against the plot box */
    return double_cell(font_get_size(font_of(o)));
}
ValueCell get_FontUnits(GObject *o, const PropertyRecord *) { return int_cell(font_get_units(font_of(o))); }
ValueCell get_FontWeight(GObject *o, const PropertyRecord *) { return int_cell(font_get_weight(font_of(o))); }
ValueCell get_ExpFontAngle(GObject *o, const PropertyRecord *) { return int_cell(font_get_angle(exp_of(o))); }
ValueCell get_ExpFontName(GObject *o, const PropertyRecord *) { return pointer_cell(font_get_name(exp_of(o))); }
ValueCell get_ExpFontSize(GObject *o, const PropertyRecord *) {
    // The same refresh as in get_FontSize, so that both sizes are read against the same plot box.
    update_axis_render_data(o);
    return double_cell(font_get_size(exp_of(o)));
}
ValueCell get_ExpFontUnits(GObject *o, const PropertyRecord *) { return int_cell(font_get_units(exp_of(o))); }
ValueCell get_ExpFontWeight(GObject *o, const PropertyRecord *) { return int_cell(font_get_weight(exp_of(o))); }
// Constant answer for the strikethrough and underline records, whatever was written to them.
ValueCell get_Off(GObject *, const PropertyRecord *) { return int_cell(0); }
// Setter of the non-functional records: it accepts a value and drops it. The exponent font
// therefore changes only along with the axes font, although the ExpFont getters report its live
// values.
void set_Nothing(GObject *, ValueCell, const PropertyRecord *) {}

void set_FontAngle(GObject *o, ValueCell v, const PropertyRecord *) {
    // Only the axes font is compared, since change_fonts gives both fonts the same angle. An equal
    // value leaves before any invalidation or new layout.
    if (font_get_angle(font_of(o)) == v.i) return;
    change_fonts(o, [&](FontPtr f) { font_set_angle(f, v.i); });
}
void set_FontWeight(GObject *o, ValueCell v, const PropertyRecord *) {
    if (font_get_weight(font_of(o)) == v.i) return;
    change_fonts(o, [&](FontPtr f) { font_set_weight(f, v.i); });
}
void set_FontName(GObject *o, ValueCell v, const PropertyRecord *) {
    const char *name = static_cast<const char *>(v.p);
    // The comparison is case-sensitive, so a name that differs only in case counts as a change. A
    // null name is ignored.
    if (!name || std::strcmp(name, font_get_name(font_of(o))) == 0) return;
    change_fonts(o, [&](FontPtr f) { font_set_name(f, name); });
}
// Does not go through change_fonts, because the two fonts take different numbers: 12 for the axes
// font means 8 for the exponent font. The layout is recomputed even while initial values are
// applied; only the invalidation and the dirty mark are left out then.
void set_FontSize(GObject *o, ValueCell v, const PropertyRecord *) {
    const bool drawn = !goIsApplyingInitialValues(o); /* a new axes has nothing on screen */
    if (drawn) GO_InvalObject(o);
    font_set_size(font_of(o), v.d);
    font_set_size(exp_of(o), exp_font_size(v.d));
    recompute_axis_render_data(o);
    if (drawn) GO_SetDirty(o, 1);
}
// Converts both sizes to the new units, so the text keeps its size and neither a new layout nor a
// redraw is requested.
void set_FontUnits(GObject *o, ValueCell v, const PropertyRecord *) {
    if (font_get_units(font_of(o)) == v.i) return;
    set_units_keeping_size(font_of(o), v.i);
    set_units_keeping_size(exp_of(o), v.i);
}
ValueCell get_Visible(GObject *o, const PropertyRecord *) { return int_cell(ggo_visible(o) ? 1 : 0); }
void set_Visible(GObject *o, ValueCell v, const PropertyRecord *) { set_axis_visible(o, v.i); }

constexpr uint32_t kAll = 0x3ff;
constexpr uint32_t kNonfunctional = kPropSettable | kPropAbortSet | kPropListeners | kPropCompareValues | kPropInspect;
// Both size records leave out kPropAbortSet, and set_FontSize likewise has no test for an equal
// value, unlike the other font setters.
constexpr uint32_t kExpFontSizeFlags = kAll & ~(kPropReset | kPropSerialize | kPropAbortSet);
constexpr uint32_t kFontSizeFlags = kAll & ~(kPropReset | kPropAbortSet);
constexpr uint32_t kLabelFlags =
    kPropSettable | kPropReset | kPropAbortSet | kPropListeners | kPropCompareValues | kPropInspect;
constexpr const char *kNonfunctionalFormat = "%s %s is non-functional, and will be removed in a future release.";

// Works on its by-value copy and returns it, so it can wrap any record builder. It replaces the
// visibility given to prop_Record: the records below pass kVisPublic and still end up obsolete.
PropertyRecord nonfunctional(PropertyRecord r, const char *id) {
    r.visibility = kVisObsolete;
    r.warningId = id;
    r.warningFormat = kNonfunctionalFormat;
    return r;
}
PropertyRecord with_double(PropertyRecord r, double v) {
    r.defaultDouble = v;
    return r;
}
PropertyRecord with_string(PropertyRecord r, const char *s) {
    r.defaultString = s;
    return r;
}
PropertyRecord string_record(const char *name, PropGetFcn get, PropSetFcn set, uint32_t flags) {
    return with_string(prop_WithConverters(prop_Record(name, get, set, flags, kVisPublic, kTypeString),
                                           get_String_as_Matrix, conv_String),
                       "Helvetica");
}
PropertyRecord size_record(const char *name, PropGetFcn get, PropSetFcn set, uint32_t flags, double factory) {
    return with_double(prop_WithConverters(prop_Record(name, get, set, flags, kVisPublic, kTypeDouble),
                                           get_Real_as_Matrix, conv_PositiveDouble),
                       factory);
}
PropertyRecord handle_record(const char *name, PropGetFcn get, PropSetFcn set) {
    PropertyRecord r = prop_WithConverters(prop_Record(name, get, set, kLabelFlags, kVisPublic, kTypeHandle),
                                           get_Handle_as_Matrix, conv_Handle);
    // The factory value is -1, standing for no object.
    r.defaultDouble = -1.0;
    return r;
}

// Relies on the joining of adjacent string literals, so the argument must itself be a literal and
// not a variable.
#define KD_NONFUNCTIONAL(name) "VORMEL:Kodavine:NonfunctionalProperty:" name

}  // namespace

/* The axes class's table lists these records among its 112. */
PropertyRecord axesRecord_XLabel = handle_record("XLabel", get_axis_xlabel, set_axis_xlabel);
PropertyRecord axesRecord_YLabel = handle_record("YLabel", get_axis_ylabel, set_axis_ylabel);
PropertyRecord axesRecord_ZLabel = handle_record("ZLabel", get_axis_zlabel, set_axis_zlabel);
PropertyRecord axesRecord_Title = handle_record("Title", get_axis_title, set_axis_title);
PropertyRecord axesRecord_Children = prop_WithConverters(
    prop_Record("Children", get_axis_children, set_axis_children, kPropSettable, kVisOverride, kTypeNReals),
    get_childhandles_as_Matrix, set_Children_from_Matrix);
// The factory value 1 is the number get_Visible returns for a visible axes.
PropertyRecord axesRecord_Visible = prop_Record("Visible", get_Visible, set_Visible, kAll, kVisOverride, kTypeEnum, &g_onOff, 1);
PropertyRecord axesRecord_FontAngle = prop_Record("FontAngle", get_FontAngle, set_FontAngle, kAll, kVisPublic, kTypeEnum, &g_fontAngle, 0);
PropertyRecord axesRecord_FontName = string_record("FontName", get_FontName, set_FontName, kAll);
PropertyRecord axesRecord_FontSize = size_record("FontSize", get_FontSize, set_FontSize, kFontSizeFlags, 10.0);
PropertyRecord axesRecord_FontStrikeThrough =
    nonfunctional(prop_Record("FontStrikeThrough", get_Off, set_Nothing, kNonfunctional, kVisPublic, kTypeEnum, &g_onOff, 0),
                  KD_NONFUNCTIONAL("FontStrikeThrough"));
PropertyRecord axesRecord_FontUnderline =
    nonfunctional(prop_Record("FontUnderline", get_Off, set_Nothing, kNonfunctional, kVisPublic, kTypeEnum, &g_onOff, 0),
                  KD_NONFUNCTIONAL("FontUnderline"));
PropertyRecord axesRecord_FontUnits = prop_Record("FontUnits", get_FontUnits, set_FontUnits, kAll, kVisPublic, kTypeEnum, &g_fontUnits, 3);
PropertyRecord axesRecord_FontWeight = prop_Record("FontWeight", get_FontWeight, set_FontWeight, kAll, kVisPublic, kTypeEnum, &g_fontWeight, 1);
PropertyRecord axesRecord_ExpFontAngle =
    nonfunctional(prop_Record("ExpFontAngle", get_ExpFontAngle, set_Nothing, kNonfunctional, kVisPublic, kTypeEnum, &g_fontAngle, 0),
                  KD_NONFUNCTIONAL("ExpFontAngle"));
// The getter reads the live exponent font, so the value seen here follows FontName even though
// writes to this record are dropped.
PropertyRecord axesRecord_ExpFontName =
    nonfunctional(string_record("ExpFontName", get_ExpFontName, set_Nothing, kNonfunctional), KD_NONFUNCTIONAL("ExpFontName"));
PropertyRecord axesRecord_ExpFontSize =
    nonfunctional(size_record("ExpFontSize", get_ExpFontSize, set_Nothing, kExpFontSizeFlags, 6.0), KD_NONFUNCTIONAL("ExpFontSize"));
PropertyRecord axesRecord_ExpFontStrikeThrough = nonfunctional(
    prop_Record("ExpFontStrikeThrough", get_Off, set_Nothing, kNonfunctional, kVisPublic, kTypeEnum, &g_onOff, 0),
    KD_NONFUNCTIONAL("ExpFontStrikeThrough"));
PropertyRecord axesRecord_ExpFontUnderline = nonfunctional(
    prop_Record("ExpFontUnderline", get_Off, set_Nothing, kNonfunctional, kVisPublic, kTypeEnum, &g_onOff, 0),
    KD_NONFUNCTIONAL("ExpFontUnderline"));
PropertyRecord axesRecord_ExpFontUnits = nonfunctional(
    prop_Record("ExpFontUnits", get_ExpFontUnits, set_Nothing, kNonfunctional, kVisPublic, kTypeEnum, &g_fontUnits, 3),
    KD_NONFUNCTIONAL("ExpFontUnits"));
PropertyRecord axesRecord_ExpFontWeight = nonfunctional(
    prop_Record("ExpFontWeight", get_ExpFontWeight, set_Nothing, kNonfunctional, kVisPublic, kTypeEnum, &g_fontWeight, 1),
    KD_NONFUNCTIONAL("ExpFontWeight"));

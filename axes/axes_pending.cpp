/* axes_pending.cpp — temporary stand-ins for what the figure, tick, text
 * and label helpers provide; each goes when their branch is merged. */
#include <cmath>

#include "axes/axes_pending.h"
#include "axes/axes_properties.h"
#include "axes/axes_services.h"
#include "axes/render_data.h"
#include "core/common_properties.h"
#include "core/converters.h"
#include "core/objects.h"
#include "core/properties.h"
#include "ut.h"
#include "vx.h"

/* figure: the colormap check of the figure's Colormap */
int check_Colormap(const vxArray *value) {
    // The checks run in order and count on the error call not returning: a null value stops here
    // and is not reached by the dimension tests below.
    if (!value || !(vxIsDouble(value) || vxIsSingle(value)) || vxIsComplex(value))
        vxErrMsgIdAndTxt("", "Colormap must be an array of type double, float or sparse");
    // Taken together, the two column tests demand three columns whether or not the array is empty.
    // A 0-by-3 map passes and a 0-by-0 one is refused.
    if (vxGetNumberOfDimensions(value) != 2 || (vxGetN(value) != 3 && !vxIsEmpty(value)) ||
        (vxIsEmpty(value) && vxGetN(value) != 3))
        vxErrMsgIdAndTxt("", "Colormap must be an M-by-3 array of RGB color intensities");
    // May be the value itself or a new array, which is why it is released below only when the
    // pointers differ.
    vxArray *d = vxMustBeFullDouble(value);
    const size_t n = vxGetNumberOfElements(d);
    bool ok = true;
    // The result is gathered instead of raising at once, so that the copy can be released first.
    // NaN fails both comparisons and is refused; an empty map leaves ok true.
    for (size_t i = 0; i < n; ++i) ok = ok && vxGetPr(d)[i] >= 0.0 && vxGetPr(d)[i] <= 1.0;
    if (d != value) vxDestroyArray(d);
    if (!ok) vxErrMsgIdAndTxt("", "All colormap intensities must be between 0 and 1");
    return 0;
}

/* text: labels, fonts, Children and Visible (factory values only) */
namespace {

// The value is a template argument because a getter receives only the object and the record. Each
// constant thus becomes a plain function that fits PropGetFcn.
template <int32_t V>
ValueCell get_int_const(GObject *, const PropertyRecord *) {
    return int_cell(V);
}
// Writes are dropped, so a read after a set still gives the constant of the getter.
void set_ignored(GObject *, ValueCell, const PropertyRecord *) {}
ValueCell get_name(GObject *, const PropertyRecord *) { return pointer_cell("Helvetica"); }
ValueCell get_size10(GObject *, const PropertyRecord *) { return double_cell(10.0); }
ValueCell get_size6(GObject *, const PropertyRecord *) { return double_cell(6.0); }

// In each of these tables the number beside the word is the stored value, and it is what the
// getters and the record defaults use. The count in the EnumStrs below must equal the number of
// rows.
EnumStrsItem g_angleItems[] = {{"normal", 0, utENUM_SHOWN, nullptr, nullptr},
                               {"italic", 1, utENUM_SHOWN, nullptr, nullptr},
                               {"oblique", 2, utENUM_SHOWN, nullptr, nullptr}};
EnumStrs g_angle = {3, g_angleItems};
// Numbering starts at light, so the default weight, normal, is 1 and not 0.
EnumStrsItem g_weightItems[] = {{"light", 0, utENUM_SHOWN, nullptr, nullptr},
                                {"normal", 1, utENUM_SHOWN, nullptr, nullptr},
                                {"demi", 2, utENUM_SHOWN, nullptr, nullptr},
                                {"bold", 3, utENUM_SHOWN, nullptr, nullptr}};
EnumStrs g_weight = {4, g_weightItems};
EnumStrsItem g_fontUnitsItems[] = {{"inches", 0, utENUM_SHOWN, nullptr, nullptr},
                                   {"centimeters", 1, utENUM_SHOWN, nullptr, nullptr},
                                   {"normalized", 2, utENUM_SHOWN, nullptr, nullptr},
                                   {"points", 3, utENUM_SHOWN, nullptr, nullptr},
                                   {"pixels", 4, utENUM_SHOWN, nullptr, nullptr}};
EnumStrs g_fontUnits = {5, g_fontUnitsItems};

// Adds only the warning. The visibility is left as passed in, so each caller gives kVisObsolete
// itself.
PropertyRecord nonfunctional(PropertyRecord r, const char *id) {
    r.warningId = id;
    r.warningFormat = "%s %s is non-functional, and will be removed in a future release.";
    return r;
}
// def is the enum's number, not a row position, and should equal the constant that get returns, so
// that the default and the value read agree.
PropertyRecord enumRec(const char *name, PropGetFcn get, EnumStrs *table, int def, uint32_t flags, int vis) {
    return prop_Record(name, get, set_ignored, flags, vis, kTypeEnum, table, def);
}
PropertyRecord stringRec(const char *name, uint32_t flags, int vis) {
    PropertyRecord r = prop_WithConverters(prop_Record(name, get_name, set_ignored, flags, vis, kTypeString),
                                           get_String_as_Matrix, conv_String);
    r.defaultString = "Helvetica";
    return r;
}
// get and def state the same size twice, 10 for FontSize and 6 for ExpFontSize; change them
// together.
PropertyRecord sizeRec(const char *name, PropGetFcn get, double def, uint32_t flags, int vis) {
    PropertyRecord r = prop_WithConverters(prop_Record(name, get, set_ignored, flags, vis, kTypeDouble),
                                           get_Real_as_Matrix, conv_PositiveDouble);
    r.defaultDouble = def;
    return r;
}

template <int I>
ValueCell get_label(GObject *o, const PropertyRecord *) {
    GObject *label = get_axis_label(o, I);
    return double_cell(label ? hoGetHandle(label) : -1.0);
}
// The object argument is unused because set_axis_label_child finds the axes through the text's
// parent. The text must therefore already be a child of the axes. A handle that names no object,
// or an object that is not a text, is ignored without an error.
template <int I>
void set_label(GObject *, ValueCell v, const PropertyRecord *) {
    if (GObject *text = handle2gobject(v.d)) set_axis_label_child(text, I);
}
// The slot number is fixed at compile time, so every label record gets a getter and a setter of
// its own.
template <int I>
PropertyRecord labelRec(const char *name) {
    return prop_WithConverters(prop_Record(name, get_label<I>, set_label<I>, 0x3c9, kVisPublic, kTypeHandle),
                               get_Handle_as_Matrix, conv_Handle);
}

}  // namespace

// These records are built by ordinary function calls at start-up, so no initializer in another
// source file should rely on their contents.
PropertyRecord axesRecord_ExpFontAngle = nonfunctional(
    enumRec("ExpFontAngle", get_int_const<0>, &g_angle, 0, kAxesFlagsNoDefaults, kVisObsolete),
    "VORMEL:Kodavine:NonfunctionalProperty:ExpFontAngle");
PropertyRecord axesRecord_ExpFontName = nonfunctional(stringRec("ExpFontName", kAxesFlagsNoDefaults, kVisObsolete),
                                                      "VORMEL:Kodavine:NonfunctionalProperty:ExpFontName");
PropertyRecord axesRecord_ExpFontSize = nonfunctional(sizeRec("ExpFontSize", get_size6, 6, 0x3a7, kVisObsolete),
                                                      "VORMEL:Kodavine:NonfunctionalProperty:ExpFontSize");
PropertyRecord axesRecord_ExpFontStrikeThrough = nonfunctional(
    enumRec("ExpFontStrikeThrough", get_int_const<0>, &g_onOff, 0, kAxesFlagsNoDefaults, kVisObsolete),
    "VORMEL:Kodavine:NonfunctionalProperty:ExpFontStrikeThrough");
PropertyRecord axesRecord_ExpFontUnderline = nonfunctional(
    enumRec("ExpFontUnderline", get_int_const<0>, &g_onOff, 0, kAxesFlagsNoDefaults, kVisObsolete),
    "VORMEL:Kodavine:NonfunctionalProperty:ExpFontUnderline");
// The 3 appears twice, for the getter and for the default; it is points in g_fontUnits.
PropertyRecord axesRecord_ExpFontUnits = nonfunctional(
    enumRec("ExpFontUnits", get_int_const<3>, &g_fontUnits, 3, kAxesFlagsNoDefaults, kVisObsolete),
    "VORMEL:Kodavine:NonfunctionalProperty:ExpFontUnits");
PropertyRecord axesRecord_ExpFontWeight = nonfunctional(
    enumRec("ExpFontWeight", get_int_const<1>, &g_weight, 1, kAxesFlagsNoDefaults, kVisObsolete),
    "VORMEL:Kodavine:NonfunctionalProperty:ExpFontWeight");
PropertyRecord axesRecord_FontAngle = enumRec("FontAngle", get_int_const<0>, &g_angle, 0, kAxesFlagsUsual, kVisPublic);
PropertyRecord axesRecord_FontName = stringRec("FontName", kAxesFlagsUsual, kVisPublic);
PropertyRecord axesRecord_FontSize = sizeRec("FontSize", get_size10, 10, 0x3b7, kVisPublic);
PropertyRecord axesRecord_FontStrikeThrough = nonfunctional(
    enumRec("FontStrikeThrough", get_int_const<0>, &g_onOff, 0, kAxesFlagsNoDefaults, kVisObsolete),
    "VORMEL:Kodavine:NonfunctionalProperty:FontStrikeThrough");
PropertyRecord axesRecord_FontUnderline = nonfunctional(
    enumRec("FontUnderline", get_int_const<0>, &g_onOff, 0, kAxesFlagsNoDefaults, kVisObsolete),
    "VORMEL:Kodavine:NonfunctionalProperty:FontUnderline");
PropertyRecord axesRecord_FontUnits =
    enumRec("FontUnits", get_int_const<3>, &g_fontUnits, 3, kAxesFlagsUsual, kVisPublic);
PropertyRecord axesRecord_FontWeight = enumRec("FontWeight", get_int_const<1>, &g_weight, 1, kAxesFlagsUsual, kVisPublic);
// The template arguments are the slots: 0 to 2 for the x-, y- and z-label and 3 for the title.
// They must match the indexes used with get_axis_label and set_axis_label_child.
PropertyRecord axesRecord_XLabel = labelRec<0>("XLabel");
PropertyRecord axesRecord_YLabel = labelRec<1>("YLabel");
PropertyRecord axesRecord_ZLabel = labelRec<2>("ZLabel");
PropertyRecord axesRecord_Title = labelRec<3>("Title");
/* Children and Visible: the common records, as the axes' own (filled by
 * axes_pending_fill_records before the class table is built). */
PropertyRecord axesRecord_Children = prop_Record("Children", nullptr, nullptr, 0x001, kVisOverride, kTypeNReals);
// Getter and setter stay null until axes_pending_fill_records copies the common record over this
// one, flags and default included.
PropertyRecord axesRecord_Visible = prop_Record("Visible", nullptr, nullptr, 0x3ff, kVisOverride, kTypeEnum, &g_onOff, 1);

// Looks up the two records by exact name in the common list and copies each whole. If the list is
// null or lacks a name, that record stays as defined above.
void axes_pending_fill_records() {
    const ClassPropertyList *common = get_GObject_PropertyList();
    for (int i = 0; common && i < common->count; ++i) {
        const PropertyRecord *r = common->records[i];
        PropertyRecord *own = utStrcmp(r->name, "Children") == 0  ? &axesRecord_Children
                              : utStrcmp(r->name, "Visible") == 0 ? &axesRecord_Visible
                                                                  : nullptr;
        if (!own) continue;
        *own = *r;
        // The copy brought along the visibility and the links of the common record, so the axes'
        // own values are put back. A call after propInfo has been filled in would clear it again.
        own->visibility = kVisOverride;
        own->propInfo = nullptr;
        own->modeRecord = own->valueRecord = nullptr;
    }
}

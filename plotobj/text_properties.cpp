/* text_properties.cpp — the text's 24 properties: enumerations, the
 * record functions (thin forwards to the setters of text.cpp) and the
 * records, in the class's order.
 *
 * Divisions: enumerations; converters; record functions; the records.
 */
#include <cmath>

#include "core/common_properties.h"
#include "core/converters.h"
#include "core/objects.h"
#include "core/property.h"
#include "core/value_conversion.h"
#include "core/value_messages.h"
#include "plotobj/plot_records.h"
#include "plotobj/plotobj_messages.h"
#include "plotobj/plotobj_services.h"
#include "plotobj/text_record.h"
#include "ut.h"
#include "vx.h"

/* ============================================================ enumerations */

namespace {

// Connects the text's properties to the property system through one table of records. A record
// joins a name to a getter, a setter, flags, a type and, where needed, an enumeration, converters
// and a factory value. Values pass in a ValueCell, whose int, double or pointer member is chosen
// by the property's type. Getters read TextData, its font or a helper, while setters hand the
// cell's content to functions outside this table. Converters turn a user's value into the stored
// form, then give it to an object or keep it as a default. text_PropertyList hands out the
// finished table.
constexpr int kShown = utENUM_SHOWN;

// Serves BackgroundColor and EdgeColor, which take either a colour or this one word; in TextData a
// null colour pointer stands for it.
EnumStrsItem g_noneItems[] = {{"none", 0, kShown, nullptr, nullptr}};
EnumStrs g_none = {1, g_noneItems};


// The codes are the TextHAlign values kept in TextData::horizontal, so getter and setter pass them
// on without translation.
EnumStrsItem g_horizontalItems[] = {{"left", kTextLeft, kShown, nullptr, nullptr},
                                    {"center", kTextCenter, kShown, nullptr, nullptr},
                                    {"right", kTextRight, kShown, nullptr, nullptr}};
// The count is written by hand here and in the other enumerations, so it must change together with
// the item array.
EnumStrs g_horizontal = {3, g_horizontalItems};

// These bare numbers are the codes TextData::lineStyle documents. "none" is 4, not 0, so a zeroed
// field means a solid line.
EnumStrsItem g_lineStyleItems[] = {{"-", 0, kShown, nullptr, nullptr},
                                   {"--", 1, kShown, nullptr, nullptr},
                                   {":", 2, kShown, nullptr, nullptr},
                                   {"-.", 3, kShown, nullptr, nullptr},
                                   {"none", 4, kShown, nullptr, nullptr}};
EnumStrs g_lineStyle = {5, g_lineStyleItems};

// Six common unit codes plus the text's own kTextUnitsData, 6, which is also the factory value in
// the Units record.
EnumStrsItem g_unitsItems[] = {{"inches", kUnitsInches, kShown, nullptr, nullptr},
                               {"centimeters", kUnitsCentimeters, kShown, nullptr, nullptr},
                               {"normalized", kUnitsNormalized, kShown, nullptr, nullptr},
                               {"points", kUnitsPoints, kShown, nullptr, nullptr},
                               {"pixels", kUnitsPixels, kShown, nullptr, nullptr},
                               {"characters", kUnitsCharacters, kShown, nullptr, nullptr},
                               {"data", kTextUnitsData, kShown, nullptr, nullptr}};
EnumStrs g_units = {7, g_unitsItems};

EnumStrsItem g_interpreterItems[] = {{"tex", kTextTex, kShown, nullptr, nullptr},
                                     {"none", kTextNone, kShown, nullptr, nullptr}};
EnumStrs g_interpreter = {2, g_interpreterItems};

// Listed from top to bottom with the TextVAlign codes 0 to 4. The factory value is kTextMiddle, 2,
// so a zeroed field would mean top instead.
EnumStrsItem g_verticalItems[] = {{"top", kTextTop, kShown, nullptr, nullptr},
                                  {"cap", kTextCap, kShown, nullptr, nullptr},
                                  {"middle", kTextMiddle, kShown, nullptr, nullptr},
                                  {"baseline", kTextBaseline, kShown, nullptr, nullptr},
                                  {"bottom", kTextBottom, kShown, nullptr, nullptr}};
EnumStrs g_vertical = {5, g_verticalItems};

/* ============================================================== converters */

/* Rotation is kept in [0, 360). */
KD_SET_CONVERTER(conv_Rotation) {
    (void)enums;
    const double v = Matrix_to_Real(value);
    // This test has to come before fmod: an infinity would give NaN there, and NaN passes both
    // range comparisons below unnoticed.
    if (!std::isfinite(v)) valueError(ValueMsg::ValueMustBeFinite);
    double r = std::fmod(v, 360.0);
    // fmod keeps the sign of its first argument, so -90 stays -90 and becomes 270 here, while 450
    // has already become 90 and is left alone.
    if (r < 0) r += 360.0;
    // For example, -1e-20 + 360.0 is exactly 360.0 in a double, which would break the half-open
    // range that TextData::rotation promises.
    if (r >= 360.0) r = 0.0; /* a tiny negative angle rounds up to a whole turn */
    // With an object the angle is set on that object; with a null object it is recorded in the
    // list as the default called defaultName.
    if (o) prop_SetDouble(rec, o, r);
    else defaults_SetDouble(defaultName, r, list);
    return kConvertDone;
}

/* Two or three numbers; z is 0 for two. */
KD_SET_CONVERTER(conv_TextPosition) {
    (void)enums;
    // The conversion yields a heap block, or null when the value cannot be a position; in that
    // case nothing is stored and the value is reported as rejected.
    RealPoint3 *p = Matrix_to_RealPoint3(value);
    if (!p) return kConvertRejected;
    // utFree is passed along as the way to dispose of the block. It suffices because a RealPoint3
    // is three plain numbers with nothing further to free.
    return setOrStorePointer<void>(p, utFree, o, rec, list, defaultName);
}

// Release function for properties whose getter allocates a fresh block at each read, namely Extent
// and Position. It must not be given to records such as Color or String, whose getters lend the
// text's own pointer: reading them would then free live data.
void release_block(void *p, const PropertyRecord *, GObject *) { utFree(p); }

// Position's factory value is held by pointer, so it cannot be written into the table as a number.
// This builds the origin on the heap and hangs it on the record.
void init_origin(PropertyRecord *rec) {
    auto *p = static_cast<RealPoint3 *>(utMalloc(sizeof(RealPoint3)));
    *p = RealPoint3{0, 0, 0};
    rec->defaultPointer = p;
}

/* ======================================================== record functions */

TextData *td(GObject *o) { return text_data(o); }

// The cell lends the text's own colour rather than a copy; null means the background is not
// painted.
ValueCell get_BackgroundColor(GObject *o, const PropertyRecord *) { return pointer_cell(td(o)->background); }
// The setter must read the cell member that fits the record's type: p for colours, strings and
// blocks, i for enumerations, d for doubles. The cell itself carries no check of this here.
void set_BackgroundColor(GObject *o, ValueCell v, const PropertyRecord *) {
    set_text_BackgroundColor(o, static_cast<ColorPtr>(v.p));
}
// Folds whatever the object reports to 0 or 1, so that the result is a valid on/off code.
ValueCell get_Clipping(GObject *o, const PropertyRecord *) { return int_cell(ggo_clipping(o) ? 1 : 0); }
void set_Clipping(GObject *o, ValueCell v, const PropertyRecord *) { sgo_Clipping(o, v.i); }
ValueCell get_Color(GObject *o, const PropertyRecord *) { return pointer_cell(td(o)->color); }
void set_Color(GObject *o, ValueCell v, const PropertyRecord *) { set_text_Color(o, static_cast<ColorPtr>(v.p)); }
ValueCell get_EdgeColor(GObject *o, const PropertyRecord *) { return pointer_cell(td(o)->edge); }
void set_EdgeColor(GObject *o, ValueCell v, const PropertyRecord *) { set_text_EdgeColor(o, static_cast<ColorPtr>(v.p)); }
ValueCell get_EraseMode(GObject *o, const PropertyRecord *) { return int_cell(ggo_EraseMode(o)); }
void set_EraseMode(GObject *o, ValueCell v, const PropertyRecord *) { sgo_EraseMode(o, v.i); }
ValueCell get_Editing(GObject *o, const PropertyRecord *) { return int_cell(get_text_Editing(o)); }
void set_Editing(GObject *o, ValueCell v, const PropertyRecord *) { set_text_Editing(o, v.i); }
// Extent has no field in TextData. It is worked out at each read, in the text's Units, and
// returned in a new block that the record's release function frees.
ValueCell get_Extent(GObject *o, const PropertyRecord *) {
    auto *r = static_cast<RealRect *>(utMalloc(sizeof(RealRect)));
    *r = get_text_Extent(o);
    return pointer_cell(r);
}
// The font attributes live in the FontPtr and not beside it in TextData, so the font is the one
// place to read them from.
ValueCell get_FontAngle(GObject *o, const PropertyRecord *) { return int_cell(font_get_angle(td(o)->font)); }
void set_FontAngle(GObject *o, ValueCell v, const PropertyRecord *) { set_text_FontAngle(o, v.i); }
ValueCell get_FontName(GObject *o, const PropertyRecord *) { return pointer_cell(font_get_name(td(o)->font)); }
void set_FontName(GObject *o, ValueCell v, const PropertyRecord *) {
    set_text_FontName(o, static_cast<const char *>(v.p));
}
// Unlike the angle, name, units and weight, the size is not read straight from the font but
// through get_text_FontSize.
ValueCell get_FontSize(GObject *o, const PropertyRecord *) { return double_cell(get_text_FontSize(o)); }
void set_FontSize(GObject *o, ValueCell v, const PropertyRecord *) { set_text_FontSize(o, v.d); }
// Shared getter of FontStrikeThrough and FontUnderline. It reports off whatever was set before,
// since their setters store nothing.
ValueCell get_Off(GObject *, const PropertyRecord *) { return int_cell(0); }
/* The obsolete font decorations do nothing but say so, and only when a
 * user sets them. */
void set_FontStrikeThrough(GObject *o, ValueCell, const PropertyRecord *rec) {
    // Factory and default values pass through this setter too while an object is being made;
    // without the test, such a pass could warn about something the user never wrote.
    if (!goIsApplyingInitialValues(o)) plotWarning(PlotMsg::NonfunctionalFontStrikeThrough, goClassName(o), rec->name);
}
void set_FontUnderline(GObject *o, ValueCell, const PropertyRecord *rec) {
    if (!goIsApplyingInitialValues(o)) plotWarning(PlotMsg::NonfunctionalFontUnderline, goClassName(o), rec->name);
}
ValueCell get_FontUnits(GObject *o, const PropertyRecord *) { return int_cell(font_get_units(td(o)->font)); }
void set_FontUnits(GObject *o, ValueCell v, const PropertyRecord *) { set_text_FontUnits(o, v.i); }
ValueCell get_FontWeight(GObject *o, const PropertyRecord *) { return int_cell(font_get_weight(td(o)->font)); }
void set_FontWeight(GObject *o, ValueCell v, const PropertyRecord *) { set_text_FontWeight(o, v.i); }
ValueCell get_HorizontalAlignment(GObject *o, const PropertyRecord *) { return int_cell(td(o)->horizontal); }
void set_HorizontalAlignment(GObject *o, ValueCell v, const PropertyRecord *) { set_text_HorizontalAlignment(o, v.i); }
ValueCell get_LineStyle(GObject *o, const PropertyRecord *) { return int_cell(td(o)->lineStyle); }
void set_LineStyle(GObject *o, ValueCell v, const PropertyRecord *) { set_text_LineStyle(o, v.i); }
ValueCell get_LineWidth(GObject *o, const PropertyRecord *) { return double_cell(td(o)->lineWidth); }
void set_LineWidth(GObject *o, ValueCell v, const PropertyRecord *) { set_text_LineWidth(o, v.d); }
ValueCell get_Margin(GObject *o, const PropertyRecord *) { return double_cell(td(o)->margin); }
void set_Margin(GObject *o, ValueCell v, const PropertyRecord *) { set_text_Margin(o, v.d); }
// The text keeps its anchor in a vormelRect, so there is no RealPoint3 inside it to lend. The
// getter fills a new block instead, which release_block frees after use.
ValueCell get_Position(GObject *o, const PropertyRecord *) {
    auto *p = static_cast<RealPoint3 *>(utMalloc(sizeof(RealPoint3)));
    *p = get_text_Position(o);
    return pointer_cell(p);
}
// The point is passed as const, so the setter only reads through it and ownership of the block
// does not move to the text here.
void set_Position(GObject *o, ValueCell v, const PropertyRecord *) {
    set_text_Position(o, static_cast<const RealPoint3 *>(v.p));
}
ValueCell get_Rotation(GObject *o, const PropertyRecord *) { return double_cell(td(o)->rotation); }
void set_Rotation(GObject *o, ValueCell v, const PropertyRecord *) { set_text_Rotation(o, v.d); }
// Lends the text's own list of strings, which is null when there is none.
ValueCell get_String(GObject *o, const PropertyRecord *) { return pointer_cell(td(o)->string); }
void set_String(GObject *o, ValueCell v, const PropertyRecord *) { set_text_String(o, static_cast<NStrings *>(v.p)); }
// TextData has no separate member for the units, so both directions go through functions instead
// of a field.
ValueCell get_Units(GObject *o, const PropertyRecord *) { return int_cell(get_text_Units(o)); }
void set_Units(GObject *o, ValueCell v, const PropertyRecord *) { set_text_Units(o, v.i); }
ValueCell get_Interpreter(GObject *o, const PropertyRecord *) { return int_cell(td(o)->interpreter); }
void set_Interpreter(GObject *o, ValueCell v, const PropertyRecord *) { set_text_Interpreter(o, v.i); }
ValueCell get_VerticalAlignment(GObject *o, const PropertyRecord *) { return int_cell(td(o)->vertical); }
void set_VerticalAlignment(GObject *o, ValueCell v, const PropertyRecord *) { set_text_VerticalAlignment(o, v.i); }

/* ============================================================= the records */

constexpr uint32_t kAll = 0x3ff;
/* Editing: set and listened to, but no default, factory value, reset,
 * saving or copying. */
constexpr uint32_t kEditingFlags = kPropSettable | kPropListeners | kPropInspect;
// Lacks kPropSettable. Extent, which uses it, also passes a null setter and a null set converter,
// so the three must be changed together.
constexpr uint32_t kReadOnlyFlags = kPropListeners | kPropInspect;
/* The obsolete decorations: no factory value is applied, nothing saved. */
constexpr uint32_t kObsoleteFlags = kPropSettable | kPropDefaults | kPropListeners;

// This helper and the three after it take a record by value and return the changed copy, which
// lets them be nested inside the table's initialiser, as Position does with with_init inside
// with_release.
PropertyRecord with_double(PropertyRecord r, double v) {
    r.defaultDouble = v;
    return r;
}
PropertyRecord with_string(PropertyRecord r, const char *s) {
    r.defaultString = s;
    return r;
}
// For factory values that need a pointer built at run time, such as a colour, a position or a
// string list.
PropertyRecord with_init(PropertyRecord r, PropInitDefaultFcn init) {
    r.initDefault = init;
    return r;
}
PropertyRecord with_release(PropertyRecord r) {
    r.release = release_block;
    return r;
}

// These are indexes into g_records, and kTextPropCount, 24, sizes both arrays. A new property
// needs its name here and its record at the same place below; the compiler would not notice two
// records swapped.
enum TextProp : int {
    kBackgroundColor, kClipping, kColor, kEdgeColor, kEraseMode, kEditing, kExtent, kFontAngle, kFontName,
    kFontSize, kFontStrikeThrough, kFontUnderline, kFontUnits, kFontWeight, kHorizontalAlignment, kLineStyle,
    kLineWidth, kMargin, kPosition, kRotation, kString, kUnits, kInterpreter, kVerticalAlignment, kTextPropCount
};

// For enumerations the last argument is the factory code; for doubles with_double gives it, as
// 10.0 for FontSize or 0.5 points for LineWidth. The array is not const because functions such as
// init_origin write their default pointers into the records. Setting HorizontalAlignment to
// "center" shows the path: g_horizontal maps the word to 1, the cell carries 1 in i, and
// set_HorizontalAlignment passes it on.
PropertyRecord g_records[kTextPropCount] = {
    /* kBackgroundColor */
    prop_WithConverters(prop_Record("BackgroundColor", get_BackgroundColor, set_BackgroundColor, kAll, kVisPublic,
                                    kTypeColorOrNone, &g_none),
                        get_ColorOrNone_as_Matrix, conv_ColorOrNone),
    /* kClipping: the class's own factory value, off */
    prop_Record("Clipping", get_Clipping, set_Clipping, kAll, kVisOverride, kTypeEnum, &g_onOff, 0),
    /* kColor */
    with_init(prop_WithConverters(prop_Record("Color", get_Color, set_Color, kAll, kVisPublic, kTypeColor),
                                  get_Color_as_Matrix, conv_Color),
              initDefault_White),
    /* kEdgeColor */
    prop_WithConverters(prop_Record("EdgeColor", get_EdgeColor, set_EdgeColor, kAll, kVisPublic, kTypeColorOrNone,
                                    &g_none),
                        get_ColorOrNone_as_Matrix, conv_ColorOrNone),
    /* kEraseMode */
    prop_Record("EraseMode", get_EraseMode, set_EraseMode, kAll, kVisPublic, kTypeEnum, &g_plotEraseMode, 0),
    /* kEditing */
    prop_Record("Editing", get_Editing, set_Editing, kEditingFlags, kVisPublic, kTypeEnum, &g_onOff, 0),
    /* kExtent */
    with_release(prop_WithConverters(prop_Record("Extent", get_Extent, nullptr, kReadOnlyFlags, kVisPublic,
                                                 kTypeRealRect),
                                     get_RealRect_as_Matrix, nullptr)),
    /* kFontAngle */
    prop_Record("FontAngle", get_FontAngle, set_FontAngle, kAll, kVisPublic, kTypeEnum, &g_fontAngle, 0),
    /* kFontName */
    with_string(prop_WithConverters(prop_Record("FontName", get_FontName, set_FontName, kAll, kVisPublic, kTypeString),
                                    get_String_as_Matrix, conv_String),
                "Helvetica"),
    /* kFontSize */
    with_double(prop_WithConverters(prop_Record("FontSize", get_FontSize, set_FontSize, kAll, kVisPublic, kTypeDouble),
                                    get_Real_as_Matrix, conv_PositiveDouble),
                10.0),
    /* kFontStrikeThrough */
    prop_Record("FontStrikeThrough", get_Off, set_FontStrikeThrough, kObsoleteFlags, kVisPublic, kTypeEnum, &g_onOff,
                0),
    /* kFontUnderline */
    prop_Record("FontUnderline", get_Off, set_FontUnderline, kObsoleteFlags, kVisPublic, kTypeEnum, &g_onOff, 0),
    /* kFontUnits */
    prop_Record("FontUnits", get_FontUnits, set_FontUnits, kAll, kVisPublic, kTypeEnum, &g_fontUnits, 3),
    /* kFontWeight */
    prop_Record("FontWeight", get_FontWeight, set_FontWeight, kAll, kVisPublic, kTypeEnum, &g_fontWeight, 1),
    /* kHorizontalAlignment */
    prop_Record("HorizontalAlignment", get_HorizontalAlignment, set_HorizontalAlignment, kAll, kVisPublic, kTypeEnum,
                &g_horizontal, kTextLeft),
    /* kLineStyle */
    prop_Record("LineStyle", get_LineStyle, set_LineStyle, kAll, kVisPublic, kTypeEnum, &g_lineStyle, 0),
    /* kLineWidth */
    with_double(prop_WithConverters(prop_Record("LineWidth", get_LineWidth, set_LineWidth, kAll, kVisPublic,
                                                kTypeDouble),
                                    get_Real_as_Matrix, conv_PositiveDouble),
                0.5),
    /* kMargin */
    with_double(prop_WithConverters(prop_Record("Margin", get_Margin, set_Margin, kAll, kVisPublic, kTypeDouble),
                                    get_Real_as_Matrix, conv_PositiveDouble),
                2.0),
    /* kPosition */
    with_release(with_init(prop_WithConverters(prop_Record("Position", get_Position, set_Position, kAll, kVisPublic,
                                                           kTypeTextPosition),
                                               get_RealPoint3_as_Matrix, conv_TextPosition),
                           init_origin)),
    /* kRotation */
    prop_WithConverters(prop_Record("Rotation", get_Rotation, set_Rotation, kAll, kVisPublic, kTypeDouble),
                        get_Real_as_Matrix, conv_Rotation),
    /* kString */
    with_init(prop_WithConverters(prop_Record("String", get_String, set_String, kAll, kVisPublic, kTypeNStrings),
                                  get_NStrings_as_Matrix, conv_StringList),
              initDefault_EmptyNStrings),
    /* kUnits */
    prop_Record("Units", get_Units, set_Units, kAll, kVisPublic, kTypeEnum, &g_units, kTextUnitsData),
    /* kInterpreter */
    prop_Record("Interpreter", get_Interpreter, set_Interpreter, kAll, kVisPublic, kTypeEnum, &g_interpreter, kTextTex),
    /* kVerticalAlignment */
    prop_Record("VerticalAlignment", get_VerticalAlignment, set_VerticalAlignment, kAll, kVisPublic, kTypeEnum,
                &g_vertical, kTextMiddle),
};

// ClassPropertyList wants an array of pointers, not of records, so this parallel array holds the
// address of each record.
PropertyRecord *g_recordPointers[kTextPropCount];
// A null records pointer marks the list as not built yet.
ClassPropertyList g_list = {0, nullptr};

}  // namespace

ClassPropertyList *text_PropertyList() {
    // Only the first call builds the list; later calls return the same one. It points at static
    // storage, so callers must not free it, and a change made through it is seen by every user of
    // the class.
    if (!g_list.records) {
        for (int i = 0; i < kTextPropCount; ++i) g_recordPointers[i] = &g_records[i];
        g_list = {kTextPropCount, g_recordPointers};
    }
    return &g_list;
}

/* A graphics class of the value tests' own, "widget", with one record per
 * shared converter, and a fixture with the library started and the class
 * registered.  Its get and set functions keep each value by the storage
 * kind of the record's type and copy what they keep with the type's copy
 * function, as class records do. */
#pragma once

#include <string>

#include "core/class_support.h"
#include "core/converters.h"
#include "core/defaults.h"
#include "core/gobject_access.h"
#include "core/kd_fixture.h"
#include "core/objects.h"
#include "core/property_access.h"
#include "core/value_records.h"
#include "values_fixture.h"

namespace widget {

// Defines a test class whose objects keep one value cell per property, and a fixture that drives
// the property converters on it. A slot number indexes the records, the record pointers and both
// arrays of WidgetData, so a record's position in g_records finds its value. SlotCount sizes these
// arrays and must stay last. registerClass fills the records before it publishes the class, and
// the fixture then makes a widget for each test. Its set and get call the converters on that
// object, while setDefault and getDefault call them without an object, on the root's defaults.
enum Slot : int {
    FontSize,
    Offset,
    Strength,
    Reflectance,
    Depth,
    Position,
    Camera,
    Size,
    Lim,
    Ticks,
    Data,
    Stuff,
    Name,
    Key,
    Labels,
    Color,
    Fore,
    Face,
    FaceAlpha,
    Callback,
    LineStyle,
    Marker,
    Shown,
    Target,
    Pixel,
    Box,
    SlotCount
};

// Negative until registerClass stores the registered number; the sign is what tells it that the
// work is done.
inline int32_t WIDGET_object = -1;

// The record must start out zeroed: set_value and destroy_widget free any pointer they find in a
// cell of pointer kind. The sets array counts the calls of set_value for each slot.
struct WidgetData {
    ValueCell values[SlotCount];
    int sets[SlotCount];
};

inline PropertyRecord g_records[SlotCount];
inline PropertyRecord *g_recordPointers[SlotCount];

// Works only for records that lie inside g_records, not for copies of them: &g_records[3] gives 3,
// which is Reflectance.
inline int slot_of(const PropertyRecord *rec) { return static_cast<int>(rec - g_records); }
inline WidgetData *data(GObject *o) { return static_cast<WidgetData *>(ggo_private(o)); }
inline PropertyRecord *record(Slot s) { return &g_records[s]; }

// The cell is copied but not what it points to. A pointer in it still belongs to the widget and
// ends with the next set of that slot or with the widget.
inline ValueCell get_value(GObject *o, const PropertyRecord *rec) { return data(o)->values[slot_of(rec)]; }
/* Copies a pointer value before freeing the old one. */
inline void set_value(GObject *o, ValueCell v, const PropertyRecord *rec) {
    const PropertyTypeRow &row = propertyTypeTable[rec->type];
    ValueCell &slot = data(o)->values[slot_of(rec)];
    if (row.kind == kStorePointer) {
        // The new value may be the very pointer the slot holds, so freeing first would leave
        // nothing to copy. A null value skips the copy and empties the slot.
        void *copy = v.p ? row.copy(v.p, rec) : nullptr;
        if (slot.p) row.free(slot.p, rec);
        slot.p = copy;
    } else {
        slot = v;
    }
    // Both branches need this: the pointer branch assigned only the pointer, and the other took
    // over whatever kind the caller's cell had.
    slot.kind = static_cast<ValueCell::Kind>(row.kind);
    // Counts every store, also one that leaves the value as it was.
    data(o)->sets[slot_of(rec)]++;
}

inline EnumStrsItem g_colorWords[] = {{"none", 0, utENUM_SHOWN, nullptr, nullptr},
                                      {"flat", 1, utENUM_SHOWN, nullptr, nullptr}};
// The first number is the count of words and must follow the table when words are added or
// removed.
inline EnumStrs g_colorEnums{2, g_colorWords};
inline EnumStrsItem g_faceWords[] = {{"none", 0, utENUM_SHOWN, nullptr, nullptr},
                                     {"flat", 1, utENUM_SHOWN, nullptr, nullptr},
                                     {"interp", 2, utENUM_SHOWN, nullptr, nullptr}};
inline EnumStrs g_faceEnums{3, g_faceWords};
// There is no "none" here, so "flat" is 0, while it is 1 in the colour and face tables; the
// numbers cannot be exchanged between tables.
inline EnumStrsItem g_alphaWords[] = {{"flat", 0, utENUM_SHOWN, nullptr, nullptr},
                                      {"interp", 1, utENUM_SHOWN, nullptr, nullptr}};
inline EnumStrs g_alphaEnums{2, g_alphaWords};
inline EnumStrsItem g_styleWords[] = {{"-", 0, utENUM_SHOWN, nullptr, nullptr},
                                      {"--", 1, utENUM_SHOWN, nullptr, nullptr},
                                      {":", 2, utENUM_SHOWN, nullptr, nullptr},
                                      {"-.", 3, utENUM_SHOWN, nullptr, nullptr},
                                      {"none", 4, utENUM_SHOWN, nullptr, nullptr}};
inline EnumStrs g_styleEnums{5, g_styleWords};
inline EnumStrsItem g_markerWords[] = {
    {"+", 0, utENUM_SHOWN, nullptr, nullptr},        {"o", 1, utENUM_SHOWN, nullptr, nullptr},
    {"*", 2, utENUM_SHOWN, nullptr, nullptr},        {".", 3, utENUM_SHOWN, nullptr, nullptr},
    {"x", 4, utENUM_SHOWN, nullptr, nullptr},        {"square", 5, utENUM_SHOWN, nullptr, nullptr},
    {"diamond", 6, utENUM_SHOWN, nullptr, nullptr},  {"v", 7, utENUM_SHOWN, nullptr, nullptr},
    {"^", 8, utENUM_SHOWN, nullptr, nullptr},        {">", 9, utENUM_SHOWN, nullptr, nullptr},
    {"<", 10, utENUM_SHOWN, nullptr, nullptr},       {"pentagram", 11, utENUM_SHOWN, nullptr, nullptr},
    {"hexagram", 12, utENUM_SHOWN, nullptr, nullptr}, {"none", 13, utENUM_SHOWN, nullptr, nullptr}};
inline EnumStrs g_markerEnums{14, g_markerWords};
// Each value has two words: 1 is "on" and "yes", 0 is "off" and "no", the second of each hidden. A
// word's value is not its position, as "on" comes first and has 1.
inline EnumStrsItem g_shownWords[] = {{"on", 1, utENUM_SHOWN, nullptr, nullptr},
                                      {"off", 0, utENUM_SHOWN, nullptr, nullptr},
                                      {"yes", 1, utENUM_HIDDEN, nullptr, nullptr},
                                      {"no", 0, utENUM_HIDDEN, nullptr, nullptr}};
inline EnumStrs g_shownEnums{4, g_shownWords};

// The default is allocated because the record keeps the pointer after this function returns.
inline void initDefault_OpaqueAlpha(PropertyRecord *rec) {
    auto *e = static_cast<EnumReal *>(utMalloc(sizeof(EnumReal)));
    *e = EnumReal{kEnumExplicit, 1.0};
    rec->defaultPointer = e;
}

// The record starts zeroed, so enums and defaults stay null or 0 unless defineRecords adds them. A
// null converter leaves the choice to the property's type.
inline PropertyRecord make(const char *name, int type, PropGetConvertFcn get, PropSetConvertFcn set,
                           uint32_t flags = 0x3ff) {
    PropertyRecord r{};
    r.name = name;
    r.get = get_value;
    r.set = set_value;
    r.getConvert = get;
    r.setConvert = set;
    r.flags = flags;
    r.type = type;
    return r;
}

// Each make call replaces the whole record, so enums and defaults must be assigned after it; set
// earlier, they would be wiped.
inline void defineRecords() {
    PropertyRecord *r = g_records;
    r[FontSize] = make("FontSize", kTypeDouble, get_Real_as_Matrix, conv_PositiveDouble);
    r[FontSize].defaultDouble = 10;
    r[Offset] = make("Offset", kTypeDouble, get_Real_as_Matrix, conv_FiniteDouble);
    r[Strength] = make("Strength", kTypeDouble, get_Real_as_Matrix, conv_NonNegativeDouble);
    r[Reflectance] = make("Reflectance", kTypeDouble, get_Real_as_Matrix, conv_UnitInterval);
    r[Depth] = make("Depth", kTypeInt, get_Int_as_Matrix, conv_NonNegativeInt);
    r[Position] = make("Position", kTypeRealRect, get_RealRect_as_Matrix, conv_WidthHeight);
    r[Camera] = make("Camera", kTypeRealPoint3, get_RealPoint3_as_Matrix, conv_RealVector3);
    r[Size] = make("Size", kTypeRealPoint, get_RealPoint_as_Matrix, conv_RealPoint);
    // Shares its get-converter with Size, but has a type and a set-converter of its own.
    r[Lim] = make("Lim", kTypeLimits, get_RealPoint_as_Matrix, conv_Limits);
    r[Lim].initDefault = initDefault_UnitLimits;
    r[Ticks] = make("Ticks", kTypeNReals, get_NReals_as_Matrix, conv_IncreasingVector);
    r[Ticks].initDefault = initDefault_EmptyNReals;
    r[Data] = make("Data", kTypeMatrix, get_Matrix_as_Matrix, conv_NumericArray);
    // Differs from Data only in the name and the set-converter; type and get-converter are the
    // same.
    r[Stuff] = make("Stuff", kTypeMatrix, get_Matrix_as_Matrix, conv_SharedArray);
    r[Name] = make("Name", kTypeString, get_String_as_Matrix, conv_String);
    r[Name].defaultString = "";
    r[Key] = make("Key", kTypeString, get_String_as_Matrix, conv_Char);
    r[Labels] = make("Labels", kTypeNStrings, get_NStrings_as_Matrix, conv_StringList);
    r[Labels].initDefault = initDefault_EmptyNStrings;
    r[Color] = make("Color", kTypeColorOrNone, get_ColorOrNone_as_Matrix, conv_ColorOrNone);
    r[Color].enums = &g_colorEnums;
    r[Color].initDefault = initDefault_White;
    r[Fore] = make("Fore", kTypeColor, get_Color_as_Matrix, conv_Color);
    r[Fore].initDefault = initDefault_Black;
    r[Face] = make("Face", kTypeEnumColor, nullptr, nullptr);
    r[Face].enums = &g_faceEnums;
    r[Face].initDefault = initDefault_ColorNone;
    r[FaceAlpha] = make("FaceAlpha", kTypeEnumReal, nullptr, nullptr);
    r[FaceAlpha].enums = &g_alphaEnums;
    r[FaceAlpha].initDefault = initDefault_OpaqueAlpha;
    r[Callback] = make("Callback", kTypeCallback, nullptr, nullptr);
    r[LineStyle] = make("LineStyle", kTypeEnum, nullptr, conv_LineStyle);
    r[LineStyle].enums = &g_styleEnums;
    r[Marker] = make("Marker", kTypeEnum, nullptr, nullptr);
    r[Marker].enums = &g_markerEnums;
    // 13 is the value of "none" in g_markerWords, so a widget has no marker by default.
    r[Marker].defaultInt = 13;
    r[Shown] = make("Shown", kTypeEnum, nullptr, nullptr);
    r[Shown].enums = &g_shownEnums;
    r[Shown].defaultInt = 1;
    r[Target] = make("Target", kTypeHandle, get_Real_as_Matrix, conv_Handle, 0x3c5);
    r[Target].defaultDouble = -1;
    r[Pixel] = make("Pixel", kTypePoint, get_Point_as_Matrix, conv_Point);
    r[Box] = make("Box", kTypeRect, get_Rect_as_Matrix, conv_Rect);
}

// Frees the pointer values first, since the cells that hold them lie in the private record
// released at the end. The record may be absent, and then there are no values to free. The storage
// kind comes from g_records, so a record's type must not change while widgets exist.
inline void destroy_widget(GObject *o) {
    if (WidgetData *d = data(o)) {
        for (int k = 0; k < SlotCount; ++k) {
            const PropertyTypeRow &row = propertyTypeTable[g_records[k].type];
            if (row.kind == kStorePointer && d->values[k].p) row.free(d->values[k].p, &g_records[k]);
        }
    }
    goFreePrivateRecord(o);
}
inline void widget_methods(ClassMethods *m) { setDestroyMethod(m, destroy_widget); }

inline GraphicsClass g_class{&WIDGET_object, {SlotCount, g_recordPointers}, sizeof(WidgetData), widget_methods,
                             nullptr};

inline HObject *new_widget() { return asHObject(goNewClassObject(g_class)); }

// Each test's SetUp calls this, but only the first call does the work. Records and pointers are
// filled before the class is registered and published, because g_class refers to both, and to
// WIDGET_object by address.
inline void registerClass() {
    if (WIDGET_object >= 0) return;
    defineRecords();
    for (int k = 0; k < SlotCount; ++k) g_recordPointers[k] = &g_records[k];
    WIDGET_object = utRegisterObjectClass("widget", GObject_class, new_widget);
    goPublishClass(g_class, nullptr);
}

class Fixture : public kdtest::Started {
protected:
    void SetUp() override {
        kdtest::Started::SetUp();
        registerClass();
        conv_LineStyle_ResetMarkerWarning();
        o = asGObject(utCreateQNObject(WIDGET_object));
        // A failure leaves SetUp here with scope_ still null; TearDown still runs, and deleting
        // null does nothing.
        ASSERT_NE(o, nullptr);
        zoiActivate(ggo_zoi(o));
        scope_ = new vxTemporaryScope;
    }
    void TearDown() override {
        // The scope ends before the base class tears down, in the reverse order of SetUp.
        delete scope_;
        kdtest::Started::TearDown();
    }

    /* The record's own set-converter, or the type's, on the object. */
    int set(Slot s, const vxArray *value) {
        PropertyRecord *rec = record(s);
        // The object is given and the defaults list and name are null; setDefault passes them the
        // other way round.
        return prop_set_convert_fcn(rec)(value, o, rec, nullptr, nullptr, rec->enums);
    }
    vxArray *get(Slot s) {
        PropertyRecord *rec = record(s);
        return prop_get_convert_fcn(rec)(rec, o, 0, nullptr, rec->enums);
    }
    /* The same without an object: a default of the root. */
    static std::string defaultName(Slot s) { return std::string("widget") + record(s)->name; }
    int setDefault(Slot s, const vxArray *value) {
        PropertyRecord *rec = record(s);
        // The name joins class and property, such as "widgetFontSize". The temporary string behind
        // it lasts only until this call returns.
        return prop_set_convert_fcn(rec)(value, nullptr, rec, root->defaults, defaultName(s).c_str(), rec->enums);
    }
    const ValueCell *findDefault(Slot s) { return defaults_Find(defaultName(s).c_str(), root->defaults); }
    vxArray *getDefault(Slot s) {
        PropertyRecord *rec = record(s);
        const ValueCell *v = findDefault(s);
        // Null means that the root has no default under this name; the converter is not called
        // then.
        return v ? prop_get_convert_fcn(rec)(rec, nullptr, 0, v, rec->enums) : nullptr;
    }
    int setCount(Slot s) { return data(o)->sets[s]; }

    GObject *o = nullptr;

private:
    vxTemporaryScope *scope_ = nullptr;
};

}  // namespace widget

/* converters.h — the get-converters and set-converters that property
 * records and the value-type table point at, the possible-value printers,
 * and the shared factory-value initialisers.
 *
 * A get-converter turns a stored value into a new host array: with an
 * object it reads the value through the record (and gives a pointer value
 * back with prop_ReleasePointer), without one it converts *value.  A
 * set-converter validates a host array and either sets it on the object
 * through the record or, without an object, stores it in the defaults list
 * under the default name; it returns kConvertDone or kConvertRejected, and
 * raises before it sets or stores anything.  Values it made are freed on
 * every path that does not hand them over.
 *
 * Divisions: get-converters; set-converters; check functions; possible
 * values; factory-value initialisers.
 */
#pragma once

#include "core/property.h"

struct vxArray;
struct EnumStrs;

/* The parameter lists of the two shapes, for declarations below. */
#define KD_GET_CONVERTER(name) \
    vxArray *name(const PropertyRecord *rec, GObject *o, int unused, const ValueCell *value, const EnumStrs *enums)
#define KD_SET_CONVERTER(name)                                                                       \
    int name(const vxArray *value, GObject *o, const PropertyRecord *rec, DefaultValueNode *list, \
             const char *defaultName, const EnumStrs *enums)

/* The set-converters' one tail for pointer values: set it on the object
 * (the set function copies what it keeps) and free ours, or hand it to the
 * defaults list, which takes it over. */
template <typename T>
inline int setOrStorePointer(T *v, void (*freeFn)(T *), GObject *o, const PropertyRecord *rec, DefaultValueNode *list,
                      const char *defaultName) {
    if (!o) {
        defaults_SetPointer(defaultName, v, list);
        return kConvertDone;
    }
    try {
        prop_SetPointer(rec, o, v);
    } catch (...) {
        if (freeFn) freeFn(v);
        throw;
    }
    if (freeFn) freeFn(v);
    return kConvertDone;
}

/* ========================================================== get-converters */

/* get_Enum_as_Matrix: property.h */
KD_GET_CONVERTER(get_EnumColor_as_Matrix);
KD_GET_CONVERTER(get_EnumReal_as_Matrix);
KD_GET_CONVERTER(get_Callback_as_Matrix);
KD_GET_CONVERTER(get_Real_as_Matrix);
KD_GET_CONVERTER(get_Int_as_Matrix);
KD_GET_CONVERTER(get_String_as_Matrix);
KD_GET_CONVERTER(get_NStrings_as_Matrix);
KD_GET_CONVERTER(get_Point_as_Matrix);
KD_GET_CONVERTER(get_Rect_as_Matrix);
KD_GET_CONVERTER(get_RealRect_as_Matrix);
KD_GET_CONVERTER(get_NReals_as_Matrix);
KD_GET_CONVERTER(get_NInts_as_Matrix);
KD_GET_CONVERTER(get_Matrix_as_Matrix);
KD_GET_CONVERTER(get_Matrix_as_Copy);
KD_GET_CONVERTER(get_ColorOrNone_as_Matrix);
KD_GET_CONVERTER(get_Color_as_Matrix);
KD_GET_CONVERTER(get_RealPoint3_as_Matrix);
KD_GET_CONVERTER(get_RealPoint_as_Matrix);
KD_GET_CONVERTER(get_Vector2_as_Matrix);

/* ========================================================== set-converters */

/* set_Enum_from_Matrix: property.h.  conv_Int, conv_Real and conv_NInts
 * take any int, double or row of ints, for records without a rule of
 * their own. */
KD_SET_CONVERTER(conv_EnumColor);
KD_SET_CONVERTER(conv_Alpha);
KD_SET_CONVERTER(conv_Callback);
KD_SET_CONVERTER(conv_Handle);
KD_SET_CONVERTER(conv_Point);
KD_SET_CONVERTER(conv_NReals);
KD_SET_CONVERTER(conv_RealList);
KD_SET_CONVERTER(conv_NInts);
KD_SET_CONVERTER(conv_Rect);
KD_SET_CONVERTER(conv_String);
KD_SET_CONVERTER(conv_Char);
KD_SET_CONVERTER(conv_WidthHeight);
KD_SET_CONVERTER(conv_RealVector3);
KD_SET_CONVERTER(conv_RealPoint);
KD_SET_CONVERTER(conv_Limits);
KD_SET_CONVERTER(conv_Int);
KD_SET_CONVERTER(conv_NonNegativeInt);
KD_SET_CONVERTER(conv_Real);
KD_SET_CONVERTER(conv_FiniteDouble);
KD_SET_CONVERTER(conv_PositiveDouble);
KD_SET_CONVERTER(conv_NonNegativeDouble);
KD_SET_CONVERTER(conv_UnitInterval);
KD_SET_CONVERTER(conv_Color);
KD_SET_CONVERTER(conv_ColorOrNone);
KD_SET_CONVERTER(conv_StringList);
KD_SET_CONVERTER(conv_IncreasingVector);
KD_SET_CONVERTER(conv_SharedArray);
KD_SET_CONVERTER(conv_NumericArray);
KD_SET_CONVERTER(conv_LineStyle);

/* A check of a host value: 0 accepts, anything else rejects (or it raises). */
using ValueCheckFcn = int (*)(const vxArray *value);
/* The two converters that carry checks; a class wraps them in a
 * set-converter of its own that names the checks. */
int conv_ArrayChecked(const vxArray *value, GObject *o, const PropertyRecord *rec, DefaultValueNode *list,
                      const char *defaultName, ValueCheckFcn check);
int conv_FullDouble(const vxArray *value, GObject *o, const PropertyRecord *rec, DefaultValueNode *list,
                    const char *defaultName, ValueCheckFcn preCheck, ValueCheckFcn postCheck);

/* ========================================================= check functions */

int check_DoubleOrSingle(const vxArray *value); /* "Value must be double or float" */
int check_Numeric(const vxArray *value);        /* "Value must be numeric" */

/* ========================================================= possible values */

/* Each writes to the host's output without a final newline; the factory
 * value is braced when defaults may be set. */
void printValues_Enum(int unused, const PropertyRecord *rec);      /* [ {on} | off ] */
void printValues_EnumColor(int unused, const PropertyRecord *rec); /* ... -or- a ColorSpec. */
void printValues_Alpha(int unused, const PropertyRecord *rec);     /* ... -or- an Alpha. */
void printValues_Callback(int unused, const PropertyRecord *rec);

/* ============================================== factory-value initialisers */

void initDefault_EmptyNStrings(PropertyRecord *rec);
void initDefault_EmptyNReals(PropertyRecord *rec);
void initDefault_ColorNone(PropertyRecord *rec); /* EnumColor {0, none} */
void initDefault_ColorAuto(PropertyRecord *rec); /* EnumColor {4, none} */
void initDefault_White(PropertyRecord *rec);
void initDefault_Black(PropertyRecord *rec);
void initDefault_UnitLimits(PropertyRecord *rec); /* 0 1 */

/* The warning about markers given through LineStyle is issued once in the
 * life of the library; tests re-arm it. */
void conv_LineStyle_ResetMarkerWarning();

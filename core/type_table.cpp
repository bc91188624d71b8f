/* type_table.cpp — the value-type table: for each of the 34 value types its
 * storage kind and the functions a record of that type does not supply
 * itself.
 *
 * Rows follow PropType (ORDER PropType).  Rows 9 to 33 have no converters or
 * printer: their records carry their own.  Apply-default, copy between
 * objects and the factory slot follow the storage kind.  The object-model
 * rows (6 to 8) are the mirrored properties of proxies (bridge/proxies.h).
 * The Java bean rows (4, 5) take their value functions from the bean
 * properties (bridge/bean_properties.h).  The axes supply the value
 * functions of View (19), the 4x4 matrices (20), ColorOrder (29) and
 * LineStyleOrder (32) (axes/axes_properties.h).
 */
#include "axes/axes_properties.h"
#include "bridge/bean_properties.h"
#include "bridge/proxies.h"
#include "core/converters.h"
#include "core/property.h"
#include "core/value_conversion.h"
#include "core/value_records.h"
#include "ut.h"
#include "vx.h"
#include "wm.h"

namespace {

/* ------------------------------------------------- cells of the raw column */


template <typename T>
T *blockOf(const T &v) {
    auto *p = static_cast<T *>(utMalloc(sizeof(T)));
    *p = v;
    return p;
}

/* Raw converters: a host value to the stored value, by storage kind. */
ValueCell raw_Enum(const vxArray *a, const PropertyRecord *rec) { return int_cell(Matrix_to_Enum(a, rec)); }
ValueCell raw_EnumColor(const vxArray *a, const PropertyRecord *rec) { return pointer_cell(Matrix_to_EnumColor(a, rec)); }
ValueCell raw_EnumReal(const vxArray *a, const PropertyRecord *rec) { return pointer_cell(Matrix_to_EnumReal(a, rec)); }
ValueCell raw_Callback(const vxArray *a, const PropertyRecord *) { return pointer_cell(MatrixToMCallback(a)); }
ValueCell raw_int(const vxArray *a, const PropertyRecord *) { return int_cell(Matrix_to_int(a)); }
ValueCell raw_Real(const vxArray *a, const PropertyRecord *) { return double_cell(Matrix_to_Real(a)); }
ValueCell raw_NStrings(const vxArray *a, const PropertyRecord *) { return pointer_cell(Matrix_to_NStrings(a)); }
ValueCell raw_NInts(const vxArray *a, const PropertyRecord *) { return pointer_cell(Matrix_to_NInts(a)); }
ValueCell raw_string(const vxArray *a, const PropertyRecord *) { return pointer_cell(Matrix_to_string(a)); }
ValueCell raw_Matrix(const vxArray *a, const PropertyRecord *) { return pointer_cell(Matrix_to_Matrix(a)); }
ValueCell raw_NReals(const vxArray *a, const PropertyRecord *) { return pointer_cell(Matrix_to_NReals(a)); }
ValueCell raw_RealRect(const vxArray *a, const PropertyRecord *) { return pointer_cell(Matrix_to_RealRect(a)); }
ValueCell raw_RealPoint(const vxArray *a, const PropertyRecord *) { return pointer_cell(Matrix_to_RealPoint(a)); }
ValueCell raw_RealPoint3(const vxArray *a, const PropertyRecord *) { return pointer_cell(Matrix_to_RealPoint3(a)); }
ValueCell raw_Rect(const vxArray *a, const PropertyRecord *) { return pointer_cell(blockOf(Matrix_to_Rect(a))); }
ValueCell raw_Point(const vxArray *a, const PropertyRecord *) { return pointer_cell(blockOf(Matrix_to_Point(a))); }
ValueCell raw_ColorPtr(const vxArray *a, const PropertyRecord *) { return pointer_cell(Matrix_to_ColorPtr(a)); }

bool equal_Callback(const ValueCell *a, const ValueCell *b, const PropertyRecord *) {
    return CompareMCallback(static_cast<MCallback>(a->p), static_cast<MCallback>(b->p));
}

}  // namespace

/* Columns: kind; get-converter; set-converter; print-values; apply-default;
 * copy between objects; factory slot; copy a value; free a value;
 * equality; raw converter. */
#define KD_ROW(kind, get, set, print, copy, free, equal, raw) \
    PropertyTypeRow { kind##_0, get, set, print, kind##_1, kind##_2, kind##_3, copy, free, equal, raw }
#define KD_INT_KIND_0 kStoreInt
#define KD_INT_KIND_1 applyDefault_Int
#define KD_INT_KIND_2 copyProperty_Int
#define KD_INT_KIND_3 defaultSlot_Int
#define KD_DOUBLE_KIND_0 kStoreDouble
#define KD_DOUBLE_KIND_1 applyDefault_Double
#define KD_DOUBLE_KIND_2 copyProperty_Double
#define KD_DOUBLE_KIND_3 defaultSlot_Double
#define KD_POINTER_KIND_0 kStorePointer
#define KD_POINTER_KIND_1 applyDefault_Pointer
#define KD_POINTER_KIND_2 copyProperty_Pointer
#define KD_POINTER_KIND_3 defaultSlot_Pointer
#define KD_STRING_KIND_0 kStorePointer
#define KD_STRING_KIND_1 applyDefault_Pointer
#define KD_STRING_KIND_2 copyProperty_Pointer
#define KD_STRING_KIND_3 defaultSlot_String

constexpr PropertyTypeRow propertyTypeTable[kPropertyTypeCount] = {
    /* 0 enumeration */
    KD_ROW(KD_INT_KIND, get_Enum_as_Matrix, set_Enum_from_Matrix, printValues_Enum, nullptr, nullptr, equal_Int,
           raw_Enum),
    /* 1 EnumColor */
    KD_ROW(KD_POINTER_KIND, get_EnumColor_as_Matrix, conv_EnumColor, printValues_EnumColor, copy_EnumColor,
           free_EnumColor, equal_EnumColor, raw_EnumColor),
    /* 2 EnumReal */
    KD_ROW(KD_POINTER_KIND, get_EnumReal_as_Matrix, conv_Alpha, printValues_Alpha, copy_EnumReal, free_Block,
           equal_EnumReal, raw_EnumReal),
    /* 3 callback */
    KD_ROW(KD_POINTER_KIND, get_Callback_as_Matrix, conv_Callback, printValues_Callback, copy_Callback,
           free_Callback, equal_Callback, raw_Callback),
    /* 4 Java value */
    KD_ROW(KD_POINTER_KIND, get_JavaValue_as_Matrix, conv_JavaValue, nullptr, javaValue_copy, javaValue_free,
           javaValue_equal, javaValue_fromMatrix),
    /* 5 Java object, global reference */
    KD_ROW(KD_POINTER_KIND, get_JavaObject_as_Matrix, conv_JavaObject, nullptr, javaObject_copy, javaObject_free,
           javaObject_equal, Matrix_to_JavaObject),
    /* 6 object-model int */
    KD_ROW(KD_INT_KIND, zovalue::get_ZOInt_as_Matrix, zovalue::set_ZOInt_from_Matrix, nullptr, nullptr, nullptr,
           zovalue::equal_ZOInt, zovalue::Matrix_to_ZOInt),
    /* 7 object-model double */
    KD_ROW(KD_DOUBLE_KIND, zovalue::get_ZODouble_as_Matrix, zovalue::set_ZODouble_from_Matrix, nullptr, nullptr,
           nullptr, zovalue::equal_ZODouble, zovalue::Matrix_to_ZODouble),
    /* 8 object-model value */
    KD_ROW(KD_POINTER_KIND, zovalue::get_ZOValue_as_Matrix, zovalue::set_ZOValue_from_Matrix, nullptr,
           zovalue::copy_ZOValue, zovalue::free_ZOValue, zovalue::equal_ZOValue, zovalue::Matrix_to_ZOValue),
    /* 9 int */
    KD_ROW(KD_INT_KIND, nullptr, nullptr, nullptr, nullptr, nullptr, equal_Int, raw_int),
    /* 10 double */
    KD_ROW(KD_DOUBLE_KIND, nullptr, nullptr, nullptr, nullptr, nullptr, equal_Real, raw_Real),
    /* 11 int */
    KD_ROW(KD_INT_KIND, nullptr, nullptr, nullptr, nullptr, nullptr, equal_Int, raw_int),
    /* 12 handle */
    KD_ROW(KD_DOUBLE_KIND, nullptr, nullptr, nullptr, nullptr, nullptr, equal_Real, raw_Real),
    /* 13 int */
    KD_ROW(KD_INT_KIND, nullptr, nullptr, nullptr, nullptr, nullptr, equal_Int, raw_int),
    /* 14 NStrings */
    KD_ROW(KD_POINTER_KIND, nullptr, nullptr, nullptr, copy_NStrings, free_NStrings, equal_NStrings, raw_NStrings),
    /* 15 NInts */
    KD_ROW(KD_POINTER_KIND, nullptr, nullptr, nullptr, copy_NInts, free_NReals, equal_NInts, raw_NInts),
    /* 16 string */
    KD_ROW(KD_STRING_KIND, nullptr, nullptr, nullptr, copy_String, free_Block, equal_String, raw_string),
    /* 17 host array */
    KD_ROW(KD_POINTER_KIND, nullptr, nullptr, nullptr, copy_SharedArray, free_Array, equal_Matrix, raw_Matrix),
    /* 18 NReals */
    KD_ROW(KD_POINTER_KIND, nullptr, nullptr, nullptr, copy_NReals, free_NReals, equal_NReals, raw_NReals),
    /* 19 view */
    KD_ROW(KD_POINTER_KIND, nullptr, nullptr, nullptr, copy_Vector4, free_Block, equal_RealPoint, raw_View),
    /* 20 4x4 matrix */
    KD_ROW(KD_POINTER_KIND, nullptr, nullptr, nullptr, copy_XForm, free_Block, equal_XForm, raw_XForm),
    /* 21 RealRect */
    KD_ROW(KD_POINTER_KIND, nullptr, nullptr, nullptr, copy_RealRect, free_Block, equal_RealRect, raw_RealRect),
    /* 22 two doubles */
    KD_ROW(KD_POINTER_KIND, nullptr, nullptr, nullptr, copy_Vector4, free_Block, equal_Vector, raw_RealPoint),
    /* 23 three doubles */
    KD_ROW(KD_POINTER_KIND, nullptr, nullptr, nullptr, copy_RealPoint3, free_Block, equal_RealPoint3,
           raw_RealPoint3),
    /* 24 three doubles (text position) */
    KD_ROW(KD_POINTER_KIND, nullptr, nullptr, nullptr, copy_RealPoint3, free_Block, equal_RealPoint3,
           raw_RealPoint3),
    /* 25 Rect */
    KD_ROW(KD_POINTER_KIND, nullptr, nullptr, nullptr, copy_Vector4, free_Block, equal_Vector, raw_Rect),
    /* 26 Point */
    KD_ROW(KD_POINTER_KIND, nullptr, nullptr, nullptr, copy_Int, free_Block, equal_Point, raw_Point),
    /* 27 colour */
    KD_ROW(KD_POINTER_KIND, nullptr, nullptr, nullptr, copy_ColorPtr, free_ColorPtr, equal_ColorPtr, raw_ColorPtr),
    /* 28 colour or none */
    KD_ROW(KD_POINTER_KIND, nullptr, nullptr, nullptr, copy_ColorPtr, free_ColorPtr, equal_ColorPtr, raw_ColorPtr),
    /* 29 colour list */
    KD_ROW(KD_POINTER_KIND, nullptr, nullptr, nullptr, copy_NColorPtr, free_NColorPtr, equal_NColorPtr,
           raw_NColorPtr),
    /* 30 limits */
    KD_ROW(KD_POINTER_KIND, nullptr, nullptr, nullptr, copy_Vector4, free_Block, equal_Vector, raw_RealPoint),
    /* 31 two doubles */
    KD_ROW(KD_POINTER_KIND, nullptr, nullptr, nullptr, copy_Vector, free_Block, equal_Vector, raw_RealPoint),
    /* 32 line-style list */
    KD_ROW(KD_POINTER_KIND, nullptr, nullptr, nullptr, copy_LineStyles, free_LineStyles, equal_LineStyles,
           raw_LineStyles),
    /* 33 none */
    KD_ROW(KD_POINTER_KIND, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
};

#undef KD_ROW

/* A missing row would leave the last one zero-filled: an int kind. */
static_assert(propertyTypeTable[kTypeNone].kind == kStorePointer, "propertyTypeTable has a row per PropType");
static_assert(propertyTypeTable[kTypeString].defaultSlot == defaultSlot_String, "row 16 reads defaultString");
static_assert(propertyTypeTable[kTypeDouble].kind == kStoreDouble && propertyTypeTable[kTypeHandle].kind == kStoreDouble,
              "numbers and handles are stored as doubles");

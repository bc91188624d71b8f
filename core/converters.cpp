/* converters.cpp — the shared get-converters and set-converters of the
 * property records, the possible-value printers and the factory-value
 * initialisers.
 *
 * Divisions: reading and storing through a record; get-converters;
 * set-converters; check functions; possible values; initialisers.
 */
#include "core/converters.h"

#include <cmath>
#include <memory>
#include <string>

#include "core/defaults.h"
#include "core/kd_assert.h"
#include "core/objects.h"
#include "core/property_access.h"
#include "core/root.h"
#include "core/value_conversion.h"
#include "core/value_messages.h"
#include "core/value_records.h"
#include "ut.h"
#include "vx.h"

/* ============================================ reading and storing a value */

namespace {

// A table passed by the caller takes precedence over the record's own. With neither, the result is
// null and goes on to the lookup as such.
const EnumStrs *enumsOf(const PropertyRecord *rec, const EnumStrs *enums) {
    return enums ? enums : (rec ? rec->enums : nullptr);
}

// The object decides: if there is one, the cell is ignored; otherwise the cell must be of the Int
// kind. A missing cell yields 0 where the assertion does not stop the program.
int32_t readInt(const PropertyRecord *rec, GObject *o, const ValueCell *value) {
    if (o) return prop_GetInt(rec, o);
    KD_ASSERT(value && value->kind == ValueCell::Int);
    return value ? value->i : 0;
}

// The same choice for doubles, with 0.0 for a missing cell.
double readDouble(const PropertyRecord *rec, GObject *o, const ValueCell *value) {
    if (o) return prop_GetDouble(rec, o);
    KD_ASSERT(value && value->kind == ValueCell::Double);
    return value ? value->d : 0.0;
}

/* Converts a pointer value: the object's, given back afterwards, or the
 * stored one. */
template <typename T, typename F>
vxArray *convertPointer(const PropertyRecord *rec, GObject *o, const ValueCell *value, F convert) {
    // Without an object the pointer belongs to the given cell, so it is converted and not
    // released. The convert function can receive null here and has to cope with it.
    if (!o) {
        KD_ASSERT(value && value->kind == ValueCell::Pointer);
        return convert(static_cast<const T *>(value ? value->p : nullptr));
    }
    // From here on the pointer fetched from the object needs exactly one prop_ReleasePointer, on
    // the normal path or on the way out through an exception.
    void *p = prop_GetPointer(rec, o);
    vxArray *result;
    try {
        result = convert(static_cast<const T *>(p));
    } catch (...) {
        // Released before rethrowing, since the code after the try block is not reached.
        prop_ReleasePointer(rec, o, p);
        throw;
    }
    // The release waits until the result exists, because convert reads from p while building it.
    prop_ReleasePointer(rec, o, p);
    return result;
}

vxArray *emptyDouble() { return vxCreateDoubleMatrix(0, 0, vxREAL); }


// Frees the colours that conv_Color and conv_ColorOrNone hand to setOrStorePointer.
void freeColor(WMColor *c) { destroy_ColorPtr(c); }

// The last step of the integer converters, and the reason one converter serves two uses: with an
// object the value goes through the record's set function, without one it is stored in list under
// defaultName. It does not check the value and reports success, so range tests must be done before
// the call.
int setOrStoreInt(int32_t v, GObject *o, const PropertyRecord *rec, DefaultValueNode *list, const char *defaultName) {
    if (o) prop_SetInt(rec, o, v);
    else defaults_SetInt(defaultName, v, list);
    return kConvertDone;
}

// The counterpart for doubles, with the same choice between object and default list and the same
// lack of checks.
int setOrStoreDouble(double v, GObject *o, const PropertyRecord *rec, DefaultValueNode *list,
                     const char *defaultName) {
    if (o) prop_SetDouble(rec, o, v);
    else defaults_SetDouble(defaultName, v, list);
    return kConvertDone;
}

/* A plain block made from a value returned by value. */
template <typename T>
T *blockOf(const T &v) {
    // The value is assigned into raw memory without a constructor, so T has to be a plain
    // structure. The block is to be freed with utFree.
    auto *p = static_cast<T *>(utMalloc(sizeof(T)));
    *p = v;
    return p;
}

/* Frees a value on every way out unless released. */
template <typename T>
struct Owned {
    // Meant for converters that must test a value after allocating it: if valueError leaves the
    // function, the destructor frees the value. A null pointer is skipped.
    T *p;
    void (*freeFn)(T *);
    ~Owned() {
        if (p) freeFn(p);
    }
    // Clearing p keeps the destructor from freeing what the next owner now holds; without it the
    // value would be freed twice.
    T *release() {
        T *q = p;
        p = nullptr;
        return q;
    }
};

}  // namespace

/* ========================================================== get-converters */

vxArray *get_Enum_as_Matrix(const PropertyRecord *rec, GObject *o, int, const ValueCell *value,
                            const EnumStrs *enums) {
    // The number read from the object or cell is turned into its word through the caller's table
    // or the record's.
    return EnumStrs_EnumValue_to_Matrix(readInt(rec, o, value), enumsOf(rec, enums));
}

// Gives a word or a colour depending on the mode, and an empty array if there is no value or an
// explicit colour is missing.
KD_GET_CONVERTER(get_EnumColor_as_Matrix) {
    (void)unused;
    const EnumStrs *table = enumsOf(rec, enums);
    return convertPointer<EnumColor>(rec, o, value, [table](const EnumColor *e) {
        if (!e) return emptyDouble();
        // Unless it is kEnumExplicit, the mode is itself the enumeration number, so it can be
        // looked up in the table directly.
        if (e->mode != kEnumExplicit) return EnumStrs_EnumValue_to_Matrix(e->mode, table);
        return e->color ? ColorPtr_to_Matrix(e->color) : emptyDouble();
    });
}

// Works like get_EnumColor_as_Matrix with a number in place of the colour: an explicit 0.5 comes
// back as 0.5, another mode as its word.
KD_GET_CONVERTER(get_EnumReal_as_Matrix) {
    (void)unused;
    const EnumStrs *table = enumsOf(rec, enums);
    return convertPointer<EnumReal>(rec, o, value, [table](const EnumReal *e) {
        if (!e) return emptyDouble();
        if (e->mode == kEnumExplicit) return Real_to_Matrix(e->value);
        return EnumStrs_EnumValue_to_Matrix(e->mode, table);
    });
}

KD_GET_CONVERTER(get_Callback_as_Matrix) {
    (void)unused, (void)enums;
    return convertPointer<MCallbackRec>(rec, o, value, [](const MCallbackRec *cb) {
        return MCallbackToMatrix(const_cast<MCallback>(cb));
    });
}

KD_GET_CONVERTER(get_Real_as_Matrix) {
    (void)unused, (void)enums;
    return Real_to_Matrix(readDouble(rec, o, value));
}

KD_GET_CONVERTER(get_Int_as_Matrix) {
    (void)unused, (void)enums;
    return int_to_Matrix(readInt(rec, o, value));
}

KD_GET_CONVERTER(get_String_as_Matrix) {
    (void)unused, (void)enums;
    return convertPointer<char>(rec, o, value, [](const char *s) { return string_to_Matrix(s); });
}

// A null result from the list conversion is replaced by an empty string array, so the getter has
// an array to return.
KD_GET_CONVERTER(get_NStrings_as_Matrix) {
    (void)unused, (void)enums;
    return convertPointer<NStrings>(rec, o, value, [](const NStrings *s) {
        vxArray *a = NStrings_to_Matrix(s);
        return a ? a : string_to_Matrix("");
    });
}

KD_GET_CONVERTER(get_Point_as_Matrix) {
    (void)unused, (void)enums;
    return convertPointer<Point>(rec, o, value, [](const Point *p) { return p ? Point_to_Matrix(p) : emptyDouble(); });
}

KD_GET_CONVERTER(get_Rect_as_Matrix) {
    (void)unused, (void)enums;
    return convertPointer<Rect>(rec, o, value, [](const Rect *r) { return r ? Rect_to_Matrix(r) : emptyDouble(); });
}

// The value is read as a bare run of doubles; a null one gives an empty array.
KD_GET_CONVERTER(get_RealRect_as_Matrix) {
    (void)unused, (void)enums;
    return convertPointer<double>(rec, o, value,
                                  [](const double *r) { return r ? vormelRect_to_Matrix(r) : emptyDouble(); });
}

KD_GET_CONVERTER(get_NReals_as_Matrix) {
    (void)unused, (void)enums;
    return convertPointer<NReals>(rec, o, value, [](const NReals *p) { return NReals_to_Matrix(p); });
}

KD_GET_CONVERTER(get_NInts_as_Matrix) {
    (void)unused, (void)enums;
    return convertPointer<NInts>(rec, o, value, [](const NInts *p) { return NInts_to_Matrix(p); });
}

KD_GET_CONVERTER(get_Matrix_as_Matrix) {
    (void)unused, (void)enums;
    return convertPointer<vxArray>(rec, o, value, [](const vxArray *a) { return Matrix_to_Matrix(a); });
}

// Differs from get_Matrix_as_Matrix in calling Matrix_Duplicate on the stored array.
KD_GET_CONVERTER(get_Matrix_as_Copy) {
    (void)unused, (void)enums;
    return convertPointer<vxArray>(rec, o, value, [](const vxArray *a) { return Matrix_Duplicate(a); });
}

// The reading side of conv_ColorOrNone: that converter stores the word of number 0 as a null
// colour, and here null is turned back into the same word.
KD_GET_CONVERTER(get_ColorOrNone_as_Matrix) {
    (void)unused;
    const EnumStrs *table = enumsOf(rec, enums);
    return convertPointer<WMColor>(rec, o, value, [table](const WMColor *c) {
        return c ? ColorPtr_to_Matrix(const_cast<ColorPtr>(c)) : EnumStrs_EnumValue_to_Matrix(0, table);
    });
}

// This kind of record has no word to stand for a missing colour, so null gives an empty array.
KD_GET_CONVERTER(get_Color_as_Matrix) {
    (void)unused, (void)enums;
    return convertPointer<WMColor>(rec, o, value, [](const WMColor *c) {
        return c ? ColorPtr_to_Matrix(const_cast<ColorPtr>(c)) : emptyDouble();
    });
}

KD_GET_CONVERTER(get_RealPoint3_as_Matrix) {
    (void)unused, (void)enums;
    return convertPointer<RealPoint3>(rec, o, value,
                                      [](const RealPoint3 *p) { return p ? RealPoint3_to_Matrix(p) : emptyDouble(); });
}

KD_GET_CONVERTER(get_RealPoint_as_Matrix) {
    (void)unused, (void)enums;
    return convertPointer<RealPoint>(rec, o, value,
                                     [](const RealPoint *p) { return p ? RealPoint_to_Matrix(p) : emptyDouble(); });
}

KD_GET_CONVERTER(get_Vector2_as_Matrix) {
    (void)unused, (void)enums;
    return convertPointer<View>(rec, o, value, [](const View *p) { return p ? View_to_Matrix(p) : emptyDouble(); });
}

/* ========================================================== set-converters */

int set_Enum_from_Matrix(const vxArray *value, GObject *o, const PropertyRecord *rec, DefaultValueNode *list,
                         const char *defaultName, const EnumStrs *enums) {
    // A negative number means the value matched no word, so enumeration tables used here must not
    // give a word a negative number.
    int v = Matrix_to_EnumStrs_EnumValue(value, enumsOf(rec, enums));
    if (v < 0) return kConvertRejected;
    return setOrStoreInt(v, o, rec, list, defaultName);
}

// A value that makes no EnumColor is refused. Otherwise the new block and its free function go to
// setOrStorePointer together, the pattern the other pointer converters follow.
KD_SET_CONVERTER(conv_EnumColor) {
    (void)enums;
    EnumColor *v = Matrix_to_EnumColor(value, rec);
    if (!v) return kConvertRejected;
    return setOrStorePointer<EnumColor>(v, free_EnumColor, o, rec, list, defaultName);
}

KD_SET_CONVERTER(conv_Alpha) {
    (void)enums;
    EnumReal *v = Matrix_to_EnumReal(value, rec);
    // The range applies to explicit numbers; a word skips it. 0, 0.5 and 1 pass, while 1.5, -0.1
    // and NaN are refused. The block is freed before valueError because that call does not come
    // back.
    if (v->mode == kEnumExplicit && !(std::isfinite(v->value) && v->value >= 0.0 && v->value <= 1.0)) {
        utFree(v);
        valueError(ValueMsg::AlphaRange);
    }
    return setOrStorePointer<EnumReal>(v, [](EnumReal *p) { utFree(p); }, o, rec, list, defaultName);
}

/* An empty value clears the callback; anything else must make one. */
KD_SET_CONVERTER(conv_Callback) {
    (void)enums;
    MCallback cb = MatrixToMCallback(value);
    // An empty or null value may give a null callback, which is then stored and so clears the
    // property. Null from a non-empty value means it could not be converted.
    if (!cb && value && !vxIsEmpty(value)) return kConvertRejected;
    return setOrStorePointer<MCallbackRec>(cb, [](MCallbackRec *p) { DestroyMCallback(p); }, o, rec, list,
                                           defaultName);
}

/* Handle-valued properties take no defaults; without an object there is
 * nothing to do. */
KD_SET_CONVERTER(conv_Handle) {
    (void)list, (void)defaultName, (void)enums;
    // The lookup comes before the test for an object, so an invalid handle gives its warning even
    // when a default was being set.
    GObject *target = Matrix_to_GObject(value);
    if (!target) {
        valueWarning(ValueMsg::InvalidHandle);
        return kConvertRejected;
    }
    if (!o) return kConvertRejected;
    prop_SetDouble(rec, o, hoGetHandle(target));
    return kConvertDone;
}

KD_SET_CONVERTER(conv_Point) {
    (void)enums;
    // Matrix_to_Point returns by value, so the result is copied to the heap to get a block that
    // setOrStorePointer can take over and utFree can free.
    Point *p = blockOf(Matrix_to_Point(value));
    return setOrStorePointer<Point>(p, [](Point *q) { utFree(q); }, o, rec, list, defaultName);
}

KD_SET_CONVERTER(conv_NReals) {
    (void)enums;
    NReals *v = Matrix_to_NReals(value);
    if (!v) return kConvertRejected;
    return setOrStorePointer<NReals>(v, free_NReals, o, rec, list, defaultName);
}

KD_SET_CONVERTER(conv_RealList) { return conv_NReals(value, o, rec, list, defaultName, enums); }

KD_SET_CONVERTER(conv_NInts) {
    (void)enums;
    NInts *v = Matrix_to_NInts(value);
    if (!v) return kConvertRejected;
    return setOrStorePointer<NInts>(v, free_NInts, o, rec, list, defaultName);
}

// Takes four real elements in whatever shape and reorders them into a Rect. Text is ruled out
// explicitly, so a four-letter string is not read as numbers.
KD_SET_CONVERTER(conv_Rect) {
    (void)enums;
    if (!value || vxIsChar(value) || !(vxIsNumeric(value) || vxIsLogical(value)) ||
        vxGetNumberOfElements(value) != 4)
        valueError(ValueMsg::FourElementVector);
    double e[4];
    {
        // The elements are copied to e so that a converted array can be destroyed right away; the
        // caller's own array is left alone.
        vxArray *d = vxMustBeFullDouble(value);
        for (int i = 0; i < 4; ++i) e[i] = vxGetPr(d)[i];
        if (d != value) vxDestroyArray(d);
    }
    // The members of each pair change places: [10 20 300 400] becomes Rect{20, 10, 400, 300}.
    Rect *r = blockOf(Rect{utDbl2Int(e[1]), utDbl2Int(e[0]), utDbl2Int(e[3]), utDbl2Int(e[2])});
    return setOrStorePointer<Rect>(r, [](Rect *q) { utFree(q); }, o, rec, list, defaultName);
}

KD_SET_CONVERTER(conv_String) {
    (void)enums;
    if (!value || !vxIsChar(value)) valueError(ValueMsg::MustBeAString);
    // One row at most: a 1-by-5 text passes, a 5-by-1 text is refused, and so are arrays of more
    // than two dimensions. A text without rows also passes.
    if (vxGetNumberOfDimensions(value) > 2 || vxGetM(value) > 1) valueError(ValueMsg::SingleLineString);
    char *s = Matrix_to_string(value);
    return setOrStorePointer<char>(s, [](char *q) { utFree(q); }, o, rec, list, defaultName);
}

// A value that is not text is returned as rejected, while conv_String raises an error for it. Text
// of two or more characters raises, and empty text is accepted.
KD_SET_CONVERTER(conv_Char) {
    (void)enums;
    if (!value || !vxIsChar(value)) return kConvertRejected;
    if (vxGetNumberOfElements(value) > 1) valueError(ValueMsg::SingleCharacter);
    char *s = Matrix_to_string(value);
    return setOrStorePointer<char>(s, [](char *q) { utFree(q); }, o, rec, list, defaultName);
}

/* Width and height come first, so a NaN width reports the size rule. */
KD_SET_CONVERTER(conv_WidthHeight) {
    (void)enums;
    // Held in Owned because both tests below can leave through valueError.
    Owned<RealRect> r{Matrix_to_RealRect(value), [](RealRect *q) { utFree(q); }};
    // Written as a negated comparison so that NaN fails too. An infinite c passes this test and is
    // caught by the loop after it.
    if (!(r.p->c > 0.0) || !(r.p->d > 0.0)) valueError(ValueMsg::WidthHeightPositive);
    for (double x : {r.p->a, r.p->b, r.p->c, r.p->d})
        if (!std::isfinite(x)) valueError(ValueMsg::FiniteNonNaN);
    // Ownership moves here: release empties r, and setOrStorePointer becomes responsible for the
    // block.
    return setOrStorePointer<RealRect>(r.release(), [](RealRect *q) { utFree(q); }, o, rec, list, defaultName);
}

KD_SET_CONVERTER(conv_RealVector3) {
    (void)enums;
    // Accepts real doubles with three elements and converts nothing, which is why the data can be
    // read straight from value afterwards. A single or integer array of three elements raises the
    // error.
    if (!value || !vxIsDouble(value) || vxIsComplex(value) || vxGetNumberOfElements(value) != 3)
        valueError(ValueMsg::ThreeElementNumeric);
    const double *e = vxGetPr(value);
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(e[i])) valueError(ValueMsg::ValuesMustBeFinite);
    // Allocated after the finite test, so an error above leaves no block behind.
    RealPoint3 *p = blockOf(RealPoint3{e[0], e[1], e[2]});
    return setOrStorePointer<RealPoint3>(p, [](RealPoint3 *q) { utFree(q); }, o, rec, list, defaultName);
}

KD_SET_CONVERTER(conv_RealPoint) {
    (void)enums;
    RealPoint *p = Matrix_to_RealPoint(value);
    return setOrStorePointer<RealPoint>(p, [](RealPoint *q) { utFree(q); }, o, rec, list, defaultName);
}

// A null result from Matrix_to_Limits means the value was not accepted, and nothing is stored.
KD_SET_CONVERTER(conv_Limits) {
    (void)enums;
    RealPoint *p = Matrix_to_Limits(value);
    if (!p) return kConvertRejected;
    return setOrStorePointer<RealPoint>(p, [](RealPoint *q) { utFree(q); }, o, rec, list, defaultName);
}

KD_SET_CONVERTER(conv_Int) {
    (void)enums;
    return setOrStoreInt(Matrix_to_int(value), o, rec, list, defaultName);
}

// Reads the value twice, as an int to store and as a double to judge. A wrong value gives a
// warning and is rejected; it does not raise an error as the double converters below do.
KD_SET_CONVERTER(conv_NonNegativeInt) {
    (void)enums;
    int v = Matrix_to_int(value);
    /* NaN, infinities and fractions would otherwise arrive as some int. */
    const double given = Matrix_to_Real(value);
    // For 2.5 the floor is 2, which differs, so it is refused; 3 equals its floor and is stored;
    // -1 fails the first test.
    if (v < 0 || !std::isfinite(given) || given != std::floor(given)) {
        valueWarning(ValueMsg::NonNegativeInteger);
        return kConvertRejected;
    }
    return setOrStoreInt(v, o, rec, list, defaultName);
}

// Adds no test of its own to the number, unlike the four converters that follow.
KD_SET_CONVERTER(conv_Real) {
    (void)enums;
    return setOrStoreDouble(Matrix_to_Real(value), o, rec, list, defaultName);
}

KD_SET_CONVERTER(conv_FiniteDouble) {
    (void)enums;
    double v = Matrix_to_Real(value);
    if (!std::isfinite(v)) valueError(ValueMsg::ValueMustBeFinite);
    return setOrStoreDouble(v, o, rec, list, defaultName);
}

KD_SET_CONVERTER(conv_PositiveDouble) {
    (void)enums;
    double v = Matrix_to_Real(value);
    // Zero is refused here; conv_NonNegativeDouble is the one that takes it.
    if (!std::isfinite(v) || !(v > 0.0)) valueError(ValueMsg::FinitePositive);
    return setOrStoreDouble(v, o, rec, list, defaultName);
}

KD_SET_CONVERTER(conv_NonNegativeDouble) {
    (void)enums;
    double v = Matrix_to_Real(value);
    // The finite test is needed for NaN, since NaN < 0.0 is false and would let it through.
    if (!std::isfinite(v) || v < 0.0) valueError(ValueMsg::FiniteNonNegative);
    return setOrStoreDouble(v, o, rec, list, defaultName);
}

KD_SET_CONVERTER(conv_UnitInterval) {
    (void)enums;
    double v = Matrix_to_Real(value);
    // Both ends belong to the range: 0 and 1 are stored, 1.01 raises the error.
    if (!std::isfinite(v) || v < 0.0 || v > 1.0) valueError(ValueMsg::ZeroToOne);
    return setOrStoreDouble(v, o, rec, list, defaultName);
}

KD_SET_CONVERTER(conv_Color) {
    (void)enums;
    ColorPtr c = Matrix_to_ColorPtr(value);
    if (!c) return kConvertRejected;
    return setOrStorePointer<WMColor>(c, freeColor, o, rec, list, defaultName);
}

/* The first word of the enumeration (value 0, such as none) is the only
 * word taken; it stores no colour. */
KD_SET_CONVERTER(conv_ColorOrNone) {
    ColorPtr c = nullptr;
    // A result other than 0 covers both another word and no word at all, and in either case the
    // value is tried as a colour. When the result is 0, c stays null and that null is what gets
    // stored.
    if (Matrix_to_EnumStrs_EnumValue(value, enumsOf(rec, enums)) != 0) {
        c = Matrix_to_ColorPtr(value);
        if (!c) return kConvertRejected;
    }
    return setOrStorePointer<WMColor>(c, freeColor, o, rec, list, defaultName);
}

KD_SET_CONVERTER(conv_StringList) {
    (void)enums;
    NStrings *s = Matrix_to_NStrings(value);
    if (!s) return kConvertRejected;
    return setOrStorePointer<NStrings>(s, free_NStrings, o, rec, list, defaultName);
}

// Requires strict increase. An empty list passes both tests; Owned frees the list if one of them
// raises.
KD_SET_CONVERTER(conv_IncreasingVector) {
    (void)enums;
    Owned<NReals> v{Matrix_to_NReals(value), free_NReals};
    // The negated comparison also fails when one neighbour is NaN. [1 2 2] stops at i = 2, since 2
    // > 2 is false.
    for (int i = 1; i < v.p->count; ++i)
        if (!(v.p->values[i] > v.p->values[i - 1])) valueError(ValueMsg::MonotonicallyIncreasing);
    // A single element does not enter the loop, so NaN has to be tested separately.
    if (v.p->count == 1 && std::isnan(v.p->values[0])) valueError(ValueMsg::MonotonicallyIncreasing);
    return setOrStorePointer<NReals>(v.release(), free_NReals, o, rec, list, defaultName);
}

/* The object's set function makes its own shared copy; a default keeps one
 * off the per-command list. */
KD_SET_CONVERTER(conv_SharedArray) {
    (void)enums;
    if (o) {
        prop_SetPointer(rec, o, const_cast<vxArray *>(value));
        return kConvertDone;
    }
    defaults_SetPointer(defaultName, vxCreateSharedCopyNotOnArrayList(value), list);
    return kConvertDone;
}

// Runs an optional check on the value as given, then stores it without conversion. A status other
// than 0 becomes the converter's own result.
int conv_ArrayChecked(const vxArray *value, GObject *o, const PropertyRecord *rec, DefaultValueNode *list,
                      const char *defaultName, ValueCheckFcn check) {
    if (check) {
        int status = check(value);
        if (status != 0) return status;
    }
    return conv_SharedArray(value, o, rec, list, defaultName, nullptr);
}

// Stores a value as a full double. preCheck sees the original value, so types it refuses are not
// converted; postCheck sees the converted array and can look at its numbers. A status other than 0
// from either ends the call with nothing stored.
int conv_FullDouble(const vxArray *value, GObject *o, const PropertyRecord *rec, DefaultValueNode *list,
                    const char *defaultName, ValueCheckFcn preCheck, ValueCheckFcn postCheck) {
    if (preCheck) {
        int status = preCheck(value);
        if (status != 0) return status;
    }
    vxArray *d = vxMustBeFullDouble(value);
    // Tells whether d is a new array that this function must dispose of, or the caller's own,
    // which must not be destroyed.
    const bool fresh = d != value;
    try {
        if (postCheck) {
            int status = postCheck(d);
            if (status != 0) {
                if (fresh) vxDestroyArray(d);
                return status;
            }
        }
        if (o) {
            // A new array can be destroyed straight after this call because the object's set
            // function makes its own shared copy.
            prop_SetPointer(rec, o, d);
            if (fresh) vxDestroyArray(d);
            return kConvertDone;
        }
    } catch (...) {
        // Reached when postCheck or the set function throws; the converted array would be lost
        // without this.
        if (fresh) vxDestroyArray(d);
        throw;
    }
    // For a default, a converted array is itself handed to the list after its scope is changed. An
    // array that needed no conversion still belongs to the caller, so a shared copy is stored in
    // its place.
    if (fresh) vxSetArrayScope(d, 0);
    else d = vxCreateSharedCopyNotOnArrayList(value);
    defaults_SetPointer(defaultName, d, list);
    return kConvertDone;
}

// Integers, singles and the untyped empty array pass check_Numeric and are then converted to full
// double; there is no check of the converted numbers.
KD_SET_CONVERTER(conv_NumericArray) {
    (void)enums;
    return conv_FullDouble(value, o, rec, list, defaultName, check_Numeric, nullptr);
}

namespace {
/* Issued once in the life of the library. */
bool g_warnMarkerThroughLineStyle = true;

/* The Marker record of a class, found by unique abbreviation. */
PropertyRecord *markerRecordOf(int32_t classId) {
    // The class id may come from a default name that matches no class, so a negative one is turned
    // away before the table is looked up.
    if (classId < 0) return nullptr;
    ClassPropertyTable *table = classMapCache_Get(classId);
    if (!table) return nullptr;
    PropertyRecord *marker = nullptr;
    // Just one match counts. A class without such a property, or one where the abbreviation is
    // ambiguous, gives null, and conv_LineStyle then rejects the value.
    if (FindPropertyByName(table, "marker", &marker, nullptr) != 1) return nullptr;
    return marker;
}
}  // namespace

// Arms the warning again, so the next marker given through LineStyle reports it once more.
void conv_LineStyle_ResetMarkerWarning() { g_warnMarkerThroughLineStyle = true; }

/* A marker given through LineStyle (an old habit) sets Marker instead and
 * turns the line itself off. */
KD_SET_CONVERTER(conv_LineStyle) {
    // The smart pointer frees the text with utFree on the several ways out of this function.
    std::unique_ptr<char, void (*)(void *)> text(Matrix_to_string(value), utFree);
    if (!text) return kConvertRejected;
    // Trims the text in place before the lookup, so surrounding blanks do not keep a line style
    // from being found.
    StripWhiteSpace(text.get());

    int v = -1;
    const char *id = nullptr, *msg = nullptr;
    if (utEnumStrs_string_to_EnumValue(enumsOf(rec, enums), text.get(), &v, &id, &msg) == utENUM_FOUND) {
        // An obsolete word is still stored, after its warning. The text is passed through "%s" so
        // that percent signs in it are not taken as formats.
        if (msg) vxWarningMsgIdAndTxt(id ? id : "", "%s", msg);
        return setOrStoreInt(v, o, rec, list, defaultName);
    }

    // With no object to ask, the class is worked out from the name of the default being set.
    int32_t classId = o ? hoGetClass(o) : ClassIdFromName(defaultName);
    PropertyRecord *marker = markerRecordOf(classId);
    if (!marker) return kConvertRejected;
    /* The default name is as long as the class and property names are. */
    std::string markerName = std::string(utGetClassName(classId)) + marker->name;
    // The converter is taken from the marker record, so a class that replaces it keeps its own
    // rules for markers.
    PropSetConvertFcn convert = prop_set_convert_fcn(marker);
    if (!convert) return kConvertRejected;
    // The original value is passed on, not the trimmed text. The marker is set before the line is
    // turned off, so a value that is no marker either leaves the line style as it was.
    int status = convert(value, o, marker, list, markerName.c_str(), marker->enums);
    if (status != kConvertDone) return status;
    setOrStoreInt(kLineNone, o, rec, list, defaultName);
    if (g_warnMarkerThroughLineStyle) {
        // Cleared before the warning is issued, so the flag is down however that call ends.
        g_warnMarkerThroughLineStyle = false;
        valueWarning(ValueMsg::MarkerThroughLineStyle);
    }
    return kConvertDone;
}

/* ========================================================= check functions */

namespace {
// An empty array without a class holds no data that could be of the wrong type, so both checks
// below accept it.
bool isUntypedEmpty(const vxArray *value) {
    return value && vxIsEmpty(value) && vxGetClassID(value) == vxUNKNOWN_CLASS;
}
}  // namespace

// Returns 0 or raises; it has no other status. There is no return after valueError, so this relies
// on that call not coming back.
int check_DoubleOrSingle(const vxArray *value) {
    if (value && (vxIsDouble(value) || vxIsSingle(value))) return 0;
    if (isUntypedEmpty(value)) return 0;
    valueError(ValueMsg::DoubleOrFloat);
}

// The same pattern with a wider choice: integer arrays pass here but not in check_DoubleOrSingle.
int check_Numeric(const vxArray *value) {
    if (value && vxIsNumeric(value)) return 0;
    if (isUntypedEmpty(value)) return 0;
    valueError(ValueMsg::MustBeNumeric);
}

/* ========================================================= possible values */

namespace {

/* "[ a | {b} | c ]": the items, the one of value markValue braced when
 * mark is set; hidden words left out while HideUndocumented is on. */
void printEnumItems(const PropertyRecord *rec, bool mark, int markValue) {
    const bool hide = get_root_HideUndocumented();
    utPrintf("[");
    bool first = true;
    const EnumStrs *t = rec->enums;
    for (int i = 0; i < utEnumStrs_Count(t); ++i) {
        const EnumStrsItem *item = utEnumStrs_Item(t, i);
        // Hidden words are skipped before the separator is written, so they leave no stray bar and
        // first still marks the first word printed.
        if (hide && item->status != utENUM_SHOWN) continue;
        utPrintf("%s", first ? "" : "|");
        first = false;
        const bool braced = mark && item->value == markValue;
        // The blanks around the word belong to this format. For g_onOff with 1 marked, the pieces
        // "[", " {on} ", "|", " off " and "]" join to "[ {on} | off ]".
        utPrintf(" %s%s%s ", braced ? "{" : "", item->name, braced ? "}" : "");
    }
    utPrintf("]");
}

// Braces mark a default, so the printers leave them out for records that do not have this flag.
bool defaultsAllowed(const PropertyRecord *rec) { return (rec->flags & kPropDefaults) != 0; }

}  // namespace

void printValues_Enum(int, const PropertyRecord *rec) {
    printEnumItems(rec, defaultsAllowed(rec), rec->defaultInt);
}

void printValues_EnumColor(int, const PropertyRecord *rec) {
    const auto *def = static_cast<const EnumColor *>(rec->defaultPointer);
    // Decides where the braces go: around the ColorSpec when the default is an explicit colour,
    // otherwise around the word of the default's mode. The two conditions exclude each other, so
    // at most one side is braced.
    const bool colorDefault = def && def->mode == kEnumExplicit && defaultsAllowed(rec);
    // Without a default the mark is off, and -1 just fills the argument. A default of mode 0
    // braces the word numbered 0 and leaves "a ColorSpec." plain.
    printEnumItems(rec, !colorDefault && def && defaultsAllowed(rec), def ? def->mode : -1);
    utPrintf(" -or- %sa ColorSpec%s.", colorDefault ? "{" : "", colorDefault ? "}" : "");
}

void printValues_Alpha(int, const PropertyRecord *rec) {
    const auto *def = static_cast<const EnumReal *>(rec->defaultPointer);
    // As for colours, the braces go either to the number or to a word. An explicit default of 1
    // ends the line with "{an Alpha}."
    const bool numberDefault = def && def->mode == kEnumExplicit && def->value != 0.0 && defaultsAllowed(rec);
    printEnumItems(rec, !numberDefault && def && defaultsAllowed(rec), def ? def->mode : -1);
    utPrintf(" -or- %san Alpha%s.", numberDefault ? "{" : "", numberDefault ? "}" : "");
}

void printValues_Callback(int, const PropertyRecord *) {
    utPrintf("%s", valueMessage(ValueMsg::CallbackValues).text);
}

/* ============================================== factory-value initialisers */

void initDefault_EmptyNStrings(PropertyRecord *rec) { rec->defaultPointer = CreateEmptyZeroPaddedNStrings(); }
// The zeroed block is a valid empty list, with a count of 0 and no values.
void initDefault_EmptyNReals(PropertyRecord *rec) { rec->defaultPointer = utCalloc(1, sizeof(NReals)); }
// The mode is a number in the record's own enumeration, so a record using this must have the
// wanted word at 0.
void initDefault_ColorNone(PropertyRecord *rec) { rec->defaultPointer = blockOf(EnumColor{0, nullptr}); }
// Likewise, the record's enumeration must have the wanted word at 4, since get_EnumColor_as_Matrix
// looks the mode up there.
void initDefault_ColorAuto(PropertyRecord *rec) { rec->defaultPointer = blockOf(EnumColor{4, nullptr}); }
void initDefault_White(PropertyRecord *rec) { rec->defaultPointer = make_ColorPtr(1, 1, 1); }
void initDefault_Black(PropertyRecord *rec) { rec->defaultPointer = make_ColorPtr(0, 0, 0); }
// A RealPoint serves as the pair of limits, with 0 as the lower and 1 as the upper one.
void initDefault_UnitLimits(PropertyRecord *rec) { rec->defaultPointer = blockOf(RealPoint{0.0, 1.0}); }

/* value_records.cpp — equality, copy and free functions of the value
 * records.
 *
 * Divisions: the double rule and cell access; equality; copy and free.
 */
#include "core/value_records.h"

#include <cmath>
#include <cstring>

#include "core/kd_assert.h"
#include "ut.h"
#include "vx.h"

/* =========================================== the double rule, cell access */

/* Change detection rests on this: a NaN must differ from every number, or
 * setting 5 over NaN (or NaN over 5) would look like no change. */
bool equal_Double(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

namespace {

// The table-shaped overloads for pointer values read their cells through here. The assert states
// their precondition: a type whose cells hold an Int or a Double must not be paired with a pointer
// equality, or its number would be taken for an address.
const void *cellPointer(const ValueCell *v) {
    KD_ASSERT(v->kind == ValueCell::Pointer);
    return v->p;
}

/* Both null is equal, exactly one null is unequal; else the typed test. */
template <typename T, typename F>
bool pointerEqual(const T *a, const T *b, F same) {
    // When either side is null, a == b is true only if both are. The typed test is thus never
    // called with a null, which is why the lambdas below dereference without checking.
    if (!a || !b) return a == b;
    return same(a, b);
}

// The cell carries no element type, so the cast is unchecked: T must be the type the property
// really stores.
template <typename T>
const T *as(const ValueCell *v) {
    return static_cast<const T *>(cellPointer(v));
}

// A flat copy: pointers inside the block are copied as addresses, so it suits only blocks that own
// nothing else. A null source gives null without allocating, and the typed copies built directly
// on this inherit that. Callers that hold another block wrap the call in try, because a failed
// allocation leaves by exception.
void *allocCopy(const void *p, size_t n) {
    if (!p) return nullptr;
    void *q = utMalloc(n);
    std::memcpy(q, p, n);
    return q;
}

}  // namespace

NStrings *CreateEmptyZeroPaddedNStrings() { return static_cast<NStrings *>(utCalloc(1, sizeof(NStrings))); }

/* =============================================================== equality */

bool equal_Int(int32_t a, int32_t b) { return a == b; }
bool equal_Real(double a, double b) { return equal_Double(a, b); }
bool equal_String(const char *a, const char *b) {
    return pointerEqual(a, b, [](const char *x, const char *y) { return utStrcmp(x, y) == 0; });
}

// Order and kind both count. The same strings from a character matrix (kind 0) and from a cell
// array (kind 1) are unequal, because kind decides the form in which the list goes back to the
// host.
bool equal_NStrings(const NStrings *a, const NStrings *b) {
    return pointerEqual(a, b, [](const NStrings *x, const NStrings *y) {
        if (x->count != y->count || x->kind != y->kind) return false;
        for (int i = 0; i < x->count; ++i)
            if (utStrcmp(x->strings[i], y->strings[i]) != 0) return false;
        return true;
    });
}
bool equal_NStrings_bounded(const NStrings *a, const NStrings *b) {
    // The limit is tested before anything else, so a list of 64 strings is unequal even to itself,
    // while 63 strings are compared in full. False here means "treat as changed", not "known to
    // differ".
    if ((a && a->count >= 64) || (b && b->count >= 64)) return false;
    return equal_NStrings(a, b);
}

namespace {
// Compares raw bytes, not by the double rule. For NReals, {0.0} and {-0.0} are therefore unequal,
// and two NaNs match only when their bits are the same. Two empty lists are equal whatever their
// values pointers hold.
template <typename L>
bool sameBytes(const L *x, const L *y) {
    if (x->count != y->count) return false;
    if (x->count <= 0) return true;
    // With a positive count, a missing array equals only another missing array; this also keeps
    // null away from memcmp.
    if (!x->values || !y->values) return x->values == y->values;
    return std::memcmp(x->values, y->values, static_cast<size_t>(x->count) * sizeof(x->values[0])) == 0;
}
// Lists and matrices with this many elements or more are reported unequal by the bounded tests
// without looking at the elements, which caps the cost of a comparison.
constexpr int kLargeList = 32000;
}  // namespace

bool equal_NInts(const NInts *a, const NInts *b) { return pointerEqual(a, b, sameBytes<NInts>); }
bool equal_NInts_bounded(const NInts *a, const NInts *b) {
    if ((a && a->count >= kLargeList) || (b && b->count >= kLargeList)) return false;
    return equal_NInts(a, b);
}
bool equal_NReals(const NReals *a, const NReals *b) { return pointerEqual(a, b, sameBytes<NReals>); }
bool equal_NReals_bounded(const NReals *a, const NReals *b) {
    if ((a && a->count >= kLargeList) || (b && b->count >= kLargeList)) return false;
    return equal_NReals(a, b);
}
// Differs from equal_NReals in two ways: two nulls are unequal, and elements follow the double
// rule. {0.0, 5.0} against {-0.0, 5.0} is equal here but unequal there.
bool equal_NReals_values(const NReals *a, const NReals *b) {
    if (!a || !b || a->count != b->count) return false;
    for (int i = 0; i < a->count; ++i)
        if (!equal_Double(a->values[i], b->values[i])) return false;
    return true;
}

bool equal_Matrix(const vxArray *a, const vxArray *b) {
    if (!a || !b) return a == b;
    return vxAreMatricesEqualNanOptional(a, b, 0);
}
bool equal_Matrix_bounded(const vxArray *a, const vxArray *b) {
    if (!a || !b) return a == b;
    size_t n = vxGetNumberOfElements(a);
    // One test against the limit is enough, since both sizes are already known to match. As with
    // the lists, a 32000-element matrix is unequal even to itself.
    if (n != vxGetNumberOfElements(b) || n >= static_cast<size_t>(kLargeList)) return false;
    return equal_Matrix(a, b);
}

// Uses the double rule for each coordinate, unlike the rectangle and the three-element point
// below, which compare bytes: a change from 0 to -0 is no change here but is one there.
bool equal_RealPoint(const RealPoint *a, const RealPoint *b) {
    return pointerEqual(a, b, [](const RealPoint *x, const RealPoint *y) {
        return equal_Double(x->x, y->x) && equal_Double(x->y, y->y);
    });
}
// 32 is the size of the four doubles, held fixed by the static_assert in the header; a new member
// needs this number changed too.
bool equal_RealRect(const RealRect *a, const RealRect *b) {
    return pointerEqual(a, b, [](const RealRect *x, const RealRect *y) { return std::memcmp(x, y, 32) == 0; });
}
bool equal_RealPoint3(const RealPoint3 *a, const RealPoint3 *b) {
    return pointerEqual(a, b, [](const RealPoint3 *x, const RealPoint3 *y) { return std::memcmp(x, y, 24) == 0; });
}
bool equal_Point(const Point *a, const Point *b) {
    return pointerEqual(a, b, [](const Point *x, const Point *y) { return x->v == y->v && x->h == y->h; });
}
// Compares the three channels, not the objects, so two separately allocated colours with the same
// red, green and blue are equal. The casts are there because the getters take a non-const
// ColorPtr.
bool equal_ColorPtr(ColorPtr a, ColorPtr b) {
    return pointerEqual<WMColor>(a, b, [](const WMColor *x, const WMColor *y) {
        ColorPtr cx = const_cast<ColorPtr>(x), cy = const_cast<ColorPtr>(y);
        return equal_Double(get_ColorPtr_red(cx), get_ColorPtr_red(cy)) &&
               equal_Double(get_ColorPtr_green(cx), get_ColorPtr_green(cy)) &&
               equal_Double(get_ColorPtr_blue(cx), get_ColorPtr_blue(cy));
    });
}
bool equal_NColorPtr(const NColorPtr *a, const NColorPtr *b) {
    return pointerEqual(a, b, [](const NColorPtr *x, const NColorPtr *y) {
        if (x->count != y->count) return false;
        for (int i = 0; i < x->count; ++i)
            if (!equal_ColorPtr(x->colors[i], y->colors[i])) return false;
        return true;
    });
}
bool equal_EnumColor(const EnumColor *a, const EnumColor *b) {
    return pointerEqual(a, b, [](const EnumColor *x, const EnumColor *y) {
        // In an enumerated mode both colours are null, which equal_ColorPtr counts as equal, so
        // the mode alone decides.
        return x->mode == y->mode && equal_ColorPtr(x->color, y->color);
    });
}
bool equal_EnumReal(const EnumReal *a, const EnumReal *b) {
    return pointerEqual(a, b, [](const EnumReal *x, const EnumReal *y) {
        // The value is compared in enumerated modes too, so such records must all carry the same
        // filler (1.0), or two records of the same mode would look different.
        return x->mode == y->mode && equal_Double(x->value, y->value);
    });
}
// Serves the 16-byte pairs of doubles, byte for byte. The void pointers hide the type, so the
// caller must pass blocks of at least 16 bytes.
bool equal_Vector(const void *a, const void *b) {
    if (!a || !b) return a == b;
    return std::memcmp(a, b, 16) == 0;
}
// Looks only at the string list at the head; whatever follows it in a larger record is ignored.
bool equal_LineStyles(const LineStyleListHead *a, const LineStyleListHead *b) {
    return pointerEqual(a, b,
                        [](const LineStyleListHead *x, const LineStyleListHead *y) { return equal_NStrings(x->styles, y->styles); });
}

/* The shape of the type table's column: the cells' storage kind is the
 * record's, so the typed test reads the matching member. */
bool equal_Int(const ValueCell *a, const ValueCell *b, const PropertyRecord *) {
    KD_ASSERT(a->kind == ValueCell::Int && b->kind == ValueCell::Int);
    return a->i == b->i;
}
bool equal_Real(const ValueCell *a, const ValueCell *b, const PropertyRecord *) {
    KD_ASSERT(a->kind == ValueCell::Double && b->kind == ValueCell::Double);
    return equal_Double(a->d, b->d);
}
// Each use defines the three-parameter overload, whose body calls the two-parameter one of the
// same name. A T that does not fit the typed function fails to compile, but nothing checks that
// the cell really holds a T. Colours and 16-byte vectors are written out below, as their typed
// forms do not take a const T pointer.
#define KD_POINTER_EQUALITY(fn, T) \
    bool fn(const ValueCell *a, const ValueCell *b, const PropertyRecord *) { return fn(as<T>(a), as<T>(b)); }
KD_POINTER_EQUALITY(equal_String, char)
KD_POINTER_EQUALITY(equal_NStrings, NStrings)
KD_POINTER_EQUALITY(equal_NStrings_bounded, NStrings)
KD_POINTER_EQUALITY(equal_NInts, NInts)
KD_POINTER_EQUALITY(equal_NInts_bounded, NInts)
KD_POINTER_EQUALITY(equal_Matrix, vxArray)
KD_POINTER_EQUALITY(equal_Matrix_bounded, vxArray)
KD_POINTER_EQUALITY(equal_NReals, NReals)
KD_POINTER_EQUALITY(equal_NReals_bounded, NReals)
KD_POINTER_EQUALITY(equal_NReals_values, NReals)
KD_POINTER_EQUALITY(equal_RealPoint, RealPoint)
KD_POINTER_EQUALITY(equal_RealRect, RealRect)
KD_POINTER_EQUALITY(equal_RealPoint3, RealPoint3)
KD_POINTER_EQUALITY(equal_Point, Point)
KD_POINTER_EQUALITY(equal_NColorPtr, NColorPtr)
KD_POINTER_EQUALITY(equal_EnumColor, EnumColor)
KD_POINTER_EQUALITY(equal_EnumReal, EnumReal)
KD_POINTER_EQUALITY(equal_LineStyles, LineStyleListHead)
#undef KD_POINTER_EQUALITY
bool equal_ColorPtr(const ValueCell *a, const ValueCell *b, const PropertyRecord *) {
    return equal_ColorPtr(const_cast<ColorPtr>(as<WMColor>(a)), const_cast<ColorPtr>(as<WMColor>(b)));
}
bool equal_Vector(const ValueCell *a, const ValueCell *b, const PropertyRecord *) {
    return equal_Vector(cellPointer(a), cellPointer(b));
}

/* ============================================================ copy, free */

Point *copy_Int(const Point *p) { return static_cast<Point *>(allocCopy(p, sizeof(Point))); }
void *copy_Vector(const void *p) { return allocCopy(p, 16); }
void *copy_Vector4(const void *p) { return allocCopy(p, 16); }
RealPoint3 *copy_RealPoint3(const RealPoint3 *p) { return static_cast<RealPoint3 *>(allocCopy(p, sizeof *p)); }
RealRect *copy_RealRect(const RealRect *p) { return static_cast<RealRect *>(allocCopy(p, sizeof *p)); }
// Unlike its neighbours this allocates nothing and accepts no null: both sides must have room for
// three doubles and must not overlap.
void copy_Real3(double *destination, const double *source) { std::memcpy(destination, source, 3 * sizeof(double)); }

NReals *copy_NReals(const NReals *p) {
    if (!p) return nullptr;
    auto *q = static_cast<NReals *>(utCalloc(1, sizeof(NReals)));
    // If the copy of the array raises, nobody else knows about q yet, so it is freed here before
    // the error travels on.
    try {
        assign_NReals(q, p);
    } catch (...) {
        utFree(q);
        throw;
    }
    return q;
}

// Overwrites the destination's fields without freeing an array they already hold, unlike
// assign_NStrings. Use it on a fresh record, or release the old values first.
void assign_NReals(NReals *destination, const NReals *source) {
    if (!source || source->count <= 0 || !source->values) {
        destination->count = 0;
        destination->values = nullptr;
        return;
    }
    // The copy is made before either field changes, so a failed allocation leaves the destination
    // as it was.
    destination->values = static_cast<double *>(allocCopy(source->values, static_cast<size_t>(source->count) * sizeof(double)));
    destination->count = source->count;
}

// A null source gives a new empty record, where copy_NReals gives null; the result must be freed
// in both cases. The count is set only once the array exists.
NInts *copy_NInts(const NInts *p) {
    auto *q = static_cast<NInts *>(utCalloc(1, sizeof(NInts)));
    if (p && p->count > 0 && p->values) {
        try {
            q->values = static_cast<int32_t *>(allocCopy(p->values, static_cast<size_t>(p->count) * sizeof(int32_t)));
        } catch (...) {
            utFree(q);
            throw;
        }
        q->count = p->count;
    }
    return q;
}

// The table shape has no free function of its own for NInts, so those records are released here as
// well. That works only while both structs keep the values pointer at the same place; the header's
// assert checks just the size.
void free_NReals(NReals *p) {
    if (!p) return;
    utFree(p->values);
    utFree(p);
}
void free_NInts(NInts *p) {
    if (!p) return;
    utFree(p->values);
    utFree(p);
}

namespace {
/* Copies count strings; on a failed copy frees what it made and raises the
 * out-of-memory error. */
char **copyStrings(char *const *strings, int count) {
    if (count <= 0) return nullptr;
    auto **out = static_cast<char **>(utCalloc(static_cast<size_t>(count), sizeof(char *)));
    for (int i = 0; i < count; ++i) {
        // The "try" form returns null on failure instead of raising, which gives the loop the
        // chance to clean up. A null entry in the source becomes an empty string, so a copied list
        // holds no null strings.
        out[i] = utTryStrdup(strings[i] ? strings[i] : "");
        if (!out[i]) {
            // Only entries below i were made: if the copy at index 2 fails, 0 and 1 are freed,
            // then the array. The freeing must precede vxErrMsg, because the raise leaves this
            // function.
            for (int k = 0; k < i; ++k) utFree(out[k]);
            utFree(out);
            vxErrMsg(vxERR_OUT_OF_MEMORY);
        }
    }
    return out;
}
}  // namespace

// Never returns null: a null source gives an empty list of kind 0.
NStrings *copy_NStrings(const NStrings *p) {
    NStrings *q = CreateEmptyZeroPaddedNStrings();
    if (!p) return q;
    try {
        q->strings = copyStrings(p->strings, p->count);
    } catch (...) {
        utFree(q);
        throw;
    }
    // copyStrings returns null for a negative count, so the count is brought to 0 to match. The
    // kind is kept even for an empty list.
    q->count = p->count > 0 ? p->count : 0;
    q->kind = p->kind;
    return q;
}

// Empties the list but keeps the record itself and its kind. Resetting the pointer and count makes
// a second call, or a later free_NStrings, harmless.
void clear_NStrings(NStrings *p) {
    if (!p) return;
    for (int i = 0; i < p->count; ++i) utFree(p->strings[i]);
    utFree(p->strings);
    p->strings = nullptr;
    p->count = 0;
}

void assign_NStrings(NStrings *destination, const NStrings *source) {
    // Without this test, assigning a list to itself would free the strings before they are copied.
    if (destination == source) return;
    // The old strings go before the new ones are made, so if the copy raises, the destination is
    // left empty and consistent, not with its former value.
    clear_NStrings(destination);
    if (!source || source->count <= 0) return;
    destination->strings = copyStrings(source->strings, source->count);
    destination->count = source->count;
    destination->kind = source->kind;
}

void free_NStrings(NStrings *p) {
    if (!p) return;
    clear_NStrings(p);
    utFree(p);
}

// The points start zeroed. A count of zero or less gives a record with no array and count 0.
NPoints *create_NPoints(int count) {
    auto *p = static_cast<NPoints *>(utCalloc(1, sizeof(NPoints)));
    if (count > 0) {
        try {
            p->points = static_cast<Point *>(utCalloc(static_cast<size_t>(count), sizeof(Point)));
        } catch (...) {
            utFree(p);
            throw;
        }
        p->count = count;
    }
    return p;
}
NPoints *copy_NPoints(const NPoints *p) {
    if (!p) return nullptr;
    NPoints *q = create_NPoints(p->count);
    // Tests q's count, not p's, because create_NPoints has already turned a negative count into 0;
    // an empty list then never reaches memcpy with a null pointer.
    if (q->count) std::memcpy(q->points, p->points, static_cast<size_t>(q->count) * sizeof(Point));
    return q;
}
void free_NPoints(NPoints *p) {
    if (!p) return;
    utFree(p->points);
    utFree(p);
}

// The channels are stored without a range check, so keeping them within 0 to 1 is the caller's
// job. The caller also owns the new colour.
ColorPtr make_ColorPtr(double red, double green, double blue) {
    ColorPtr c = create_ColorPtr();
    set_ColorPtr_red(c, red);
    set_ColorPtr_green(c, green);
    set_ColorPtr_blue(c, blue);
    return c;
}

// The colour is copied as well, not just its address, because free_EnumColor destroys it along
// with the record and a shared colour would be destroyed twice.
EnumColor *copy_EnumColor(const EnumColor *p) {
    if (!p) return nullptr;
    auto *q = static_cast<EnumColor *>(utMalloc(sizeof(EnumColor)));
    q->mode = p->mode;
    q->color = copy_ColorPtr(p->color);
    return q;
}
void free_EnumColor(EnumColor *p) {
    if (!p) return;
    destroy_ColorPtr(p->color);
    utFree(p);
}
EnumReal *copy_EnumReal(const EnumReal *p) { return static_cast<EnumReal *>(allocCopy(p, sizeof(EnumReal))); }
// The pointer must not be null; there is no fallback value.
double deref_Real(const double *p) { return *p; }

/* The shape of the type table's copy and free columns. */
void *copy_Int(const void *p, const PropertyRecord *) { return copy_Int(static_cast<const Point *>(p)); }
// In this and the following wrappers the one-argument call picks the typed overload, so they do
// not call themselves. The record is not used; it is there only to fit the column's signature.
void *copy_Vector(const void *p, const PropertyRecord *) { return copy_Vector(p); }
void *copy_Vector4(const void *p, const PropertyRecord *) { return copy_Vector4(p); }
void *copy_RealPoint3(const void *p, const PropertyRecord *) { return copy_RealPoint3(static_cast<const RealPoint3 *>(p)); }
void *copy_RealRect(const void *p, const PropertyRecord *) { return copy_RealRect(static_cast<const RealRect *>(p)); }
void *copy_NReals(const void *p, const PropertyRecord *) { return copy_NReals(static_cast<const NReals *>(p)); }
// This and the string-list copy below return an empty record for a null source, so a caller going
// through the table may get a block to free where the stored value was null.
void *copy_NInts(const void *p, const PropertyRecord *) { return copy_NInts(static_cast<const NInts *>(p)); }
void *copy_NStrings(const void *p, const PropertyRecord *) { return copy_NStrings(static_cast<const NStrings *>(p)); }
void *copy_EnumColor(const void *p, const PropertyRecord *) { return copy_EnumColor(static_cast<const EnumColor *>(p)); }
void *copy_EnumReal(const void *p, const PropertyRecord *) { return copy_EnumReal(static_cast<const EnumReal *>(p)); }
void *copy_ColorPtr(const void *p, const PropertyRecord *) {
    return copy_ColorPtr(const_cast<ColorPtr>(static_cast<const WMColor *>(p)));
}
void *copy_String(const void *p, const PropertyRecord *) { return utStrdup(static_cast<const char *>(p)); }
// The copy is kept off the array list so that it can outlive the current command; the holder must
// release it, which free_Array does.
void *copy_SharedArray(const void *p, const PropertyRecord *) {
    return p ? vxCreateSharedCopyNotOnArrayList(static_cast<const vxArray *>(p)) : nullptr;
}
void *copy_Callback(const void *p, const PropertyRecord *) {
    return CopyMCallback(const_cast<MCallback>(static_cast<const MCallbackRec *>(p)));
}
void free_NReals(void *p, const PropertyRecord *) { free_NReals(static_cast<NReals *>(p)); }
void free_NStrings(void *p, const PropertyRecord *) { free_NStrings(static_cast<NStrings *>(p)); }
void free_EnumColor(void *p, const PropertyRecord *) { free_EnumColor(static_cast<EnumColor *>(p)); }
void free_ColorPtr(void *p, const PropertyRecord *) { destroy_ColorPtr(static_cast<ColorPtr>(p)); }
// Fits only flat blocks such as those from copy_Int, copy_Vector, copy_RealRect and copy_EnumReal.
// Records that own an array, strings or a colour need their own free function, or the inner memory
// would be lost.
void free_Block(void *p, const PropertyRecord *) { utFree(p); }
void free_Array(void *p, const PropertyRecord *) { vxDestroyArray(static_cast<vxArray *>(p)); }
void free_Callback(void *p, const PropertyRecord *) { DestroyMCallback(static_cast<MCallback>(p)); }

/* vx_convert.cpp — conversions between array classes, strings out of char
 * arrays, and equality of arrays.
 *
 * Divisions: element access by class; class conversion; strings; equality.
 */
#include <cmath>
#include <cstring>
#include <limits>

#include "vx.h"
#include "vx/vx_internal.h"
#include "vx/vx_messages.h"

/* ================================================= element access by class */

namespace {

// Values of every class pass through double here, with i counted in elements, not bytes. A 64-bit
// integer beyond 2^53 may round: 9007199254740993 reads as 9007199254740992. Char is read
// unsigned, so byte 200 gives 200 rather than -56. A class without a case reads as 0.
double readElement(vxClassID cls, const void *block, size_t i) {
    switch (cls) {
    case vxDOUBLE_CLASS: return static_cast<const double *>(block)[i];
    case vxSINGLE_CLASS: return static_cast<const float *>(block)[i];
    case vxINT8_CLASS: return static_cast<const int8_t *>(block)[i];
    case vxUINT8_CLASS: return static_cast<const uint8_t *>(block)[i];
    case vxINT16_CLASS: return static_cast<const int16_t *>(block)[i];
    case vxUINT16_CLASS: return static_cast<const uint16_t *>(block)[i];
    case vxINT32_CLASS: return static_cast<const int32_t *>(block)[i];
    case vxUINT32_CLASS: return static_cast<const uint32_t *>(block)[i];
    case vxINT64_CLASS: return static_cast<double>(static_cast<const int64_t *>(block)[i]);
    case vxUINT64_CLASS: return static_cast<double>(static_cast<const uint64_t *>(block)[i]);
    case vxCHAR_CLASS: return static_cast<const unsigned char *>(block)[i];
    case vxLOGICAL_CLASS: return static_cast<const vxLogical *>(block)[i];
    default: return 0.0;
    }
}

/* Integers take the nearest value, halves away from zero, saturating at
 * the type's range; NaN becomes 0. */
template <typename T>
T toInteger(double x) {
    // NaN has to go first: it fails both range tests below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(x)) return 0;
    double r = std::round(x);
    // Clamping comes before the cast because casting an out-of-range double is undefined. For
    // int8_t, 127.5 rounds to 128 and gives 127, while -2.5 gives -3. The int64_t maximum becomes
    // 2^63 as a double, so the >= below also catches 2^63 itself.
    if (r <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (r >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}

// Counterpart of readElement. Integer and char targets round and saturate through toInteger,
// single narrows by a plain cast, and logical stores whether x differs from zero. NaN would
// therefore store true in a logical, which is why vxCreateConvertedCopy looks for NaN before it
// writes.
void writeElement(vxClassID cls, void *block, size_t i, double x) {
    switch (cls) {
    case vxDOUBLE_CLASS: static_cast<double *>(block)[i] = x; break;
    case vxSINGLE_CLASS: static_cast<float *>(block)[i] = static_cast<float>(x); break;
    case vxINT8_CLASS: static_cast<int8_t *>(block)[i] = toInteger<int8_t>(x); break;
    case vxUINT8_CLASS: static_cast<uint8_t *>(block)[i] = toInteger<uint8_t>(x); break;
    case vxINT16_CLASS: static_cast<int16_t *>(block)[i] = toInteger<int16_t>(x); break;
    case vxUINT16_CLASS: static_cast<uint16_t *>(block)[i] = toInteger<uint16_t>(x); break;
    case vxINT32_CLASS: static_cast<int32_t *>(block)[i] = toInteger<int32_t>(x); break;
    case vxUINT32_CLASS: static_cast<uint32_t *>(block)[i] = toInteger<uint32_t>(x); break;
    case vxINT64_CLASS: static_cast<int64_t *>(block)[i] = toInteger<int64_t>(x); break;
    case vxUINT64_CLASS: static_cast<uint64_t *>(block)[i] = toInteger<uint64_t>(x); break;
    case vxCHAR_CLASS: static_cast<unsigned char *>(block)[i] = toInteger<unsigned char>(x); break;
    case vxLOGICAL_CLASS: static_cast<vxLogical *>(block)[i] = x != 0.0; break;
    default: break;
    }
}

}  // namespace

/* ======================================================== class conversion */

namespace {

/* Host objects as their numbers, when their class gives them. */
vxArray *objectNumbers(const vxArray *a, vxClassID cls) {
    VxObjects &obj = a->data->objects();
    if (!obj.cls->hooks.toDouble || !vxi::hasNumericStorage(cls))
        vxi::raise(vxi::Msg::ConversionImpossible, vxi::className(cls), vxGetClassName(a));
    vxArray *d = vxi::newHeader(vxDOUBLE_CLASS, a->dims.size(), a->dims.data());
    double *pr = vxGetPr(d);
    // A null reference never reaches the hook; it counts as -1. The second conversion below then
    // treats that like any number, so it saturates to 0 in uint8 and becomes true in logical.
    for (size_t i = 0; i < obj.elems.size(); ++i) pr[i] = obj.elems[i] ? obj.cls->hooks.toDouble(obj.elems[i]) : -1.0;
    if (cls == vxDOUBLE_CLASS) return d;
    // This re-enters the function that called here, but with a double array, so the object branch
    // isn't taken again. The intermediate array is dropped once the result exists.
    vxArray *out = vxCreateConvertedCopy(d, cls);
    vxDestroyArray(d);
    return out;
}

}  // namespace

// The result is a separate array even when the class already matches; a null input gives null.
// Objects are handled ahead of the storage test, which would otherwise refuse them.
vxArray *vxCreateConvertedCopy(const vxArray *a, vxClassID cls) {
    if (!a) return nullptr;
    if (a->cls == vxOBJECT_CLASS) return objectNumbers(a, cls);
    if (!vxi::hasNumericStorage(a->cls) || !vxi::hasNumericStorage(cls)) {
        vxi::raise(vxi::Msg::ConversionImpossible, vxi::className(cls), vxGetClassName(a));
    }
    if (a->cls == cls) return vxDuplicateArray(a);
    size_t n = vxGetNumberOfElements(a);
    const void *re = vxGetData(a);
    const void *im = vxGetImagData(a);
    // An imaginary part can only go to a numeric class. Complex to char or logical raises instead
    // of silently losing it.
    bool complexOut = im && vxi::isNumericClass(cls);
    if (im && !complexOut) {
        vxi::raise(vxi::Msg::ComplexToClass, vxi::className(cls));
    }
    // All real parts are scanned before the output is made, so a NaN at the end raises without
    // leaving a half-filled array.
    if (cls == vxLOGICAL_CLASS)
        for (size_t i = 0; i < n; ++i)
            if (std::isnan(readElement(a->cls, re, i))) vxi::raise(vxi::Msg::NaNToLogical);
    vxArray *out = vxi::newHeader(cls, a->dims.size(), a->dims.data());
    // Must come before the block pointers are fetched, since the loop writes imaginary parts
    // through outIm.
    if (complexOut) vxMakeComplex(out);
    void *outRe = vxGetData(out);
    void *outIm = vxGetImagData(out);
    for (size_t i = 0; i < n; ++i) {
        writeElement(cls, outRe, i, readElement(a->cls, re, i));
        if (complexOut) writeElement(cls, outIm, i, readElement(a->cls, im, i));
    }
    return out;
}

// May return the argument itself, with const cast away, or a new array. A caller must compare the
// pointers before destroying the result or writing to it.
vxArray *vxMustBe(const vxArray *a, vxClassID cls) {
    if (a && a->cls == cls) return const_cast<vxArray *>(a);
    return vxCreateConvertedCopy(a, cls);
}

vxArray *vxMustBeFullDouble(const vxArray *a) {
    if (!a) return nullptr;
    if (a->cls == vxDOUBLE_CLASS && !vxIsComplex(a)) return const_cast<vxArray *>(a);
    // A complex double is duplicated first so that vxMakeReal works on the copy and leaves the
    // caller's array alone. A real double was already returned as is, so here too the result may
    // or may not be the argument.
    vxArray *out = a->cls == vxDOUBLE_CLASS ? vxDuplicateArray(a) : vxCreateConvertedCopy(a, vxDOUBLE_CLASS);
    vxMakeReal(out);
    return out;
}

/* =============================================================== strings */

char *vxArrayToString(const vxArray *a) {
    if (!vxIsChar(a)) return nullptr;
    size_t n = vxGetNumberOfElements(a);
    // One byte per element plus the terminator; an empty char array gives "". The block comes from
    // vxMalloc and passes to the caller. Elements are taken in storage order, with no break
    // between rows.
    auto *s = static_cast<char *>(vxMalloc(n + 1));
    std::memcpy(s, vxGetChars(a), n);
    s[n] = '\0';
    return s;
}

// Returns 0 only when the whole text fitted, and 1 otherwise. A usable buffer is terminated on
// every path, even when the array isn't char.
int vxGetString(const vxArray *a, char *buf, size_t size) {
    if (!buf || size == 0) return 1;
    if (!vxIsChar(a)) {
        buf[0] = '\0';
        return 1;
    }
    size_t n = vxGetNumberOfElements(a);
    // One place is kept for the terminator. With size 4, "abc" is copied whole and returns 0,
    // while "hello" becomes "hel" and returns 1.
    size_t k = n < size ? n : size - 1;
    std::memcpy(buf, vxGetChars(a), k);
    buf[k] = '\0';
    return k == n ? 0 : 1;
}

/* ============================================================== equality */

namespace {

bool sameValue(double x, double y, bool nanEqual) {
    // NaN compares unequal to everything under ==, so it needs its own branch: two NaNs match only
    // if nanEqual is set, and NaN never matches a number.
    if (std::isnan(x) || std::isnan(y)) return nanEqual && std::isnan(x) && std::isnan(y);
    return x == y;
}

}  // namespace

/* A missing imaginary part counts as zeros; struct fields must match as
 * sets of names, in any order. */
bool vxAreMatricesEqualNanOptional(const vxArray *a, const vxArray *b, int nanEqual) {
    // Two nulls are equal, but null against an array is not. The cell and struct branches lean on
    // this and then check for the unset-against-empty case themselves.
    if (!a || !b) return a == b;
    if (a->cls != b->cls || a->dims != b->dims) return false;
    if (a->data == b->data) {
        /* Shared data: equal unless NaNs must differ from themselves. */
        if (nanEqual || !vxi::hasNumericStorage(a->cls)) return true;
    }
    size_t n = vxGetNumberOfElements(a);
    switch (a->cls) {
    case vxCELL_CLASS:
        for (size_t i = 0; i < n; ++i)
            if (!vxAreMatricesEqualNanOptional(vxGetCell(a, i), vxGetCell(b, i), nanEqual)) {
                /* an unset element equals an empty double */
                const vxArray *x = vxGetCell(a, i), *y = vxGetCell(b, i);
                // Any empty double will do, whatever its shape: an unset element matches a 0x0 and
                // also a 1x0.
                bool emptyPair = (!x && vxIsDouble(y) && vxIsEmpty(y)) || (!y && vxIsDouble(x) && vxIsEmpty(x));
                if (!emptyPair) return false;
            }
        return true;
    case vxSTRUCT_CLASS: {
        int nf = vxGetNumberOfFields(a);
        if (nf != vxGetNumberOfFields(b)) return false;
        for (int k = 0; k < nf; ++k) {
            // Fields are paired by name, so k and kb can differ: with fields x, y in a and y, x in
            // b, k = 0 pairs with kb = 1. Since the counts are equal and names within a struct are
            // distinct, finding each name of a in b is enough.
            int kb = vxGetFieldNumber(b, vxGetFieldNameByNumber(a, k));
            if (kb < 0) return false;
            for (size_t i = 0; i < n; ++i) {
                const vxArray *x = vxGetFieldByNumber(a, i, k), *y = vxGetFieldByNumber(b, i, kb);
                if (vxAreMatricesEqualNanOptional(x, y, nanEqual)) continue;
                bool emptyPair = (!x && vxIsDouble(y) && vxIsEmpty(y)) || (!y && vxIsDouble(x) && vxIsEmpty(x));
                if (!emptyPair) return false;
            }
        }
        return true;
    }
    case vxFUNCTION_CLASS: return std::strcmp(vxGetFunctionHandleName(a), vxGetFunctionHandleName(b)) == 0;
    case vxOBJECT_CLASS: { /* the same objects, element by element */
        // This compares the references themselves, not what the objects contain. Nulls match when
        // they stand at the same positions.
        const VxObjects &x = a->data->objects(), &y = b->data->objects();
        return x.cls == y.cls && x.elems == y.elems;
    }
    default: break;
    }
    if (!vxi::hasNumericStorage(a->cls)) return false;
    const void *ra = vxGetData(a), *rb = vxGetData(b);
    const void *ia = vxGetImagData(a), *ib = vxGetImagData(b);
    // Double and single can't take the byte comparison: 0.0 and -0.0 are equal but differ in their
    // bytes, and NaN needs the nanEqual rule.
    if (a->cls != vxDOUBLE_CLASS && a->cls != vxSINGLE_CLASS && !ia && !ib) {
        /* no NaN in these classes, and doubles would round 64-bit integers */
        return std::memcmp(ra, rb, n * vxi::elementSize(a->cls)) == 0;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!sameValue(readElement(a->cls, ra, i), readElement(b->cls, rb, i), nanEqual)) return false;
        double xi = ia ? readElement(a->cls, ia, i) : 0.0;
        double yi = ib ? readElement(b->cls, ib, i) : 0.0;
        if (!sameValue(xi, yi, nanEqual)) return false;
    }
    return true;
}

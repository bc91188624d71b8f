/* value.cpp — owned host arrays and their element helpers.
 *
 * Divisions: Value; sizes; creation; element access; conversion.
 */
#include "lang/value.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "lang/messages.h"

namespace kdlang {

/* ================================================================= Value */

Value Value::adopt(vxArray *a) {
    // Scope 0 takes the array off the caller's array list, leaving the destructor as its one
    // owner; left on a list, it could be freed twice.
    if (a) vxSetArrayScope(a, 0);
    return Value(a);
}

// The copy is created off every list, so unlike adopt() no scope change is needed. A null array
// gives a null Value.
Value Value::share(const vxArray *a) {
    return Value(a ? vxCreateSharedCopyNotOnArrayList(a) : nullptr);
}

Value::Value(const Value &o) : a_(o.a_ ? vxCreateSharedCopyNotOnArrayList(o.a_) : nullptr) {}

Value &Value::operator=(const Value &o) {
    if (this != &o) {
        // The copy is made before the old array goes, so if copying raises an error this Value
        // still holds what it had.
        vxArray *copy = o.a_ ? vxCreateSharedCopyNotOnArrayList(o.a_) : nullptr;
        vxDestroyArray(a_);
        a_ = copy;
    }
    return *this;
}

Value &Value::operator=(Value &&o) noexcept {
    // Without this test, moving a Value onto itself would destroy its array and leave it null.
    if (this != &o) {
        vxDestroyArray(a_);
        a_ = o.a_;
        o.a_ = nullptr;
    }
    return *this;
}

// Moved-from and released Values arrive here with a null pointer, so vxDestroyArray has to accept
// null.
Value::~Value() { vxDestroyArray(a_); }

// Unsharing comes first so that a write through the returned pointer does not show up in other
// Values sharing the data. The Value still owns the array, and a null Value returns null.
vxArray *Value::edit() {
    if (a_) vxUnshareShallow(a_);
    return a_;
}

void Value::setName(const std::string &name) {
    if (a_) vxSetName(a_, name.c_str());
}

// Clearing a_ keeps the destructor from freeing the array. The caller must now hand it on, as the
// shell does when it puts outputs back on an array list.
vxArray *Value::release() {
    vxArray *a = a_;
    a_ = nullptr;
    return a;
}

/* ================================================================= sizes */

Dims dimsOf(const vxArray *a) {
    size_t nd = vxGetNumberOfDimensions(a);
    const size_t *d = vxGetDimensions(a);
    Dims out(d, d + nd);
    // Pads with 1s to keep the rule that Dims has at least two entries.
    if (out.size() < 2) out.resize(2, 1);
    return out;
}

size_t numelOf(const Dims &d) {
    size_t n = 1;
    for (size_t k : d) n *= k;
    return n;
}

// {2,3,1,1} becomes {2,3}, {4,1,1} stops at {4,1}, and a lone {5} is padded to {5,1}.
void trimDims(Dims &d) {
    while (d.size() > 2 && d.back() == 1) d.pop_back();
    if (d.size() < 2) d.resize(2, 1);
}

void checkArraySize(const Dims &d, size_t elementSize) {
    /* 2 GiB per array: far beyond what scripts need, and well inside what
     * the machine (and the sanitizers' allocator) can give. */
    constexpr size_t kMaxBytes = size_t(1) << 31;
    size_t n = elementSize ? elementSize : 1;
    for (size_t k : d) {
        // A zero dimension means the array holds no data, so the dimensions after it do not
        // matter.
        if (k == 0) return;
        // Dividing the limit instead of multiplying first means n * k cannot wrap around. For
        // 8-byte elements and {20000,20000}, n becomes 160000; the limit divided by 20000 is
        // 107374, so the second dimension raises the error.
        if (k > kMaxBytes || n > kMaxBytes / k) langError(LangMsg::TooLarge);
        n *= k;
    }
    // Each pass of the loop leaves n within the limit, so this fires only when d has no entries
    // and the element size alone is too large.
    if (n > kMaxBytes) langError(LangMsg::TooLarge);
}

std::string dimsText(const Dims &d) {
    std::string s;
    for (size_t i = 0; i < d.size(); ++i) {
        if (i) s += 'x';
        s += std::to_string(d[i]);
    }
    return s;
}

/* ============================================================== creation */

namespace {

// These sizes feed checkArraySize. A char counts as one byte, in line with the byte-wise copies in
// makeString and stringOf.
size_t classElementSize(vxClassID c) {
    switch (c) {
        case vxDOUBLE_CLASS: case vxINT64_CLASS: case vxUINT64_CLASS: return 8;
        case vxSINGLE_CLASS: case vxINT32_CLASS: case vxUINT32_CLASS: return 4;
        case vxINT16_CLASS: case vxUINT16_CLASS: return 2;
        case vxINT8_CLASS: case vxUINT8_CLASS: case vxCHAR_CLASS: case vxLOGICAL_CLASS: return 1;
        default: return sizeof(void *);
    }
}

}  // namespace

Value makeEmpty() { return Value::adopt(vxCreateDoubleMatrix(0, 0, vxREAL)); }

Value makeScalar(double v) { return Value::adopt(vxCreateDoubleScalar(v)); }

Value makeBool(bool v) { return Value::adopt(vxCreateLogicalScalar(v)); }

Value makeString(const std::string &s) {
    Dims d = s.empty() ? Dims{0, 0} : Dims{1, s.size()};
    checkArraySize(d, 1);
    Value v = Value::adopt(vxCreateCharArray(d.size(), d.data()));
    // Written without edit(), which is fine because the array is new and nothing shares it yet.
    // The length comes from the string, so embedded zero bytes are kept.
    if (!s.empty()) std::memcpy(vxGetChars(v.get()), s.data(), s.size());
    return v;
}

Value makeNumeric(vxClassID cls, const Dims &d) {
    checkArraySize(d, classElementSize(cls));
    switch (cls) {
        case vxLOGICAL_CLASS: return Value::adopt(vxCreateLogicalArray(d.size(), d.data()));
        case vxCHAR_CLASS: return Value::adopt(vxCreateCharArray(d.size(), d.data()));
        default: return Value::adopt(vxCreateNumericArray(d.size(), d.data(), cls, vxREAL));
    }
}

Value makeDoubleRow(const std::vector<double> &v) {
    Value out = makeNumeric(vxDOUBLE_CLASS, {1, v.size()});
    if (!v.empty()) std::memcpy(vxGetPr(out.get()), v.data(), v.size() * sizeof(double));
    return out;
}

Value makeObjects(const char *className, const Dims &d) {
    checkArraySize(d, sizeof(void *));
    return Value::adopt(vxCreateObjectArray(className, d.size(), d.data()));
}

Value makeCell(const Dims &d) {
    checkArraySize(d, sizeof(void *));
    return Value::adopt(vxCreateCellArray(d.size(), d.data()));
}

Value makeStruct(const Dims &d, const std::vector<std::string> &fields) {
    // Each element needs one pointer per field: a 100x100 struct with 3 fields counts as 10000
    // times three pointers. With no fields, one pointer per element still bounds the element
    // count.
    checkArraySize(d, sizeof(void *) * (fields.empty() ? 1 : fields.size()));
    std::vector<const char *> names;
    names.reserve(fields.size());
    for (const std::string &f : fields) names.push_back(f.c_str());
    return Value::adopt(vxCreateStructArray(d.size(), d.data(), static_cast<int>(names.size()),
                                            names.data()));
}

Value makeFunctionHandle(const std::string &name) {
    return Value::adopt(vxCreateFunctionHandle(name.c_str()));
}

/* ============================================================ inspection */

bool isNumericLike(const vxArray *a) {
    // Callers test this before reading elements as doubles, because byElementType treats any class
    // it does not list as double.
    vxClassID c = vxGetClassID(a);
    return vxIsNumeric(a) || c == vxLOGICAL_CLASS || c == vxCHAR_CLASS;
}

// Relies on the integer classes being consecutive in vxClassID, with no other class between them.
bool isIntegerClass(vxClassID c) { return c >= vxINT8_CLASS && c <= vxUINT64_CLASS; }

bool isString(const vxArray *a) {
    if (!vxIsChar(a)) return false;
    return vxIsEmpty(a) || (vxGetNumberOfDimensions(a) == 2 && vxGetM(a) == 1);
}

std::string stringOf(const vxArray *a) {
    size_t n = vxGetNumberOfElements(a);
    // A non-char array gives an empty string rather than an error; stringArg is the variant that
    // raises one.
    if (!vxIsChar(a) || n == 0) return std::string();
    return std::string(vxGetChars(a), n);
}

Value cellElement(const vxArray *cell, size_t i) {
    const vxArray *e = vxGetCell(cell, i);
    return e ? Value::share(e) : makeEmpty();
}

Value fieldValue(const vxArray *s, size_t i, int field) {
    const vxArray *e = vxGetFieldByNumber(s, i, field);
    return e ? Value::share(e) : makeEmpty();
}

/* ======================================================= element access */

namespace {

/* Calls f with a null pointer of the element type of class c. */
template <class F>
decltype(auto) byElementType(vxClassID c, F &&f) {
    // The pointer only carries the type; callers strip it with remove_pointer_t and must not
    // dereference it. All branches must return the same type.
    switch (c) {
        case vxSINGLE_CLASS: return f(static_cast<float *>(nullptr));
        case vxINT8_CLASS: return f(static_cast<int8_t *>(nullptr));
        case vxUINT8_CLASS: return f(static_cast<uint8_t *>(nullptr));
        case vxINT16_CLASS: return f(static_cast<int16_t *>(nullptr));
        case vxUINT16_CLASS: return f(static_cast<uint16_t *>(nullptr));
        case vxINT32_CLASS: return f(static_cast<int32_t *>(nullptr));
        case vxUINT32_CLASS: return f(static_cast<uint32_t *>(nullptr));
        case vxINT64_CLASS: return f(static_cast<int64_t *>(nullptr));
        case vxUINT64_CLASS: return f(static_cast<uint64_t *>(nullptr));
        case vxCHAR_CLASS: return f(static_cast<unsigned char *>(nullptr));
        case vxLOGICAL_CLASS: return f(static_cast<vxLogical *>(nullptr));
        default: return f(static_cast<double *>(nullptr));
    }
}

template <class T>
double integerLimit(bool upper) {
    // For 64-bit types the maximum rounds up when converted: the int64 limit becomes 2^63, one
    // more than an int64 can hold.
    return upper ? static_cast<double>(std::numeric_limits<T>::max())
                 : static_cast<double>(std::numeric_limits<T>::min());
}

}  // namespace

double saturate(double v, vxClassID cls) {
    if (!isIntegerClass(cls) && cls != vxCHAR_CLASS) return v;
    // NaN compares false with both limits, so it would slip through the clamp below and reach an
    // integer cast.
    if (std::isnan(v)) return 0;
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    v = std::round(v);
    return byElementType(cls, [&](auto *p) -> double {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_integral_v<T>) {
            double lo = integerLimit<T>(false), hi = integerLimit<T>(true);
            // For int8, 127.6 has been rounded to 128 and is held at 127, while -200 becomes -128.
            return v < lo ? lo : v > hi ? hi : v;
        } else {
            return v;
        }
    });
}

// The caller must pass a numeric-like array and an index within it; neither is checked. 64-bit
// integers beyond 2^53 may lose their low digits.
double elementAsDouble(const vxArray *a, size_t i) {
    const void *data = vxGetData(a);
    return byElementType(vxGetClassID(a), [&](auto *p) -> double {
        using T = std::remove_pointer_t<decltype(p)>;
        return static_cast<double>(static_cast<const T *>(data)[i]);
    });
}

void setElementFromDouble(vxArray *a, size_t i, double v) {
    void *data = vxGetData(a);
    vxClassID cls = vxGetClassID(a);
    byElementType(cls, [&](auto *p) {
        using T = std::remove_pointer_t<decltype(p)>;
        T *d = static_cast<T *>(data);
        // Tested ahead of the integer branch so that 0.3 is stored as 1 instead of being cut to 0.
        // NaN also differs from 0 and would be stored as 1.
        if (cls == vxLOGICAL_CLASS) {
            d[i] = v != 0 ? 1 : 0;
        } else if constexpr (std::is_integral_v<T>) {
            // For int64, 1e19 saturates to 2^63, which does not fit the type, so the test below
            // stores the maximum instead of casting.
            double s = saturate(v, cls);
            /* the top of the 64-bit ranges is not a double: clamp before converting */
            if (s >= integerLimit<T>(true))
                d[i] = std::numeric_limits<T>::max();
            else
                d[i] = static_cast<T>(s);
        } else {
            d[i] = static_cast<T>(v);
        }
    });
}

std::vector<double> toDoubles(const vxArray *a) {
    size_t n = vxGetNumberOfElements(a);
    std::vector<double> out(n);
    // Doubles need no conversion and are copied as one block; other classes go element by element.
    if (vxIsDouble(a)) {
        if (n) std::memcpy(out.data(), vxGetPr(a), n * sizeof(double));
        return out;
    }
    for (size_t i = 0; i < n; ++i) out[i] = elementAsDouble(a, i);
    return out;
}

double scalarArg(const vxArray *a, const char *fn, const char *what) {
    // One-element char and logical arrays pass too: 'A' yields 65 and true yields 1.
    if (!isNumericLike(a) || vxGetNumberOfElements(a) != 1) {
        std::string msg = std::string(what) + " must be a real scalar.";
        langError(LangMsg::BadArgument, fn, msg.c_str());
    }
    return elementAsDouble(a, 0);
}

std::string stringArg(const vxArray *a, const char *fn, const char *what) {
    if (!isString(a)) {
        std::string msg = std::string(what) + " must be a string.";
        langError(LangMsg::BadArgument, fn, msg.c_str());
    }
    return stringOf(a);
}

/* ============================================================ conversion */

Value convertTo(const vxArray *a, vxClassID cls) {
    // Nothing is converted here, so the result shares data with a and must be changed only through
    // edit(). Complex arrays go on, since the array built below is real.
    if (vxGetClassID(a) == cls && !vxIsComplex(a)) return Value::share(a);
    /* Host objects whose class gives them numbers (handles) convert. */
    if (vxGetClassID(a) == vxOBJECT_CLASS) return Value::adopt(vxCreateConvertedCopy(a, cls));
    if (!isNumericLike(a)) {
        std::string msg = std::string("Conversion to ") +
                          (cls == vxDOUBLE_CLASS ? "double" : "this class") + " from " +
                          vxGetClassName(a) + " is not possible.";
        langError(LangMsg::BadArgument, "conversion", msg.c_str());
    }
    Value out = makeNumeric(cls, dimsOf(a));
    size_t n = vxGetNumberOfElements(a);
    // One edit() before the loop gives the result its own data, so the elements can be written
    // directly.
    vxArray *o = out.edit();
    for (size_t i = 0; i < n; ++i) setElementFromDouble(o, i, elementAsDouble(a, i));
    return out;
}

Value toLogical(const vxArray *a) {
    if (vxIsLogical(a)) return Value::share(a);
    if (!isNumericLike(a)) langError(LangMsg::ConditionNotScalar, vxGetClassName(a));
    size_t n = vxGetNumberOfElements(a);
    // The scan has to precede the conversion, which would turn NaN into 1 without complaint.
    for (size_t i = 0; i < n; ++i)
        if (std::isnan(elementAsDouble(a, i))) langError(LangMsg::NanToLogical);
    return convertTo(a, vxLOGICAL_CLASS);
}

bool isTrue(const vxArray *a) {
    if (!isNumericLike(a)) langError(LangMsg::ConditionNotScalar, vxGetClassName(a));
    size_t n = vxGetNumberOfElements(a);
    if (n == 0) return false;
    for (size_t i = 0; i < n; ++i) {
        double v = elementAsDouble(a, i);
        if (std::isnan(v)) langError(LangMsg::NanToLogical);
        // Stops at the first zero, so [0 NaN] is false while [NaN 0] raises the error.
        if (v == 0) return false;
    }
    return true;
}

}  // namespace kdlang

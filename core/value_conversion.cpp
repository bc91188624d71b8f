/* value_conversion.cpp — property values to and from host arrays, the
 * string-list conversions and handles.
 *
 * Divisions: shared checks; from host arrays; string lists; to host arrays;
 * string helpers; handles.  The line-specification parser is in
 * line_styles.cpp.
 */
#include "core/value_conversion.h"

#include "bridge/zo_bridge.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/handle_table.h"
#include "core/objects.h"
#include "core/property.h"
#include "core/value_messages.h"
#include "ut.h"
#include "vx.h"

/* ========================================================== shared checks */

namespace {

/* "Numeric" in the value conversions: anything that converts to double
 * except text (logical values count as numbers). */
bool isNumberArray(const vxArray *a) { return a && (vxIsNumeric(a) || vxIsLogical(a)); }

// Raises for a null array too, because isNumberArray answers false for null, so the converters
// that call this first need no null test of their own. They also rely on valueError not returning:
// the code after the call reads the array without checking again.
void mustBeNumber(const vxArray *a) {
    if (!isNumberArray(a)) valueError(ValueMsg::MustBeNumeric);
}

/* The array's values as doubles; a converted copy dies with the view. */
class DoubleView {
public:
    // vxMustBeFullDouble may hand back the argument itself or a new array, and comparing the two
    // pointers tells which. owned_ is computed from array_, so array_ must stay declared before
    // it; members are initialized in declaration order, not in the order written here.
    explicit DoubleView(const vxArray *a) : array_(vxMustBeFullDouble(a)), owned_(array_ != a) {}
    ~DoubleView() {
        if (owned_) vxDestroyArray(array_);
    }
    // A copied view would destroy the same converted array twice, so copying is ruled out.
    DoubleView(const DoubleView &) = delete;
    DoubleView &operator=(const DoubleView &) = delete;
    const double *values() const { return vxGetPr(array_); }
    // No bounds check: the converters compare the element count with what they need before they
    // index.
    double operator[](size_t i) const { return values()[i]; }

private:
    vxArray *array_;
    bool owned_;
};

// A 1-by-1 array passes, and so does a 1-by-0 one, since one dimension of length 1 is enough.
// Callers that treat empty input specially must test for it first.
bool isVector(const vxArray *a) {
    return vxGetNumberOfDimensions(a) == 2 && (vxGetM(a) == 1 || vxGetN(a) == 1);
}

/* Element counts become int counts of the value records. */
int countOf(size_t n) {
    // The counts in the records are int, so a larger size_t would turn negative or wrap in the
    // cast below. It is reported as running out of memory instead.
    if (n > static_cast<size_t>(INT_MAX)) vxErrMsg(vxERR_OUT_OF_MEMORY);
    return static_cast<int>(n);
}

// Converts to int first and then holds the result at the 16-bit ends, so 40000 gives 32767 and
// -40000 gives -32768 rather than a wrapped value.
int16_t toShort(double x) {
    int v = utDbl2Int(x);
    if (v > INT16_MAX) return INT16_MAX;
    if (v < INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(v);
}

template <typename T>
T *newBlock() {
    // The memory is raw and no constructor runs, so callers assign the complete record right after
    // allocating it. It comes from utMalloc and passes to the caller.
    return static_cast<T *>(utMalloc(sizeof(T)));
}

}  // namespace

/* ====================================================== from host arrays */

int Matrix_to_int(const vxArray *value) {
    mustBeNumber(value);
    if (vxGetNumberOfElements(value) != 1) valueError(ValueMsg::MustBeAScalar);
    DoubleView d(value);
    return utDbl2Int(d[0]);
}

double Matrix_to_Real(const vxArray *value) {
    mustBeNumber(value);
    if (vxGetNumberOfElements(value) != 1) valueError(ValueMsg::MustBeScalar);
    DoubleView d(value);
    return d[0];
}

// The host vector is [x y] while Point holds v before h, hence the swapped indices: [10 20] gives
// v = 20 and h = 10. Point_to_Matrix swaps them back.
Point Matrix_to_Point(const vxArray *value) {
    mustBeNumber(value);
    if (vxGetNumberOfElements(value) != 2) valueError(ValueMsg::TwoElementVector);
    DoubleView d(value);
    return Point{toShort(d[1]), toShort(d[0])};
}

RealPoint *Matrix_to_RealPoint(const vxArray *value) {
    mustBeNumber(value);
    if (vxGetNumberOfElements(value) != 2) valueError(ValueMsg::TwoElementVector);
    // The view is made before the result block, so a failing conversion leaves no block behind; if
    // the block cannot be allocated, the view's destructor frees any converted copy.
    DoubleView d(value);
    auto *p = newBlock<RealPoint>();
    *p = RealPoint{d[0], d[1]};
    return p;
}

// A two-element vector lies in the plane z = 0, so [1 2] gives (1, 2, 0).
RealPoint3 *Matrix_to_RealPoint3(const vxArray *value) {
    mustBeNumber(value);
    size_t n = vxGetNumberOfElements(value);
    if (n != 2 && n != 3) valueError(ValueMsg::TwoOrThreeElementVector);
    DoubleView d(value);
    auto *p = newBlock<RealPoint3>();
    *p = RealPoint3{d[0], d[1], n == 3 ? d[2] : 0.0};
    return p;
}

namespace {
/* The limits report through the property error of the set in progress;
 * with property errors off that returns, and so do we, with no value. */
void limitsError(ValueMsg m) {
    // The message goes out as detail text of the property error, unlike the other converters here,
    // which raise through valueError. Since this can return, a caller must leave by itself after
    // the call.
    if (goPropertyErrorsEnabled()) prop_ErrorWithDetail(valueMessage(m).text);
}
}  // namespace

// Returns a new block, or null after limitsError when that returns, so callers must be ready for
// null. The two values must strictly increase: [1 1] and [2 1] are refused, while [-Inf Inf]
// passes because infinities compare in order.
RealPoint *Matrix_to_Limits(const vxArray *value) {
    if (!isNumberArray(value)) {
        limitsError(ValueMsg::MustBeNumeric);
        return nullptr;
    }
    if (vxGetNumberOfElements(value) != 2) {
        limitsError(ValueMsg::TwoElementVector);
        return nullptr;
    }
    double lo, hi;
    {
        // The inner block ends the view before the values are judged, so a converted copy is
        // already gone when limitsError is called.
        DoubleView d(value);
        lo = d[0];
        hi = d[1];
    }
    if (std::isnan(lo) || std::isnan(hi) || !(hi > lo)) {
        limitsError(ValueMsg::IncreasingNonNaN);
        return nullptr;
    }
    auto *p = newBlock<RealPoint>();
    *p = RealPoint{lo, hi};
    return p;
}

RealRect *Matrix_to_RealRect(const vxArray *value) {
    mustBeNumber(value);
    if (vxGetNumberOfElements(value) != 4) valueError(ValueMsg::FourElementVector);
    DoubleView d(value);
    auto *r = newBlock<RealRect>();
    *r = RealRect{d[0], d[1], d[2], d[3]};
    return r;
}

// The host order is [left top right bottom], while Rect is filled as top, left, bottom, right. [1
// 2 30 40] therefore gives top 2, left 1, bottom 40, right 30, and Rect_to_Matrix writes the same
// order back.
Rect Matrix_to_Rect(const vxArray *value) {
    mustBeNumber(value);
    if (vxGetNumberOfElements(value) != 4) valueError(ValueMsg::FourElementVector);
    DoubleView d(value);
    return Rect{utDbl2Int(d[1]), utDbl2Int(d[0]), utDbl2Int(d[3]), utDbl2Int(d[2])};
}

NReals *Matrix_to_NReals(const vxArray *value) {
    // Empty input is accepted before the type check, so an empty text array also gives a zeroed
    // record: count 0 and no values block. Past this line the vector has at least one element.
    if (value && vxIsEmpty(value)) return static_cast<NReals *>(utCalloc(1, sizeof(NReals)));
    mustBeNumber(value);
    if (!isVector(value)) valueError(ValueMsg::ColumnOrRowVector);
    // The count is checked before the conversion, so an oversized array is refused without first
    // making a double copy of it.
    int n = countOf(vxGetNumberOfElements(value));
    DoubleView d(value);
    auto *list = static_cast<NReals *>(utCalloc(1, sizeof(NReals)));
    try {
        list->values = static_cast<double *>(utMalloc(static_cast<size_t>(n) * sizeof(double)));
    } catch (...) {
        // At this point nothing but this function knows the record, so it is freed here before the
        // failure travels on.
        utFree(list);
        throw;
    }
    std::memcpy(list->values, d.values(), static_cast<size_t>(n) * sizeof(double));
    list->count = n;
    return list;
}

NInts *Matrix_to_NInts(const vxArray *value) {
    if (value && vxIsEmpty(value)) return static_cast<NInts *>(utCalloc(1, sizeof(NInts)));
    mustBeNumber(value);
    // Stricter than Matrix_to_NReals: a 1-by-3 array is accepted and a 3-by-1 one is refused.
    if (vxGetNumberOfDimensions(value) != 2 || vxGetM(value) != 1) valueError(ValueMsg::RowVector);
    int n = countOf(vxGetN(value));
    DoubleView d(value);
    auto *list = static_cast<NInts *>(utCalloc(1, sizeof(NInts)));
    try {
        list->values = static_cast<int32_t *>(utMalloc(static_cast<size_t>(n) * sizeof(int32_t)));
    } catch (...) {
        utFree(list);
        throw;
    }
    for (int i = 0; i < n; ++i) list->values[i] = utDbl2Int(d[static_cast<size_t>(i)]);
    list->count = n;
    return list;
}

NPoints *Matrix_to_NPoints(const vxArray *value) {
    mustBeNumber(value);
    if (vxGetNumberOfDimensions(value) != 2 || vxGetN(value) != 2) valueError(ValueMsg::TwoColumns);
    size_t rows = vxGetM(value);
    DoubleView d(value); /* before the list, which it would leak running out of memory */
    NPoints *list = create_NPoints(countOf(rows));
    // Host arrays are stored column by column, so the x values fill the first rows entries and the
    // y values follow. With 3 rows, the first point takes x from d[0] and y from d[3].
    for (size_t i = 0; i < rows; ++i) list->points[i] = Point{toShort(d[rows + i]), toShort(d[i])};
    return list;
}

// Gives null, not an error, for a missing or non-text value, so callers can use it as a test. The
// characters are copied in storage order, which runs a matrix of several rows together column by
// column. The caller frees the result with utFree.
char *Matrix_to_string(const vxArray *value) {
    if (!value || !vxIsChar(value)) return nullptr;
    size_t n = vxGetNumberOfElements(value);
    auto *s = static_cast<char *>(utMalloc(n + 1));
    if (n) std::memcpy(s, vxGetChars(value), n);
    s[n] = '\0';
    return s;
}

EnumColor *Matrix_to_EnumColor(const vxArray *value, const PropertyRecord *rec) {
    // The words of the property are tried first, and a colour is read only when none matches. A
    // match leaves the colour pointer null; otherwise the word is kEnumExplicit and the record
    // carries the colour made below.
    int word = Matrix_to_EnumStrs_EnumValue(value, rec ? rec->enums : nullptr);
    if (word >= 0) {
        auto *e = newBlock<EnumColor>();
        *e = EnumColor{word, nullptr};
        return e;
    }
    ColorPtr c = Matrix_to_ColorPtr(value);
    if (!c) return nullptr;
    EnumColor *e;
    try {
        e = newBlock<EnumColor>();
    } catch (...) {
        // The colour has no owner until the record exists, so it must be released here if the
        // record cannot be allocated.
        destroy_ColorPtr(c);
        throw;
    }
    *e = EnumColor{kEnumExplicit, c};
    return e;
}

EnumReal *Matrix_to_EnumReal(const vxArray *value, const PropertyRecord *rec) {
    int word = Matrix_to_EnumStrs_EnumValue(value, rec ? rec->enums : nullptr);
    // The value is worked out before the block is allocated, so an error from Matrix_to_Real leaks
    // nothing. Text that matches no word also ends there, refused as not numeric. A matched word
    // carries 1.0 as its number.
    EnumReal v = word >= 0 ? EnumReal{word, 1.0} : EnumReal{kEnumExplicit, Matrix_to_Real(value)};
    auto *e = newBlock<EnumReal>();
    *e = v;
    return e;
}

int Matrix_to_Enum(const vxArray *value, const PropertyRecord *rec) {
    return Matrix_to_EnumStrs_EnumValue(value, rec ? rec->enums : nullptr);
}

// Returns -1 for anything that is not a recognized word, including null and non-text values,
// without raising. The callers depend on that to go on and try a colour or a number.
int Matrix_to_EnumStrs_EnumValue(const vxArray *value, const EnumStrs *enums) {
    if (!value || !vxIsChar(value)) return -1;
    char *text = Matrix_to_string(value);
    // Works on a private copy because the stripping edits it in place. Inner blanks go as well as
    // those at the ends.
    StripWhiteSpace(text);
    int v = -1;
    const char *id = nullptr, *msg = nullptr;
    int found = utEnumStrs_string_to_EnumValue(enums, text, &v, &id, &msg);
    utFree(text);
    if (found != utENUM_FOUND) return -1;
    // A word can be found and still bring a message, which is shown as a warning while the value
    // stands. Passing it through "%s" keeps percent signs in the message from being read as
    // formats.
    if (msg) vxWarningMsgIdAndTxt(id ? id : "", "%s", msg);
    return v;
}

// Makes a copy that shares its data with the value, where Matrix_Duplicate below makes a full one.
// Both turn a null value into an empty 0-by-0 double matrix, so the result can be handed to the
// host either way.
vxArray *Matrix_to_Matrix(const vxArray *value) {
    return value ? vxCreateSharedDataCopy(value) : vxCreateDoubleMatrix(0, 0, vxREAL);
}
vxArray *Matrix_Duplicate(const vxArray *value) {
    return value ? vxDuplicateArray(value) : vxCreateDoubleMatrix(0, 0, vxREAL);
}

/* ============================================================ string lists */

namespace {

/* A list that owns its strings until released into a record. */
struct StringBuilder {
    std::vector<char *> strings;
    ~StringBuilder() {
        for (char *s : strings) utFree(s);
    }
    // Takes ownership of s whatever happens: if the vector cannot grow, the string is freed here
    // before the error is raised, so a caller must not free it again.
    void add(char *s) {
        try {
            strings.push_back(s);
        } catch (...) {
            utFree(s);
            vxErrMsg(vxERR_OUT_OF_MEMORY);
        }
    }
    // Takes a length, so the source needs no terminator; host characters and slices of a longer
    // string can be passed directly.
    void addCopy(const char *s, size_t n) {
        auto *copy = static_cast<char *>(utMalloc(n + 1));
        if (n) std::memcpy(copy, s, n);
        copy[n] = '\0';
        add(copy);
    }
    NStrings *release(int kind) {
        NStrings *list = CreateEmptyZeroPaddedNStrings();
        list->kind = kind;
        // An empty builder gives a record with no string block. CellArray_to_NStrings relies on
        // this when it attaches a block of its own to a list with count 0.
        if (strings.empty()) return list;
        try {
            list->strings = static_cast<char **>(utMalloc(strings.size() * sizeof(char *)));
        } catch (...) {
            utFree(list);
            throw;
        }
        std::memcpy(list->strings, strings.data(), strings.size() * sizeof(char *));
        list->count = countOf(strings.size());
        // The pointers now belong to the record. Without this the builder's destructor would free
        // strings that the record still uses.
        strings.clear();
        return list;
    }
};

/* One row of a character matrix, outside a double-byte character set each
 * character's low byte; inside one a lead byte's character gives both. */
void addCharRow(StringBuilder &out, const vxChar *chars, size_t m, size_t n, size_t row) {
    std::string s;
    s.reserve(n);
    bool dbcs = utIsMultiByteCharSet();
    for (size_t j = 0; j < n; ++j) {
        auto c = static_cast<unsigned char>(chars[j * m + row]);
        if (dbcs && utIsMultiByteLead(c)) s.push_back(static_cast<char>(c));
        s.push_back(static_cast<char>(c));
    }
    out.addCopy(s.data(), s.size());
}

// NaN and infinities are spelled out because the C library writes them in its own form, such as
// "nan". Other values get the six significant digits of %g: 3.14159265 becomes "3.14159" and
// 1234567 becomes "1.23457e+06".
void formatNumber(char *buf, size_t size, double x) {
    if (std::isnan(x)) std::snprintf(buf, size, "NaN");
    else if (std::isinf(x)) std::snprintf(buf, size, x < 0 ? "-Inf" : "Inf");
    else std::snprintf(buf, size, "%g", x);
}

}  // namespace

// Cell arrays give a record of kind 1 and everything else gives kind 0. NStrings_to_Matrix reads
// the kind back to return the same form of array that was set.
NStrings *Matrix_to_NStrings(const vxArray *value) {
    if (value && vxIsCell(value)) return CellArray_to_NStrings(value);
    return Matrix_to_NStrings_noncell(value);
}

// Returns null for null, a numeric matrix or an unsupported type, leaving the error to the caller.
// Numbers become one string per element, so [1 2.5] gives "1" and "2.5".
NStrings *Matrix_to_NStrings_noncell(const vxArray *value) {
    if (!value) return nullptr;
    StringBuilder out;
    if (vxIsChar(value)) {
        size_t m = vxGetM(value), n = vxGetN(value);
        const vxChar *chars = vxGetChars(value);
        // A single row lies contiguous in storage and is copied whole, so 1-by-0 text gives one
        // empty string. Text with no rows takes the loop below and gives an empty list.
        if (m == 1) {
            out.addCopy(chars, n);
        } else {
            for (size_t i = 0; i < m; ++i) addCharRow(out, chars, m, n, i);
        }
        return out.release(0);
    }
    if (!isNumberArray(value)) return nullptr;
    if (!vxIsEmpty(value) && !isVector(value)) return nullptr;
    size_t count = vxGetNumberOfElements(value);
    // Called for its range check alone; the result is not needed. It stops an oversized vector
    // before the conversion and the string copies start.
    countOf(count);
    if (count == 0) return out.release(0);
    DoubleView d(value);
    char buf[64];
    for (size_t i = 0; i < count; ++i) {
        formatNumber(buf, sizeof buf, d[i]);
        out.addCopy(buf, std::strlen(buf));
    }
    return out.release(0);
}

/* Every failure inside, whatever raised it, becomes the one message users
 * see; the partial lists are freed on the way out. */
NStrings *CellArray_to_NStrings(const vxArray *value) {
    std::vector<NStrings *> parts;
    auto freeParts = [&parts] {
        for (NStrings *p : parts) free_NStrings(p);
        parts.clear();
    };
    NStrings *result = nullptr;
    try {
        size_t n = vxGetNumberOfElements(value);
        // Room for all the lists is reserved up front, so the push_back below cannot fail and lose
        // a list that has just been made.
        parts.reserve(n);
        size_t total = 0;
        for (size_t i = 0; i < n; ++i) {
            const vxArray *e = vxGetCell(value, i);
            NStrings *list;
            if (!e || vxIsEmpty(e)) {
                list = CreateEmptyZeroPaddedNStrings();
            } else {
                // A non-empty nested cell array is refused here, which also keeps
                // Matrix_to_NStrings from calling back into this function.
                if (!vxIsChar(e) && !isNumberArray(e)) valueError(ValueMsg::CellMayOnlyContain);
                list = Matrix_to_NStrings(e);
                if (!list) valueError(ValueMsg::CellNeitherStringNorNumber, static_cast<int>(i));
            }
            // The list joins parts before it is filled in below, so that freeParts can reach it if
            // one of those allocations fails.
            parts.push_back(list);
            // An empty cell still takes up one entry, so {'a', [], 'b'} gives "a", "" and "b". A
            // cell holding a character matrix or a numeric vector can add several entries, so the
            // result may be longer than the cell array.
            if (list->count == 0) {
                list->strings = static_cast<char **>(utMalloc(sizeof(char *)));
                list->strings[0] = utStrdup("");
                list->count = 1;
            }
            total += static_cast<size_t>(list->count);
        }
        result = CreateEmptyZeroPaddedNStrings();
        result->kind = 1;
        if (total) {
            result->strings = static_cast<char **>(utMalloc(countOf(total) * sizeof(char *)));
            size_t k = 0;
            for (NStrings *p : parts) {
                for (int j = 0; j < p->count; ++j) result->strings[k++] = p->strings[j];
                // With the count at 0, freeParts releases the list without touching the strings
                // that the result now holds. Nothing between the first move and the final count
                // can fail, so no string is left with two owners.
                p->count = 0; /* the strings moved into the result */
            }
            result->count = static_cast<int>(total);
        }
        freeParts();
        return result;
    } catch (...) {
        freeParts();
        free_NStrings(result);
    }
    // Reached only from the catch block above, since success returns inside the try. The specific
    // messages raised there are replaced by this one.
    valueError(ValueMsg::InvalidCellArrayOfStrings);
}

/* ========================================================= to host arrays */

namespace {
// A 1-by-n matrix is stored in the same order as a plain array, so one memcpy fills it.
vxArray *rowOf(const double *v, size_t n) {
    vxArray *a = vxCreateDoubleMatrix(1, n, vxREAL);
    if (n) std::memcpy(vxGetPr(a), v, n * sizeof(double));
    return a;
}
}  // namespace

vxArray *int_to_Matrix(int v) { return vxCreateDoubleScalar(v); }
vxArray *Real_to_Matrix(double v) { return vxCreateDoubleScalar(v); }
vxArray *Point_to_Matrix(const Point *p) {
    double v[2] = {static_cast<double>(p->h), static_cast<double>(p->v)};
    return rowOf(v, 2);
}
// This and the next three functions pass the address of the first member and let rowOf read on
// from there. The members must stay adjacent doubles in this order, so adding or moving one
// changes what the host receives.
vxArray *RealPoint_to_Matrix(const RealPoint *p) { return rowOf(&p->x, 2); }
vxArray *Vector2_to_Matrix(const Vector2 *p) { return rowOf(&p->x, 2); }
vxArray *View_to_Matrix(const View *p) { return rowOf(&p->azimuth, 2); }
vxArray *RealPoint3_to_Matrix(const RealPoint3 *p) { return rowOf(&p->x, 3); }
vxArray *ColorPtr_to_Matrix(ColorPtr c) {
    double v[3] = {get_ColorPtr_red(c), get_ColorPtr_green(c), get_ColorPtr_blue(c)};
    return rowOf(v, 3);
}
vxArray *Rect_to_Matrix(const Rect *r) {
    double v[4] = {static_cast<double>(r->left), static_cast<double>(r->top), static_cast<double>(r->right),
                   static_cast<double>(r->bottom)};
    return rowOf(v, 4);
}
vxArray *vormelRect_to_Matrix(const double *four) { return rowOf(four, 4); }
vxArray *NReals_to_Matrix(const NReals *p) {
    // No values give a 1-by-0 row, not 0-by-0. Matrix_to_NReals takes either back as an empty
    // record.
    if (!p || p->count <= 0) return vxCreateDoubleMatrix(1, 0, vxREAL);
    return rowOf(p->values, static_cast<size_t>(p->count));
}
vxArray *NInts_to_Matrix(const NInts *p) {
    size_t n = p && p->count > 0 ? static_cast<size_t>(p->count) : 0;
    vxArray *a = vxCreateDoubleMatrix(1, n, vxREAL);
    double *out = vxGetPr(a);
    for (size_t i = 0; i < n; ++i) out[i] = p->values[i];
    return a;
}
vxArray *string_to_Matrix(const char *s) { return vxCreateString(s ? s : ""); }

vxArray *NStrings_to_CharMatrix(const NStrings *p, char pad) {
    if (!p || p->count <= 0) {
        size_t dims[2] = {0, 0};
        return vxCreateCharArray(2, dims);
    }
    vxArray *a = vxCreateCharMatrixFromStrings(static_cast<size_t>(p->count), const_cast<const char **>(p->strings));
    // Shorter strings leave NUL characters at the end of their rows, which are replaced by the
    // pad: "ab" and "c" with a blank pad give rows "ab" and "c ". A pad of '\0' leaves them as
    // they are.
    if (pad) {
        vxChar *c = vxGetChars(a);
        size_t n = vxGetNumberOfElements(a);
        for (size_t i = 0; i < n; ++i)
            if (c[i] == '\0') c[i] = pad;
    }
    return a;
}

vxArray *NStrings_to_CellArray(const NStrings *p) {
    // A missing record gives a 0-by-0 cell array, while a record without strings gives a 0-by-1
    // one.
    if (!p) return vxCreateCellMatrix(0, 0);
    size_t n = p->count > 0 ? static_cast<size_t>(p->count) : 0;
    vxArray *cell = vxCreateCellMatrix(n, 1);
    for (size_t i = 0; i < n; ++i) {
        vxArray *s = string_to_Matrix(p->strings[i]);
        vxSetCell(cell, i, s);
    }
    return cell;
}

// A null record counts as kind 0 and gives empty text. A kind other than 0 or 1 gives null, which
// callers must expect.
vxArray *NStrings_to_Matrix(const NStrings *p) {
    int kind = p ? p->kind : 0;
    if (kind == 0) return NStrings_to_CharMatrix(p, ' ');
    if (kind == 1) return NStrings_to_CellArray(p);
    return nullptr;
}

vxArray *EnumStrs_EnumValue_to_Matrix(int value, const EnumStrs *enums) {
    // Should the lookup give no string for the value, string_to_Matrix turns the null into empty
    // text.
    return string_to_Matrix(utEnumStrs_EnumValue_to_string(enums, value));
}

vxArray *modifiers_to_CellArray(unsigned bits) {
    static constexpr struct {
        unsigned bit;
        const char *name;
    } kKeys[] = {{2, "shift"}, {1, "control"}, {4, "alt"}, {8, "capslock"}, {16, "numlock"}, {32, "scrolllock"}};
    size_t n = 0;
    // The set bits are counted first because the cell array is created at its final size. Names
    // come out in table order, not bit order: bits 3 gives {'shift', 'control'}, and 0 gives a
    // 1-by-0 cell array.
    for (const auto &k : kKeys) n += (bits & k.bit) ? 1 : 0;
    vxArray *cell = vxCreateCellMatrix(1, n);
    size_t i = 0;
    for (const auto &k : kKeys)
        if (bits & k.bit) vxSetCell(cell, i++, vxCreateString(k.name));
    return cell;
}

/* ========================================================= string helpers */

NStrings *string_to_NStrings(const char *text) { return delimited_string_to_NStrings(text, "\n"); }

// Splits at any one character of delimiters and keeps empty pieces: "a,b,,c" at "," gives "a",
// "b", "" and "c", and "a," gives "a" and "". Null or empty text gives no strings at all, not one
// empty string. Without delimiters the text stays whole.
NStrings *delimited_string_to_NStrings(const char *text, const char *delimiters) {
    StringBuilder out;
    if (!text || !*text) return out.release(0);
    size_t len = std::strlen(text);
    if (!delimiters || !*delimiters) {
        out.addCopy(text, len);
        return out.release(0);
    }
    bool dbcs = utIsMultiByteCharSet();
    size_t start = 0;
    for (size_t i = 0; i < len; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (dbcs && utIsMultiByteLead(c)) {
            if (i + 1 < len) ++i; /* the trail byte is never a delimiter */
            continue;
        }
        if (c != 0 && std::strchr(delimiters, c)) {
            out.addCopy(text + start, i - start);
            start = i + 1;
        }
    }
    // The rest after the last delimiter is added even when it is empty, so n delimiters found give
    // n + 1 strings.
    out.addCopy(text + start, len - start);
    return out.release(0);
}

// Splits the entries of a list in place, using just the first character of delimiter. {"a|b", "c"}
// at "|" becomes {"a", "b", "c"}, so later entries move to higher indices.
void split_NStrings_at(NStrings *list, const char *delimiter) {
    if (!list || !delimiter || !*delimiter || list->count <= 0) return;
    const char d = delimiter[0];
    const char one[2] = {d, '\0'};
    bool dbcs = utIsMultiByteCharSet();
    size_t hits = 0;
    for (int k = 0; k < list->count; ++k) {
        const char *s = list->strings[k] ? list->strings[k] : "";
        for (size_t i = 0; s[i]; ++i) {
            if (dbcs && utIsMultiByteLead(static_cast<unsigned char>(s[i]))) {
                if (s[i + 1]) ++i;
                continue;
            }
            if (s[i] == d) ++hits;
        }
    }
    // Counting first leaves a list without the delimiter untouched, with its string pointers still
    // valid and nothing allocated.
    if (!hits) return;
    StringBuilder out;
    for (int k = 0; k < list->count; ++k) {
        const char *s = list->strings[k] ? list->strings[k] : "";
        NStrings *pieces = delimited_string_to_NStrings(s, one);
        // An empty entry splits into no pieces, so it is put back as an empty string; otherwise it
        // would vanish from the list.
        if (pieces->count == 0) out.addCopy("", 0);
        for (int j = 0; j < pieces->count; ++j) {
            out.add(pieces->strings[j]);
            // The builder owns the piece now, so the slot is cleared before free_NStrings releases
            // the rest of the record.
            pieces->strings[j] = nullptr;
        }
        free_NStrings(pieces);
    }
    int kind = list->kind;
    NStrings *replacement = out.release(kind);
    // The old strings are released only after the replacement is complete, so a failed allocation
    // before this leaves the caller's list as it was.
    clear_NStrings(list);
    *list = *replacement; /* the pieces move over; the kind stays */
    list->kind = kind;
    // Frees the record alone; its string block now belongs to the list.
    utFree(replacement);
}

// Joins the entries with newlines, the reverse of string_to_NStrings. A null entry counts as
// empty, so "a", null, "b" gives "a\n\nb". A null list gives an allocated empty string, never
// null; the caller frees it with utFree.
char *NStrings_to_string(const NStrings *list) {
    std::string joined;
    for (int i = 0; list && i < list->count; ++i) {
        if (i) joined.push_back('\n');
        if (list->strings[i]) joined += list->strings[i];
    }
    char *s = static_cast<char *>(utMalloc(joined.size() + 1));
    std::memcpy(s, joined.c_str(), joined.size() + 1);
    return s;
}

// Removes white space everywhere, not just at the ends: " a b " becomes "ab". Writing in place
// works because out never gets ahead of in.
void StripWhiteSpace(char *text) {
    if (!text) return;
    char *out = text;
    for (const char *in = text; *in; ++in)
        if (!std::isspace(static_cast<unsigned char>(*in))) *out++ = *in;
    *out = '\0';
}

// Returns a pointer into text just past the prefix, or null when it does not match. The result is
// not a copy and lives only as long as text does.
const char *match_prefix_nocase(const char *prefix, const char *text) {
    if (!prefix || !text) return nullptr;
    size_t n = std::strlen(prefix);
    if (std::strlen(text) < n || utStrncmpi(prefix, text, n) != 0) return nullptr;
    return text + n;
}

bool equal_string_Matrix(const char *text, const vxArray *value) {
    if (!text || !value || !vxIsChar(value)) return false;
    size_t n = std::strlen(text);
    // Comparing the lengths first avoids a copy in the common mismatch and ensures the n + 1 byte
    // buffer holds the whole value. The comparison is exact, including case.
    if (vxGetNumberOfElements(value) != n) return false;
    std::string buf(n + 1, '\0');
    if (vxGetString(value, buf.data(), n + 1) != 0) return false;
    return std::strcmp(buf.c_str(), text) == 0;
}

void RealRect_to_Rect(Rect *destination, double left, double top, double right, double bottom) {
    // The limits lie 10 inside the int range at either end, -2147483648 and 2147483647. Left and
    // top are held at the low limit and right and bottom at the high one, so an infinite rectangle
    // becomes a very large finite one. A NaN left or top counts as unbounded.
    constexpr double kLow = -2147483638.0, kHigh = 2147483637.0;
    if (std::isnan(left) || left <= kLow) left = kLow;
    if (std::isnan(top) || top <= kLow) top = kLow;
    if (right >= kHigh) right = kHigh;
    if (bottom >= kHigh) bottom = kHigh;
    destination->left = utDbl2Int(left);
    destination->top = utDbl2Int(top);
    destination->right = utDbl2Int(right);
    destination->bottom = utDbl2Int(bottom);
}

/* ================================================================ handles */

namespace {
// Gives null, not an error, for a number that names no object, so that the callers can choose
// their own message. NaN and infinities are turned away before the handle lookup.
HObject *liveHandleObject(double h) {
    if (!std::isfinite(h)) return nullptr;
    HObject *obj = handle2pointer(h);
    if (!obj || !utInstanceOf(hoGetClass(obj), HObject_class)) return nullptr;
    return obj;
}
}  // namespace

HObject *Matrix_to_HObject(const vxArray *value) {
    // Host object values are tried before numbers; a null from the bridge means the value is to be
    // read as a numeric handle. From there, text or a missing value gets one message and a wrong
    // type or size another.
    if (GObject *o = zodVxArrayToObject(value)) return asHObject(o);
    if (!value || vxIsChar(value)) valueError(ValueMsg::MustBeAHandle);
    if (!isNumberArray(value) || vxGetNumberOfElements(value) != 1) valueError(ValueMsg::InvalidObjectHandle);
    double h;
    {
        DoubleView d(value);
        h = d[0];
    }
    HObject *obj = liveHandleObject(h);
    if (!obj) valueError(ValueMsg::InvalidObjectHandle);
    return obj;
}

GObject *Matrix_to_GObject(const vxArray *value) {
    HObject *obj = Matrix_to_HObject(value);
    // A handle may name an HObject that is not a GObject, so the class is checked before the cast.
    if (!utInstanceOf(hoGetClass(obj), GObject_class)) valueError(ValueMsg::InvalidObjectHandle);
    return asGObject(obj);
}

// Returns an array in the order of the elements, without its count, which the caller must take
// from the value. One element that names no object raises an error for the whole value. The array
// comes from vxCalloc, so it is released with vxFree.
HObject **Matrix_to_HObjects(const vxArray *value) {
    size_t listed = 0;
    if (GObject **list = zodVxArrayToObjectList(value, &listed)) {
        /* The host's "handle" values: every element must still name an object. */
        auto **objects = static_cast<HObject **>(vxCalloc(listed ? listed : 1, sizeof(HObject *)));
        for (size_t i = 0; i < listed; ++i) {
            if (!list[i]) valueError(ValueMsg::InvalidHandle);
            objects[i] = asHObject(list[i]);
        }
        vxFree(list);
        return objects;
    }
    if (!value || vxIsChar(value)) valueError(ValueMsg::MustBeAHandle);
    if (!isNumberArray(value)) valueError(ValueMsg::InvalidObjectHandle);
    size_t n = vxGetNumberOfElements(value);
    // At least one slot is allocated, so an empty value gives a non-null array with no handles to
    // read.
    auto **objects = static_cast<HObject **>(vxCalloc(n ? n : 1, sizeof(HObject *)));
    DoubleView d(value);
    for (size_t i = 0; i < n; ++i) {
        objects[i] = liveHandleObject(d[i]);
        if (!objects[i]) valueError(ValueMsg::InvalidHandle);
    }
    return objects;
}

/* builtins_arrays.cpp — built-ins that make, shape and inspect arrays.
 *
 * Divisions: sizes; constructors; shaping; cells and structs; classes and
 * tests; equality; call information.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "lang/arrays.h"
#include "lang/builtins.h"
#include "lang/index.h"
#include "lang/messages.h"

namespace kdlang {

/* ================================================================= sizes */

void bi_size(BuiltinCall &c) {
    Dims d = dimsOf(c.arg(0));
    if (c.nargin() == 2) {
        size_t k = dimensionAt(c, 1);
        // Dimensions past the stored ones have length 1, so size(ones(2,3), 5) is 1 and not an
        // error.
        c.out.push_back(makeScalar(static_cast<double>(k < d.size() ? d[k] : 1)));
        return;
    }
    // With no output or one output, the whole size comes back as a single row vector.
    if (c.nargout <= 1) {
        std::vector<double> v(d.begin(), d.end());
        c.out.push_back(makeDoubleRow(v));
        return;
    }
    auto n = static_cast<size_t>(c.nargout);
    for (size_t k = 0; k < n; ++k) {
        double v = k < d.size() ? static_cast<double>(d[k]) : 1;
        // The last output takes the product of the dimensions left over, so that the outputs
        // multiply to the element count. For a 2x3x4 array, [r, c] = size(a) gives 2 and 12.
        if (k + 1 == n)
            for (size_t j = k + 1; j < d.size(); ++j) v *= static_cast<double>(d[j]);
        c.out.push_back(makeScalar(v));
    }
}

void bi_numel(BuiltinCall &c) { c.out.push_back(makeScalar(static_cast<double>(vxGetNumberOfElements(c.arg(0))))); }

void bi_length(BuiltinCall &c) {
    Dims d = dimsOf(c.arg(0));
    // An array with any zero dimension has length 0, although its largest dimension may not be:
    // zeros(0,5) gives 0, not 5.
    size_t n = numelOf(d) == 0 ? 0 : *std::max_element(d.begin(), d.end());
    c.out.push_back(makeScalar(static_cast<double>(n)));
}

void bi_ndims(BuiltinCall &c) { c.out.push_back(makeScalar(static_cast<double>(dimsOf(c.arg(0)).size()))); }

/* ========================================================== constructors */

namespace {

// Shared by the constructors that fill an array with one value. cls comes in as the default class
// and is passed on by address, so a trailing class name replaces it before the array is made.
void filled(BuiltinCall &c, double v, vxClassID cls) {
    Dims d = sizeArguments(c, 0, &cls);
    Value out = makeNumeric(cls, d);
    // A new array already holds zeros, so bi_zeros skips the fill. NaN compares unequal to 0 and
    // is therefore written.
    if (v != 0) {
        vxArray *o = out.edit();
        size_t n = numelOf(d);
        if (cls == vxDOUBLE_CLASS) {
            std::fill_n(vxGetPr(o), n, v);
        } else {
            for (size_t i = 0; i < n; ++i) setElementFromDouble(o, i, v);
        }
    }
    c.out.push_back(std::move(out));
}

}  // namespace

void bi_zeros(BuiltinCall &c) { filled(c, 0, vxDOUBLE_CLASS); }
void bi_ones(BuiltinCall &c) { filled(c, 1, vxDOUBLE_CLASS); }
void bi_pi(BuiltinCall &c) { filled(c, M_PI, vxDOUBLE_CLASS); }
void bi_inf(BuiltinCall &c) { filled(c, INFINITY, vxDOUBLE_CLASS); }
void bi_nan(BuiltinCall &c) { filled(c, NAN, vxDOUBLE_CLASS); }
void bi_eps(BuiltinCall &c) {
    // A single numeric argument is a value here, not a size: eps(4) is the spacing at 4, while
    // ones(4) is a 4x4 array. Other argument lists go to filled as sizes.
    if (c.nargin() == 1 && isNumericLike(c.arg(0)) && !vxIsChar(c.arg(0)) && vxGetNumberOfElements(c.arg(0)) == 1) {
        /* eps(x): the distance from |x| to the next larger double */
        double x = std::fabs(elementAsDouble(c.arg(0), 0));
        // For x = 1 this is 2^-52, the same as eps without arguments. Inf and NaN have no next
        // double to measure to and give NaN.
        double e = std::isfinite(x) ? std::nextafter(x, INFINITY) - x : NAN;
        c.out.push_back(makeScalar(e));
        return;
    }
    filled(c, std::numeric_limits<double>::epsilon(), vxDOUBLE_CLASS);
}
void bi_true(BuiltinCall &c) {
    // The null class pointer makes sizeArguments refuse a trailing class name, as the result is
    // logical whatever the sizes.
    Dims d = sizeArguments(c, 0, nullptr);
    Value out = makeNumeric(vxLOGICAL_CLASS, d);
    std::fill_n(vxGetLogicals(out.edit()), numelOf(d), 1);
    c.out.push_back(std::move(out));
}
void bi_false(BuiltinCall &c) { c.out.push_back(makeNumeric(vxLOGICAL_CLASS, sizeArguments(c, 0, nullptr))); }

void bi_eye(BuiltinCall &c) {
    vxClassID cls = vxDOUBLE_CLASS;
    Dims d = sizeArguments(c, 0, &cls);
    if (d.size() > 2) badArgument(c, "N-dimensional identity matrices are not supported.");
    Value out = makeNumeric(cls, d);
    vxArray *o = out.edit();
    // Elements are stored column by column, so the diagonal advances by d[0] + 1. A 2x3 result
    // sets elements 0 and 3 and leaves the third column zero; an empty one sets none.
    for (size_t i = 0; i < std::min(d[0], d[1]); ++i) setElementFromDouble(o, i + d[0] * i, 1);
    c.out.push_back(std::move(out));
}

void bi_linspace(BuiltinCall &c) {
    double a = scalarAt(c, 0, "the start");
    double b = scalarAt(c, 1, "the end");
    double nn = c.nargin() == 3 ? scalarAt(c, 2, "the number of points") : 100;
    // NaN must be caught here: it would fail both comparisons below and reach the cast to size_t.
    if (std::isnan(nn)) badArgument(c, "the number of points must not be NaN.");
    nn = std::floor(nn);
    if (nn > 1e9) langError(LangMsg::TooLarge);
    // Fewer than one point gives a 1x0 array; a fractional count was rounded down above, so 4.7
    // means 4 points.
    size_t n = nn < 1 ? 0 : static_cast<size_t>(nn);
    Value out = makeNumeric(vxDOUBLE_CLASS, {1, n});
    double *r = vxGetPr(out.edit());
    // linspace(0, 1, 5) has steps of 1/4, so k = 1 gives 0.25. A single point is the end value b,
    // which also avoids dividing by n - 1 = 0.
    for (size_t k = 0; k < n; ++k)
        r[k] = n == 1 ? b : a + (b - a) * static_cast<double>(k) / static_cast<double>(n - 1);
    // Rounding in the formula could miss the end slightly, so the last point is set to b exactly.
    if (n > 1) r[n - 1] = b;
    c.out.push_back(std::move(out));
}

void bi_meshgrid(BuiltinCall &c) {
    const vxArray *x = c.arg(0);
    // With one vector the grid is square, using it for both directions.
    const vxArray *y = c.nargin() == 2 ? c.arg(1) : x;
    for (const vxArray *v : {x, y})
        if (!isNumericLike(v)) badArgument(c, "the grid vectors must be numeric.");
    std::vector<double> xs = toDoubles(x), ys = toDoubles(y);
    size_t nx = xs.size(), ny = ys.size();
    // The size is checked before either array is allocated.
    checkArraySize({ny, nx}, sizeof(double));
    Value X = makeNumeric(vxDOUBLE_CLASS, {ny, nx}), Y = makeNumeric(vxDOUBLE_CLASS, {ny, nx});
    double *px = vxGetPr(X.edit()), *py = vxGetPr(Y.edit());
    // X repeats xs along the rows and Y repeats ys down the columns. With xs = [1 2 3] and ys =
    // [10 20] both are 2x3: the columns of X are 1, 2 and 3, and each column of Y is 10, 20.
    for (size_t j = 0; j < nx; ++j)
        for (size_t i = 0; i < ny; ++i) {
            px[i + ny * j] = xs[j];
            py[i + ny * j] = ys[i];
        }
    c.out.push_back(std::move(X));
    if (c.nargout > 1) c.out.push_back(std::move(Y));
}

/* =============================================================== shaping */

void bi_reshape(BuiltinCall &c) {
    const vxArray *a = c.arg(0);
    size_t total = vxGetNumberOfElements(a);
    Dims d;
    // SIZE_MAX means that no size was left open, as it cannot be a real position in d.
    size_t placeholder = SIZE_MAX;
    if (c.nargin() == 2) {
        d = sizeArguments(c, 1, nullptr);
        // sizeArguments would expand a lone number n to n by n, which reshape does not accept, so
        // the original argument is examined.
        if (vxGetNumberOfElements(c.arg(1)) == 1) badArgument(c, "the size must have at least two elements.");
    } else {
        for (size_t i = 1; i < c.nargin(); ++i) {
            const vxArray *s = c.arg(i);
            if (vxIsDouble(s) && vxIsEmpty(s)) {
                if (placeholder != SIZE_MAX) badArgument(c, "only one size may be left as [].");
                placeholder = d.size();
                // The 1 only holds the position until the open size is worked out below, so later
                // sizes keep their places.
                d.push_back(1);
                continue;
            }
            long long v = integerAt(c, i, "each size");
            if (v < 0) badArgument(c, "sizes must not be negative.");
            d.push_back(static_cast<size_t>(v));
        }
    }
    if (placeholder != SIZE_MAX) {
        size_t known = 1;
        for (size_t k = 0; k < d.size(); ++k)
            if (k != placeholder) known *= d[k];
        // The zero test must come first, since it keeps total % known from dividing by zero. For
        // 12 elements and sizes (3, [], 2), known is 6 and the open size becomes 2; with 10
        // elements the remainder is 4 and the call raises.
        if (known == 0 || total % known != 0) langError(LangMsg::BadReshape);
        d[placeholder] = total / known;
    }
    trimDims(d);
    if (numelOf(d) != total) langError(LangMsg::BadReshape);
    // Reshaping keeps the storage order, so element i comes from element i. Going through gather
    // makes this work for cells and structs as well as for raw elements.
    std::vector<size_t> from(total);
    for (size_t i = 0; i < total; ++i) from[i] = i;
    c.out.push_back(gather(a, from, d));
}

void bi_repmat(BuiltinCall &c) {
    const vxArray *a = c.arg(0);
    Dims reps = sizeArguments(c, 1, nullptr);
    if (c.nargin() == 2 && vxGetNumberOfElements(c.arg(1)) == 1) reps = {reps[0], reps[0]};
    Dims src = dimsOf(a);
    // Both size lists are padded with 1 to the same length, so a matrix can be repeated along a
    // third dimension and an N-dimensional array by a shorter list.
    size_t nd = std::max(src.size(), reps.size());
    src.resize(nd, 1);
    reps.resize(nd, 1);
    Dims out(nd);
    for (size_t k = 0; k < nd; ++k) {
        // Checked by division so that the product itself cannot wrap round; the test on reps[k]
        // avoids dividing by zero when a dimension is repeated no times.
        if (reps[k] && src[k] > (size_t(1) << 40) / reps[k]) langError(LangMsg::TooLarge);
        out[k] = src[k] * reps[k];
    }
    checkArraySize(out, 8);
    size_t n = numelOf(out);
    std::vector<size_t> from(n);
    std::vector<size_t> sub(nd, 0);
    // Walks the result in storage order, with sub holding the subscripts of element i. Taking each
    // modulo the source dimension finds the element to copy: a 1x2 source repeated twice along
    // columns gives from = 0, 1, 0, 1. If a source dimension is 0 then n is 0, so the modulo by
    // zero is not reached.
    for (size_t i = 0; i < n; ++i) {
        size_t s = 0, stride = 1;
        for (size_t k = 0; k < nd; ++k) {
            s += (sub[k] % src[k]) * stride;
            stride *= src[k];
        }
        from[i] = s;
        // Advances sub like a counter, first subscript fastest: one that reaches its limit returns
        // to 0 and carries into the next.
        for (size_t k = 0; k < nd; ++k) {
            if (++sub[k] < out[k]) break;
            sub[k] = 0;
        }
    }
    trimDims(out);
    c.out.push_back(gather(a, from, out));
}

/* ==================================================== cells and structs */

void bi_cell(BuiltinCall &c) { c.out.push_back(makeCell(sizeArguments(c, 0, nullptr))); }

void bi_struct(BuiltinCall &c) {
    if (c.nargin() % 2) badArgument(c, "fields and values must come in pairs.");
    std::vector<std::string> names;
    Dims d{1, 1};
    bool sized = false;
    for (size_t i = 0; i < c.nargin(); i += 2) {
        names.push_back(stringAt(c, i, "each field name"));
        checkFieldName(names.back());
        const vxArray *v = c.arg(i + 1);
        // Only a cell that does not have exactly one element decides the size of the struct array.
        // struct('a', {1,2}, 'b', 5) is 1x2, and an empty cell gives an empty struct array.
        // Without such a cell the result stays 1x1.
        if (vxIsCell(v) && vxGetNumberOfElements(v) != 1) {
            Dims vd = dimsOf(v);
            if (sized && vd != d) badArgument(c, "the cell values must all have the same size.");
            d = vd;
            sized = true;
        }
    }
    // The pairwise check runs before makeStruct, so each name stands for one field and f can serve
    // as its number below.
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (names[i] == names[j]) badArgument(c, "duplicate field name '" + names[i] + "'.");
    Value s = makeStruct(d, names);
    vxArray *o = s.edit();
    size_t n = numelOf(d);
    for (size_t f = 0; f < names.size(); ++f) {
        const vxArray *v = c.arg(2 * f + 1);
        for (size_t e = 0; e < n; ++e) {
            // A cell of several elements gives one to each struct element; a one-element cell or a
            // plain value is repeated in all of them. To store a cell itself in a field, the
            // caller wraps it in another cell.
            Value item = vxIsCell(v) ? cellElement(v, vxGetNumberOfElements(v) == 1 ? 0 : e) : Value::share(v);
            vxSetFieldByNumber(o, e, static_cast<int>(f), item.release());
        }
    }
    c.out.push_back(std::move(s));
}

void bi_fieldnames(BuiltinCall &c) {
    if (!vxIsStruct(c.arg(0))) badArgument(c, "the input must be a structure.");
    std::vector<std::string> names = fieldNames(c.arg(0));
    Value out = makeCell({names.size(), 1});
    vxArray *o = out.edit();
    for (size_t i = 0; i < names.size(); ++i) vxSetCell(o, i, makeString(names[i]).release());
    c.out.push_back(std::move(out));
}

void bi_isfield(BuiltinCall &c) {
    const vxArray *s = c.arg(0), *f = c.arg(1);
    // Answers false instead of raising when s is not a struct or the name is not a string, so one
    // odd entry in a cell of names does not end the call.
    auto has = [&](const vxArray *name) {
        return vxIsStruct(s) && isString(name) && vxGetFieldNumber(s, stringOf(name).c_str()) >= 0;
    };
    if (vxIsCell(f)) {
        // A cell of names gives a logical array of the same shape, one answer per name.
        Value out = makeNumeric(vxLOGICAL_CLASS, dimsOf(f));
        vxLogical *r = vxGetLogicals(out.edit());
        for (size_t i = 0; i < vxGetNumberOfElements(f); ++i) r[i] = has(cellElement(f, i).get()) ? 1 : 0;
        c.out.push_back(std::move(out));
        return;
    }
    c.out.push_back(makeBool(has(f)));
}

/* ===================================================== classes and tests */

void bi_class(BuiltinCall &c) { c.out.push_back(makeString(vxGetClassName(c.arg(0)))); }

void bi_isa(BuiltinCall &c) {
    std::string cls = stringAt(c, 1, "the class name");
    c.out.push_back(makeBool(vxIsA(c.arg(0), cls.c_str())));
}

void bi_double(BuiltinCall &c) { c.out.push_back(convertTo(c.arg(0), vxDOUBLE_CLASS)); }
void bi_uint8(BuiltinCall &c) { c.out.push_back(convertTo(c.arg(0), vxUINT8_CLASS)); }
void bi_logical(BuiltinCall &c) {
    // Character arrays are numeric-like but have no logical conversion here, so they raise
    // together with cells and structs.
    if (!isNumericLike(c.arg(0)) || vxIsChar(c.arg(0)))
        langError(LangMsg::ConvertClass, "logical", vxGetClassName(c.arg(0)));
    c.out.push_back(toLogical(c.arg(0)));
}

void bi_isempty(BuiltinCall &c) { c.out.push_back(makeBool(vxIsEmpty(c.arg(0)))); }
void bi_ischar(BuiltinCall &c) { c.out.push_back(makeBool(vxIsChar(c.arg(0)))); }
void bi_iscell(BuiltinCall &c) { c.out.push_back(makeBool(vxIsCell(c.arg(0)))); }
void bi_isstruct(BuiltinCall &c) { c.out.push_back(makeBool(vxIsStruct(c.arg(0)))); }
void bi_isnumeric(BuiltinCall &c) { c.out.push_back(makeBool(vxIsNumeric(c.arg(0)))); }
void bi_islogical(BuiltinCall &c) { c.out.push_back(makeBool(vxIsLogical(c.arg(0)))); }

/* ============================================================== equality */

namespace {

// Compares two values recursively; depth counts the cell and struct levels entered so far. Sizes
// must agree in every case, while classes matter only when at least one side is not numeric-like.
bool equalValues(const vxArray *a, const vxArray *b, int depth) {
    // Limits the recursion, so very deeply nested data raises an error instead of exhausting the
    // native stack.
    if (depth > 200) langError(LangMsg::RecursionLimit, 200);
    if (dimsOf(a) != dimsOf(b)) return false;
    // Numeric, char and logical arrays are compared by value across classes, so 'a' equals 97. NaN
    // is unequal to itself, which makes arrays containing it unequal.
    if (isNumericLike(a) && isNumericLike(b)) {
        size_t n = vxGetNumberOfElements(a);
        for (size_t i = 0; i < n; ++i)
            if (elementAsDouble(a, i) != elementAsDouble(b, i)) return false;
        // A null pointer stands for an imaginary part of zeros, so a complex double whose
        // imaginary parts are all 0 equals the real array. When both are null the loop below does
        // not run.
        const double *ia = vxIsComplex(a) && vxIsDouble(a) ? vxGetPi(a) : nullptr;
        const double *ib = vxIsComplex(b) && vxIsDouble(b) ? vxGetPi(b) : nullptr;
        for (size_t i = 0; i < n && (ia || ib); ++i)
            if ((ia ? ia[i] : 0) != (ib ? ib[i] : 0)) return false;
        return true;
    }
    vxClassID ca = vxGetClassID(a), cb = vxGetClassID(b);
    if (ca != cb) return false;
    size_t n = vxGetNumberOfElements(a);
    switch (ca) {
        case vxCELL_CLASS:
            for (size_t i = 0; i < n; ++i)
                if (!equalValues(cellElement(a, i).get(), cellElement(b, i).get(), depth + 1)) return false;
            return true;
        case vxSTRUCT_CLASS: {
            std::vector<std::string> fa = fieldNames(a), fb = fieldNames(b);
            // The sorted copies only test that both have the same set of fields; their order does
            // not matter. fa stays unsorted because its positions are used as field numbers in a.
            std::vector<std::string> sa = fa, sb = fb;
            std::sort(sa.begin(), sa.end());
            std::sort(sb.begin(), sb.end());
            if (sa != sb) return false;
            for (size_t i = 0; i < n; ++i)
                for (size_t k = 0; k < fa.size(); ++k) {
                    // The field may have another number in b, so it is looked up by name; the
                    // comparison of the sorted names ensures that it exists.
                    int kb = vxGetFieldNumber(b, fa[k].c_str());
                    if (!equalValues(fieldValue(a, i, static_cast<int>(k)).get(), fieldValue(b, i, kb).get(), depth + 1))
                        return false;
                }
            return true;
        }
        case vxFUNCTION_CLASS: {
            const char *na = vxGetFunctionHandleName(a), *nb = vxGetFunctionHandleName(b);
            // Handles are equal when their names match. A handle without a name equals nothing,
            // not even itself.
            return na && nb && std::strcmp(na, nb) == 0;
        }
        case vxOBJECT_CLASS: return vxAreMatricesEqualNanOptional(a, b, 1); /* the same objects */
        // Remaining classes have no comparison of contents and are equal only when both pointers
        // are the same array.
        default: return a == b;
    }
}

}  // namespace

void bi_isequal(BuiltinCall &c) {
    bool eq = true;
    // Each argument is compared with the first, stopping at the first difference. The builtin
    // table requires at least two inputs, so the loop has something to compare.
    for (size_t i = 1; i < c.nargin() && eq; ++i) eq = equalValues(c.arg(0), c.arg(i), 0);
    c.out.push_back(makeBool(eq));
}

/* ====================================================== call information */

void bi_nargin(BuiltinCall &c) {
    // At script level there is no call whose arguments could be counted, so this raises instead of
    // returning 0.
    if (!c.shell.inFunction()) badArgument(c, "nargin can only be used inside a function.");
    c.out.push_back(makeScalar(c.shell.currentNargin()));
}

void bi_nargout(BuiltinCall &c) {
    if (!c.shell.inFunction()) badArgument(c, "nargout can only be used inside a function.");
    c.out.push_back(makeScalar(c.shell.currentNargout()));
}

}  // namespace kdlang

/* builtins_math.cpp — element-wise mathematics, reductions and find.
 *
 * Divisions: element-wise functions; reductions (sum, any, all, min,
 * max); find and tests.
 */
#include <cmath>

#include "lang/builtins.h"
#include "lang/messages.h"
#include "lang/ops.h"

namespace kdlang {

/* ================================================ element-wise functions */

namespace {

// Turns a NaN placeholder into an error. sqrtReal and logReal pass NAN only for a negative
// argument, whose true result would be complex, so fn names the function in the message.
double realOnly(double v, const char *fn) {
    if (std::isnan(v)) langError(LangMsg::ComplexUnsupported, fn);
    return v;
}

// A NaN input fails the test x < 0, so it reaches std::sqrt and comes back as NaN instead of
// raising the complex error. logReal works the same way.
double sqrtReal(double x) { return x < 0 ? realOnly(NAN, "sqrt") : std::sqrt(x); }
double logReal(double x) { return x < 0 ? realOnly(NAN, "log") : std::log(x); }
// Ties go away from zero, whatever the rounding mode: 2.5 gives 3 and -2.5 gives -3.
double roundHalfAway(double x) { return std::round(x); }
// The remainder takes the sign of b. For a = -7, b = 3, fmod gives -1, the signs differ, and
// adding b gives 2.
double modOf(double a, double b) {
    // The zero divisor is tested first, so a comes back unchanged even when it is NaN or infinite.
    if (b == 0) return a;
    if (!std::isfinite(a) || std::isnan(b)) return NAN;
    // a is finite here. With an infinite b, a stays as it is when it is zero or the signs agree;
    // otherwise the result is b itself, so 5 and -Inf give -Inf.
    if (std::isinf(b)) return (a == 0 || (a > 0) == (b > 0)) ? a : b;
    double r = std::fmod(a, b);
    if (r != 0 && ((r < 0) != (b < 0))) r += b;
    return r;
}
// Unlike modOf, the result keeps the sign of a (-7 and 3 give -1), and a zero divisor gives NaN
// instead of a.
double remOf(double a, double b) {
    if (b == 0 || !std::isfinite(a) || std::isnan(b)) return NAN;
    if (std::isinf(b)) return a;
    return std::fmod(a, b);
}

// Maps f over the first input and appends the result. keepInteger is true for the callers whose f
// yields whole numbers from whole numbers, such as abs and floor, and false for sin, log and the
// like.
void mapped(BuiltinCall &c, double (*f)(double), bool keepInteger) {
    c.out.push_back(mapDoubles(c.in[0], f, c.name, keepInteger));
}

}  // namespace

void bi_sin(BuiltinCall &c) { mapped(c, [](double x) { return std::sin(x); }, false); }
void bi_cos(BuiltinCall &c) { mapped(c, [](double x) { return std::cos(x); }, false); }
void bi_exp(BuiltinCall &c) { mapped(c, [](double x) { return std::exp(x); }, false); }
void bi_log(BuiltinCall &c) { mapped(c, logReal, false); }
void bi_sqrt(BuiltinCall &c) { mapped(c, sqrtReal, false); }
void bi_abs(BuiltinCall &c) { mapped(c, [](double x) { return std::fabs(x); }, true); }
void bi_floor(BuiltinCall &c) { mapped(c, [](double x) { return std::floor(x); }, true); }
void bi_ceil(BuiltinCall &c) { mapped(c, [](double x) { return std::ceil(x); }, true); }
void bi_round(BuiltinCall &c) { mapped(c, roundHalfAway, true); }
void bi_fix(BuiltinCall &c) { mapped(c, [](double x) { return std::trunc(x); }, true); }
void bi_mod(BuiltinCall &c) { c.out.push_back(zipDoubles(c.in[0], c.in[1], modOf, "mod")); }
void bi_rem(BuiltinCall &c) { c.out.push_back(zipDoubles(c.in[0], c.in[1], remOf, "rem")); }

/* ============================================================ reductions */

namespace {

/* The shape of a reduction of a along dim: the length and the strides. */
struct Along {
    // The result's shape: the input's with the reduced dimension set to 1.
    Dims out;
    // Element j of slice (p, q) lies at p + pre * (j + len * q), and its result at p + pre * q. A
    // 2x3x4 array reduced along its second dimension has pre 2, len 3 and post 4.
    size_t pre = 1, len = 1, post = 1;
};

// dim counts from zero. pre is the product of the sizes before it, post the product of those after
// it.
Along alongDim(const vxArray *a, size_t dim) {
    Dims d = dimsOf(a);
    Along r;
    // A dimension past the last one has length 1. Padding with ones keeps d[dim] valid, and each
    // slice then holds a single element.
    if (dim >= d.size()) d.resize(dim + 1, 1);
    for (size_t k = 0; k < dim; ++k) r.pre *= d[k];
    r.len = d[dim];
    for (size_t k = dim + 1; k < d.size(); ++k) r.post *= d[k];
    r.out = d;
    r.out[dim] = 1;
    trimDims(r.out);
    return r;
}

/* The first dimension that is not 1 (the one reductions work along). */
size_t defaultDim(const vxArray *a) {
    Dims d = dimsOf(a);
    for (size_t k = 0; k < d.size(); ++k)
        if (d[k] != 1) return k;
    // Every dimension is 1, so the slices along the first hold one element each.
    return 0;
}

void requireNumeric(const BuiltinCall &c, const vxArray *a) {
    if (!isNumericLike(a)) badArgument(c, std::string("inputs of class ") + vxGetClassName(a) + " are not supported.");
    if (vxIsComplex(a)) langError(LangMsg::ComplexUnsupported, c.name);
}

bool isPlainEmpty(const vxArray *a) {
    Dims d = dimsOf(a);
    return d.size() == 2 && d[0] == 0 && d[1] == 0;
}

enum class Reduce { Sum, Any, All };

// Folds each slice along the dimension into one element. An explicit dimension turns off the
// special case for a 0x0 input, which then goes through the general loop.
void reduce(BuiltinCall &c, Reduce kind) {
    const vxArray *a = c.arg(0);
    requireNumeric(c, a);
    if (c.nargin() == 1 && isPlainEmpty(a)) {
        /* sum([]) is 0, any([]) false, all([]) true */
        c.out.push_back(kind == Reduce::Sum ? makeScalar(0) : makeBool(kind == Reduce::All));
        return;
    }
    size_t dim = c.nargin() == 2 ? dimensionAt(c, 1) : defaultDim(a);
    Along g = alongDim(a, dim);
    std::vector<double> v = toDoubles(a);
    vxClassID cls = vxGetClassID(a);
    // any and all give logical. A sum keeps an integer or single class, and other accepted
    // classes, such as logical, are summed into double.
    vxClassID outCls = kind != Reduce::Sum ? vxLOGICAL_CLASS
                       : (isIntegerClass(cls) || cls == vxSINGLE_CLASS) ? cls
                                                                        : vxDOUBLE_CLASS;
    Value out = makeNumeric(outCls, g.out);
    vxArray *o = out.edit();
    for (size_t q = 0; q < g.post; ++q)
        for (size_t p = 0; p < g.pre; ++p) {
            // The start value is also the result for a slice of length zero: 0 for a sum, false
            // for any, true for all.
            double acc = kind == Reduce::All ? 1 : 0;
            for (size_t j = 0; j < g.len; ++j) {
                double x = v[p + g.pre * (j + g.len * q)];
                switch (kind) {
                    case Reduce::Sum: acc += x; break;
                    // NaN does not count as true for any, but all below fails only on an exact
                    // zero, so any of a lone NaN is false and all of it is true.
                    case Reduce::Any: if (x != 0 && !std::isnan(x)) acc = 1; break;
                    case Reduce::All: if (x == 0) acc = 0; break;
                }
            }
            // The running value stays double and is converted to the output class once, after the
            // whole slice is read.
            setElementFromDouble(o, p + g.pre * q, acc);
        }
    c.out.push_back(std::move(out));
}

// Two inputs are compared element by element; one or three inputs search along a dimension and can
// also return positions. NaN loses to any number in both forms.
void extremum(BuiltinCall &c, bool isMax) {
    const vxArray *a = c.arg(0);
    requireNumeric(c, a);
    auto better = [isMax](double x, double best) { return isMax ? x > best : x < best; };
    if (c.nargin() == 2) {
        if (c.nargout > 1) badArgument(c, "two outputs need a single input.");
        requireNumeric(c, c.arg(1));
        // NaN results only when both elements are NaN.
        double (*pick)(double, double) = isMax ? [](double x, double y) { return std::isnan(x) ? y : std::isnan(y) ? x : std::fmax(x, y); }
                                               : [](double x, double y) { return std::isnan(x) ? y : std::isnan(y) ? x : std::fmin(x, y); };
        c.out.push_back(zipDoubles(c.in[0], c.in[1], pick, c.name));
        return;
    }
    if (c.nargin() == 3 && !(vxIsDouble(c.arg(1)) && vxIsEmpty(c.arg(1))))
        badArgument(c, "the second input must be [] when a dimension is given.");
    if (vxIsEmpty(a) && c.nargin() == 1) {
        c.out.push_back(makeEmpty());
        if (c.nargout > 1) c.out.push_back(makeEmpty());
        return;
    }
    size_t dim = c.nargin() == 3 ? dimensionAt(c, 2) : defaultDim(a);
    Along g = alongDim(a, dim);
    std::vector<double> v = toDoubles(a);
    vxClassID cls = vxGetClassID(a);
    vxClassID outCls = (isIntegerClass(cls) || cls == vxSINGLE_CLASS) ? cls : vxDOUBLE_CLASS;
    Value out = makeNumeric(outCls, g.out);
    Value where = makeNumeric(vxDOUBLE_CLASS, g.out);
    vxArray *o = out.edit();
    double *w = vxGetPr(where.edit());
    for (size_t q = 0; q < g.post; ++q)
        for (size_t p = 0; p < g.pre; ++p) {
            // NaN stands for "nothing found yet", so the first element that is a number is taken
            // without a comparison.
            double best = NAN;
            size_t at = 0;
            for (size_t j = 0; j < g.len; ++j) {
                double x = v[p + g.pre * (j + g.len * q)];
                if (std::isnan(x)) continue;
                // The comparison is strict, so the first of equal values wins: the maximum of [3 5
                // 5] is 5 with at = 1, reported as index 2.
                if (std::isnan(best) || better(x, best)) {
                    best = x;
                    at = j;
                }
            }
            setElementFromDouble(o, p + g.pre * q, best);
            // Positions count from one within the slice. A slice holding only NaN leaves at = 0
            // and so reports 1.
            w[p + g.pre * q] = static_cast<double>(at + 1);
        }
    c.out.push_back(std::move(out));
    if (c.nargout > 1) c.out.push_back(std::move(where));
}

}  // namespace

void bi_sum(BuiltinCall &c) { reduce(c, Reduce::Sum); }
void bi_any(BuiltinCall &c) { reduce(c, Reduce::Any); }
void bi_all(BuiltinCall &c) { reduce(c, Reduce::All); }
void bi_min(BuiltinCall &c) { extremum(c, false); }
void bi_max(BuiltinCall &c) { extremum(c, true); }

/* ====================================================== find and tests */

void bi_find(BuiltinCall &c) {
    const vxArray *a = c.arg(0);
    requireNumeric(c, a);
    // SIZE_MAX means no limit; a given count stops the scan as soon as that many hits are
    // collected.
    size_t limit = SIZE_MAX;
    if (c.nargin() == 2) {
        long long n = integerAt(c, 1, "the number of indices");
        if (n < 0) badArgument(c, "the number of indices must not be negative.");
        limit = static_cast<size_t>(n);
    }
    std::vector<double> v = toDoubles(a);
    std::vector<size_t> hits;
    // The scan follows storage order, column by column. NaN differs from zero, so it counts as a
    // hit.
    for (size_t i = 0; i < v.size() && hits.size() < limit; ++i)
        if (v[i] != 0) hits.push_back(i);
    Dims d = dimsOf(a);
    // A 1xN input other than a scalar gives rows, and other inputs give columns, except that a 0x0
    // input gives 0x0.
    bool row = d.size() == 2 && d[0] == 1 && d[1] != 1;
    Dims shape = row ? Dims{1, hits.size()} : Dims{hits.size(), 1};
    if (hits.empty() && d.size() == 2 && d[0] == 0 && d[1] == 0) shape = {0, 0};
    // Builds one output by applying f to each zero-based hit, so all outputs share one shape and
    // order.
    auto column = [&](auto f) {
        Value out = makeNumeric(vxDOUBLE_CLASS, shape);
        double *r = vxGetPr(out.edit());
        for (size_t k = 0; k < hits.size(); ++k) r[k] = f(hits[k]);
        return out;
    };
    if (c.nargout <= 1) {
        c.out.push_back(column([](size_t i) { return static_cast<double>(i + 1); }));
        return;
    }
    // An input with no rows has no hits; the 1 just keeps the divisor nonzero.
    size_t m = d[0] ? d[0] : 1;
    // For [0 5; 7 0], stored as 0, 7, 5, 0, the hits are 1 and 2. With m = 2 the rows are 2 and 1,
    // and the columns 1 and 2. Dimensions past the second are folded into the column number.
    c.out.push_back(column([m](size_t i) { return static_cast<double>(i % m + 1); }));
    c.out.push_back(column([m](size_t i) { return static_cast<double>(i / m + 1); }));
    if (c.nargout > 2) c.out.push_back(column([&v](size_t i) { return v[i]; }));
}

namespace {

// Applies pred to each element and keeps the input's shape, so an empty input gives an empty
// logical array.
void test(BuiltinCall &c, bool (*pred)(double)) {
    const vxArray *a = c.arg(0);
    if (!isNumericLike(a)) badArgument(c, std::string("inputs of class ") + vxGetClassName(a) + " are not supported.");
    Value out = makeNumeric(vxLOGICAL_CLASS, dimsOf(a));
    vxLogical *r = vxGetLogicals(out.edit());
    for (size_t i = 0, n = vxGetNumberOfElements(a); i < n; ++i) r[i] = pred(elementAsDouble(a, i)) ? 1 : 0;
    c.out.push_back(std::move(out));
}

}  // namespace

void bi_isnan(BuiltinCall &c) { test(c, [](double x) { return std::isnan(x); }); }
void bi_isinf(BuiltinCall &c) { test(c, [](double x) { return std::isinf(x); }); }

}  // namespace kdlang

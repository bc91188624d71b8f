/* ops.cpp — operators on values.
 *
 * Divisions: operand checks and classes; broadcasting; element-wise
 * kernels; matrix product and power; unary and binary entry points; ranges.
 */
#include "lang/ops.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "lang/arrays.h"
#include "lang/messages.h"

namespace kdlang {

// Evaluates the language's operators on host arrays. binaryOp and unaryOp are the entry points:
// they check the operands, then choose between element-wise work, the matrix product or power, and
// identity comparison of objects. The element-wise path settles the result class with
// arithmeticClass, pairs elements through a Broadcast, computes in double and stores into a new
// array of that class. The kernels do not check for complex or non-numeric input, so those checks
// must come first. mapDoubles and zipDoubles make their own checks to apply a plain C function,
// and makeRange builds ranges.
const char *opText(Op op) {
    static constexpr const char *kText[] = {
        "+", "-", "*", "/", "\\", "^", ".*", "./", ".\\", ".^",
        "==", "~=", "<", "<=", ">", ">=", "&", "|", "&&", "||",
        "-", "+", "~", ".'", "'",
    };
    // Checks the count but not the order; a text out of place would put the wrong operator into
    // error messages.
    static_assert(sizeof kText / sizeof kText[0] == static_cast<size_t>(Op::CTranspose) + 1,
                  "kText must have one entry per Op");
    return kText[static_cast<int>(op)];
}

/* ======================================== operand checks and classes */

namespace {

void requireOperand(const vxArray *a, const char *what) {
    if (!isNumericLike(a)) langError(LangMsg::BadOperand, what, vxGetClassName(a));
    if (vxIsComplex(a)) langError(LangMsg::ComplexUnsupported, what);
}

// An integer class wins over single, and single over double: int8 with single gives int8, single
// with double gives single. Two different integer classes are an error, and whatever is neither
// integer nor single counts as double.
vxClassID arithmeticClass(const vxArray *a, const vxArray *b) {
    vxClassID ca = vxGetClassID(a), cb = vxGetClassID(b);
    if (isIntegerClass(ca) && isIntegerClass(cb) && ca != cb) langError(LangMsg::IntegerMix);
    if (isIntegerClass(ca)) return ca;
    if (isIntegerClass(cb)) return cb;
    if (ca == vxSINGLE_CLASS || cb == vxSINGLE_CLASS) return vxSINGLE_CLASS;
    return vxDOUBLE_CLASS;
}

/* ======================================================== broadcasting */

/* Where each element of the result reads its operand: one index per
 * result element, computed once for both operands. */
struct Broadcast {
    Dims dims;
    size_t n = 0;
    std::vector<size_t> ia, ib; /* empty: same index as the result (or 0 for a scalar) */
    bool scalarA = false, scalarB = false;

    size_t a(size_t i) const { return scalarA ? 0 : ia.empty() ? i : ia[i]; }
    size_t b(size_t i) const { return scalarB ? 0 : ib.empty() ? i : ib[i]; }
};

// Needs from and to of equal length, with each from[k] either 1 or to[k]. Going from 1-by-3 to
// 2-by-3 the strides are 0 and 1, which gives the indices 0 0 1 1 2 2.
std::vector<size_t> spread(const Dims &from, const Dims &to) {
    size_t n = numelOf(to);
    std::vector<size_t> idx(n);
    std::vector<size_t> stride(to.size(), 0), c(to.size(), 0);
    size_t s = 1;
    for (size_t k = 0; k < to.size(); ++k) {
        // A stride of 0 makes a dimension of size 1 repeat its element along the result.
        stride[k] = from[k] == 1 ? 0 : s;
        s *= from[k];
    }
    for (size_t i = 0; i < n; ++i) {
        size_t p = 0;
        for (size_t k = 0; k < to.size(); ++k) p += c[k] * stride[k];
        idx[i] = p;
        // Counts up like an odometer with the first dimension fastest, matching column-major
        // storage; a counter that wraps to 0 carries into the next dimension.
        for (size_t k = 0; k < to.size(); ++k) {
            if (++c[k] < to[k]) break;
            c[k] = 0;
        }
    }
    return idx;
}

Broadcast broadcast(const vxArray *a, const vxArray *b) {
    Broadcast bc;
    Dims da = dimsOf(a), db = dimsOf(b);
    size_t na = numelOf(da), nb = numelOf(db);
    bc.scalarA = na == 1;
    bc.scalarB = nb == 1;
    // A scalar takes on the other operand's shape, even an empty one, so a scalar with a 0-by-3
    // array gives 0-by-3.
    if (bc.scalarA) {
        bc.dims = db;
    } else if (bc.scalarB || da == db) {
        bc.dims = da;
    } else {
        // The shorter size is padded with ones, so 2-by-3 against 2-by-3-by-4 is handled as
        // 2-by-3-by-1.
        size_t nd = std::max(da.size(), db.size());
        da.resize(nd, 1);
        db.resize(nd, 1);
        bc.dims.resize(nd);
        for (size_t k = 0; k < nd; ++k) {
            // Sizes must be equal or one of them 1: 3-by-1 with 1-by-4 gives 3-by-4, while 3-by-1
            // with 2-by-1 raises SizeMismatch. A 0 against a 1 gives 0.
            if (da[k] == db[k] || db[k] == 1)
                bc.dims[k] = da[k];
            else if (da[k] == 1)
                bc.dims[k] = db[k];
            else
                langError(LangMsg::SizeMismatch);
        }
        // Index maps are built just for operands that get stretched, and before trimDims, because
        // the comparison and spread need the padded lengths.
        if (da != bc.dims) bc.ia = spread(da, bc.dims);
        if (db != bc.dims) bc.ib = spread(db, bc.dims);
        trimDims(bc.dims);
    }
    bc.n = numelOf(bc.dims);
    return bc;
}

/* ================================================== element-wise kernels */

template <class F>
Value arithmetic(const vxArray *a, const vxArray *b, vxClassID cls, F f) {
    Broadcast bc = broadcast(a, b);
    std::vector<double> A = toDoubles(a), B = toDoubles(b);
    Value out = makeNumeric(cls, bc.dims);
    vxArray *o = out.edit();
    // Doubles are written straight into the array; other classes go through setElementFromDouble,
    // which stores in the array's own class.
    if (cls == vxDOUBLE_CLASS) {
        double *r = vxGetPr(o);
        for (size_t i = 0; i < bc.n; ++i) r[i] = f(A[bc.a(i)], B[bc.b(i)]);
    } else {
        for (size_t i = 0; i < bc.n; ++i) setElementFromDouble(o, i, f(A[bc.a(i)], B[bc.b(i)]));
    }
    return out;
}

template <class F>
Value logicalResult(const vxArray *a, const vxArray *b, F f) {
    Broadcast bc = broadcast(a, b);
    std::vector<double> A = toDoubles(a), B = toDoubles(b);
    Value out = makeNumeric(vxLOGICAL_CLASS, bc.dims);
    vxLogical *r = vxGetLogicals(out.edit());
    for (size_t i = 0; i < bc.n; ++i) r[i] = f(A[bc.a(i)], B[bc.b(i)]) ? 1 : 0;
    return out;
}

// A negative base with a fractional exponent has no real result, so (-8)^0.5 raises an error while
// (-2)^3 gives -8. The isfinite test lets a NaN exponent through to pow, which returns NaN.
double checkedPow(double x, double y) {
    if (x < 0 && y != std::floor(y) && std::isfinite(y)) langError(LangMsg::ComplexUnsupported, "power");
    return std::pow(x, y);
}

Value elementwise(Op op, const vxArray *a, const vxArray *b) {
    vxClassID cls = arithmeticClass(a, b);
    switch (op) {
        case Op::Add: return arithmetic(a, b, cls, [](double x, double y) { return x + y; });
        case Op::Sub: return arithmetic(a, b, cls, [](double x, double y) { return x - y; });
        case Op::ElMul: return arithmetic(a, b, cls, [](double x, double y) { return x * y; });
        case Op::ElDiv: return arithmetic(a, b, cls, [](double x, double y) { return x / y; });
        case Op::ElLeftDiv: return arithmetic(a, b, cls, [](double x, double y) { return y / x; });
        case Op::ElPow: return arithmetic(a, b, cls, checkedPow);
        default: break;
    }
    switch (op) {
        case Op::Eq: return logicalResult(a, b, [](double x, double y) { return x == y; });
        case Op::Ne: return logicalResult(a, b, [](double x, double y) { return x != y; });
        case Op::Lt: return logicalResult(a, b, [](double x, double y) { return x < y; });
        case Op::Le: return logicalResult(a, b, [](double x, double y) { return x <= y; });
        case Op::Gt: return logicalResult(a, b, [](double x, double y) { return x > y; });
        case Op::Ge: return logicalResult(a, b, [](double x, double y) { return x >= y; });
        case Op::And: case Op::Or: {
            // Both operands are scanned in full first, so a NaN raises an error even where the
            // other operand alone would settle the result.
            for (const vxArray *v : {a, b})
                for (double x : toDoubles(v))
                    if (std::isnan(x)) langError(LangMsg::NanToLogical);
            if (op == Op::And) return logicalResult(a, b, [](double x, double y) { return x != 0 && y != 0; });
            return logicalResult(a, b, [](double x, double y) { return x != 0 || y != 0; });
        }
        default: langError(LangMsg::BadOperand, opText(op), vxGetClassName(a));
    }
}

/* ======================================== matrix product and power */

Value matrixProduct(const vxArray *a, const vxArray *b) {
    if (vxGetNumberOfDimensions(a) > 2 || vxGetNumberOfDimensions(b) > 2) langError(LangMsg::InnerDims);
    size_t m = vxGetM(a), k = vxGetN(a), n = vxGetN(b);
    if (vxGetM(b) != k) langError(LangMsg::InnerDims);
    vxClassID cls = arithmeticClass(a, b);
    // Sums build up in double and are converted once at the end, so an integer result is not
    // narrowed at each partial sum. An inner size of 0 leaves the zeros in place.
    std::vector<double> A = toDoubles(a), B = toDoubles(b), R(m * n, 0.0);
    for (size_t j = 0; j < n; ++j)
        for (size_t p = 0; p < k; ++p) {
            // The innermost loop runs down a column, next to next in memory. For [1 2; 3 4] * [5;
            // 6], p = 0 adds 5 and 15, p = 1 adds 12 and 24, giving 17 and 39.
            double bv = B[p + k * j];
            for (size_t i = 0; i < m; ++i) R[i + m * j] += A[i + m * p] * bv;
        }
    Value out = makeNumeric(cls, {m, n});
    vxArray *o = out.edit();
    for (size_t i = 0; i < R.size(); ++i) setElementFromDouble(o, i, R[i]);
    return out;
}

Value matrixPower(const Value &a, const vxArray *b) {
    const vxArray *m = a.get();
    double p = elementAsDouble(b, 0);
    // Written as !(p >= 0) so that NaN is refused along with negative exponents. The upper bound
    // also keeps the cast to an integer below exact.
    if (vxGetNumberOfDimensions(m) > 2 || vxGetM(m) != vxGetN(m) || !(p >= 0) || p != std::floor(p) ||
        p > 1e6)
        langError(LangMsg::NonSquarePower);
    size_t n = vxGetM(m);
    Value result = makeNumeric(vxDOUBLE_CLASS, {n, n});
    double *r = vxGetPr(result.edit());
    for (size_t i = 0; i < n; ++i) r[i + n * i] = 1;
    // Gives the identity matrix the result's class; otherwise a power of 0, which multiplies
    // nothing, would come back as double.
    if (vxGetClassID(m) != vxDOUBLE_CLASS) result = convertTo(result.get(), arithmeticClass(m, b));
    Value base = a;
    auto e = static_cast<unsigned long long>(p);
    // Repeated squaring: for p = 5 the result takes A, the base becomes A^2 and then A^4, and the
    // result becomes A * A^4. The test on e skips a last squaring nobody would use.
    while (e) {
        if (e & 1) result = matrixProduct(result.get(), base.get());
        e >>= 1;
        if (e) base = matrixProduct(base.get(), base.get());
    }
    return result;
}

}  // namespace

/* ========================================== unary and binary entry points */

Value unaryOp(Op op, const Value &v) {
    const vxArray *a = v.get();
    switch (op) {
        case Op::Transpose: case Op::CTranspose: {
            Value t = transpose(a);
            // The conjugate transpose differs from the plain one just for complex input, where the
            // imaginary parts change sign. No operand check is made for either transpose, so
            // complex values are accepted here.
            if (op == Op::CTranspose && vxIsComplex(t.get())) {
                vxArray *o = t.edit();
                double *im = vxGetPi(o);
                if (im)
                    for (size_t i = 0, n = vxGetNumberOfElements(o); i < n; ++i) im[i] = -im[i];
            }
            return t;
        }
        case Op::Not: {
            requireOperand(a, "~");
            Value l = toLogical(a);
            Value out = makeNumeric(vxLOGICAL_CLASS, dimsOf(a));
            vxLogical *r = vxGetLogicals(out.edit());
            const vxLogical *s = vxGetLogicals(l.get());
            for (size_t i = 0, n = vxGetNumberOfElements(a); i < n; ++i) r[i] = s[i] ? 0 : 1;
            return out;
        }
        case Op::Neg: case Op::Plus: {
            requireOperand(a, opText(op));
            vxClassID c = vxGetClassID(a);
            // Integer and single keep their class; the rest become double, so minus a logical true
            // is the double -1.
            vxClassID cls = (isIntegerClass(c) || c == vxSINGLE_CLASS) ? c : vxDOUBLE_CLASS;
            if (op == Op::Plus) return convertTo(a, cls);
            Value out = makeNumeric(cls, dimsOf(a));
            vxArray *o = out.edit();
            for (size_t i = 0, n = vxGetNumberOfElements(a); i < n; ++i)
                setElementFromDouble(o, i, -elementAsDouble(a, i));
            return out;
        }
        default: langError(LangMsg::BadOperand, opText(op), vxGetClassName(a));
    }
}

namespace {

/* == and ~= of host object arrays of one class: whether the elements are
 * the same objects. */
Value sameObjects(Op op, const vxArray *a, const vxArray *b) {
    if (std::strcmp(vxGetClassName(a), vxGetClassName(b)) != 0)
        langError(LangMsg::BadOperand, opText(op), vxGetClassName(b));
    Broadcast bc = broadcast(a, b);
    Value out = makeNumeric(vxLOGICAL_CLASS, bc.dims);
    vxLogical *r = vxGetLogicals(out.edit());
    for (size_t i = 0; i < bc.n; ++i) {
        const bool same = vxGetObjectElement(a, bc.a(i)) == vxGetObjectElement(b, bc.b(i));
        // True when the wish for equality agrees with the finding: for ~= on different objects
        // both sides are false, which gives true.
        r[i] = (op == Op::Eq) == same;
    }
    return out;
}

}  // namespace

Value binaryOp(Op op, const Value &va, const Value &vb) {
    const vxArray *a = va.get(), *b = vb.get();
    // Comes before the operand checks so that two object arrays are compared by identity and not
    // as numbers.
    if ((op == Op::Eq || op == Op::Ne) && vxGetClassID(a) == vxOBJECT_CLASS && vxGetClassID(b) == vxOBJECT_CLASS)
        return sameObjects(op, a, b);
    requireOperand(a, opText(op));
    requireOperand(b, opText(op));
    bool sa = vxGetNumberOfElements(a) == 1, sb = vxGetNumberOfElements(b) == 1;
    switch (op) {
        case Op::Mul:
            // With a scalar on either side * just scales, so the inner dimensions need not agree.
            if (sa || sb) return elementwise(Op::ElMul, a, b);
            return matrixProduct(a, b);
        case Op::Div:
            if (sb) return elementwise(Op::ElDiv, a, b);
            // langError does not return, so control cannot fall into the next case.
            langError(LangMsg::NonScalarDivide);
        case Op::LeftDiv:
            if (sa) return elementwise(Op::ElLeftDiv, a, b);
            langError(LangMsg::NonScalarDivide);
        // Scalar to scalar is element-wise and a matrix to a scalar goes to matrixPower; a
        // non-scalar exponent is refused.
        case Op::Pow:
            if (sa && sb) return elementwise(Op::ElPow, a, b);
            if (sb) return matrixPower(va, b);
            langError(LangMsg::NonSquarePower);
        default: return elementwise(op, a, b);
    }
}

Value mapDoubles(const Value &v, double (*f)(double), const char *name, bool keepInteger) {
    const vxArray *a = v.get();
    if (!isNumericLike(a)) langError(LangMsg::BadArgument, name, "the argument must be numeric.");
    if (vxIsComplex(a)) langError(LangMsg::ComplexUnsupported, name);
    vxClassID c = vxGetClassID(a);
    // Single is kept in any case, an integer class just with keepInteger; without it an int8 input
    // gives a double result.
    vxClassID cls = (keepInteger && isIntegerClass(c)) || c == vxSINGLE_CLASS ? c : vxDOUBLE_CLASS;
    Value out = makeNumeric(cls, dimsOf(a));
    vxArray *o = out.edit();
    for (size_t i = 0, n = vxGetNumberOfElements(a); i < n; ++i)
        setElementFromDouble(o, i, f(elementAsDouble(a, i)));
    return out;
}

Value zipDoubles(const Value &va, const Value &vb, double (*f)(double, double), const char *name) {
    const vxArray *a = va.get(), *b = vb.get();
    for (const vxArray *x : {a, b}) {
        if (!isNumericLike(x)) langError(LangMsg::BadArgument, name, "the arguments must be numeric.");
        if (vxIsComplex(x)) langError(LangMsg::ComplexUnsupported, name);
    }
    // Sharing the element-wise kernel gives f the same broadcasting and class rules as the
    // operators, including the error for two different integer classes.
    return arithmetic(a, b, arithmeticClass(a, b), f);
}

/* ================================================================ ranges */

Value makeRange(double start, double step, double stop) {
    if (std::isnan(start) || std::isnan(step) || std::isnan(stop)) return makeScalar(NAN);
    // A zero step or one pointing away from stop gives a 1-by-0 array, as 5:1 does, and keeps the
    // division below from dividing by zero.
    if (step == 0 || (step > 0 && start > stop) || (step < 0 && start < stop))
        return makeNumeric(vxDOUBLE_CLASS, {1, 0});
    double span = (stop - start) / step;
    // Catches infinite bounds and huge counts before the cast to size_t, which is undefined for a
    // double out of range.
    if (!std::isfinite(span) || span > 1e12) langError(LangMsg::TooLarge);
    /* a tolerance so that 0:0.1:1 ends at 1 despite rounding */
    double count = std::floor(span + span * 1e-14 + 1e-10) + 1;
    // For 0:2:5 the span is 2.5, so the count is 3 and the elements are 0, 2 and 4.
    auto n = static_cast<size_t>(count);
    checkArraySize({1, n}, sizeof(double));
    Value out = makeNumeric(vxDOUBLE_CLASS, {1, n});
    double *r = vxGetPr(out.edit());
    // Multiplying by k, rather than adding step again and again, keeps rounding errors from piling
    // up along the range.
    for (size_t k = 0; k < n; ++k) r[k] = start + static_cast<double>(k) * step;
    /* the last element is stop itself when the step lands on it */
    if (n > 0 && std::fabs(r[n - 1] - stop) < std::fabs(step) * 1e-10) r[n - 1] = stop;
    return out;
}

}  // namespace kdlang

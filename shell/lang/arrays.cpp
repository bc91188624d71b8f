/* arrays.cpp — class-independent element moves.
 *
 * Divisions: element copies; gather, scatter and resize; classes;
 * concatenation and transpose.
 */
#include "lang/arrays.h"

#include <algorithm>
#include <cstring>

#include "lang/messages.h"

namespace kdlang {

/* ======================================================== element copies */

namespace {

/* Copies single elements from one array to another of the same class.
 * Set up once per pair, so the per-element path has no class switch on
 * fields. */
class ElementCopier {
public:
    // The destination must already have the source's class, since the element size and the branch
    // taken in copy come from src alone. The data pointers are cached, so neither array's storage
    // may be replaced while the copier is in use.
    ElementCopier(vxArray *dst, const vxArray *src) : dst_(dst), src_(src) {
        cls_ = vxGetClassID(src);
        if (isNumericLike(src)) {
            size_ = vxGetElementSize(src);
            srcRe_ = static_cast<const char *>(vxGetData(src));
            // Has to happen before dstIm_ is read: for a real destination that pointer would be
            // null and copy would drop the imaginary parts.
            if (vxIsComplex(src) && !vxIsComplex(dst)) vxMakeComplex(dst);
            dstRe_ = static_cast<char *>(vxGetData(dst));
            srcIm_ = static_cast<const char *>(vxGetImagData(src));
            dstIm_ = static_cast<char *>(vxGetImagData(dst));
        } else if (cls_ == vxSTRUCT_CLASS) {
            int n = vxGetNumberOfFields(src);
            for (int k = 0; k < n; ++k) {
                const char *name = vxGetFieldNameByNumber(src, k);
                int to = vxGetFieldNumber(dst, name);
                // Fields are matched by name, and one the destination lacks is added. With source
                // fields a, b and destination fields b, a the map is {1, 0}.
                fieldMap_.push_back(to >= 0 ? to : vxAddField(dst, name));
            }
        }
    }

    void copy(size_t to, size_t from) {
        switch (cls_) {
            case vxCELL_CLASS: {
                const vxArray *e = vxGetCell(src_, from);
                vxSetCell(dst_, to, e ? vxCreateSharedCopyNotOnArrayList(e) : nullptr);
                return;
            }
            case vxOBJECT_CLASS: vxSetObjectElement(dst_, to, vxGetObjectElement(src_, from)); return;
            case vxSTRUCT_CLASS:
                for (size_t k = 0; k < fieldMap_.size(); ++k) {
                    const vxArray *e = vxGetFieldByNumber(src_, from, static_cast<int>(k));
                    vxSetFieldByNumber(dst_, to, fieldMap_[k],
                                       e ? vxCreateSharedCopyNotOnArrayList(e) : nullptr);
                }
                return;
            default:
                std::memcpy(dstRe_ + to * size_, srcRe_ + from * size_, size_);
                // A real source going into a complex destination writes zeros, so that no old
                // imaginary part survives beside the new real one.
                if (dstIm_) {
                    if (srcIm_)
                        std::memcpy(dstIm_ + to * size_, srcIm_ + from * size_, size_);
                    else
                        std::memset(dstIm_ + to * size_, 0, size_);
                }
        }
    }

private:
    vxArray *dst_;
    const vxArray *src_;
    vxClassID cls_;
    size_t size_ = 0;
    const char *srcRe_ = nullptr;
    const char *srcIm_ = nullptr;
    char *dstRe_ = nullptr;
    char *dstIm_ = nullptr;
    std::vector<int> fieldMap_;
};

/* Function handles hold one value each: they cannot form arrays.  Host
 * objects ("handle") can, element by element. */
bool isSingleValueClass(vxClassID c) { return c == vxFUNCTION_CLASS || c == vxVOID_CLASS || c == vxUNKNOWN_CLASS; }

// Keeps the class, the field order and the complexity of src, so that elements can be copied in
// without conversion.
Value blankLike(const vxArray *src, const Dims &d) {
    vxClassID cls = vxGetClassID(src);
    switch (cls) {
        case vxCELL_CLASS: return makeCell(d);
        case vxSTRUCT_CLASS: return makeStruct(d, fieldNames(src));
        case vxOBJECT_CLASS: return makeObjects(vxGetClassName(src), d);
        default: {
            Value v = makeNumeric(cls, d);
            if (vxIsComplex(src)) vxMakeComplex(v.edit());
            return v;
        }
    }
}

}  // namespace

/* ============================================== gather, scatter and resize */

Value gather(const vxArray *src, const std::vector<size_t> &from, const Dims &d) {
    // A handle can only be gathered as itself, by the single index 0; any other selection, even an
    // empty one, is an error.
    if (isSingleValueClass(vxGetClassID(src))) {
        if (from.size() == 1 && from[0] == 0) return Value::share(src);
        langError(LangMsg::HandleArray);
    }
    // Entry k of from is the zero-based source index for result element k; where it is kNoSource,
    // the element keeps its blank value.
    Value out = blankLike(src, d);
    vxArray *o = out.edit();
    ElementCopier copier(o, src);
    for (size_t k = 0; k < from.size(); ++k)
        if (from[k] != kNoSource) copier.copy(k, from[k]);
    return out;
}

// Element k of src goes to position to[k], and a one-element src is repeated at every position.
// Otherwise src needs at least as many elements as to has entries. When a position occurs twice,
// the later write stays.
void scatter(vxArray *dst, const std::vector<size_t> &to, const vxArray *src) {
    ElementCopier copier(dst, src);
    bool scalar = vxGetNumberOfElements(src) == 1;
    for (size_t k = 0; k < to.size(); ++k) copier.copy(to[k], scalar ? 0 : k);
}

namespace {

/* Numeric data moves in runs along the first dimension: one copy per
 * column instead of one per element. */
Value resizeNumeric(const vxArray *a, const Dims &old, const Dims &d) {
    Value out = blankLike(a, d);
    vxArray *o = out.edit();
    size_t es = vxGetElementSize(a);
    size_t nd = d.size();
    size_t runs = 1;
    for (size_t k = 1; k < nd; ++k) runs *= old[k];
    if (old[0] == 0 || runs == 0) return out;
    std::vector<size_t> sub(nd, 0);
    const char *srcs[2] = {static_cast<const char *>(vxGetData(a)), static_cast<const char *>(vxGetImagData(a))};
    char *dsts[2] = {static_cast<char *>(vxGetData(o)), static_cast<char *>(vxGetImagData(o))};
    for (size_t r = 0; r < runs; ++r) {
        // Finds where the same column starts in both arrays, whose strides differ. When 2x3 grows
        // to 4x5, column 1 starts at element 2 in the source and at 4 in the result. This relies
        // on resize having given old as many dimensions as d, none of them larger.
        size_t from = 0, to = 0, fs = old[0], ts = d[0];
        for (size_t k = 1; k < nd; ++k) {
            from += sub[k] * fs;
            to += sub[k] * ts;
            fs *= old[k];
            ts *= d[k];
        }
        for (int part = 0; part < 2; ++part)
            if (srcs[part] && dsts[part]) std::memcpy(dsts[part] + to * es, srcs[part] + from * es, old[0] * es);
        for (size_t k = 1; k < nd; ++k) {
            if (++sub[k] < old[k]) break;
            sub[k] = 0;
        }
    }
    return out;
}

}  // namespace

Value resize(const vxArray *a, const Dims &d) {
    // Checked with the size of size_t because the general path below keeps one index of that type
    // for each new element.
    checkArraySize(d, sizeof(size_t));
    Dims old = dimsOf(a);
    /* fold the old dimensions onto as many as the new ones have */
    if (old.size() > d.size()) {
        // Folding keeps the linear order of the elements: a 2x3x4 array resized to two dimensions
        // is treated as 2x12.
        size_t tail = 1;
        for (size_t k = d.size() - 1; k < old.size(); ++k) tail *= old[k];
        old.resize(d.size());
        old.back() = tail;
    }
    old.resize(d.size(), 1);
    bool fits = true;
    for (size_t k = 0; k < d.size(); ++k) fits = fits && old[k] <= d[k];
    // Copying whole columns is right only when no dimension shrinks; otherwise an old column would
    // run past the end of a shorter new one.
    if (fits && isNumericLike(a)) return resizeNumeric(a, old, d);
    size_t n = numelOf(d);
    std::vector<size_t> from(n, kNoSource);
    std::vector<size_t> sub(d.size(), 0);
    for (size_t k = 0; k < n; ++k) {
        bool inside = true;
        size_t src = 0, stride = 1;
        for (size_t j = 0; j < d.size(); ++j) {
            // Outside the old array there is no source, so the entry stays kNoSource. Elements cut
            // off by shrinking are simply not visited: 2x2 resized to 3x1 gives from = {0, 1,
            // kNoSource}.
            if (sub[j] >= old[j]) {
                inside = false;
                break;
            }
            src += sub[j] * stride;
            stride *= old[j];
        }
        if (inside) from[k] = src;
        for (size_t j = 0; j < d.size(); ++j) {
            if (++sub[j] < d[j]) break;
            sub[j] = 0;
        }
    }
    return gather(a, from, d);
}

/* =============================================================== classes */

std::vector<std::string> fieldNames(const vxArray *s) {
    std::vector<std::string> names;
    int n = vxGetNumberOfFields(s);
    for (int k = 0; k < n; ++k) names.emplace_back(vxGetFieldNameByNumber(s, k));
    return names;
}

const char *classNameOf(vxClassID c) {
    switch (c) {
        case vxCELL_CLASS: return "cell";
        case vxSTRUCT_CLASS: return "struct";
        case vxLOGICAL_CLASS: return "logical";
        case vxCHAR_CLASS: return "char";
        case vxDOUBLE_CLASS: return "double";
        case vxSINGLE_CLASS: return "single";
        case vxINT8_CLASS: return "int8";
        case vxUINT8_CLASS: return "uint8";
        case vxINT16_CLASS: return "int16";
        case vxUINT16_CLASS: return "uint16";
        case vxINT32_CLASS: return "int32";
        case vxUINT32_CLASS: return "uint32";
        case vxINT64_CLASS: return "int64";
        case vxUINT64_CLASS: return "uint64";
        case vxFUNCTION_CLASS: return "function_handle";
        default: return "object";
    }
}

vxClassID combineClasses(vxClassID a, vxClassID b) {
    if (a == b) return a;
    if (a == vxCELL_CLASS || b == vxCELL_CLASS) return vxCELL_CLASS;
    auto numericLike = [](vxClassID c) {
        return c == vxLOGICAL_CLASS || c == vxCHAR_CLASS || (c >= vxDOUBLE_CLASS && c <= vxUINT64_CLASS);
    };
    if (!numericLike(a) || !numericLike(b)) langError(LangMsg::ConcatClass, classNameOf(a), classNameOf(b));
    // The order of these tests is the precedence: integer, char, single, then double. Between two
    // integer classes the left one wins, so concatenate, which folds from left to right, turns
    // double, int8, int16 into int8.
    if (isIntegerClass(a)) return a;
    if (isIntegerClass(b)) return b;
    if (a == vxCHAR_CLASS || b == vxCHAR_CLASS) return vxCHAR_CLASS;
    if (a == vxSINGLE_CLASS || b == vxSINGLE_CLASS) return vxSINGLE_CLASS;
    return vxDOUBLE_CLASS;
}

Value coerce(const Value &a, vxClassID cls) {
    vxClassID c = vxGetClassID(a.get());
    if (c == cls) return a;
    if (cls == vxCELL_CLASS) {
        Value cell = makeCell({1, 1});
        // A temporary copy is released into the cell, so the caller's value stays intact. The
        // whole array becomes the content of one cell, whatever its size.
        vxSetCell(cell.edit(), 0, Value(a).release());
        return cell;
    }
    if (isNumericLike(a.get()) && cls != vxSTRUCT_CLASS && !isSingleValueClass(cls))
        return convertTo(a.get(), cls);
    langError(LangMsg::ConcatClass, vxGetClassName(a.get()), classNameOf(cls));
}

Value withFields(const Value &a, const std::vector<std::string> &names) {
    Value out = a;
    vxArray *o = nullptr;
    for (const std::string &n : names) {
        if (vxGetFieldNumber(out.get(), n.c_str()) >= 0) continue;
        // edit() is called only once a field is really missing, so a value that has them all is
        // returned without being edited.
        if (!o) o = out.edit();
        vxAddField(o, n.c_str());
    }
    return out;
}

/* ============================================= concatenation and transpose */

Value concatenate(const Values &parts, size_t dim) {
    /* [] is neutral; other empties take part in choosing the class only */
    const Value *first = nullptr;
    vxClassID cls = vxUNKNOWN_CLASS;
    std::vector<const Value *> full;
    for (const Value &p : parts) {
        const vxArray *a = p.get();
        if (vxIsDouble(a) && vxGetM(a) == 0 && vxGetN(a) == 0) continue;
        // Tested ahead of combineClasses so that the message carries the arrays' own class names,
        // where classNameOf would say just "object". A cell on either side is let through, since
        // the object can then become a cell's content.
        if (first && (cls == vxOBJECT_CLASS) != (vxGetClassID(a) == vxOBJECT_CLASS) && cls != vxCELL_CLASS &&
            !vxIsCell(a))
            langError(LangMsg::ConcatClass, vxGetClassName(first->get()), vxGetClassName(a));
        cls = first ? combineClasses(cls, vxGetClassID(a)) : vxGetClassID(a);
        if (!first) first = &p;
        if (vxGetNumberOfElements(a) > 0) full.push_back(&p);
    }
    if (!first) return parts.empty() ? makeEmpty() : parts.front();
    if (full.empty()) return coerce(*first, cls);
    // With one non-empty part there is nothing to join: it keeps its shape, and the sizes of the
    // empty parts are not compared with it. A lone function handle also leaves here, before the
    // test below.
    if (full.size() == 1) return coerce(*full.front(), cls);
    if (isSingleValueClass(cls)) langError(LangMsg::HandleArray);
    if (cls == vxOBJECT_CLASS)
        for (const Value *p : full)
            if (std::strcmp(vxGetClassName(p->get()), vxGetClassName(first->get())) != 0)
                langError(LangMsg::ConcatClass, vxGetClassName(first->get()), vxGetClassName(p->get()));

    Values items;
    items.reserve(full.size());
    for (const Value *p : full) items.push_back(coerce(*p, cls));

    std::vector<std::string> names;
    if (cls == vxSTRUCT_CLASS) {
        names = fieldNames(items.front().get());
        // Sorted copies are compared, so the parts may list their fields in different orders. The
        // result takes the first part's order, and ElementCopier maps the others by name.
        std::vector<std::string> sorted = names;
        std::sort(sorted.begin(), sorted.end());
        for (const Value &it : items) {
            std::vector<std::string> other = fieldNames(it.get());
            std::sort(other.begin(), other.end());
            if (other != sorted) langError(LangMsg::StructFieldsDiffer);
        }
    }

    // dim is zero-based, so joining matrices along dim 2 needs three sizes; padded fills the
    // missing ones with 1.
    size_t nd = std::max<size_t>(dim + 1, 2);
    for (const Value &it : items) nd = std::max(nd, vxGetNumberOfDimensions(it.get()));
    auto padded = [&](const vxArray *a) {
        Dims d = dimsOf(a);
        d.resize(nd, 1);
        return d;
    };
    Dims out = padded(items.front().get());
    out[dim] = 0;
    for (const Value &it : items) {
        Dims d = padded(it.get());
        for (size_t k = 0; k < nd; ++k)
            if (k != dim && d[k] != out[k]) langError(LangMsg::ConcatDims);
        out[dim] += d[dim];
    }
    // Only the copy is trimmed: out must keep all nd entries, because it is still indexed by dim
    // below.
    Dims shape = out;
    trimDims(shape);
    Value result = cls == vxSTRUCT_CLASS ? makeStruct(shape, names) : blankLike(items.front().get(), shape);
    vxArray *r = result.edit();
    // Each part is seen as pre x mid x post: the sizes before dim, along it and after it. Putting
    // a 1x2 part under a 2x2 one (dim 0) gives pre 1 and total 3; the second part has offset 2,
    // mid 1 and post 2, so its elements land at 2 and 5.
    size_t pre = 1;
    for (size_t k = 0; k < dim; ++k) pre *= out[k];
    size_t total = out[dim];
    size_t offset = 0;
    for (const Value &it : items) {
        Dims d = padded(it.get());
        size_t mid = d[dim];
        // The divisor cannot be zero, as empty parts were left out of full.
        size_t post = numelOf(d) / (pre * mid);
        std::vector<size_t> to;
        to.reserve(pre * mid * post);
        for (size_t q = 0; q < post; ++q)
            for (size_t j = 0; j < mid; ++j)
                for (size_t p = 0; p < pre; ++p) to.push_back(p + pre * (offset + j + total * q));
        scatter(r, to, it.get());
        offset += mid;
    }
    return result;
}

Value transpose(const vxArray *a) {
    if (vxGetNumberOfDimensions(a) > 2) langError(LangMsg::NdTranspose);
    size_t m = vxGetM(a), n = vxGetN(a);
    if (isSingleValueClass(vxGetClassID(a))) return Value::share(a);
    // Here r and c are the row and column in the n x m result. For a 2x3 source, result element 1
    // (r = 1, c = 0) comes from source element 0 + 2 * 1 = 2, the top of its second column.
    // Complex values are moved as they are, not conjugated.
    std::vector<size_t> from(m * n);
    for (size_t c = 0; c < m; ++c)
        for (size_t r = 0; r < n; ++r) from[r + n * c] = c + m * r;
    return gather(a, from, {n, m});
}

}  // namespace kdlang

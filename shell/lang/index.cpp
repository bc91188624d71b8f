/* index.cpp — subscripted reads, assignments and deletions.
 *
 * Divisions: subscripts; positions; reads; assignment; deletion; cells and
 * fields.
 *
 * With n subscripts an array is seen as n-dimensional: its trailing
 * dimensions fold into the last subscript's, missing ones are 1.
 */
#include "lang/index.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "lang/arrays.h"
#include "lang/messages.h"

namespace kdlang {

/* ============================================================ subscripts */

Subscript colonSubscript() {
    Subscript s;
    // idx and bound stay empty and 0 here, so code that uses a subscript has to test colon before
    // it relies on either.
    s.colon = true;
    return s;
}

Subscript toSubscript(const vxArray *v) {
    Subscript s;
    if (vxIsChar(v) && vxGetNumberOfElements(v) == 1 && vxGetChars(v)[0] == ':') return colonSubscript();
    if (!isNumericLike(v)) langError(LangMsg::BadSubscript);
    size_t n = vxGetNumberOfElements(v);
    Dims shape = dimsOf(v);
    if (vxIsLogical(v)) {
        // Only the true positions are kept: the mask [0 1 1] gives idx {1, 2} and bound 3. A mask
        // longer than the array is therefore accepted as long as its extra elements are false.
        const vxLogical *m = vxGetLogicals(v);
        s.mask = true;
        for (size_t i = 0; i < n; ++i)
            if (m[i]) s.idx.push_back(i);
        // A row mask yields a row of positions; a mask of any other shape, matrices included,
        // yields a column.
        bool row = shape.size() == 2 && shape[0] == 1;
        s.shape = row ? Dims{1, s.idx.size()} : Dims{s.idx.size(), 1};
    } else {
        s.idx.resize(n);
        for (size_t i = 0; i < n; ++i) {
            double d = elementAsDouble(v, i);
            /* 2^52 and beyond cannot be distinct positions of any array */
            if (!(d >= 1) || d != std::floor(d) || d > 4503599627370496.0) langError(LangMsg::BadSubscript);
            // From 1-based to 0-based. The test above is phrased as !(d >= 1) so that NaN fails it
            // as well, and its upper limit keeps this cast exact.
            s.idx[i] = static_cast<size_t>(d) - 1;
        }
        s.shape = shape;
    }
    // One comparison of bound with an extent then checks the whole subscript. An empty subscript
    // keeps bound 0 and so is in range for any extent.
    for (size_t i : s.idx) s.bound = std::max(s.bound, i + 1);
    return s;
}

/* ============================================================= positions */

namespace {

// Views dimensions d through n subscripts: {2, 3, 4} with n = 2 becomes {2, 12}, and {2, 3} with n
// = 3 becomes {2, 3, 1}. n must be at least 1, because the folded tail is stored in e[n - 1].
Dims foldDims(const Dims &d, size_t n) {
    Dims e(n, 1);
    for (size_t k = 0; k < n && k < d.size(); ++k) e[k] = d[k];
    if (d.size() > n) {
        size_t tail = 1;
        for (size_t k = n - 1; k < d.size(); ++k) tail *= d[k];
        e[n - 1] = tail;
    }
    return e;
}

size_t countOf(const Subscript &s, size_t extent) { return s.colon ? extent : s.idx.size(); }

/* Linear positions, in an array of extents ext, of every combination of the
 * subscripts (first subscript fastest). */
std::vector<size_t> positionsOf(const std::vector<Subscript> &subs, const Dims &ext) {
    size_t n = subs.size();
    Dims counts(n);
    for (size_t k = 0; k < n; ++k) counts[k] = countOf(subs[k], ext[k]);
    /* repeated subscripts can ask for far more positions than the array has */
    checkArraySize(counts, sizeof(size_t));
    size_t total = numelOf(counts);
    std::vector<size_t> out;
    // Leaving here matters for more than speed: with a count of 0 some idx is empty and the loop
    // below would read its first entry.
    if (total == 0) return out;
    out.reserve(total);
    std::vector<size_t> stride(n, 1), c(n, 0);
    // stride[k] is the distance between neighbours along dimension k. With ext {3, 4} it is {1,
    // 3}, so rows {0, 2} of column 1 land on positions 3 and 5.
    for (size_t k = 1; k < n; ++k) stride[k] = stride[k - 1] * ext[k - 1];
    for (size_t t = 0; t < total; ++t) {
        size_t pos = 0;
        for (size_t k = 0; k < n; ++k) pos += (subs[k].colon ? c[k] : subs[k].idx[c[k]]) * stride[k];
        out.push_back(pos);
        // Counts like an odometer: the first counter steps each time, and one that reaches its
        // count returns to 0 and carries into the next.
        for (size_t k = 0; k < n; ++k) {
            if (++c[k] < countOf(subs[k], ext[k])) break;
            c[k] = 0;
        }
    }
    return out;
}

bool isVectorShape(const Dims &d) { return d.size() == 2 && (d[0] == 1 || d[1] == 1); }

/* Positions and result dimensions of a read; out-of-range subscripts raise. */
std::vector<size_t> readPositions(const Dims &d, const std::vector<Subscript> &subs, Dims &out) {
    size_t n = subs.size();
    // No subscripts, as in x(), name the whole array in its own shape.
    if (n == 0) {
        out = d;
        std::vector<size_t> all(numelOf(d));
        for (size_t i = 0; i < all.size(); ++i) all[i] = i;
        return all;
    }
    if (n == 1) {
        const Subscript &s = subs[0];
        size_t total = numelOf(d);
        if (s.colon) {
            out = {total, 1};
            return positionsOf(subs, {total});
        }
        if (s.bound > total) langError(LangMsg::IndexOutOfBounds);
        size_t k = s.idx.size();
        // A vector read through a vector keeps the source's orientation: a 1-by-5 row indexed by a
        // 3-by-1 column gives 1-by-3. A scalar source is exempt and takes the index's shape, as
        // does a source or index that is not a vector.
        bool scalarSource = total == 1 && d.size() == 2;
        if (isVectorShape(s.shape) && isVectorShape(d) && !scalarSource)
            out = d[0] == 1 ? Dims{1, k} : Dims{k, 1};
        else
            out = s.shape;
        // With one subscript the entries already are linear positions, so no strides are needed.
        return s.idx;
    }
    Dims ext = foldDims(d, n);
    out.assign(n, 0);
    for (size_t k = 0; k < n; ++k) {
        if (!subs[k].colon && subs[k].bound > ext[k]) langError(LangMsg::IndexOutOfBounds);
        out[k] = countOf(subs[k], ext[k]);
    }
    trimDims(out);
    return positionsOf(subs, ext);
}

}  // namespace

size_t endValue(const vxArray *a, size_t k, size_t n) {
    // An undefined variable counts as empty, so that x(end+1) = v on a new name writes position 1.
    if (!a) return 0;
    Dims d = dimsOf(a);
    if (n <= 1) return numelOf(d);
    // For a 2-by-3-by-4 array, end in x(1, end) is 12, because the last subscript covers the
    // folded tail; in x(end) it is 24.
    return foldDims(d, n)[k];
}

/* ================================================================= reads */

Value indexRead(const vxArray *a, const std::vector<Subscript> &subs) {
    Dims out;
    std::vector<size_t> pos = readPositions(dimsOf(a), subs, out);
    // The whole array is shared rather than gathered element by element.
    if (subs.empty()) return Value::share(a);
    return gather(a, pos, out);
}

bool subscriptsInRange(const vxArray *a, const std::vector<Subscript> &subs) {
    Dims d = dimsOf(a);
    size_t n = subs.size();
    if (n == 0) return true;
    // Has to apply the same bounds as readPositions, since singlePosition and the assignment code
    // ask here first in order to avoid its error.
    Dims ext = n == 1 ? Dims{numelOf(d)} : foldDims(d, n);
    for (size_t k = 0; k < n; ++k)
        if (!subs[k].colon && subs[k].bound > ext[k]) return false;
    return true;
}

bool singlePosition(const vxArray *a, const std::vector<Subscript> &subs, size_t *pos) {
    if (!subscriptsInRange(a, subs)) return false;
    Dims out;
    std::vector<size_t> p = readPositions(dimsOf(a), subs, out);
    // Repeats count separately, so x([2 2]) names two positions and fails. *pos is left untouched
    // on a false return.
    if (p.size() != 1) return false;
    *pos = p[0];
    return true;
}

/* ============================================================ assignment */

namespace {

bool isSingleValue(const vxArray *a) { return vxGetClassID(a) == vxFUNCTION_CLASS; }

/* The class the target takes when rhs is written into part of it. */
vxClassID assignedClass(const vxArray *target, const vxArray *rhs) {
    vxClassID tc = vxGetClassID(target), rc = vxGetClassID(rhs);
    // Two objects share one class ID whatever their class names, so the names are compared before
    // equal IDs are accepted.
    if (tc == vxOBJECT_CLASS && rc == vxOBJECT_CLASS && std::strcmp(vxGetClassName(target), vxGetClassName(rhs)) != 0)
        langError(LangMsg::ConvertClass, vxGetClassName(target), vxGetClassName(rhs));
    if (tc == rc) return tc;
    if (tc == vxCELL_CLASS || tc == vxSTRUCT_CLASS || rc == vxCELL_CLASS || rc == vxSTRUCT_CLASS ||
        !isNumericLike(target) || !isNumericLike(rhs))
        langError(LangMsg::ConvertClass, vxGetClassName(target), vxGetClassName(rhs));
    /* a logical array written with numbers holds numbers from then on */
    if (tc == vxLOGICAL_CLASS) return rc == vxCHAR_CLASS ? vxDOUBLE_CLASS : rc;
    // Otherwise the target's class wins: a double written into a uint8 array leaves it uint8.
    return tc;
}

/* Positions of an assignment and the dimensions the target grows to. */
std::vector<size_t> assignPositions(const Dims &d, const std::vector<Subscript> &subs, const Dims &rhsDims,
                                    Dims &grown) {
    size_t n = subs.size();
    size_t total = numelOf(d);
    if (n == 1) {
        const Subscript &s = subs[0];
        grown = d;
        // A lone colon never grows the target; x(:) = v fills the elements that are there.
        if (s.colon) return positionsOf(subs, {total});
        if (s.bound > total) {
            /* rows (and []) grow along columns, columns along rows */
            bool twoD = d.size() == 2;
            // A scalar counts as a row here, so x = 5; x(3) = 1 becomes 1-by-3. Shapes other than
            // rows, columns and 0-by-0 have no single direction to grow in and raise.
            if (twoD && (d[0] == 1 || (d[0] == 0 && d[1] == 0)))
                grown = {1, s.bound};
            else if (twoD && d[1] == 1)
                grown = {s.bound, 1};
            else
                langError(LangMsg::AmbiguousGrow);
        }
        return s.idx;
    }
    Dims ext = foldDims(d, n);
    Dims rd = foldDims(rhsDims, n);
    bool rhsScalar = numelOf(rhsDims) == 1;
    bool growing = false;
    for (size_t k = 0; k < n; ++k) {
        // In an empty target a colon has no extent of its own and takes it from the right side.
        // With x = [] and x(:, 2) = [1; 2; 3], ext goes from {0, 0} to {3, 2} and the positions
        // are 3, 4 and 5.
        size_t want = subs[k].colon ? (ext[k] == 0 && total == 0 ? (rhsScalar ? 1 : rd[k]) : ext[k])
                                    : std::max(ext[k], subs[k].bound);
        if (want != ext[k]) {
            growing = true;
            ext[k] = want;
        }
    }
    if (growing) {
        // Growth of a folded extent could not be assigned to one real dimension, as with x(3, 1)
        // on a 2-by-3-by-4 array.
        if (d.size() > n) langError(LangMsg::AmbiguousGrow);
        grown = ext;
        trimDims(grown);
    } else {
        grown = d;
    }
    // The strides come from the grown extents, so the target must be resized to them before these
    // positions are written.
    return positionsOf(subs, ext);
}

}  // namespace

bool isDeletionValue(const vxArray *a) { return vxIsDouble(a) && vxGetM(a) == 0 && vxGetN(a) == 0; }

void indexAssign(Value &target, const std::vector<Subscript> &subs, const Value &rhs) {
    const vxArray *r = rhs.get();
    // An undefined target and [] take their class from the value: x = []; x(2) = v with v of class
    // int8 gives an int8 array.
    bool fresh = !target || isDeletionValue(target.get());
    if (isSingleValue(r) || (!fresh && isSingleValue(target.get()))) {
        /* handles do not form arrays: only the one element can be replaced */
        Dims grown;
        std::vector<size_t> pos = assignPositions(fresh ? Dims{0, 0} : dimsOf(target.get()), subs, {1, 1}, grown);
        if (numelOf(grown) != 1 || pos.size() != 1) langError(LangMsg::HandleArray);
        if (!isSingleValue(r)) langError(LangMsg::ConvertClass, vxGetClassName(target.get()), vxGetClassName(r));
        target = rhs;
        return;
    }
    if (subs.empty()) {
        target = rhs;
        return;
    }
    Value freshBase;
    // The new array is built apart from target and moved in at the end, so an assignment that
    // raises leaves target as it was.
    if (fresh)
        freshBase = vxIsStruct(r)                       ? makeStruct({0, 0}, fieldNames(r))
                    : vxIsCell(r)                       ? makeCell({0, 0})
                    : vxGetClassID(r) == vxOBJECT_CLASS ? makeObjects(vxGetClassName(r), {0, 0})
                                                        : makeNumeric(vxGetClassID(r), {0, 0});
    /* the target is written in place: a copy here would copy its data on
     * every element assignment */
    Value &base = fresh ? freshBase : target;
    vxClassID cls = assignedClass(base.get(), r);
    Dims d = dimsOf(base.get()), grown;
    std::vector<size_t> pos = assignPositions(d, subs, dimsOf(r), grown);
    size_t rn = vxGetNumberOfElements(r);
    // A single value spreads over all positions. Otherwise only the counts must agree, not the
    // shapes: a 1-by-4 row can fill a 2-by-2 block.
    if (rn != 1 && rn != pos.size()) langError(LangMsg::AssignCount);
    if (pos.empty()) return;
    checkArraySize(grown, sizeof(size_t));

    /* everything that can fail for the user's reasons has been checked */
    Value src = vxGetClassID(r) == cls ? rhs : convertTo(r, cls);
    if (cls == vxSTRUCT_CLASS) base = withFields(base, fieldNames(r));
    if (vxGetClassID(base.get()) != cls) base = convertTo(base.get(), cls);
    // Class first, then size, then data: pos refers to the grown dimensions, and scatter gets
    // values already converted to cls.
    if (grown != d) base = resize(base.get(), grown);
    scatter(base.edit(), pos, src.get());
    if (fresh) target = std::move(freshBase);
}

/* ============================================================== deletion */

void indexDelete(Value &target, const std::vector<Subscript> &subs) {
    const vxArray *a = target.get();
    Dims d = dimsOf(a);
    size_t n = subs.size();
    if (n == 0) return;
    if (n == 1) {
        const Subscript &s = subs[0];
        size_t total = numelOf(d);
        if (s.colon) {
            target = gather(a, {}, {0, 0});
            return;
        }
        if (s.bound > total) langError(LangMsg::IndexOutOfBounds);
        // Returns before the reshaping below, which would turn a matrix into a row even though
        // nothing is deleted.
        if (s.idx.empty()) return;
        // One flag per element makes repeats harmless: x([2 2]) = [] removes one element.
        std::vector<bool> gone(total, false);
        for (size_t i : s.idx) gone[i] = true;
        std::vector<size_t> keep;
        for (size_t i = 0; i < total; ++i)
            if (!gone[i]) keep.push_back(i);
        // Columns stay columns and all else becomes a row: x(2) = [] on a 2-by-3 matrix leaves
        // 1-by-5. A scalar is treated as a row.
        bool column = d.size() == 2 && d[1] == 1 && d[0] != 1;
        target = gather(a, keep, column ? Dims{keep.size(), 1} : Dims{1, keep.size()});
        return;
    }
    Dims ext = foldDims(d, n);
    size_t along = n;
    std::vector<bool> gone;
    for (size_t k = 0; k < n; ++k) {
        const Subscript &s = subs[k];
        if (!s.colon && s.bound > ext[k]) langError(LangMsg::IndexOutOfBounds);
        // Starts all true for a colon. A list that happens to name every position counts as full
        // too, so x(2, 1:3) = [] deletes a row of a matrix with three columns.
        std::vector<bool> hit(ext[k], s.colon);
        for (size_t i : s.idx) hit[i] = true;
        bool full = std::all_of(hit.begin(), hit.end(), [](bool b) { return b; });
        if (full) continue;
        // At most one subscript may cover its dimension partly; two would leave a hole that is not
        // rectangular.
        if (along != n) langError(LangMsg::NullAssign);
        along = k;
        gone = std::move(hit);
    }
    Dims out = ext;
    // Every subscript covers its dimension, so all elements go but the other extents remain: x(:,
    // :) = [] on 3-by-4 gives 0-by-4.
    if (along == n) {
        out[0] = 0;
    } else {
        size_t removed = static_cast<size_t>(std::count(gone.begin(), gone.end(), true));
        out[along] = ext[along] - removed;
    }
    // Deletion is done as a read of what stays: colons everywhere, and the surviving positions
    // along the reduced dimension. For x(2, :) = [] on 3-by-4 that is rows {0, 2} and a 2-by-4
    // result.
    std::vector<Subscript> keep(n, colonSubscript());
    if (along != n) {
        keep[along].colon = false;
        for (size_t i = 0; i < ext[along]; ++i)
            if (!gone[i]) keep[along].idx.push_back(i);
    }
    std::vector<size_t> pos = along == n ? std::vector<size_t>{} : positionsOf(keep, ext);
    trimDims(out);
    target = gather(a, pos, out);
}

/* ====================================================== cells and fields */

Values braceRead(const vxArray *a, const std::vector<Subscript> &subs) {
    if (!vxIsCell(a)) langError(LangMsg::CellFromNonCell);
    Dims out;
    std::vector<size_t> pos = readPositions(dimsOf(a), subs, out);
    Values list;
    list.reserve(pos.size());
    // One value for each named element, so c{:} can yield none, one or many and callers must check
    // the count.
    for (size_t p : pos) list.push_back(cellElement(a, p));
    return list;
}

void braceAssign(Value &target, const std::vector<Subscript> &subs, const Value &rhs) {
    if (target && !vxIsCell(target.get()) && !isDeletionValue(target.get()))
        langError(LangMsg::CellAssignNonCell);
    // Wrapped in a 1-by-1 cell, the value goes through the ordinary assignment and gets its growth
    // and spreading: c{5} = v grows c, and c{1:3} = v fills three elements.
    Value wrapped = makeCell({1, 1});
    vxSetCell(wrapped.edit(), 0, Value(rhs).release());
    if (!target || !vxIsCell(target.get())) target = makeCell({0, 0});
    indexAssign(target, subs, wrapped);
}

Values fieldRead(const vxArray *a, const std::string &name) {
    if (!vxIsStruct(a)) langError(LangMsg::FieldOfNonStruct);
    int k = vxGetFieldNumber(a, name.c_str());
    if (k < 0) langError(LangMsg::NoSuchField, name.c_str());
    // A struct array gives one value per element, in linear order, and an empty one gives an empty
    // list.
    size_t n = vxGetNumberOfElements(a);
    Values list;
    list.reserve(n);
    for (size_t i = 0; i < n; ++i) list.push_back(fieldValue(a, i, k));
    return list;
}

void checkFieldName(const std::string &name) {
    // The test for an empty name comes first so that name[0] is read only when there is a
    // character.
    bool ok = !name.empty() && name.size() <= 63 && std::isalpha(static_cast<unsigned char>(name[0]));
    for (char c : name) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    if (!ok) langError(LangMsg::BadFieldName, name.c_str());
}

void fieldAssign(Value &target, const std::string &name, const Value &rhs) {
    checkFieldName(name);
    if (!target || isDeletionValue(target.get())) {
        target = makeStruct({1, 1}, {});
    } else if (!vxIsStruct(target.get())) {
        langError(LangMsg::FieldAssignNonStruct);
    } else if (vxGetNumberOfElements(target.get()) != 1) {
        // An empty struct array grows to one element and keeps going; with several elements it
        // would be unclear which one is meant.
        if (vxGetNumberOfElements(target.get()) != 0) langError(LangMsg::ScalarStructNeeded);
        target = resize(target.get(), {1, 1});
    }
    // Taken after the branches above, because they may have put a different array into target.
    vxArray *t = target.edit();
    int k = vxGetFieldNumber(t, name.c_str());
    if (k < 0) k = vxAddField(t, name.c_str());
    vxSetFieldByNumber(t, 0, k, Value(rhs).release());
}

}  // namespace kdlang

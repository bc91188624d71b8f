/* vx_arrays.cpp — host arrays: creation, shared copies, queries, data,
 * cells and structs.
 *
 * Divisions: class facts; headers and storage; creation; shared copies and
 * destruction; queries; numeric data; cells; structs; host objects.
 */
#include <algorithm>
#include <cstring>

#include "ut/ut_alloc.h"
#include "vx.h"
#include "vx/vx_internal.h"
#include "vx/vx_messages.h"

/* ============================================================ class facts */

namespace vxi {

// Relies on the order of the enum: the numeric classes must stay in one run from vxDOUBLE_CLASS to
// vxUINT64_CLASS, and a class added inside that run counts as numeric everywhere.
bool isNumericClass(vxClassID c) { return c >= vxDOUBLE_CLASS && c <= vxUINT64_CLASS; }

// Char and logical arrays keep their elements in a VxNumeric block like the numeric classes do,
// yet vxCreateNumericArray and vxSetImagData refuse them because they test isNumericClass.
bool hasNumericStorage(vxClassID c) { return isNumericClass(c) || c == vxCHAR_CLASS || c == vxLOGICAL_CLASS; }

// Bytes for one element of a class. Cells, structs, handles and objects count as one pointer; a
// struct really stores one pointer per field for each element, so its storage is sized by the
// field count and not by this. Classes without storage give 0.
size_t elementSize(vxClassID c) {
    switch (c) {
    case vxDOUBLE_CLASS:
    case vxINT64_CLASS:
    case vxUINT64_CLASS: return 8;
    case vxSINGLE_CLASS:
    case vxINT32_CLASS:
    case vxUINT32_CLASS: return 4;
    case vxINT16_CLASS:
    case vxUINT16_CLASS: return 2;
    case vxINT8_CLASS:
    case vxUINT8_CLASS:
    case vxCHAR_CLASS:
    case vxLOGICAL_CLASS: return 1;
    case vxCELL_CLASS:
    case vxSTRUCT_CLASS:
    case vxFUNCTION_CLASS:
    case vxOBJECT_CLASS: return sizeof(vxArray *);
    default: return 0;
    }
}


}  // namespace vxi

/* =================================================== headers and storage */

namespace vxi {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer records are not reused: a record kept on a free list still counts as
// live memory, so a stale use of it would go unnoticed.
#define VX_RECYCLE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Tested in a nested condition because a compiler without __has_feature could not parse the call
// in the line that checks for its presence.
#define VX_RECYCLE 0
#endif
#endif
#ifndef VX_RECYCLE
#define VX_RECYCLE 1
#endif

/* Free records of one size.  Trivially destructible, so that arrays given
 * back by static destructors at exit still find it. */
struct Recycler {
    // At most this many free records are kept for each size; giveRecord hands any further ones
    // back to the heap.
    static constexpr size_t kKept = 256;
    size_t bytes = 0;
    size_t count = 0;
    void *free[kKept];
};
// Constant initialization makes both lists usable before any static constructor runs, so arrays
// may be created that early. Nothing here locks, so records must not be taken and given from
// several threads at once.
constinit Recycler g_headers{sizeof(vxArray), 0, {}};
constinit Recycler g_storages{sizeof(VxStorage), 0, {}};

// Matches by size alone. Should headers and storages ever have the same size, both would use
// g_headers, which works because the records are plain raw memory. Any other size gives null and
// goes straight to the heap.
Recycler *recyclerFor(size_t bytes) {
    if (!VX_RECYCLE) return nullptr;
    if (bytes == g_headers.bytes) return &g_headers;
    if (bytes == g_storages.bytes) return &g_storages;
    return nullptr;
}

}  // namespace

// Takes the record given back last: with a count of 3 it returns free[2] and leaves 2. A reused
// record still holds its old bytes, so whatever is built in it has to set its own fields.
void *takeRecord(size_t bytes) {
    Recycler *r = recyclerFor(bytes);
    if (r && r->count) return r->free[--r->count];
    return ::operator new(bytes);
}

// The size must be the one passed to takeRecord, since it alone decides which list the record
// joins.
void giveRecord(void *p, size_t bytes) noexcept {
    Recycler *r = recyclerFor(bytes);
    if (r && r->count < Recycler::kKept) {
        r->free[r->count++] = p;
        return;
    }
    ::operator delete(p);
}

}  // namespace vxi

namespace vxi {

void *allocBlock(size_t bytes, bool zero) {
    void *p = utx::allocate(nullptr, bytes, zero);
    // Callers use the result without testing it, so the error call has to leave by an exception;
    // the catch blocks in newStorage, copyStorage and newHeader undo partial work on that path.
    if (!p) vxErrMsg(vxERR_OUT_OF_MEMORY);
    return p;
}

void freeBlock(void *p) { utx::release(p); }

}  // namespace vxi

// Small real parts live inside the storage record and save a heap block. Imaginary parts come from
// allocBlock, as there is only one inline block.
void *VxStorage::realBlock(size_t bytes, bool zero) {
    if (bytes > kSmallBytes) return vxi::allocBlock(bytes, zero);
    /* Asked for only of new storage, whose inline block starts zeroed. */
    return small;
}

void VxStorage::freeBlock(void *p) {
    // The inline block is part of the record and goes with it; passing it to the allocator would
    // release memory that was never allocated on its own.
    if (p != small) vxi::freeBlock(p);
}

namespace vxi {

namespace {

/* Dimensions as the host keeps them: at least two, no trailing ones past
 * the second. */
void setNormalDims(VxDims &to, size_t ndim, const size_t *dims) {
    // Examples: no dimensions give 0x0, {5} gives 5x1, {3,4,1,1} gives 3x4, while {2,1,3} stays as
    // it is because only trailing ones are dropped.
    static constexpr size_t kEmpty[2] = {0, 0};
    // Declared out here because dims may point at it until the assign at the end.
    size_t one[2];
    if (ndim == 0 || !dims) {
        dims = kEmpty;
        ndim = 2;
    } else if (ndim == 1) {
        one[0] = dims[0];
        one[1] = 1;
        dims = one;
        ndim = 2;
    }
    while (ndim > 2 && dims[ndim - 1] == 1) --ndim;
    to.assign(dims, ndim);
}

// Makes zeroed or null-filled storage for n elements. A struct starts without fields or values,
// which vxCreateStructArray adds, and an object array starts without its class, which
// vxCreateObjectArray sets.
VxStorage *newStorage(vxClassID cls, size_t n) {
    auto *s = new VxStorage;
    switch (cls) {
    case vxCELL_CLASS: s->v = VxCell{std::vector<vxArray *>(n, nullptr)}; break;
    case vxSTRUCT_CLASS: s->v = VxStruct{}; break;
    case vxFUNCTION_CLASS: s->v = VxFunction{}; break;
    case vxOBJECT_CLASS: s->v = VxObjects{nullptr, std::vector<void *>(n, nullptr)}; break;
    default: {
        /* New storage already holds empty numeric storage: filled in place. */
        VxNumeric &num = std::get<VxNumeric>(s->v);
        try {
            num.re = s->realBlock(checkedMul(n, elementSize(cls)), true);
        } catch (...) {
            delete s;
            throw;
        }
        num.capacity = n;
    }
    }
    return s;
}

namespace {

/* Frees storage whose last reference went; container elements go on the
 * work list instead of a nested call, so no depth of nesting reaches the
 * call stack. */
void freeStorage(VxStorage *s, std::vector<VxStorage *> *work) {
    // Frees the element's header at once but only queues its storage, whose reference count is
    // lowered later in releaseStorage's loop. Elements are not on the array list, so listRemove
    // has to accept an array that is not there.
    auto drop = [work](vxArray *e) {
        if (!e) return;
        listRemove(e);
        work->push_back(e->data);
        delete e;
        noteDestroyed();
    };
    if (auto *num = std::get_if<VxNumeric>(&s->v)) {
        s->freeBlock(num->re);
        freeBlock(num->im);
    } else if (auto *cell = std::get_if<VxCell>(&s->v)) {
        for (vxArray *e : cell->elems) drop(e);
    } else if (auto *st = std::get_if<VxStruct>(&s->v)) {
        for (vxArray *e : st->values) drop(e);
    } else if (auto *obj = std::get_if<VxObjects>(&s->v)) {
        /* The owner's release may run code that reaches arrays again:
         * the storage is gone before it runs. */
        const VxObjectClass *cls = obj->cls;
        std::vector<void *> elems = std::move(obj->elems);
        delete s;
        releaseObjects(cls, elems);
        return;
    }
    delete s;
}

}  // namespace

// Drops one reference and frees the storage when it was the last.
void releaseStorage(VxStorage *s) {
    if (!s || --s->refs > 0) return;
    // Only cells and structs can put anything on the work list; other kinds are finished after one
    // call.
    if (!std::holds_alternative<VxCell>(s->v) && !std::holds_alternative<VxStruct>(s->v)) {
        std::vector<VxStorage *> none;
        freeStorage(s, &none);
        return;
    }
    std::vector<VxStorage *> work;
    freeStorage(s, &work);
    // For a cell holding a cell holding a double, the outer storage queues the inner one, which is
    // popped, falls from 1 reference to 0, is freed and queues the double's. An element storage
    // that is shared, say with 2 references, only drops to 1 and stays.
    while (!work.empty()) {
        VxStorage *next = work.back();
        work.pop_back();
        if (next && --next->refs == 0) freeStorage(next, &work);
    }
}

// Makes a second header on the same storage, which later writes separate through writable. The new
// header is neither on the array list nor marked contained, so the caller must do one of the two
// or keep track of it itself.
vxArray *sharedHeader(const vxArray *a) {
    auto *copy = new vxArray;
    copy->cls = a->cls;
    copy->dims = a->dims;
    copy->data = a->data;
    ++a->data->refs;
    noteCreated();
    return copy;
}

/* A persistent shared copy of an element, or null for null. */
vxArray *shareElement(const vxArray *e) { return e ? sharedHeader(e) : nullptr; }

// Declared ahead because it and copyStorage call each other, one round for each level of nesting.
vxArray *deepElement(const vxArray *e);

/* New storage with the same contents; elements shared or deep-copied. */
VxStorage *copyStorage(const vxArray *a, bool deep) {
    // The source's reference count is left alone; writable lowers it once the copy has succeeded.
    VxStorage *src = a->data;
    auto *s = new VxStorage;
    if (auto *num = std::get_if<VxNumeric>(&src->v)) {
        VxNumeric n;
        n.capacity = num->capacity;
        // Copies the whole capacity and not just the elements in use, since the copy takes over
        // the capacity figure and both blocks must be that large.
        size_t bytes = checkedMul(num->capacity, elementSize(a->cls));
        try {
            n.re = s->realBlock(bytes, false);
            std::memcpy(n.re, num->re, bytes);
            if (num->im) {
                n.im = allocBlock(bytes, false);
                std::memcpy(n.im, num->im, bytes);
            }
        } catch (...) {
            if (n.re) s->freeBlock(n.re);
            delete s;
            throw;
        }
        // n.re may point at the inline block of s, so this record is valid in s only. That is why
        // numeric storage is copied block by block here and not by plain assignment.
        s->v = n;
    } else if (auto *cell = std::get_if<VxCell>(&src->v)) {
        VxCell c;
        c.elems.reserve(cell->elems.size());
        try {
            for (vxArray *e : cell->elems) c.elems.push_back(deep ? deepElement(e) : shareElement(e));
        } catch (...) { /* out of memory part way: the copies made so far go */
            // destroyTree also takes back the references that the shared headers had added, so the
            // source is left as it was.
            for (vxArray *e : c.elems) destroyTree(e);
            delete s;
            throw;
        }
        // The mark makes vxDestroyArray refuse these elements and makes adopt share them when they
        // are put into another container.
        for (vxArray *e : c.elems)
            if (e) e->contained = true;
        s->v = std::move(c);
    } else if (auto *st = std::get_if<VxStruct>(&src->v)) {
        VxStruct t;
        t.fields = st->fields;
        t.values.reserve(st->values.size());
        try {
            for (vxArray *e : st->values) t.values.push_back(deep ? deepElement(e) : shareElement(e));
        } catch (...) {
            for (vxArray *e : t.values) destroyTree(e);
            delete s;
            throw;
        }
        for (vxArray *e : t.values)
            if (e) e->contained = true;
        s->v = std::move(t);
    } else if (auto *obj = std::get_if<VxObjects>(&src->v)) {
        VxObjects o;
        try {
            o = *obj;
        } catch (...) {
            delete s;
            throw;
        }
        // Each host element is now held by two storages, so it is referenced once more, to balance
        // the release that each storage makes when it goes. This waits until the copying has
        // succeeded, so a failure has no references to undo.
        for (void *e : o.elems)
            if (e) o.cls->hooks.reference(e);
        s->v = std::move(o);
    } else {
        s->v = src->v;
    }
    return s;
}

// A copy that shares no storage with the source, at any depth of cells and structs. Like
// sharedHeader it returns a header that is on no list; it is counted only once nothing can fail
// any more.
vxArray *deepElement(const vxArray *e) {
    if (!e) return nullptr;
    auto *copy = new vxArray;
    copy->cls = e->cls;
    copy->dims = e->dims;
    try {
        copy->data = copyStorage(e, true);
    } catch (...) {
        delete copy;
        throw;
    }
    noteCreated();
    return copy;
}

}  // namespace

// The common way in for new arrays. The element count comes from the normalized dimensions, and
// the array is counted and put on the array list only after its storage exists, so a failure
// leaves neither to undo.
vxArray *newHeader(vxClassID cls, size_t ndim, const size_t *dims) {
    auto *a = new vxArray;
    a->cls = cls;
    try {
        setNormalDims(a->dims, ndim, dims);
        a->data = newStorage(cls, numel(a->dims.data(), a->dims.size()));
    } catch (...) {
        delete a;
        throw;
    }
    noteCreated();
    listInsert(a);
    return a;
}

// Destroys an array whether or not a container holds it, which vxDestroyArray does not. Code that
// calls it on an element must overwrite or drop the slot afterwards.
void destroyTree(vxArray *a) {
    if (!a) return;
    listRemove(a);
    releaseStorage(a->data);
    delete a;
    noteDestroyed();
}

namespace {

/* True when storage target is v's own or lies somewhere inside v. */
bool reaches(const vxArray *v, const VxStorage *target) {
    if (!v) return false;
    if (v->data == target) return true;
    if (auto *cell = std::get_if<VxCell>(&v->data->v)) {
        for (const vxArray *e : cell->elems)
            if (reaches(e, target)) return true;
    } else if (auto *st = std::get_if<VxStruct>(&v->data->v)) {
        for (const vxArray *e : st->values)
            if (reaches(e, target)) return true;
    }
    return false;
}

}  // namespace

// Prepares v for a slot of the container and returns the header to store, which may differ from
// the one passed in. When a copy goes in, the caller still owns the original; otherwise v itself
// now belongs to the container.
vxArray *adopt(vxArray *container, vxArray *v) {
    if (!v) return nullptr;
    /* An array already held elsewhere goes in as a shared copy, so that no
     * two owners hold one header; one that holds the container goes in as
     * a deep copy, so that no storage ends up inside itself. */
    /* Storage held by the container alone, which nothing contains, cannot
     * lie inside v unless it is v's own: the walk is skipped. */
    const bool alone = container->data->refs == 1 && !container->contained;
    // For example, putting a cell array into its own first slot finds the same storage and stores
    // a deep copy of its present contents. Without that, the storage would hold a reference to
    // itself, would never reach 0, and walks over it would not end.
    if (alone ? v->data == container->data : reaches(v, container->data)) {
        v = deepElement(v);
    } else if (v->contained) {
        v = sharedHeader(v);
    } else {
        // Leaves the array list because the container owns it from here on; staying on the list
        // would give it two owners.
        listRemove(v);
    }
    v->contained = true;
    return v;
}

// Copy on write: call this before any change to an array's storage. With 2 references, a gets its
// own copy and the old storage keeps 1. The copy is shallow, so its elements are new headers on
// shared storage. Element and data pointers fetched before the call may belong to the old storage.
VxStorage &writable(vxArray *a) {
    if (a->data->refs > 1) {
        // Made before the old count is lowered, so an exception leaves a as it was.
        VxStorage *own = copyStorage(a, false);
        --a->data->refs;
        a->data = own;
    }
    return *a->data;
}

}  // namespace vxi

/* ============================================================== creation */

vxArray *vxCreateNumericArray(size_t ndim, const size_t *dims, vxClassID cls, vxComplexity c) {
    if (!vxi::isNumericClass(cls)) vxi::raise(vxi::Msg::WrongClass, "vxCreateNumericArray", "numeric");
    vxArray *a = vxi::newHeader(cls, ndim, dims);
    if (c == vxCOMPLEX) vxMakeComplex(a);
    return a;
}

vxArray *vxCreateNumericMatrix(size_t m, size_t n, vxClassID cls, vxComplexity c) {
    size_t dims[2] = {m, n};
    return vxCreateNumericArray(2, dims, cls, c);
}

vxArray *vxCreateDoubleMatrix(size_t m, size_t n, vxComplexity c) {
    return vxCreateNumericMatrix(m, n, vxDOUBLE_CLASS, c);
}

vxArray *vxCreateDoubleScalar(double v) {
    vxArray *a = vxCreateDoubleMatrix(1, 1, vxREAL);
    *vxGetPr(a) = v;
    return a;
}

vxArray *vxCreateLogicalArray(size_t ndim, const size_t *dims) {
    return vxi::newHeader(vxLOGICAL_CLASS, ndim, dims);
}

vxArray *vxCreateLogicalMatrix(size_t m, size_t n) {
    size_t dims[2] = {m, n};
    return vxCreateLogicalArray(2, dims);
}

vxArray *vxCreateLogicalScalar(bool v) {
    vxArray *a = vxCreateLogicalMatrix(1, 1);
    *vxGetLogicals(a) = v ? 1 : 0;
    return a;
}

vxArray *vxCreateCharArray(size_t ndim, const size_t *dims) { return vxi::newHeader(vxCHAR_CLASS, ndim, dims); }

// "abc" becomes 1x3, while null or no characters give 0x0 and not 1x0. The length is taken as
// given, so zero bytes inside the text are kept.
vxArray *vxCreateStringFromNChars(const char *s, size_t n) {
    if (!s) n = 0;
    size_t dims[2] = {n ? 1u : 0u, n};
    vxArray *a = vxCreateCharArray(2, dims);
    if (n) std::memcpy(vxGetChars(a), s, n);
    return a;
}

vxArray *vxCreateString(const char *s) { return vxCreateStringFromNChars(s, s ? std::strlen(s) : 0); }

// The matrix is as wide as the longest row; null rows count as empty.
vxArray *vxCreateCharMatrixFromStrings(size_t m, const char **rows) {
    if (!rows) m = 0;
    size_t width = 0;
    for (size_t i = 0; i < m; ++i) width = std::max(width, rows[i] ? std::strlen(rows[i]) : 0);
    size_t dims[2] = {m, m ? width : 0};
    vxArray *a = vxCreateCharArray(2, dims);
    vxChar *out = vxGetChars(a);
    for (size_t i = 0; i < m; ++i) {
        size_t len = rows[i] ? std::strlen(rows[i]) : 0;
        // Stored by columns: for rows "ab" and "cde" the array is 2x3 and the 'e' (i = 1, j = 2)
        // lands at 2 * 2 + 1 = 5. Index 4, past the end of "ab", keeps the zero of new storage, so
        // short rows are padded with zero characters and not with spaces.
        for (size_t j = 0; j < len; ++j) out[j * m + i] = rows[i][j];
    }
    return a;
}

vxArray *vxCreateCellArray(size_t ndim, const size_t *dims) { return vxi::newHeader(vxCELL_CLASS, ndim, dims); }

vxArray *vxCreateCellMatrix(size_t m, size_t n) {
    size_t dims[2] = {m, n};
    return vxCreateCellArray(2, dims);
}

// Names are checked before the array is made: each must be non-empty and differ from those before
// it, since lookups return a single number for a name.
vxArray *vxCreateStructArray(size_t ndim, const size_t *dims, int nfields, const char **names) {
    if (nfields < 0 || (nfields > 0 && !names)) vxi::raise(vxi::Msg::InvalidFieldName);
    for (int k = 0; k < nfields; ++k) {
        if (!names[k] || !*names[k]) vxi::raise(vxi::Msg::InvalidFieldName);
        for (int j = 0; j < k; ++j)
            if (std::strcmp(names[j], names[k]) == 0) vxi::raise(vxi::Msg::DuplicateField, names[k]);
    }
    vxArray *a = vxi::newHeader(vxSTRUCT_CLASS, ndim, dims);
    VxStruct &st = a->data->strct();
    st.fields.assign(names, names + nfields);
    // Values lie element by element, all fields of one element together: field k of element e is
    // at e * nfields + k. With 3 fields, field 1 of element 1 is at 4. All struct code here
    // depends on this layout.
    st.values.assign(vxi::checkedMul(vxGetNumberOfElements(a), static_cast<size_t>(nfields)), nullptr);
    return a;
}

vxArray *vxCreateStructMatrix(size_t m, size_t n, int nfields, const char **names) {
    size_t dims[2] = {m, n};
    return vxCreateStructArray(2, dims, nfields, names);
}

// A null name is stored as an empty one, so vxGetFunctionHandleName returns null only for
// something that is not a handle.
vxArray *vxCreateFunctionHandle(const char *name) {
    size_t dims[2] = {1, 1};
    vxArray *a = vxi::newHeader(vxFUNCTION_CLASS, 2, dims);
    a->data->function().name = name ? name : "";
    return a;
}

const char *vxGetFunctionHandleName(const vxArray *a) {
    if (!a || a->cls != vxFUNCTION_CLASS) return nullptr;
    // The text belongs to the array's storage and must not be used after that storage is freed.
    return a->data->function().name.c_str();
}

/* ======================================= shared copies and destruction */

vxArray *vxCreateSharedCopyNotOnArrayList(const vxArray *a) {
    if (!a) return nullptr;
    return vxi::shareElement(a);
}

// Unlike the copy it is built on, this one goes on the array list.
vxArray *vxCreateSharedDataCopy(const vxArray *a) {
    vxArray *copy = vxCreateSharedCopyNotOnArrayList(a);
    if (copy) vxi::listInsert(copy);
    return copy;
}

vxArray *vxDuplicateArray(const vxArray *a) {
    if (!a) return nullptr;
    vxArray *copy = vxi::deepElement(a);
    vxi::listInsert(copy);
    return copy;
}

// Gives a its own storage while its elements still share theirs with other copies.
void vxUnshareShallow(vxArray *a) {
    if (a) vxi::writable(a);
}

void vxUnshareArray(vxArray *a) {
    if (!a) return;
    // Has to come before the walk: it gives a private element headers, and only then may their
    // storage be replaced without changing other holders of the old container.
    VxStorage &s = vxi::writable(a);
    if (auto *cell = std::get_if<VxCell>(&s.v)) {
        for (vxArray *e : cell->elems) vxUnshareArray(e);
    } else if (auto *st = std::get_if<VxStruct>(&s.v)) {
        for (vxArray *e : st->values) vxUnshareArray(e);
    }
}

/* An element of a container belongs to the container: destroying it alone
 * would leave the container pointing at nothing, so it is refused. */
void vxDestroyArray(vxArray *a) {
    if (!a || a->contained) return;
    vxi::destroyTree(a);
}

/* ================================================================ queries */

vxClassID vxGetClassID(const vxArray *a) { return a ? a->cls : vxUNKNOWN_CLASS; }

const char *vxGetClassName(const vxArray *a) {
    if (a && a->cls == vxOBJECT_CLASS) return a->data->objects().cls->name.c_str();
    return vxi::className(vxGetClassID(a));
}

const char *vxi::className(vxClassID c) {
    switch (c) {
    case vxCELL_CLASS: return "cell";
    case vxSTRUCT_CLASS: return "struct";
    case vxLOGICAL_CLASS: return "logical";
    case vxCHAR_CLASS: return "char";
    case vxVOID_CLASS: return "void";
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
    case vxOBJECT_CLASS: return "object";
    default: return "unknown";
    }
}

// Tries the group names first, then the exact class name. An int16 array is "numeric", "integer"
// and "int16" but not "float"; a logical array is in none of the groups.
bool vxIsA(const vxArray *a, const char *cls) {
    if (!a || !cls) return false;
    vxClassID id = a->cls;
    if (std::strcmp(cls, "numeric") == 0) return vxi::isNumericClass(id);
    if (std::strcmp(cls, "float") == 0) return id == vxDOUBLE_CLASS || id == vxSINGLE_CLASS;
    if (std::strcmp(cls, "integer") == 0) return id >= vxINT8_CLASS && id <= vxUINT64_CLASS;
    return std::strcmp(cls, vxGetClassName(a)) == 0;
}

size_t vxGetM(const vxArray *a) { return a ? a->dims[0] : 0; }

// All dimensions after the first are multiplied together: a 2x3x4 array has M = 2 and N = 12, so M
// * N is the element count.
size_t vxGetN(const vxArray *a) {
    if (!a) return 0;
    size_t n = 1;
    for (size_t i = 1; i < a->dims.size(); ++i) n *= a->dims[i];
    return n;
}

size_t vxGetNumberOfElements(const vxArray *a) { return a ? vxGetM(a) * vxGetN(a) : 0; }
size_t vxGetNumberOfDimensions(const vxArray *a) { return a ? a->dims.size() : 0; }
const size_t *vxGetDimensions(const vxArray *a) { return a ? a->dims.data() : nullptr; }

namespace {

/* Gives a new dimensions: storage grows with zeros (or empty elements) or
 * shrinks, so that the element count and the storage always agree. */
void reshape(vxArray *a, std::vector<size_t> dims) {
    while (dims.size() > 2 && dims.back() == 1) dims.pop_back();
    // Built before the storage is touched, so only a move remains once the storage fits; an error
    // on the way leaves the old dimensions in place.
    VxDims kept;
    kept.assign(dims.data(), dims.size());
    size_t oldN = vxGetNumberOfElements(a);
    size_t newN = vxi::numel(dims.data(), dims.size());
    // With an equal count only the header changes, and the storage can stay shared.
    if (newN != oldN) {
        VxStorage &s = vxi::writable(a);
        if (auto *num = std::get_if<VxNumeric>(&s.v)) {
            // Shrinking keeps the block and its capacity, so the capacity may exceed the element
            // count.
            if (newN > num->capacity) {
                size_t es = vxi::elementSize(a->cls);
                size_t bytes = vxi::checkedMul(newN, es);
                for (void **block : {&num->re, &num->im}) {
                    if (!*block) continue;
                    // Taken from allocBlock even when small: realBlock would return the inline
                    // block, which may be the one being replaced.
                    void *grown = vxi::allocBlock(bytes, true);
                    std::memcpy(grown, *block, num->capacity * es);
                    s.freeBlock(*block);
                    *block = grown;
                }
                num->capacity = newN;
            }
        } else if (auto *cell = std::get_if<VxCell>(&s.v)) {
            // Runs only when shrinking; the elements cut off must be destroyed before resize
            // forgets their pointers.
            for (size_t i = newN; i < cell->elems.size(); ++i) vxi::destroyTree(cell->elems[i]);
            cell->elems.resize(newN, nullptr);
        } else if (auto *st = std::get_if<VxStruct>(&s.v)) {
            size_t nf = st->fields.size();
            size_t slots = vxi::checkedMul(newN, nf);
            // Going from 3 elements to 2 with 2 fields leaves 4 slots, so values 4 and 5, the
            // fields of the last element, are destroyed.
            for (size_t i = slots; i < st->values.size(); ++i) vxi::destroyTree(st->values[i]);
            st->values.resize(slots, nullptr);
        } else if (auto *obj = std::get_if<VxObjects>(&s.v)) {
            std::vector<void *> dropped;
            if (newN < obj->elems.size()) dropped.assign(obj->elems.begin() + static_cast<std::ptrdiff_t>(newN), obj->elems.end());
            obj->elems.resize(newN, nullptr);
            // Released only after the elements have left the array, as the hook may run code that
            // looks at it.
            vxi::releaseObjects(obj->cls, dropped);
        } else if (newN != 1) {
            vxi::raise(vxi::Msg::WrongClass, "vxSetDimensions", "non-function");
        }
    }
    a->dims = std::move(kept);
}

}  // namespace

void vxSetDimensions(vxArray *a, size_t ndim, const size_t *dims) {
    if (!a) return;
    std::vector<size_t> d;
    // Missing dimensions make the array 0x0, which drops its elements.
    if (ndim == 0 || !dims) d = {0, 0};
    else d.assign(dims, dims + ndim);
    if (d.size() == 1) d.push_back(1);
    reshape(a, std::move(d));
}

// Elements keep their linear order and are not moved to stay in their columns: a 2x2 array of 1 2
// 3 4 set to 3 rows holds 1 2 3 in the first column and 4 0 0 in the second. An array of more than
// two dimensions becomes two-dimensional, here and in vxSetN.
void vxSetM(vxArray *a, size_t m) {
    if (a) reshape(a, {m, vxGetN(a)});
}

void vxSetN(vxArray *a, size_t n) {
    if (a) reshape(a, {vxGetM(a), n});
}

bool vxIsEmpty(const vxArray *a) { return vxGetNumberOfElements(a) == 0; }
bool vxIsDouble(const vxArray *a) { return vxGetClassID(a) == vxDOUBLE_CLASS; }
bool vxIsSingle(const vxArray *a) { return vxGetClassID(a) == vxSINGLE_CLASS; }
bool vxIsChar(const vxArray *a) { return vxGetClassID(a) == vxCHAR_CLASS; }
bool vxIsLogical(const vxArray *a) { return vxGetClassID(a) == vxLOGICAL_CLASS; }
bool vxIsCell(const vxArray *a) { return vxGetClassID(a) == vxCELL_CLASS; }
bool vxIsStruct(const vxArray *a) { return vxGetClassID(a) == vxSTRUCT_CLASS; }
bool vxIsNumeric(const vxArray *a) { return vxi::isNumericClass(vxGetClassID(a)); }
bool vxIsFunctionHandle(const vxArray *a) { return vxGetClassID(a) == vxFUNCTION_CLASS; }
bool vxIsScalar(const vxArray *a) { return vxGetNumberOfElements(a) == 1; }

bool vxIsComplex(const vxArray *a) {
    if (!a) return false;
    auto *num = std::get_if<VxNumeric>(&a->data->v);
    return num && num->im;
}

size_t vxGetElementSize(const vxArray *a) { return a ? vxi::elementSize(a->cls) : 0; }

/* =========================================================== numeric data */

namespace {
// Null for a null array and for cells, structs, handles and objects. Getters that have already
// tested for a numeric, char or logical class may use the result unchecked.
VxNumeric *numericOf(const vxArray *a) { return a ? std::get_if<VxNumeric>(&a->data->v) : nullptr; }
}  // namespace

double *vxGetPr(const vxArray *a) {
    return vxIsDouble(a) ? static_cast<double *>(numericOf(a)->re) : nullptr;
}

double *vxGetPi(const vxArray *a) {
    return vxIsDouble(a) ? static_cast<double *>(numericOf(a)->im) : nullptr;
}

// Points into storage that shared copies may use too. Before writing through it, call
// vxUnshareShallow and fetch the pointer again, or the change shows in every copy.
void *vxGetData(const vxArray *a) {
    VxNumeric *num = numericOf(a);
    return num ? num->re : nullptr;
}

void *vxGetImagData(const vxArray *a) {
    VxNumeric *num = numericOf(a);
    return num ? num->im : nullptr;
}

vxLogical *vxGetLogicals(const vxArray *a) {
    return vxIsLogical(a) ? static_cast<vxLogical *>(numericOf(a)->re) : nullptr;
}

vxChar *vxGetChars(const vxArray *a) { return vxIsChar(a) ? static_cast<vxChar *>(numericOf(a)->re) : nullptr; }

/* The block is taken to hold the array's elements; it leaves its
 * allocation list because the array now owns it. */
void vxSetData(vxArray *a, void *data) {
    if (!a || !numericOf(a) || !data) return;
    // Separates the array first, so other copies keep the old block and only this one takes the
    // new data.
    VxNumeric &num = vxi::writable(a).numeric();
    vxRemoveFromAllocList(data);
    // Goes through the storage's own freeBlock because the old real block may be the inline one.
    // The test keeps a block that is set again from being freed.
    if (num.re != data) a->data->freeBlock(num.re);
    num.re = data;
    // The new block is only known to hold the current elements, so any larger earlier capacity no
    // longer applies.
    num.capacity = vxGetNumberOfElements(a);
}

// Null data removes the imaginary part and makes the array real, unlike vxSetData, which ignores
// null.
void vxSetImagData(vxArray *a, void *data) {
    if (!a || !numericOf(a) || !vxi::isNumericClass(a->cls)) return;
    VxNumeric &num = vxi::writable(a).numeric();
    if (data) vxRemoveFromAllocList(data);
    if (num.im != data) vxi::freeBlock(num.im);
    num.im = data;
}

void vxSetPr(vxArray *a, double *data) {
    if (vxIsDouble(a)) vxSetData(a, data);
}

// The first element as a double, or 0 for an empty array and for classes without numeric storage.
double vxGetScalar(const vxArray *a) {
    VxNumeric *num = numericOf(a);
    if (!num || vxIsEmpty(a)) return 0.0;
    switch (a->cls) {
    case vxDOUBLE_CLASS: return *static_cast<double *>(num->re);
    case vxSINGLE_CLASS: return *static_cast<float *>(num->re);
    case vxINT8_CLASS: return *static_cast<int8_t *>(num->re);
    case vxUINT8_CLASS: return *static_cast<uint8_t *>(num->re);
    case vxINT16_CLASS: return *static_cast<int16_t *>(num->re);
    case vxUINT16_CLASS: return *static_cast<uint16_t *>(num->re);
    case vxINT32_CLASS: return *static_cast<int32_t *>(num->re);
    case vxUINT32_CLASS: return *static_cast<uint32_t *>(num->re);
    // A double holds integers exactly only up to 2^53, so larger 64-bit values are rounded.
    case vxINT64_CLASS: return static_cast<double>(*static_cast<int64_t *>(num->re));
    case vxUINT64_CLASS: return static_cast<double>(*static_cast<uint64_t *>(num->re));
    // Read as unsigned so that a character code such as 200 gives 200 and not -56.
    case vxCHAR_CLASS: return *static_cast<unsigned char *>(num->re);
    case vxLOGICAL_CLASS: return *static_cast<vxLogical *>(num->re);
    default: return 0.0;
    }
}

void vxMakeComplex(vxArray *a) {
    if (!a || !vxi::isNumericClass(a->cls) || vxIsComplex(a)) return;
    VxNumeric &num = vxi::writable(a).numeric();
    // Sized by the capacity and not the element count, because reshape and copyStorage copy that
    // many elements from both blocks.
    num.im = vxi::allocBlock(vxi::checkedMul(num.capacity, vxi::elementSize(a->cls)), true);
}

void vxMakeReal(vxArray *a) {
    if (!vxIsComplex(a)) return;
    VxNumeric &num = vxi::writable(a).numeric();
    vxi::freeBlock(num.im);
    num.im = nullptr;
}

/* ================================================================== cells */

vxArray *vxGetCell(const vxArray *a, size_t i) {
    if (!vxIsCell(a)) return nullptr;
    const VxCell &c = a->data->cell();
    // The element still belongs to the container. Null means either an index out of range or a
    // slot never filled.
    return i < c.elems.size() ? c.elems[i] : nullptr;
}

void vxSetCell(vxArray *a, size_t i, vxArray *v) {
    if (!vxIsCell(a)) vxi::raise(vxi::Msg::WrongClass, "vxSetCell", "cell");
    if (i >= vxGetNumberOfElements(a)) vxi::raise(vxi::Msg::IndexOutOfRange);
    // Without this, adopt would put in a shared copy of v and the old header, v itself, would then
    // be destroyed under the caller. Null goes on, to clear the slot.
    if (vxGetCell(a, i) == v && v) return;
    // Comes before adopt, which compares v with the storage the container will really keep.
    VxCell &c = vxi::writable(a).cell();
    // Adopted before the old element goes, since v may lie inside that element and would be
    // destroyed with it.
    v = vxi::adopt(a, v);
    vxi::destroyTree(c.elems[i]);
    c.elems[i] = v;
}

/* ================================================================ structs */

int vxGetNumberOfFields(const vxArray *a) {
    return vxIsStruct(a) ? static_cast<int>(a->data->strct().fields.size()) : 0;
}

const char *vxGetFieldNameByNumber(const vxArray *a, int k) {
    if (k < 0 || k >= vxGetNumberOfFields(a)) return nullptr;
    // The text belongs to the array; adding or removing fields can move or free it.
    return a->data->strct().fields[static_cast<size_t>(k)].c_str();
}

// Returns the field's number or -1. The index is either empty or covers every field, which
// appended and vxRemoveField preserve; the first lookup with 17 or more fields builds it.
int VxStruct::find(const char *name) const {
    constexpr size_t kScanned = 16; /* narrower structures are searched in place */
    if (fields.size() <= kScanned) {
        for (size_t k = 0; k < fields.size(); ++k)
            if (fields[k] == name) return static_cast<int>(k);
        return -1;
    }
    if (index.empty()) {
        index.reserve(fields.size());
        for (size_t k = 0; k < fields.size(); ++k) index.emplace(fields[k], static_cast<int>(k));
    }
    auto it = index.find(name);
    return it == index.end() ? -1 : it->second;
}

// Call right after a field has been added at the end. An index not built yet is left for find to
// build.
void VxStruct::appended() {
    if (index.empty()) return;
    try {
        index.emplace(fields.back(), static_cast<int>(fields.size() - 1));
    } catch (...) {
        index.clear(); /* made again on the next lookup */
    }
}

int vxGetFieldNumber(const vxArray *a, const char *name) {
    if (!vxIsStruct(a) || !name) return -1;
    return a->data->strct().find(name);
}

int vxAddField(vxArray *a, const char *name) {
    if (!vxIsStruct(a) || !name || !*name) return -1;
    // Looked up before writable, so asking for a field that exists copies nothing.
    int existing = vxGetFieldNumber(a, name);
    if (existing >= 0) return existing;
    VxStruct &st = vxi::writable(a).strct();
    size_t nf = st.fields.size();
    size_t n = vxGetNumberOfElements(a);
    /* everything that can fail comes before the first change */
    std::string field(name);
    // Makes room now so that adding the name at the end cannot run out of memory after the values
    // have changed. With 8 fields and a full vector, room grows to 16.
    if (st.fields.size() == st.fields.capacity()) st.fields.reserve(std::max<size_t>(8, 2 * nf));
    if (n == 1) {
        /* the common case, a scalar structure, grows in place */
        st.values.push_back(nullptr);
    } else {
        // Each element gets a null slot at its own end: for 2 elements with fields a and b, a0 b0
        // a1 b1 becomes a0 b0 null a1 b1 null. With no elements the result is empty.
        std::vector<vxArray *> values;
        values.reserve(vxi::checkedMul(n, nf + 1));
        for (size_t e = 0; e < n; ++e) {
            for (size_t k = 0; k < nf; ++k) values.push_back(st.values[e * nf + k]);
            values.push_back(nullptr);
        }
        st.values = std::move(values);
    }
    st.fields.push_back(std::move(field));
    st.appended();
    return static_cast<int>(nf);
}

int vxAddFieldToStruct(vxArray *a, const char *name) { return vxAddField(a, name); }

void vxRemoveField(vxArray *a, int k) {
    if (k < 0 || k >= vxGetNumberOfFields(a)) return;
    VxStruct &st = vxi::writable(a).strct();
    size_t nf = st.fields.size();
    size_t n = vxGetNumberOfElements(a);
    std::vector<vxArray *> values;
    // Reserved in full so that no push below can fail once values have started to be destroyed.
    // The field check above ensures nf is at least 1.
    values.reserve(n * (nf - 1));
    for (size_t e = 0; e < n; ++e) {
        for (size_t j = 0; j < nf; ++j) {
            vxArray *v = st.values[e * nf + j];
            if (j == static_cast<size_t>(k)) vxi::destroyTree(v);
            else values.push_back(v);
        }
    }
    st.fields.erase(st.fields.begin() + k);
    // Fields after the removed one move down by one, so the numbers in the index no longer hold.
    st.index.clear();
    st.values = std::move(values);
}

vxArray *vxGetFieldByNumber(const vxArray *a, size_t i, int k) {
    int nf = vxGetNumberOfFields(a);
    if (k < 0 || k >= nf || i >= vxGetNumberOfElements(a)) return nullptr;
    return a->data->strct().values[i * static_cast<size_t>(nf) + static_cast<size_t>(k)];
}

vxArray *vxGetField(const vxArray *a, size_t i, const char *name) {
    // An unknown name gives field number -1, for which the lookup by number returns null.
    return vxGetFieldByNumber(a, i, vxGetFieldNumber(a, name));
}

void vxSetFieldByNumber(vxArray *a, size_t i, int k, vxArray *v) {
    if (!vxIsStruct(a)) vxi::raise(vxi::Msg::WrongClass, "vxSetFieldByNumber", "struct");
    int nf = vxGetNumberOfFields(a);
    if (k < 0 || k >= nf || i >= vxGetNumberOfElements(a)) vxi::raise(vxi::Msg::IndexOutOfRange);
    size_t slot = i * static_cast<size_t>(nf) + static_cast<size_t>(k);
    // As in vxSetCell, putting back the same value must not destroy it, and below v is adopted
    // before the old value goes.
    if (a->data->strct().values[slot] == v && v) return;
    VxStruct &st = vxi::writable(a).strct();
    v = vxi::adopt(a, v);
    vxi::destroyTree(st.values[slot]);
    st.values[slot] = v;
}

void vxSetField(vxArray *a, size_t i, const char *name, vxArray *v) {
    if (!vxIsStruct(a)) vxi::raise(vxi::Msg::WrongClass, "vxSetField", "struct");
    // A missing field is added to every element, with null values. The class was checked above, so
    // -1 can only mean a null or empty name.
    int k = vxAddField(a, name);
    if (k < 0) vxi::raise(vxi::Msg::InvalidFieldName);
    vxSetFieldByNumber(a, i, k, v);
}

/* =========================================================== host objects */

namespace {

/* Never destroyed: arrays given back by static destructors and by the
 * exit handler still find their class. */
std::vector<VxObjectClass *> &objectClasses() {
    static auto *classes = new std::vector<VxObjectClass *>;
    return *classes;
}

VxObjects *objectsOf(const vxArray *a) {
    return a && a->cls == vxOBJECT_CLASS ? &a->data->objects() : nullptr;
}

}  // namespace

const VxObjectClass *vxi::findObjectClass(const char *name) {
    if (!name) return nullptr;
    for (const VxObjectClass *c : objectClasses())
        if (c->name == name) return c;
    return nullptr;
}

void vxi::releaseObjects(const VxObjectClass *cls, const std::vector<void *> &elems) {
    // An object array has no class until vxCreateObjectArray sets it; its elements are all null
    // then, so nothing is owed.
    if (!cls) return;
    for (void *e : elems)
        if (e) cls->hooks.release(e);
}

bool vxRegisterObjectClass(const char *className, const vxObjectClassHooks &hooks) {
    // Both hooks are required because copies and releases call them without a test.
    if (!className || !*className || !hooks.reference || !hooks.release) return false;
    if (const VxObjectClass *known = vxi::findObjectClass(className)) {
        /* Arrays point at the record, so it is updated in place. */
        const_cast<VxObjectClass *>(known)->hooks = hooks;
        return true;
    }
    // Each record is allocated on its own, so growth of the vector does not move the ones that
    // arrays point at.
    objectClasses().push_back(new VxObjectClass{className, hooks});
    return true;
}

bool vxIsObjectClassRegistered(const char *className) { return vxi::findObjectClass(className) != nullptr; }

vxArray *vxCreateObjectArray(const char *className, size_t ndim, const size_t *dims) {
    const VxObjectClass *cls = vxi::findObjectClass(className);
    if (!cls) vxi::raise(vxi::Msg::UnknownObjectClass, className ? className : "");
    vxArray *a = vxi::newHeader(vxOBJECT_CLASS, ndim, dims);
    a->data->objects().cls = cls;
    return a;
}

vxArray *vxCreateObjectMatrix(const char *className, size_t m, size_t n) {
    size_t dims[2] = {m, n};
    return vxCreateObjectArray(className, 2, dims);
}

void *vxGetObjectElement(const vxArray *a, size_t i) {
    const VxObjects *obj = objectsOf(a);
    return obj && i < obj->elems.size() ? obj->elems[i] : nullptr;
}

void vxSetObjectElement(vxArray *a, size_t i, void *element) {
    // The array is also refused when null, since objectsOf returns null for it.
    if (!objectsOf(a)) vxi::raise(vxi::Msg::WrongClass, "vxSetObjectElement", "host object");
    if (i >= vxGetNumberOfElements(a)) vxi::raise(vxi::Msg::IndexOutOfRange);
    // If the storage was shared, the copy has taken its own reference on every element, so the
    // release of the old one below gives back only this array's.
    VxObjects &obj = vxi::writable(a).objects();
    void *old = obj.elems[i];
    if (old == element) return;
    // The array holds its own reference to each element. The new one is referenced and stored
    // before the old one is released, so code run by the release hook finds the new element in the
    // slot.
    if (element) obj.cls->hooks.reference(element);
    obj.elems[i] = element;
    if (old) obj.cls->hooks.release(old);
}

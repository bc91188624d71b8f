/* vx_internal.h — the layout of a host array, shared by the files of the
 * array layer.  Nothing outside platform/vx/ sees it: the library and the
 * shell reach arrays only through vx.h.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "vx.h"

#ifndef NDEBUG
#include <cstdio>
#include <cstdlib>
#define VX_ASSERT(c)                                                                  \
    do {                                                                              \
        if (!(c)) {                                                                   \
            std::fprintf(stderr, "%s:%d: vx invariant failed: %s\n", __FILE__, __LINE__, #c); \
            std::abort();                                                             \
        }                                                                             \
    } while (0)
#else
#define VX_ASSERT(c) ((void)0)
#endif

struct vxArrayListContext;

/* Headers and storage records are recycled through small free lists: a
 * command makes and drops many small arrays, and this saves the general
 * allocator's round trips.  Sanitised builds use the general allocator, so
 * that a use after free is still caught. */
namespace vxi {
void *takeRecord(size_t bytes);
void giveRecord(void *p, size_t bytes) noexcept;
}  // namespace vxi

#define VX_RECYCLED_RECORD(T)                                                        \
    static void *operator new(size_t bytes) { return vxi::takeRecord(bytes); }        \
    static void operator delete(void *p, size_t bytes) noexcept { vxi::giveRecord(p, bytes); }

/* The dimensions of an array: held in the header up to kInline of them, so
 * that making the common matrix costs no allocation for them. */
class VxDims {
public:
    static constexpr size_t kInline = 4;

    VxDims() = default;
    VxDims(const VxDims &o) { assign(o.data(), o.size()); }
    VxDims &operator=(const VxDims &o) {
        if (this != &o) assign(o.data(), o.size());
        return *this;
    }
    VxDims(VxDims &&o) noexcept { *this = std::move(o); }
    VxDims &operator=(VxDims &&o) noexcept {
        std::memcpy(small_, o.small_, sizeof small_);
        heap_ = std::move(o.heap_);
        n_ = o.n_;
        return *this;
    }
    /* The dims are copied in; more than kInline of them take a block. */
    void assign(const size_t *d, size_t n) {
        size_t *to = small_;
        std::unique_ptr<size_t[]> big;
        if (n > kInline) {
            big.reset(new size_t[n]);
            to = big.get();
        }
        if (n) std::memcpy(to, d, n * sizeof(size_t));
        heap_ = std::move(big);
        n_ = n;
    }
    size_t size() const { return n_; }
    const size_t *data() const { return heap_ ? heap_.get() : small_; }
    size_t operator[](size_t i) const { return data()[i]; }
    const size_t *begin() const { return data(); }
    const size_t *end() const { return data() + n_; }
    bool operator==(const VxDims &o) const { return n_ == o.n_ && std::equal(begin(), end(), o.begin()); }

private:
    size_t small_[kInline] = {};
    std::unique_ptr<size_t[]> heap_;
    size_t n_ = 0;
};

/* Element storage, shared by reference count between shared copies; the
 * header (class, dimensions, name, list link) is never shared.  The tag is
 * the variant's index:
 *   VxNumeric   numeric, char and logical: raw real and imaginary blocks
 *               (malloc'd, so that vxSetData can adopt a vxMalloc block)
 *               holding `capacity` elements;
 *   VxCell      one element array (or null for []) per element;
 *   VxStruct    field names, and nfields * numel values, element-major;
 *   VxFunction  the function's name;
 *   VxObjects   host objects: the class record and one reference (or
 *               null) per element, given back through the class's hooks
 *               when the storage goes. */
struct VxNumeric {
    void *re = nullptr;
    void *im = nullptr;
    size_t capacity = 0;
};
struct VxCell {
    std::vector<vxArray *> elems;
};
struct VxStruct {
    std::vector<std::string> fields;
    std::vector<vxArray *> values;
    /* Field name -> number, made on the first lookup in a wide structure
     * so that adding N fields one by one stays linear; empty: not made. */
    mutable std::unordered_map<std::string, int> index;

    int find(const char *name) const;
    void appended(); /* after fields.push_back */
};
struct VxFunction {
    std::string name;
};
/* A registered host object class; records live for the process. */
struct VxObjectClass {
    std::string name;
    vxObjectClassHooks hooks;
};
struct VxObjects {
    const VxObjectClass *cls = nullptr;
    std::vector<void *> elems;
};

struct VxStorage {
    /* Real parts up to this size live here instead of in a block of their
     * own: scalars and short strings, the bulk of property values. */
    static constexpr size_t kSmallBytes = 16;

    int refs = 1;
    std::variant<VxNumeric, VxCell, VxStruct, VxFunction, VxObjects> v;
    alignas(16) unsigned char small[kSmallBytes] = {};

    VX_RECYCLED_RECORD(VxStorage)

    /* A real block of n bytes for new storage: the inline one when it fits. */
    void *realBlock(size_t bytes, bool zero);
    /* Gives back a real or imaginary block unless it is the inline one. */
    void freeBlock(void *p);

    VxNumeric &numeric() { VX_ASSERT(std::holds_alternative<VxNumeric>(v)); return std::get<VxNumeric>(v); }
    VxCell &cell() { VX_ASSERT(std::holds_alternative<VxCell>(v)); return std::get<VxCell>(v); }
    VxStruct &strct() { VX_ASSERT(std::holds_alternative<VxStruct>(v)); return std::get<VxStruct>(v); }
    VxFunction &function() { VX_ASSERT(std::holds_alternative<VxFunction>(v)); return std::get<VxFunction>(v); }
    VxObjects &objects() { VX_ASSERT(std::holds_alternative<VxObjects>(v)); return std::get<VxObjects>(v); }
};

struct vxArray {
    vxClassID cls = vxUNKNOWN_CLASS;
    VxDims dims; /* at least two; no trailing singletons past two */
    VxStorage *data = nullptr;
    std::string name;
    /* Array-list link: the list it is on (null when persistent) and its
     * neighbours there. */
    vxArrayListContext *list = nullptr;
    vxArray *prev = nullptr;
    vxArray *next = nullptr;
    /* Held by a cell or struct: the container owns it. */
    bool contained = false;

    VX_RECYCLED_RECORD(vxArray)
};

namespace vxi {

bool isNumericClass(vxClassID c);
bool hasNumericStorage(vxClassID c); /* numeric, char, logical */
size_t elementSize(vxClassID c);
const char *className(vxClassID c);
/* Multiplies with an out-of-memory error on overflow.  Inline, with numel,
 * because every array made asks for them. */
inline size_t checkedMul(size_t a, size_t b) {
    size_t r;
    if (__builtin_mul_overflow(a, b, &r)) vxErrMsg(vxERR_OUT_OF_MEMORY);
    return r;
}
inline size_t numel(const size_t *dims, size_t ndim) {
    size_t n = 1;
    for (size_t i = 0; i < ndim; ++i) n = checkedMul(n, dims[i]);
    return n;
}

/* A new header on the current array list, sharing nothing. */
vxArray *newHeader(vxClassID cls, size_t ndim, const size_t *dims);
/* Raw storage blocks through the utility allocator; out of memory raises. */
void *allocBlock(size_t bytes, bool zero);
void freeBlock(void *p);

/* Releases a header and its share of the storage, ignoring lists. */
void destroyTree(vxArray *a);
/* The registered class of that name, or null. */
const VxObjectClass *findObjectClass(const char *name);
/* Gives back the references of host object elements (null ones skipped). */
void releaseObjects(const VxObjectClass *cls, const std::vector<void *> &elems);

/* Takes v into a container slot: off any list, marked contained. */
vxArray *adopt(vxArray *container, vxArray *v);
/* Storage of a, made its own at the top level before a write. */
VxStorage &writable(vxArray *a);

/* List bookkeeping (vx_lists.cpp). */
void listInsert(vxArray *a);
void listRemove(vxArray *a);
void noteCreated();
void noteDestroyed();

}  // namespace vxi

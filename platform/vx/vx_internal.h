/* vx_internal.h — the layout of a host array, shared by the files of the
 * array layer.  Nothing outside platform/vx/ sees it: the library and the
 * shell reach arrays only through vx.h.
 */
#pragma once

#include <cstdint>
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
    int refs = 1;
    std::variant<VxNumeric, VxCell, VxStruct, VxFunction, VxObjects> v;

    VxNumeric &numeric() { VX_ASSERT(std::holds_alternative<VxNumeric>(v)); return std::get<VxNumeric>(v); }
    VxCell &cell() { VX_ASSERT(std::holds_alternative<VxCell>(v)); return std::get<VxCell>(v); }
    VxStruct &strct() { VX_ASSERT(std::holds_alternative<VxStruct>(v)); return std::get<VxStruct>(v); }
    VxFunction &function() { VX_ASSERT(std::holds_alternative<VxFunction>(v)); return std::get<VxFunction>(v); }
    VxObjects &objects() { VX_ASSERT(std::holds_alternative<VxObjects>(v)); return std::get<VxObjects>(v); }
};

struct vxArray {
    vxClassID cls = vxUNKNOWN_CLASS;
    std::vector<size_t> dims; /* at least two; no trailing singletons past two */
    VxStorage *data = nullptr;
    std::string name;
    /* Array-list link: the list it is on (null when persistent) and its
     * neighbours there. */
    vxArrayListContext *list = nullptr;
    vxArray *prev = nullptr;
    vxArray *next = nullptr;
    /* Held by a cell or struct: the container owns it. */
    bool contained = false;
};

namespace vxi {

bool isNumericClass(vxClassID c);
bool hasNumericStorage(vxClassID c); /* numeric, char, logical */
size_t elementSize(vxClassID c);
const char *className(vxClassID c);
size_t numel(const std::vector<size_t> &dims);
/* Multiplies with an out-of-memory error on overflow. */
size_t checkedMul(size_t a, size_t b);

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

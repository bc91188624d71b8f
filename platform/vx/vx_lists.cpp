/* vx_lists.cpp — temporary allocation lists and array lists: what a command
 * or a trap makes dies with its context unless taken off.
 *
 * Divisions: the context stacks; array lists; allocation lists.
 *
 * A context is a list; entering pushes a new one, leaving pops every list
 * down to and including the one named, so a context that an error skipped
 * is still cleaned up.  The base lists at the bottom stay for the process
 * and are emptied at exit.
 */
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ut/ut_alloc.h"
#include "vx.h"
#include "vx/vx_internal.h"

struct vxArrayListContext {
    vxArray *head = nullptr;
    size_t count = 0;
};

struct vxAllocListContext {
    std::unordered_set<void *> blocks;
};

/* ====================================================== the context stacks */

namespace {

struct ListState {
    std::vector<vxArrayListContext *> arrays;
    std::vector<vxAllocListContext *> allocs;
    std::unordered_map<void *, vxAllocListContext *> blockOwner;
    size_t live = 0;
    bool exiting = false;
};

void freeBaseLists();

/* Never destroyed, so that arrays released by other static destructors find
 * it intact; the base lists are emptied by an exit handler instead. */
ListState &state() {
    static ListState *s = [] {
        auto *st = new ListState;
        st->arrays.push_back(new vxArrayListContext);
        st->allocs.push_back(new vxAllocListContext);
        std::atexit(freeBaseLists);
        return st;
    }();
    return *s;
}

void clearArrayList(vxArrayListContext *list) {
    while (list->head) vxDestroyArray(list->head);
}

void clearAllocList(vxAllocListContext *list) {
    ListState &s = state();
    for (void *p : list->blocks) {
        s.blockOwner.erase(p);
        utx::release(p);
    }
    list->blocks.clear();
}

void freeBaseLists() {
    ListState &s = state();
    while (s.arrays.size() > 1) {
        clearArrayList(s.arrays.back());
        delete s.arrays.back();
        s.arrays.pop_back();
    }
    clearArrayList(s.arrays.front());
    while (s.allocs.size() > 1) {
        clearAllocList(s.allocs.back());
        delete s.allocs.back();
        s.allocs.pop_back();
    }
    clearAllocList(s.allocs.front());
}

/* Index of the context in its stack above the base, or 0 when absent. */
template <typename T>
size_t findContext(const std::vector<T *> &stack, const T *c) {
    for (size_t i = stack.size(); i-- > 1;)
        if (stack[i] == c) return i;
    return 0;
}

}  // namespace

/* ============================================================ array lists */

namespace vxi {

void noteCreated() { ++state().live; }
void noteDestroyed() { --state().live; }

void listInsert(vxArray *a) {
    VX_ASSERT(!a->list && !a->contained);
    vxArrayListContext *list = state().arrays.back();
    a->list = list;
    a->prev = nullptr;
    a->next = list->head;
    if (list->head) list->head->prev = a;
    list->head = a;
    ++list->count;
}

void listRemove(vxArray *a) {
    vxArrayListContext *list = a->list;
    if (!list) return;
    if (a->prev) a->prev->next = a->next;
    else list->head = a->next;
    if (a->next) a->next->prev = a->prev;
    a->prev = a->next = nullptr;
    a->list = nullptr;
    --list->count;
}

}  // namespace vxi

size_t vxLiveArrayCount() { return state().live; }
size_t vxCurrentArrayListCount() { return state().arrays.back()->count; }
size_t vxCurrentAllocListCount() { return state().allocs.back()->blocks.size(); }

void vxSetArrayScope(vxArray *a, int scope) {
    if (!a || a->contained) return;
    if (scope == 0) {
        vxi::listRemove(a);
    } else if (!a->list) {
        vxi::listInsert(a);
    }
}

vxArrayListContext *vxEnterNewArrayListContext() {
    auto *list = new vxArrayListContext;
    state().arrays.push_back(list);
    return list;
}

void vxExitArrayListContext(vxArrayListContext *saved) {
    ListState &s = state();
    size_t k = findContext(s.arrays, saved);
    if (k == 0) return;
    while (s.arrays.size() > k) {
        vxArrayListContext *list = s.arrays.back();
        clearArrayList(list);
        s.arrays.pop_back();
        delete list;
    }
}

void vxExitAndFoldArrayListContext(vxArrayListContext *saved) {
    ListState &s = state();
    size_t k = findContext(s.arrays, saved);
    if (k == 0) return;
    std::vector<vxArray *> moved;
    while (s.arrays.size() > k) {
        vxArrayListContext *list = s.arrays.back();
        while (vxArray *a = list->head) {
            vxi::listRemove(a);
            moved.push_back(a);
        }
        s.arrays.pop_back();
        delete list;
    }
    for (vxArray *a : moved) vxi::listInsert(a);
}

/* ======================================================= allocation lists */

namespace {

void onList(void *p) {
    ListState &s = state();
    vxAllocListContext *list = s.allocs.back();
    list->blocks.insert(p);
    s.blockOwner[p] = list;
}

void offList(void *p) {
    ListState &s = state();
    auto it = s.blockOwner.find(p);
    if (it == s.blockOwner.end()) return;
    it->second->blocks.erase(p);
    s.blockOwner.erase(it);
}

}  // namespace

void *vxMalloc(size_t n) {
    void *p = utx::allocate(nullptr, n, false);
    if (!p) vxErrMsg(vxERR_OUT_OF_MEMORY);
    onList(p);
    return p;
}

void *vxCalloc(size_t count, size_t size) {
    size_t n;
    if (__builtin_mul_overflow(count, size, &n)) vxErrMsg(vxERR_OUT_OF_MEMORY);
    void *p = utx::allocate(nullptr, n, true);
    if (!p) vxErrMsg(vxERR_OUT_OF_MEMORY);
    onList(p);
    return p;
}

void *vxRealloc(void *p, size_t n) {
    if (!p) return vxMalloc(n);
    ListState &s = state();
    auto it = s.blockOwner.find(p);
    vxAllocListContext *owner = it == s.blockOwner.end() ? nullptr : it->second;
    void *q = utx::allocate(p, n, false);
    if (!q) vxErrMsg(vxERR_OUT_OF_MEMORY);
    if (owner && q != p) {
        owner->blocks.erase(p);
        s.blockOwner.erase(p);
        owner->blocks.insert(q);
        s.blockOwner[q] = owner;
    }
    return q;
}

void vxFree(void *p) {
    if (!p) return;
    offList(p);
    utx::release(p);
}

void vxAddToAllocList(void *p) {
    if (!p) return;
    offList(p);
    onList(p);
}

void vxRemoveFromAllocList(void *p) {
    if (p) offList(p);
}

vxAllocListContext *vxEnterNewAllocListContext() {
    auto *list = new vxAllocListContext;
    state().allocs.push_back(list);
    return list;
}

void vxRestorePreviousAllocListContext(vxAllocListContext *saved) {
    ListState &s = state();
    size_t k = findContext(s.allocs, saved);
    if (k == 0) return;
    while (s.allocs.size() > k) {
        vxAllocListContext *list = s.allocs.back();
        clearAllocList(list);
        s.allocs.pop_back();
        delete list;
    }
}

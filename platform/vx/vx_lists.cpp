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
#include <vector>

#include "ut/ut_alloc.h"
#include "vx.h"
#include "vx/vx_internal.h"

struct vxArrayListContext {
    vxArray *head = nullptr;
    size_t count = 0;
};

/* A block on an allocation list: its entry in the owner index, linked
 * into its list so that a list is emptied without a search. */
struct VxListedBlock {
    vxAllocListContext *list = nullptr;
    std::pair<void *const, VxListedBlock> *prev = nullptr;
    std::pair<void *const, VxListedBlock> *next = nullptr;
};
using VxBlockEntry = std::pair<void *const, VxListedBlock>;

struct vxAllocListContext {
    VxBlockEntry *head = nullptr;
    size_t count = 0;
};

/* ====================================================== the context stacks */

namespace {

/* A stack of contexts over records kept for the process: the record at
 * each depth serves every context entered at that depth, so entering and
 * leaving one per command and trap allocates nothing and moves no vector.
 * Slot 0 is the base list. */
template <typename T>
class ContextStack {
public:
    ContextStack() : slots_{new T} { top_ = slots_.front(); }

    T *top() const { return top_; }
    T *base() const { return slots_.front(); }
    size_t depth() const { return depth_; }
    T *at(size_t i) const { return slots_[i]; }

    T *push() {
        if (depth_ + 1 == slots_.size()) {
            auto *c = new T;
            try {
                slots_.push_back(c);
            } catch (...) {
                delete c;
                throw;
            }
        }
        top_ = slots_[++depth_];
        return top_;
    }
    void pop() { top_ = slots_[--depth_]; }

    /* Depth of the context above the base, or 0 when it is not live. */
    size_t find(const T *c) const {
        for (size_t i = depth_; i >= 1; --i)
            if (slots_[i] == c) return i;
        return 0;
    }

private:
    std::vector<T *> slots_;
    size_t depth_ = 0;
    T *top_ = nullptr;
};

struct ListState {
    ContextStack<vxArrayListContext> arrays;
    ContextStack<vxAllocListContext> allocs;
    std::unordered_map<void *, VxListedBlock> blockOwner;
    size_t live = 0;
    bool exiting = false;
};

void freeBaseLists();

/* Never destroyed, so that arrays released by other static destructors find
 * it intact; the base lists are emptied by an exit handler instead. */
ListState *g_state = nullptr;

[[gnu::noinline]] ListState &firstState() {
    static ListState *s = [] {
        auto *st = new ListState;
        std::atexit(freeBaseLists);
        return st;
    }();
    g_state = s;
    return *s;
}

/* Every array and list call asks for it: the made state is one load. */
inline ListState &state() { return __builtin_expect(g_state != nullptr, 1) ? *g_state : firstState(); }

void clearArrayList(vxArrayListContext *list) {
    while (list->head) vxDestroyArray(list->head);
}

void clearAllocList(vxAllocListContext *list) {
    if (!list->head) return; /* the usual case: nothing was left on it */
    ListState &s = state();
    while (VxBlockEntry *e = list->head) {
        void *p = e->first;
        list->head = e->second.next;
        s.blockOwner.erase(p);
        utx::release(p);
    }
    list->count = 0;
}

void freeBaseLists() {
    ListState &s = state();
    while (s.arrays.depth() > 0) {
        clearArrayList(s.arrays.top());
        s.arrays.pop();
    }
    clearArrayList(s.arrays.base());
    while (s.allocs.depth() > 0) {
        clearAllocList(s.allocs.top());
        s.allocs.pop();
    }
    clearAllocList(s.allocs.base());
}

}  // namespace

/* ============================================================ array lists */

namespace vxi {

void noteCreated() { ++state().live; }
void noteDestroyed() { --state().live; }

void listInsert(vxArray *a) {
    VX_ASSERT(!a->list && !a->contained);
    vxArrayListContext *list = state().arrays.top();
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
size_t vxCurrentArrayListCount() { return state().arrays.top()->count; }
size_t vxCurrentAllocListCount() { return state().allocs.top()->count; }

void vxSetArrayScope(vxArray *a, int scope) {
    if (!a || a->contained) return;
    if (scope == 0) {
        vxi::listRemove(a);
    } else if (!a->list) {
        vxi::listInsert(a);
    }
}

vxArrayListContext *vxEnterNewArrayListContext() { return state().arrays.push(); }

void vxExitArrayListContext(vxArrayListContext *saved) {
    ContextStack<vxArrayListContext> &stack = state().arrays;
    const size_t k = stack.find(saved);
    if (k == 0) return;
    while (stack.depth() >= k) {
        clearArrayList(stack.top());
        stack.pop();
    }
}

void vxExitAndFoldArrayListContext(vxArrayListContext *saved) {
    ContextStack<vxArrayListContext> &stack = state().arrays;
    const size_t k = stack.find(saved);
    if (k == 0) return;
    /* Innermost first, each from its head, onto the head of the list
     * below: the order the arrays would have met there one by one. */
    vxArrayListContext *into = stack.at(k - 1);
    for (size_t i = stack.depth(); i >= k; --i) {
        vxArrayListContext *list = stack.at(i);
        while (vxArray *a = list->head) {
            vxi::listRemove(a);
            a->list = into;
            a->next = into->head;
            if (into->head) into->head->prev = a;
            into->head = a;
            ++into->count;
        }
    }
    while (stack.depth() >= k) stack.pop();
}

/* ======================================================= allocation lists */

namespace {

void link(VxBlockEntry *e, vxAllocListContext *list) {
    e->second.list = list;
    e->second.prev = nullptr;
    e->second.next = list->head;
    if (list->head) list->head->second.prev = e;
    list->head = e;
    ++list->count;
}

void unlink(VxBlockEntry *e) {
    VxListedBlock &b = e->second;
    if (b.prev) b.prev->second.next = b.next;
    else b.list->head = b.next;
    if (b.next) b.next->second.prev = b.prev;
    --b.list->count;
}

/* p is not on a list. */
void onList(void *p) {
    ListState &s = state();
    auto [it, fresh] = s.blockOwner.try_emplace(p);
    if (!fresh) unlink(&*it); /* a stale entry of a block freed behind the list's back */
    link(&*it, s.allocs.top());
}

void offList(void *p) {
    ListState &s = state();
    auto it = s.blockOwner.find(p);
    if (it == s.blockOwner.end()) return;
    unlink(&*it);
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
    vxAllocListContext *owner = it == s.blockOwner.end() ? nullptr : it->second.list;
    void *q = utx::allocate(p, n, false);
    if (!q) vxErrMsg(vxERR_OUT_OF_MEMORY);
    if (owner && q != p) {
        /* The moved block takes the old one's place in its list. */
        auto node = s.blockOwner.extract(it);
        VxListedBlock links = node.mapped();
        node.key() = q;
        VxBlockEntry *e = &*s.blockOwner.insert(std::move(node)).position;
        e->second = links;
        if (links.prev) links.prev->second.next = e;
        else owner->head = e;
        if (links.next) links.next->second.prev = e;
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

vxAllocListContext *vxEnterNewAllocListContext() { return state().allocs.push(); }

void vxRestorePreviousAllocListContext(vxAllocListContext *saved) {
    ContextStack<vxAllocListContext> &stack = state().allocs;
    const size_t k = stack.find(saved);
    if (k == 0) return;
    while (stack.depth() >= k) {
        clearAllocList(stack.top());
        stack.pop();
    }
}

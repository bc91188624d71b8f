/* handle_table.cpp — handle allocation, binding, lookup and release.
 *
 * Divisions: pages and descriptors; the free-slot search of the global
 * table; binding and lookup in any table; the global table's exports.
 */
#include "core/handle_table.h"

#include <cmath>
#include <cstring>

#include "core/core_messages.h"
#include "core/kd_assert.h"
#include "ut.h"

namespace {

HandleTable g_table;                 /* the object tree's table */
HandleTable g_integerTable;          /* the global table's own integer sub-table */
int32_t g_nextFree = 0;              /* hint: a free slot at or below every free slot */
int32_t g_nextFigure = 0;
HandleTableStats g_stats;

constexpr int32_t kDescriptorGrowth = 32;
constexpr double kNoSlot = 2147483647.0; /* integer parts at or above this name no slot */

/* ============================================================ pages */

HandlePage *page_of_slot(const HandleTable *t, int32_t slot) {
    int32_t p = slot >> 9;
    return p < t->descriptorCount ? t->descriptors[p].page : nullptr;
}

HandleEntry *entry_of_slot(const HandleTable *t, int32_t slot) {
    HandlePage *page = page_of_slot(t, slot);
    return page ? &page->entries[slot & (kHandlePageSize - 1)] : nullptr;
}

void grow_descriptors(HandleTable *t, int32_t count) {
    KD_ASSERT(count > t->descriptorCount);
    auto *d = static_cast<HandlePageDescriptor *>(
        utRealloc(t->descriptors, sizeof(HandlePageDescriptor) * static_cast<size_t>(count)));
    for (int32_t i = t->descriptorCount; i < count; ++i) d[i] = {nullptr, 0, 1};
    t->descriptors = d;
    t->descriptorCount = count;
}

/* The first index without a page that is not retired; grows the array when
 * none is left, and revives retired indices once the array is full. */
int32_t choose_page_index(HandleTable *t) {
    if (t->descriptorCount >= kMaxHandleDescriptors) {
        kdWarning(CoreMsg::HandlesReused);
        for (int32_t i = 0; i < t->descriptorCount; ++i) {
            HandlePageDescriptor &d = t->descriptors[i];
            if (!d.page && d.startingReuseCount == kReuseRetired) d.startingReuseCount = 1;
        }
    }
    for (int32_t i = 0; i < t->descriptorCount; ++i) {
        const HandlePageDescriptor &d = t->descriptors[i];
        if (!d.page && d.startingReuseCount != kReuseRetired) return i;
    }
    if (t->descriptorCount >= kMaxHandleDescriptors) kdError(CoreMsg::HandlesExhausted);
    int32_t first = t->descriptorCount;
    grow_descriptors(t, first + kDescriptorGrowth);
    return first;
}

HandlePage *make_page(HandleTable *t, int32_t index /* -1: choose one */) {
    if (index < 0) index = choose_page_index(t);
    auto *page = static_cast<HandlePage *>(utMalloc(sizeof(HandlePage)));
    page->index = index;
    page->next = nullptr;
    HandlePageDescriptor &d = t->descriptors[index];
    for (HandleEntry &e : page->entries) e = {nullptr, d.startingReuseCount};
    d.page = page;

    /* Keep the list in ascending index: after the nearest lower page. */
    HandlePage *before = nullptr;
    for (int32_t i = index - 1; i >= 0 && !before; --i) before = t->descriptors[i].page;
    if (before) {
        page->next = before->next;
        before->next = page;
    } else {
        page->next = t->pages;
        t->pages = page;
    }
    ++g_stats.pagesMade;
    return page;
}

void free_page(HandleTable *t, HandlePage *page) {
    HandlePage **link = &t->pages;
    while (*link && *link != page) link = &(*link)->next;
    if (KD_ALWAYS(*link)) *link = page->next;
    t->descriptors[page->index].page = nullptr;
    utFree(page);
    ++g_stats.pagesFreed;
}

/* ================================================== free-slot search */

/* Moves the global hint to the first free slot at or after it. */
void find_free_slot() {
    HandleTable *t = &g_table;
    HandlePage *page = page_of_slot(t, g_nextFree);
    int32_t i = g_nextFree & (kHandlePageSize - 1);
    if (!page) page = make_page(t, -1);
    for (;;) {
        for (; i < kHandlePageSize; ++i) {
            const HandleEntry &e = page->entries[i];
            if (!e.object && e.reuseCount != kReuseRetired) {
                g_nextFree = page->index * kHandlePageSize + i;
                return;
            }
        }
        do {
            page = page->next;
        } while (page && t->descriptors[page->index].liveCount >= kHandlePageSize);
        if (!page) page = make_page(t, -1);
        i = 0;
    }
}

/* ===================================================== any table */

/* Integer part of a finite, non-negative value, saturated to the int range. */
int32_t saturate_int(double v) {
    if (!(v < 2147483647.0)) return INT32_MAX;
    if (!(v > -2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(v);
}

void bind_integer_handle_in_table(HandleTable *t, double value, void *object) {
    int32_t n = saturate_int(value);
    if (value < 0) kdError(CoreMsg::HandleNegative);
    if (value > kMaxFigureHandle) kdError(CoreMsg::HandleTooLarge, n, kMaxFigureHandle);
    if (!t->integers) t->integers = newHandleTable();
    bind_handle_in_table(t->integers, n + kReuseStep, object);
}

void *integer_lookup(HandleTable *t, double value) {
    if (!(value >= 0 && value < kNoSlot) || !t->integers) return nullptr;
    return handle2pointer_in_table(t->integers, value + kReuseStep);
}

}  // namespace

const HandleTableStats &handleTableStats() { return g_stats; }

HandleTable *newHandleTable() { return static_cast<HandleTable *>(utCalloc(1, sizeof(HandleTable))); }

void destroyHandleTable(HandleTable *t) {
    if (!t) return;
    if (t->integers != &g_integerTable) destroyHandleTable(t->integers);
    for (HandlePage *p = t->pages; p;) {
        HandlePage *next = p->next;
        utFree(p);
        p = next;
    }
    utFree(t->descriptors);
    if (t != &g_table && t != &g_integerTable) utFree(t);
}

bool bind_handle_in_table(HandleTable *t, double value, void *object) {
    if (!std::isfinite(value) || value < 0) return false;
    double whole = std::floor(value);
    double r = (value - whole) * 8192.0;
    if (r < 1.0) {
        bind_integer_handle_in_table(t, value, object);
        return false;
    }
    /* A slot beyond the handle space binds nothing: a value typed by a user
     * must not make the table grow without bound. */
    if (whole >= kNoSlot) return false;
    int32_t slot = static_cast<int32_t>(whole);
    int32_t p = slot >> 9;
    if (p >= t->descriptorCount) grow_descriptors(t, p + kDescriptorGrowth);
    if (!t->descriptors[p].page) make_page(t, p);
    t->descriptors[p].liveCount++;
    HandleEntry &e = t->descriptors[p].page->entries[slot & (kHandlePageSize - 1)];
    e.reuseCount = static_cast<int32_t>(r);
    e.object = object;
    ++g_stats.binds;
    return true;
}

void *handle2pointer_in_table(HandleTable *t, double value) {
    ++g_stats.lookups;
    double whole = std::floor(value);
    if (std::isnan(value) || value == whole) return integer_lookup(t, value);
    if (value < 0 || whole >= kNoSlot) return nullptr;
    const HandleEntry *e = entry_of_slot(t, static_cast<int32_t>(whole));
    if (!e || static_cast<double>(e->reuseCount) != (value - whole) * 8192.0) return nullptr;
    return e->object;
}

void destroy_handle_in_table(HandleTable *t, double value) {
    if (!std::isfinite(value) || value < 0) return;
    double whole = std::floor(value);
    if (value == whole) {
        if (whole >= kNoSlot) return;
        int32_t n = static_cast<int32_t>(whole);
        if (t->integers) destroy_handle_in_table(t->integers, n + kReuseStep);
        if (t == &g_table && n < g_nextFigure) g_nextFigure = n;
        return;
    }
    if (whole >= kNoSlot) return;
    int32_t slot = static_cast<int32_t>(whole);
    HandleEntry *e = entry_of_slot(t, slot);
    /* Only a bound value is given back; anything else would corrupt counts. */
    if (!e || !e->object || static_cast<double>(e->reuseCount) != (value - whole) * 8192.0) return;
    HandlePageDescriptor &d = t->descriptors[slot >> 9];
    e->object = nullptr;
    e->reuseCount++;
    if (e->reuseCount == kReuseRetired)
        d.startingReuseCount = kReuseRetired;
    else if (e->reuseCount > d.startingReuseCount)
        d.startingReuseCount = e->reuseCount;
    if (t == &g_table && slot < g_nextFree && e->reuseCount != kReuseRetired) g_nextFree = slot;
    if (--d.liveCount == 0) free_page(t, d.page);
}

/* ====================================================== global table */

double new_handle(HObject *object) {
    find_free_slot();
    HandleEntry *e = entry_of_slot(&g_table, g_nextFree);
    KD_ASSERT(e && !e->object);
    e->object = object;
    g_table.descriptors[g_nextFree >> 9].liveCount++;
    double value = g_nextFree + e->reuseCount * kReuseStep;
    ++g_stats.binds;
    find_free_slot();
    return value;
}

void destroy_handle(double handle) { destroy_handle_in_table(&g_table, handle); }

HObject *handle2pointer(double handle) {
    return static_cast<HObject *>(handle2pointer_in_table(&g_table, handle));
}

HObject *handle2pointerIgnoreReuseCount(int slot) {
    if (slot < 0) return nullptr;
    const HandleEntry *e = entry_of_slot(&g_table, slot);
    return e ? static_cast<HObject *>(e->object) : nullptr;
}

HObject *handle2figure(double handle) {
    if (!(handle >= 0) || handle != std::floor(handle)) return nullptr;
    if (!g_table.integers) g_table.integers = &g_integerTable;
    return static_cast<HObject *>(integer_lookup(&g_table, handle));
}

bool rebind_handle(double handle, HObject *object) {
    if (!std::isfinite(handle) || handle < 0) return false;
    double whole = std::floor(handle);
    if (whole >= kNoSlot) return false;
    HandleEntry *e = entry_of_slot(&g_table, static_cast<int32_t>(whole));
    if (!e || e->reuseCount != static_cast<int32_t>((handle - whole) * 8192.0)) return false;
    e->object = object;
    return true;
}

bool bind_figure_handle(HObject *object, int n) {
    if (!g_table.integers) g_table.integers = &g_integerTable;
    bind_integer_handle_in_table(&g_table, n, object);
    if (n == g_nextFigure) {
        do {
            ++g_nextFigure;
        } while (g_nextFigure < kMaxFigureHandle && integer_lookup(&g_table, g_nextFigure));
        if (g_nextFigure >= kMaxFigureHandle) {
            kdWarning(CoreMsg::IntegerHandlesFull);
            g_nextFigure = kMaxFigureHandle + 1;
        }
    }
    return true;
}

double new_figure_handle(HObject *object) {
    int32_t n = g_nextFigure;
    bind_figure_handle(object, n);
    return n;
}

int max_figure_handle() { return kMaxFigureHandle; }

void resetGlobalHandleTableForTesting() {
    HandleTable *ints = g_table.integers;
    if (ints == &g_integerTable) g_table.integers = nullptr;
    destroyHandleTable(&g_table);
    if (ints == &g_integerTable) destroyHandleTable(&g_integerTable);
    g_table = {};
    g_integerTable = {};
    g_nextFree = 0;
    g_nextFigure = 0;
    g_stats = {};
}

/* handle_table.cpp — handle allocation, binding, lookup and release.
 *
 * Divisions: index sets; pages and descriptors; the free-slot search of the global
 * table; binding and lookup in any table; the global table's exports.
 */
#include "core/handle_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/core_messages.h"
#include "core/kd_assert.h"
#include "ut.h"

namespace {

// Maps handles, which are doubles, to object pointers through pages of 512 slots. The whole part
// of a handle is its slot and the fraction its reuse count in steps of 1/8192, so a released
// handle stops matching when the count moves on; whole numbers go to a sub-table of the same
// layout. new_handle takes the slot at the global hint, and destroying a handle raises the count,
// pulls the hint back and frees a page left without live entries. Three bit sets over page indices
// find pages and gaps without scanning, and must change together with the descriptors.
HandleTable g_table;                 /* the object tree's table */
HandleTable g_integerTable;          /* the global table's own integer sub-table */
int32_t g_nextFree = 0;              /* hint: a free slot at or below every free slot */
// The number new_figure_handle gives out next; destroying a lower whole handle pulls it back.
int32_t g_nextFigure = 0;
HandleTableStats g_stats;

// 32 more descriptors cover 32 * 512 = 16384 slots.
constexpr int32_t kDescriptorGrowth = 32;
constexpr double kNoSlot = 2147483647.0; /* integer parts at or above this name no slot */

/* ======================================================= index sets */

/* Level l has a bit for each word of level l - 1; level 0 a bit per index.
 * The three sets of a table share one block, made again as it grows. */
void grow_index_sets(HandleTable *t, int32_t indices) {
    // paged holds the indices that have a page, open those without one that are not retired, roomy
    // those whose page has fewer live entries than slots.
    HandleIndexSet *sets[] = {&t->paged, &t->open, &t->roomy};
    int32_t counts[kIndexSetLevels];
    size_t total = 0;
    int64_t bits = indices;
    for (int32_t &count : counts) {
        // Rounded up: 5000 indices need 79 words at level 0, 2 at level 1 and 1 at level 2.
        count = static_cast<int32_t>((bits + 63) / 64);
        total += 3 * static_cast<size_t>(count);
        bits = count;
    }
    auto *block = static_cast<uint64_t *>(utCalloc(total, sizeof(uint64_t)));
    uint64_t *w = block;
    for (HandleIndexSet *set : sets)
        for (int l = 0; l < kIndexSetLevels; ++l) {
            // A word keeps its position at each level when the set grows, so the old words are
            // copied as they are and the new tail stays zero.
            if (const int32_t old = set->wordCount[l])
                std::memcpy(w, set->words[l], sizeof(uint64_t) * static_cast<size_t>(old));
            set->words[l] = w;
            set->wordCount[l] = counts[l];
            w += counts[l];
        }
    // Freed only now, because until the loop ends the sets still point into the old block.
    utFree(t->indexWords);
    t->indexWords = block;
}

// Marks the index and the word holding it at each level: 70 sets bit 6 of word 1, then bit 1 of
// word 0, then bit 0 of word 0. Adding a member twice changes nothing.
void set_add(HandleIndexSet &set, int32_t index) {
    uint64_t pos = static_cast<uint64_t>(index);
    for (int l = 0; l < kIndexSetLevels; ++l, pos >>= 6) set.words[l][pos >> 6] |= uint64_t{1} << (pos & 63);
}

void set_remove(HandleIndexSet &set, int32_t index) {
    uint64_t pos = static_cast<uint64_t>(index);
    for (int l = 0; l < kIndexSetLevels; ++l, pos >>= 6) {
        uint64_t &word = set.words[l][pos >> 6];
        word &= ~(uint64_t{1} << (pos & 63));
        // Another member still lives in this word, so the bits above must stay set.
        if (word) return;
    }
}

/* The first member at or after index, or -1. */
int32_t set_next(const HandleIndexSet &set, int32_t index) {
    // With members 5 and 130, a search from 6 finds nothing more in word 0, goes up a level, finds
    // bit 2 there and comes down to word 2, bit 2: 2 * 64 + 2 = 130.
    uint64_t pos = static_cast<uint64_t>(index);
    int l = 0;
    for (;;) {
        const uint64_t w = pos >> 6;
        if (w >= static_cast<uint64_t>(set.wordCount[l])) return -1;
        if (uint64_t m = set.words[l][w] & (~uint64_t{0} << (pos & 63))) {
            pos = (w << 6) + static_cast<uint64_t>(__builtin_ctzll(m));
            break;
        }
        if (++l == kIndexSetLevels) return -1;
        // The current word has been searched, so the level above starts with the word after it.
        pos = w + 1;
    }
    while (l-- > 0) pos = (pos << 6) + static_cast<uint64_t>(__builtin_ctzll(set.words[l][pos]));
    return static_cast<int32_t>(pos);
}

/* The last member below index, or -1. */
int32_t set_previous(const HandleIndexSet &set, int32_t index) {
    // The mirror of set_next. With members 5 and 130, a search below 130 finds nothing in word 2,
    // goes up to find word 0 and comes down to its highest bit, 5.
    if (index <= 0 || set.wordCount[0] == 0) return -1;
    uint64_t pos = static_cast<uint64_t>(index) - 1;
    // An index beyond the set is allowed; the search then starts at the last bit there is.
    pos = std::min<uint64_t>(pos, static_cast<uint64_t>(set.wordCount[0]) * 64 - 1);
    int l = 0;
    for (;;) {
        const uint64_t w = pos >> 6;
        if (uint64_t m = set.words[l][w] & (~uint64_t{0} >> (63 - (pos & 63)))) {
            pos = (w << 6) + 63 - static_cast<uint64_t>(__builtin_clzll(m));
            break;
        }
        if (w == 0 || ++l == kIndexSetLevels) return -1;
        pos = w - 1;
    }
    while (l-- > 0) pos = (pos << 6) + 63 - static_cast<uint64_t>(__builtin_clzll(set.words[l][pos]));
    return static_cast<int32_t>(pos);
}

/* ============================================================ pages */

HandlePage *page_of_slot(const HandleTable *t, int32_t slot) {
    // Slot 1000 is on page 1, entry 488. The slot must not be negative; one past the descriptors
    // has no page.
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
    t->descriptors = d;
    // The sets must cover the new indices before the loop adds them to open.
    grow_index_sets(t, count);
    for (int32_t i = t->descriptorCount; i < count; ++i) {
        // Counts start at 1, because a count of 0 would make the handle a whole number and send it
        // to the integer sub-table.
        d[i] = {nullptr, 0, 1};
        set_add(t->open, i);
    }
    t->descriptorCount = count;
}

/* A page has room while its live count is below a page's worth. */
void note_live_count(HandleTable *t, int32_t index) {
    if (t->descriptors[index].liveCount < kHandlePageSize)
        set_add(t->roomy, index);
    else
        set_remove(t->roomy, index);
}

/* The first index without a page that is not retired; grows the array when
 * none is left, and revives retired indices once the array is full. */
int32_t choose_page_index(HandleTable *t) {
    if (t->descriptorCount >= kMaxHandleDescriptors) {
        kdWarning(CoreMsg::HandlesReused);
        for (int32_t i = 0; i < t->descriptorCount; ++i) {
            HandlePageDescriptor &d = t->descriptors[i];
            if (!d.page && d.startingReuseCount == kReuseRetired) {
                // Counting starts over, so values given out earlier from this index can come up
                // again.
                d.startingReuseCount = 1;
                set_add(t->open, i);
            }
        }
    }
    if (int32_t i = set_next(t->open, 0); i >= 0) return i;
    if (t->descriptorCount >= kMaxHandleDescriptors) kdError(CoreMsg::HandlesExhausted);
    int32_t first = t->descriptorCount;
    grow_descriptors(t, first + kDescriptorGrowth);
    // All the new indices are open, so the first of them is the lowest.
    return first;
}

HandlePage *make_page(HandleTable *t, int32_t index /* -1: choose one */) {
    if (index < 0) index = choose_page_index(t);
    auto *page = static_cast<HandlePage *>(utMalloc(sizeof(HandlePage)));
    page->index = index;
    page->next = nullptr;
    HandlePageDescriptor &d = t->descriptors[index];
    /* Whole entries copied, padding and all, go out in wide stores: with
     * no live handles every new one makes its page. */
    HandleEntry fresh;
    std::memset(&fresh, 0, sizeof fresh);
    // Each slot starts at the highest count any slot of the earlier page reached: after counts 2
    // and 5 all begin at 5, so the new page does not repeat their values.
    fresh.reuseCount = d.startingReuseCount;
    for (HandleEntry &e : page->entries) std::memcpy(&e, &fresh, sizeof e);
    d.page = page;

    /* Keep the list in ascending index: after the nearest lower page. */
    if (int32_t lower = set_previous(t->paged, index); lower >= 0) {
        HandlePage *before = t->descriptors[lower].page;
        page->next = before->next;
        before->next = page;
    } else {
        page->next = t->pages;
        t->pages = page;
    }
    set_add(t->paged, index);
    set_remove(t->open, index);
    note_live_count(t, index);
    ++g_stats.pagesMade;
    return page;
}

void free_page(HandleTable *t, HandlePage *page) {
    const int32_t index = page->index;
    HandlePage **link = &t->pages;
    // The link to change is the one in the nearest lower page, or the list head when there is
    // none.
    if (int32_t lower = set_previous(t->paged, index); lower >= 0) link = &t->descriptors[lower].page->next;
    if (KD_ALWAYS(*link == page)) *link = page->next;
    HandlePageDescriptor &d = t->descriptors[index];
    d.page = nullptr;
    set_remove(t->paged, index);
    set_remove(t->roomy, index);
    // A retired index stays out of open, so it gets no new page from choose_page_index until it is
    // revived.
    if (d.startingReuseCount != kReuseRetired) set_add(t->open, index);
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
            // A slot whose count is used up is empty but cannot be given out; a page can thus be
            // roomy and still yield nothing, and the search moves on.
            if (!e.object && e.reuseCount != kReuseRetired) {
                g_nextFree = page->index * kHandlePageSize + i;
                return;
            }
        }
        /* The next page of the list with room: the list is in index order. */
        const int32_t next = set_next(t->roomy, page->index + 1);
        page = next >= 0 ? t->descriptors[next].page : make_page(t, -1);
        i = 0;
    }
}

/* ===================================================== any table */

/* Integer part of a finite, non-negative value, saturated to the int range. */
int32_t saturate_int(double v) {
    // Written as a negated test so that NaN ends here too, before the cast, which is undefined for
    // it.
    if (!(v < 2147483647.0)) return INT32_MAX;
    if (!(v > -2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(v);
}

void bind_integer_handle_in_table(HandleTable *t, double value, void *object) {
    int32_t n = saturate_int(value);
    if (value < 0) kdError(CoreMsg::HandleNegative);
    if (value > kMaxFigureHandle) kdError(CoreMsg::HandleTooLarge, n, kMaxFigureHandle);
    if (!t->integers) t->integers = newHandleTable();
    // Whole handle 7 is stored in the sub-table as 7 + 1/8192. The fraction ends the recursion,
    // and the fixed count lets the same number be bound again after it is destroyed.
    bind_handle_in_table(t->integers, n + kReuseStep, object);
}

void *integer_lookup(HandleTable *t, double value) {
    // The negated test also turns away NaN, which handle2pointer_in_table passes on to here.
    if (!(value >= 0 && value < kNoSlot) || !t->integers) return nullptr;
    return handle2pointer_in_table(t->integers, value + kReuseStep);
}

}  // namespace

const HandleTableStats &handleTableStats() { return g_stats; }

HandleTable *newHandleTable() { return static_cast<HandleTable *>(utCalloc(1, sizeof(HandleTable))); }

void destroyHandleTable(HandleTable *t) {
    if (!t) return;
    // The global sub-table is a static record with its own reset; only a sub-table made by
    // newHandleTable is destroyed along with its owner. The bound objects are not touched.
    if (t->integers != &g_integerTable) destroyHandleTable(t->integers);
    for (HandlePage *p = t->pages; p;) {
        HandlePage *next = p->next;
        utFree(p);
        p = next;
    }
    utFree(t->descriptors);
    utFree(t->indexWords);
    if (t != &g_table && t != &g_integerTable) utFree(t);
}

// True only when a slot of this table was bound. A whole value is bound in the sub-table and gives
// false, as do negative, non-finite and out-of-range values.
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
    // Slot 1000 in an empty table asks for page 1 and makes 33 descriptors.
    if (p >= t->descriptorCount) grow_descriptors(t, p + kDescriptorGrowth);
    if (!t->descriptors[p].page) make_page(t, p);
    t->descriptors[p].liveCount++;
    note_live_count(t, p);
    HandleEntry &e = t->descriptors[p].page->entries[slot & (kHandlePageSize - 1)];
    // The count is cut to a whole number: 12.00025 gives 2.048 and is bound as 12 + 2/8192, the
    // value a later lookup has to use.
    e.reuseCount = static_cast<int32_t>(r);
    e.object = object;
    ++g_stats.binds;
    return true;
}

void *handle2pointer_in_table(HandleTable *t, double value) {
    ++g_stats.lookups;
    double whole = std::floor(value);
    // Infinity equals its own floor and takes this path as well; the range test in integer_lookup
    // gives null for it.
    if (std::isnan(value) || value == whole) return integer_lookup(t, value);
    if (value < 0 || whole >= kNoSlot) return nullptr;
    const HandleEntry *e = entry_of_slot(t, static_cast<int32_t>(whole));
    // The exact comparison works because 1/8192 is a power of two: 12 + 2/8192 gives back exactly
    // 2. A count that has moved on since the handle was made does not match.
    if (!e || static_cast<double>(e->reuseCount) != (value - whole) * 8192.0) return nullptr;
    return e->object;
}

void destroy_handle_in_table(HandleTable *t, double value) {
    if (!std::isfinite(value) || value < 0) return;
    double whole = std::floor(value);
    if (value == whole) {
        if (whole >= kNoSlot) return;
        int32_t n = static_cast<int32_t>(whole);
        // The same 1/8192 that binding added, so the entry's count matches.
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
    // From here on the old value fails every check of the count. Slot 12 released at count 2 is
    // next given out as 12 + 3/8192.
    e->reuseCount++;
    // One used-up slot retires the whole page index, which takes effect when the page is freed;
    // until then its other slots stay in use.
    if (e->reuseCount == kReuseRetired)
        d.startingReuseCount = kReuseRetired;
    else if (e->reuseCount > d.startingReuseCount)
        d.startingReuseCount = e->reuseCount;
    // Must come before the page may be freed below, since the entry lies in that page.
    if (t == &g_table && slot < g_nextFree && e->reuseCount != kReuseRetired) g_nextFree = slot;
    if (--d.liveCount == 0)
        free_page(t, d.page);
    else
        note_live_count(t, slot >> 9);
}

/* ====================================================== global table */

double new_handle(HObject *object) {
    // Searched again because a bind at a chosen value may have taken the hinted slot, or its page
    // may have been freed, since the last call.
    find_free_slot();
    HandleEntry *e = entry_of_slot(&g_table, g_nextFree);
    KD_ASSERT(e && !e->object);
    e->object = object;
    g_table.descriptors[g_nextFree >> 9].liveCount++;
    note_live_count(&g_table, g_nextFree >> 9);
    // Slot 1000 at count 3 gives 1000 + 3/8192, about 1000.000366.
    double value = g_nextFree + e->reuseCount * kReuseStep;
    ++g_stats.binds;
    // Moves the hint off the slot just taken.
    find_free_slot();
    return value;
}

void destroy_handle(double handle) { destroy_handle_in_table(&g_table, handle); }

HObject *handle2pointer(double handle) {
    return static_cast<HObject *>(handle2pointer_in_table(&g_table, handle));
}

HObject *handle2pointerIgnoreReuseCount(int slot) {
    if (slot < 0) return nullptr;
    // Gives whatever object holds the slot now, which need not be the one an older handle meant.
    const HandleEntry *e = entry_of_slot(&g_table, slot);
    return e ? static_cast<HObject *>(e->object) : nullptr;
}

HObject *handle2figure(double handle) {
    if (!(handle >= 0) || handle != std::floor(handle)) return nullptr;
    // The static sub-table is attached on first use here or in bind_figure_handle, so that both
    // work on the same one.
    if (!g_table.integers) g_table.integers = &g_integerTable;
    return static_cast<HObject *>(integer_lookup(&g_table, handle));
}

bool rebind_handle(double handle, HObject *object) {
    if (!std::isfinite(handle) || handle < 0) return false;
    double whole = std::floor(handle);
    if (whole >= kNoSlot) return false;
    HandleEntry *e = entry_of_slot(&g_table, static_cast<int32_t>(whole));
    // A whole handle compares as count 0, which no entry holds, so it is refused.
    if (!e || e->reuseCount != static_cast<int32_t>((handle - whole) * 8192.0)) return false;
    // Only the pointer changes. The live count is not raised, so the handle must be bound already.
    e->object = object;
    return true;
}

bool bind_figure_handle(HObject *object, int n) {
    if (!g_table.integers) g_table.integers = &g_integerTable;
    bind_integer_handle_in_table(&g_table, n, object);
    if (n == g_nextFigure) {
        // The number just bound is passed without a test, then those bound earlier: with 2 already
        // taken, binding 1 moves the hint to 3.
        do {
            ++g_nextFigure;
        } while (g_nextFigure < kMaxFigureHandle && integer_lookup(&g_table, g_nextFigure));
        if (g_nextFigure >= kMaxFigureHandle) {
            kdWarning(CoreMsg::IntegerHandlesFull);
            // Above the limit on purpose: the next new_figure_handle then reports HandleTooLarge,
            // until a lower number is destroyed and pulls the hint back.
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
    // Detached first, so that each static table is destroyed once, by its own call.
    if (ints == &g_integerTable) g_table.integers = nullptr;
    destroyHandleTable(&g_table);
    if (ints == &g_integerTable) destroyHandleTable(&g_integerTable);
    // Destroying a static table frees its blocks but leaves the pointers in the record, so both
    // records are emptied here.
    g_table = {};
    g_integerTable = {};
    g_nextFree = 0;
    g_nextFigure = 0;
    g_stats = {};
}

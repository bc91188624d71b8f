/* handle_table.h — handles and the tables that map them to objects.
 *
 * A handle is a double.  Fractional handles are slot + reuse / 8192, so a
 * handle of a deleted object never finds the object that later takes its
 * slot; integer handles (the root's 0, figures' 1 ... 2147483646) live in an
 * integer sub-table where n is kept as the fractional value n + 1/8192.
 * Slots lie in pages of 512 entries, made on demand and freed when empty.
 * Making, freeing and finding pages take constant time at any table size.
 */
#pragma once

#include <cstdint>

struct HObject;

constexpr int kHandlePageSize = 512;
constexpr int32_t kReuseRetired = 8192;       /* a slot with this count is never handed out */
constexpr double kReuseStep = 1.0 / 8192.0;   /* 0.0001220703125 */
constexpr int32_t kMaxHandleDescriptors = 0x3fffff;
constexpr int32_t kMaxFigureHandle = 2147483646;

struct HandlePage;

struct HandleEntry {
    void *object;       /* null when free */
    int32_t reuseCount;
};

struct HandlePage {
    HandleEntry entries[kHandlePageSize];
    int32_t index;
    HandlePage *next;   /* pages are chained in ascending index */
};

struct HandlePageDescriptor {
    HandlePage *page;             /* null while the index has no page */
    int32_t liveCount;            /* bound entries of the page */
    int32_t startingReuseCount;   /* kReuseRetired retires the index */
};

/* A set of page indices: one bit per index, and above it levels of one bit
 * per word of the level below, so that the first member at or after an
 * index and the last one before it take a few word operations at any size. */
constexpr int kIndexSetLevels = 4;   /* 64^4 bits cover every descriptor */
struct HandleIndexSet {
    uint64_t *words[kIndexSetLevels];
    int32_t wordCount[kIndexSetLevels];
};

struct HandleTable {
    HandlePage *pages;
    HandlePageDescriptor *descriptors;
    int32_t descriptorCount;
    HandleTable *integers;        /* integer sub-table, made on first integer bind */
    /* Kept beside the descriptors so that no search walks them or the list: */
    HandleIndexSet paged;         /* indices with a page */
    HandleIndexSet open;          /* indices without a page that are not retired */
    HandleIndexSet roomy;         /* indices whose page has a live count below 512 */
    uint64_t *indexWords;         /* the block the three sets' words lie in */
};

/* Counters that the benchmarks print beside their timings. */
struct HandleTableStats {
    uint64_t binds;
    uint64_t lookups;
    uint64_t pagesMade;
    uint64_t pagesFreed;
};
const HandleTableStats &handleTableStats();

/* The global table of the object tree. */
double new_handle(HObject *object);
void destroy_handle(double handle);
HObject *handle2pointer(double handle);
HObject *handle2pointerIgnoreReuseCount(int slot);
HObject *handle2figure(double handle);
bool rebind_handle(double handle, HObject *object);
bool bind_figure_handle(HObject *object, int n);
double new_figure_handle(HObject *object);
int max_figure_handle();

/* Any table: the global one's logic on private tables. */
HandleTable *newHandleTable();
void destroyHandleTable(HandleTable *table);
bool bind_handle_in_table(HandleTable *table, double handle, void *object);
void *handle2pointer_in_table(HandleTable *table, double handle);
void destroy_handle_in_table(HandleTable *table, double handle);

/* For tests: forget the global table's contents and counters (the pages are
 * freed, the objects are not touched). */
void resetGlobalHandleTableForTesting();

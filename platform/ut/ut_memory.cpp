/* ut_memory.cpp — checked and quiet allocation over the one counting
 * allocator.
 */
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "ut.h"
#include "ut/ut_alloc.h"
#include "vx.h"

namespace {
std::atomic<uint64_t> g_allocations{0};

// Must not return: the checked functions below rely on it to never hand a null block to their
// callers.
[[noreturn]] void outOfMemory() { vxErrMsg(vxERR_OUT_OF_MEMORY); }

/* count * size, or false when it does not fit in size_t. */
bool product(size_t count, size_t size, size_t *out) { return !__builtin_mul_overflow(count, size, out); }
}  // namespace

namespace utx {

/* Larger requests fail at once: no machine this runs on has the memory,
 * and the sanitizers' allocator would abort rather than return null. */
constexpr size_t kLargestAllocation = size_t(1) << 39;

namespace {
// The limit in force; setLargestAllocation can lower it but not raise it above kLargestAllocation.
std::atomic<size_t> g_largest{kLargestAllocation};
/* The count at which injected failures start (0: none), and whether they
 * go on after it. */
std::atomic<uint64_t> g_failAt{0};
std::atomic<bool> g_failPersistent{false};
std::atomic<uint64_t> g_injected{0};

bool injectedFailure(uint64_t count) {
    uint64_t at = g_failAt.load(std::memory_order_relaxed);
    if (at == 0 || count < at || (count > at && !g_failPersistent.load(std::memory_order_relaxed))) return false;
    g_injected.fetch_add(1, std::memory_order_relaxed);
    return true;
}
}  // namespace

// With old set this resizes and zero is ignored. On failure the old block is untouched and still
// belongs to the caller.
void *allocate(void *old, size_t n, bool zero) noexcept {
    // A zero size becomes one byte, so null can only mean failure, and realloc is not asked for
    // size 0, which might free the block.
    if (n == 0) n = 1;
    if (n > g_largest.load(std::memory_order_relaxed)) return nullptr;
    // Numbers this request from 1. Requests over the limit have already returned and take no
    // number; injected failures do take one.
    uint64_t count = g_allocations.fetch_add(1, std::memory_order_relaxed) + 1;
    if (injectedFailure(count)) return nullptr;
    if (old) return std::realloc(old, n);
    return zero ? std::calloc(1, n) : std::malloc(n);
}

// Makes the n-th allocation from now fail. After 100 allocations, n = 3 sets the mark at 103: only
// that one fails, or with persistent every one from 103 on. Zero turns injection off.
void failAllocation(uint64_t n, bool persistent) noexcept {
    g_failPersistent.store(persistent, std::memory_order_relaxed);
    g_injected.store(0, std::memory_order_relaxed);
    g_failAt.store(n ? g_allocations.load(std::memory_order_relaxed) + n : 0, std::memory_order_relaxed);
}

uint64_t injectedFailures() noexcept { return g_injected.load(std::memory_order_relaxed); }

// Zero, or a size at or above the built-in limit, restores that limit.
void setLargestAllocation(size_t bytes) noexcept {
    g_largest.store(bytes && bytes < kLargestAllocation ? bytes : kLargestAllocation, std::memory_order_relaxed);
}

void release(void *p) noexcept { std::free(p); }

}  // namespace utx

uint64_t utAllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

void *utTryMalloc(size_t n) { return utx::allocate(nullptr, n, false); }

void *utTryCalloc(size_t count, size_t size) {
    size_t n;
    // A product that overflows gives null before reaching allocate, so it is not counted.
    return product(count, size, &n) ? utx::allocate(nullptr, n, true) : nullptr;
}

void *utTryRealloc(void *p, size_t n) { return utx::allocate(p, n, false); }

char *utTryStrdup(const char *s) {
    if (!s) return nullptr;
    size_t n = std::strlen(s) + 1;
    auto *copy = static_cast<char *>(utx::allocate(nullptr, n, false));
    if (copy) std::memcpy(copy, s, n);
    return copy;
}

void *utMalloc(size_t n) {
    void *p = utTryMalloc(n);
    if (!p) outOfMemory();
    return p;
}

void *utCalloc(size_t count, size_t size) {
    void *p = utTryCalloc(count, size);
    if (!p) outOfMemory();
    return p;
}

// When this raises, p has not been freed and the caller still owns it.
void *utRealloc(void *p, size_t n) {
    void *q = utTryRealloc(p, n);
    if (!q) outOfMemory();
    return q;
}

char *utStrdup(const char *s) {
    // Null in gives null out and is not treated as running out of memory.
    if (!s) return nullptr;
    char *copy = utTryStrdup(s);
    if (!copy) outOfMemory();
    return copy;
}

void utFree(void *p) { utx::release(p); }

void *utMallocWithCheck(size_t n) { return utMalloc(n); }
void *utCallocWithCheck(size_t count, size_t size) { return utCalloc(count, size); }

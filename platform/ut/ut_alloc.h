/* ut_alloc.h — the one allocator under utMalloc, vxMalloc and array
 * storage.  Keeping every allocation here gives one place to count them and
 * to make chosen allocations fail in tests.
 */
#pragma once

#include <cstddef>
#include <cstdint>

namespace utx {

/* Allocates n bytes (zeroed when asked), or resizes old to n bytes when old
 * is not null.  Null on failure, with old untouched.  A zero size still gives
 * a unique block. */
void *allocate(void *old, size_t n, bool zero) noexcept;
void release(void *p) noexcept;

/* Failure injection, for tests and fuzzing.  failAllocation(n) makes the
 * nth allocation from now fail (1 is the next one); with persistent, that
 * one and every later one fail.  0 disarms.  A failed request counts as an
 * allocation, so a sequence numbers its allocations the same way whether or
 * not one of them fails. */
void failAllocation(uint64_t n, bool persistent = false) noexcept;
/* Requests the injection has failed since it was last armed. */
uint64_t injectedFailures() noexcept;
/* Requests larger than this fail, as on a machine with less memory;
 * 0 restores the built-in limit. */
void setLargestAllocation(size_t bytes) noexcept;

}  // namespace utx

/* ut_alloc.h — the one allocator under utMalloc, vxMalloc and array
 * storage.  Keeping every allocation here gives one place to count them and
 * to make chosen allocations fail in tests.
 */
#pragma once

#include <cstddef>

namespace utx {

/* Allocates n bytes (zeroed when asked), or resizes old to n bytes when old
 * is not null.  Null on failure, with old untouched.  A zero size still gives
 * a unique block. */
void *allocate(void *old, size_t n, bool zero) noexcept;
void release(void *p) noexcept;

}  // namespace utx

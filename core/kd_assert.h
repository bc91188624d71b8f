/* kd_assert.h — the library's small assertion vocabulary.
 *
 * KD_ASSERT(c)   an invariant; checked in debug builds only.
 * KD_ALWAYS(c)   a defensive check that must hold and stays active in
 *                release: evaluates to c so the caller can recover.
 * KD_NEVER(c)    the same for a condition that must not hold.
 */
#pragma once

#include <cassert>

#ifdef NDEBUG
#define KD_ASSERT(c) ((void)0)
#define KD_ALWAYS(c) (c)
#define KD_NEVER(c) (c)
#else
#define KD_ASSERT(c) assert(c)
#define KD_ALWAYS(c) ((c) ? true : (assert(0 && #c), false))
#define KD_NEVER(c) ((c) ? (assert(0 && #c), true) : false)
#endif

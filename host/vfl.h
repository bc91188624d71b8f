/* vfl.h — the host's variable-file library: named host arrays written to
 * and read back from a file, as the host's load and save keep variables.
 *
 * The file format, all integers little-endian:
 *
 *   file    := magic record*
 *   magic   := "KDVFL" 0x00 u16 version (1)                       8 bytes
 *   record  := u32 nameLength, name bytes, u64 valueLength, value
 *   value   := u8 class, u8 complex, u32 ndim, u64 dims[ndim], body
 *   body    by class (the vxClassID numbers):
 *     double, single, int8 ... uint64, logical:
 *               the real elements in column-major order, each of the
 *               class's size (8, 4, 1, 1, 2, 2, 4, 4, 8, 8; logical 1, 0 or
 *               1), then the imaginary elements when complex
 *     char:     u16 character codes
 *     cell:     per element u8 present, then a value when present is 1
 *               (0 stands for an empty element, [])
 *     struct:   u32 nfields, per field u32 length and name bytes, then per
 *               element and per field in order u8 present and a value
 *     function: a 1-by-1 handle: u32 length and the function's name
 *
 * Names are 1 to vflMAX_NAME bytes without NUL; ndim is 2 to vflMAX_DIMS;
 * values nest at most vflMAX_DEPTH deep.  Only numeric classes are
 * complex.  A record's valueLength is the exact size of its value.
 *
 * Reading trusts nothing in the file: every count is checked against the
 * bytes the file still holds before anything is allocated, and a file that
 * is truncated, inconsistent or of another kind gives null (at open or at
 * the next variable), never an error or a crash.  Only running out of
 * memory while a value is made raises the host's out-of-memory error.
 */
#pragma once

#include <cstddef>

struct vxArray;
struct vflFile;

constexpr size_t vflMAX_NAME = 4095;
constexpr size_t vflMAX_DIMS = 32;
constexpr int vflMAX_DEPTH = 128;

/* Mode "w" creates (or truncates) the file and writes its magic; "r" opens
 * an existing file and checks its magic.  Null on failure or another mode. */
vflFile *vflOpen(const char *path, const char *mode);
/* Appends one variable; false, with nothing written, when the file is not
 * open for writing, the name or the value cannot be stored (a class the
 * format has no form for, too deep), or the write fails. */
bool vflPutVariable(vflFile *file, const char *name, const vxArray *value);
/* The next variable as a new array on the current array list, its name in
 * *name (valid until the next call or vflClose); null at the end of the
 * file, on any fault of the file (after which every later call gives null
 * too), or when the file is not open for reading.  Out of memory raises
 * (and later calls give null). */
vxArray *vflGetNextVariable(vflFile *file, const char **name);
/* Closes and frees the handle (null allowed); false when a file open for
 * writing could not be written completely. */
bool vflClose(vflFile *file);

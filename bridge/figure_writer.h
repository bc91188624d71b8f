/* figure_writer.h — writing a tree of objects as a host-language function
 * file that re-creates it, with a companion variable file for the values
 * that cannot be written as text; the short value display of listings; the
 * set of figures saved as FIG-files.
 *
 * A write of "name" makes name.m, a function of the same name whose first
 * object is h0, and, only when some value was stored, name.vfl holding
 * those values as vfl0, vfl1, ... in the order they were written.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct GObject;
struct vxArray;

/* ----------------------------------------------------------------- writing */

/* Writes the M-file of the object's tree; a null name writes no_name.m.
 * Host errors: the M-file cannot be opened (the host's open error), the
 * companion file cannot be opened, a value or the file cannot be written. */
void vorm_gs_write(GObject *o, const char *name);

/* "'name'," and the value, inline or as the name of its stored variable. */
void gs_write_named_value(std::FILE *stream, const char *name, const vxArray *value);
/* Writes the value inline and returns null, or stores it in the companion
 * file and returns its variable name (valid until the next name). */
const char *gs_write_value(std::FILE *stream, const vxArray *value);
/* The next variable name, "vfl<counter>"; raises when the counter is full. */
const char *gs_next_vfl_name();
/* Stores the value under the name, opening the companion file first when
 * this is the write's first stored value. */
void gs_save_vfl_variable(const vxArray *value, const char *name);

/* In place: from the end back to the last directory separator, a trailing
 * ".m" or ".M" is cut and every other "." becomes "_". */
void gs_fix_mfile_name(char *name);
/* The text after the last directory separator (all of it when none). */
const char *gs_mfile_function_name(const char *base);
/* True when every value printed with "%.16g" reads back as itself within
 * the host's tolerance. */
bool gs_roundtrips(const double *values, size_t count);
/* True when a character array holds a line feed or a carriage return. */
bool gs_has_newline(const vxArray *value);

/* The values stored by the write in progress (or the last one); the setter
 * lets tests reach the counter's limit. */
uint32_t gs_saved_variable_count();
void gs_set_saved_variable_count(uint32_t count);

/* ----------------------------------------------------------------- display */

/* The short display form of a value in listings, through utPrintf. */
void gs_ioprint_vfl(const vxArray *value);

/* --------------------------------------------------------------- FIG-files */

bool isFigureSavedAsFigFile(const GObject *figure);
void setFigureSavedAsFigFile(const GObject *figure, bool saved);
/* A destroyed object leaves the set, so that a later object at the same
 * address is not taken for it. */
void forgetFigureSavedAsFigFile(const GObject *o);

/* figure_paper.h — the six paper properties' functions, for the figure's
 * property table. */
#pragma once

#include "core/converters.h"

ValueCell get_PaperUnits(GObject *o, const PropertyRecord *rec);
void set_PaperUnits(GObject *o, ValueCell v, const PropertyRecord *rec);
ValueCell get_PaperOrientation(GObject *o, const PropertyRecord *rec);
void set_PaperOrientation(GObject *o, ValueCell v, const PropertyRecord *rec);
/* The result points into the figure's own data: a reader must not free it, and later changes to
   the figure show through it. */
ValueCell get_PaperPosition(GObject *o, const PropertyRecord *rec);
void set_PaperPosition(GObject *o, ValueCell v, const PropertyRecord *rec);
ValueCell get_PaperPositionMode(GObject *o, const PropertyRecord *rec);
void set_PaperPositionMode(GObject *o, ValueCell v, const PropertyRecord *rec);
/* Here the reader gets a block of its own, which the record's release function frees with utFree. */
ValueCell get_PaperSize(GObject *o, const PropertyRecord *rec);
void set_PaperSize(GObject *o, ValueCell v, const PropertyRecord *rec);
ValueCell get_PaperType(GObject *o, const PropertyRecord *rec);
void set_PaperType(GObject *o, ValueCell v, const PropertyRecord *rec);
/* Width and height finite and greater than 0. */
KD_SET_CONVERTER(conv_PaperSize);
/* Both init functions allocate a new default block on each call and overwrite the record's
   pointer. */
void init_PaperSize(PropertyRecord *rec);
void init_PaperPosition(PropertyRecord *rec);

/* axis_properties.h — the per-axis properties' setters and the writers the
 * layout uses for automatic limits, ticks, tick labels and TickDir. */
#pragma once

#include "core/gobject.h"

struct NReals;
struct NStrings;

/* Notifying writers (pre-set event, store, post-set event). */
void set_axis_lim_notify(GObject *axes, int i, double min, double max); /* nothing when equal */
void set_axis_tick_notify(GObject *axes, int i, NReals *values);        /* takes values over */
void set_axis_ticklabel_notify(GObject *axes, int i, NStrings *strings); /* takes the strings over */
void set_axis_tickdir_notify(GObject *axes, int dir);                   /* nothing when equal */

void set_axis_lim(GObject *axes, int i, const double pair[2]);
void set_axis_limmode(GObject *axes, int i, int mode);
void set_axis_scale(GObject *axes, int i, int scale);
void set_axis_xscale(GObject *axes, int scale);
void set_axis_yscale(GObject *axes, int scale);
void set_axis_zscale(GObject *axes, int scale);
void set_axis_dir(GObject *axes, int i, int dir);
void set_axis_grid(GObject *axes, int i, int on);
void set_axis_minorgrid(GObject *axes, int i, int on);
void set_axis_minortick(GObject *axes, int i, int on);
void set_axis_xminortick(GObject *axes, int on);
void set_axis_yminortick(GObject *axes, int on);
void set_axis_tick(GObject *axes, int i, const NReals *values);
void set_axis_tickmode(GObject *axes, int i, int mode);
void set_axis_ticklabel(GObject *axes, int i, const NStrings *strings);
void set_axis_ticklabelmode(GObject *axes, int i, int mode);
void set_axis_tickdir(GObject *axes, int dir);
void set_axis_tickdirmode(GObject *axes, int mode);
void set_axis_ticklength(GObject *axes, const double v[2]);

/* lines_pending.h — what the line and the plot commands call of the axes
 * and the figure before those classes provide it; lines_pending.cpp holds
 * stand-in definitions until they do. */
#pragma once

#include <cstdint>

#include "core/gobject.h"
#include "core/value_records.h"

/* ---- axes: projection and data limits */
void gs_data3_to_pixel_array(const double *x, const double *y, const double *z, GObject *axes, double *out, int n);
int gs_project_clip_points(const double *x, const double *y, const double *z, GObject *axes, double **points,
                           int32_t **words, int n, double extent[4], const Rect *clip, bool decimate);
void NReals_to_DataLimits(const NReals *data, double range[2], double nearZero[2]);

/* ---- axes: properties the plot commands read and reset */
struct LineStyles {
    NStrings *specs;
    int32_t *lineStyles;
    int32_t *markers;
};
NColorPtr *get_axis_colorOrder(GObject *axes);
LineStyles *get_axis_linestyleorder(GObject *axes);
int get_axis_nextplot(GObject *axes); /* 0 new, 1 add, 2 replace, 3 replacechildren */
void set_axis_box(GObject *axes, int on);
View *get_axis_view(GObject *axes);
void set_axis_view(GObject *axes, const View *view);
void set_axis_xscale(GObject *axes, int scale); /* 0 linear, 1 log */
void set_axis_yscale(GObject *axes, int scale);
void set_axis_zscale(GObject *axes, int scale);
void set_axis_xminortick(GObject *axes, int on);
void set_axis_yminortick(GObject *axes, int on);
const double *get_default_3d_view();

/* ---- figure */
void call_newplot(GObject *axes);
GObject *newplot_axes();
GObject *get_figure_CurrentAxis(GObject *figure);
/* get_root_CurrentFigure once the figure command exists. */
GObject *lines_CurrentFigure();

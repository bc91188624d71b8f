/* tick_layout.h — the layout's tick steps on an axes: automatic limits
 * snapped to ticks, the final ticks, and the placement of tick marks, tick
 * labels and exponent labels, written into the axis render data. */
#pragma once

#include <cstdint>
#include <vector>

#include "axes/placement.h"
#include "core/gobject.h"
#include "core/value_records.h"

struct AxisRenderData;

/* Tick selection on an axes (the numbers are axes/ticks.h's). */
void ard_TickCountBounds(AxisRenderData *ard, int axis, int *minCount, int *maxCount, double *pixelWidth,
                         double *pixelHeight);
int ard_LinearTicks(AxisRenderData *ard, int axis, double *lo, double *hi, int minCount, int maxCount);
NReals *ard_MakeTickValues(AxisRenderData *ard, int axis, int n, double first, double last, double rlo,
                           double rhi, int scale);
void ard_ComputeAutoLimits(AxisRenderData *ard);
void ard_ComputeTicks(AxisRenderData *ard);
/* Normalised minor-tick points, 8 rows per minor tick, 9 per interval:
 * an N x 3 matrix, column by column; empty when the axis has none. */
void ard_ComputeMinorTicks(AxisRenderData *ard, int axis, const double *t, int n, std::vector<double> &out);

/* Box corners, intercepts, tick marks, tick labels, exponent labels, axis
 * labels, title and bounds: the last step of a full layout. */
void layout_axis_ticks(AxisRenderData *ard);

/* The view of an axes as the placement rules read it. */
AxisView axis_view_of(GObject *axes);
/* Each coordinate's unit-box length on screen relative to the longest;
 * returns the longest, in pixels. */
double axis_relative_pixel_lengths(GObject *axes, double out[3]);

/* The view predicates on an axes. */
bool axis_is_horizontal_2d(GObject *axes, int i);
bool axis_is_vertical_2d(GObject *axes, int i);
bool axis_at_far_side_2d(GObject *axes, int i);
bool axis_is_horizontal_3d(GObject *axes, int i);
bool axis_is_vertical_3d(GObject *axes, int i);
bool view_is_top_down(GObject *axes);
int view_octant_index(GObject *axes);
void label_corner_intercepts(GObject *axes, int q[3]);
void label_clock_offset(AxisRenderData *ard, int i, const int32_t p[2], double out[2]);
void tick_label_alignment(AxisRenderData *ard, int i, int *horizontal, int *vertical, int *rotation);

/* Tick labels of axis i: values are the axis' tick values, n the ticks in
 * range, pixels their eight points each. */
void make_tick_labels(AxisRenderData *ard, int i, const double *values, int n, int32_t *pixels);
/* The "x 10" label of a linear axis whose labels were divided by a power
 * of ten; grows bounds to hold it. */
void place_exponent_label(AxisRenderData *ard, int i, const Rect &extent, Rect *bounds);

/* What the tick steps use of the axes' fonts and label placement. */
FontPtr get_axis_font(GObject *axes);
FontPtr get_axis_exp_font(GObject *axes);
void place_axis_label(AxisRenderData *ard, int i, const Rect *extent);
void place_axis_title(AxisRenderData *ard);

/* data_limits.h — the data-limit helpers the plot objects and the layout
 * share: the finite range of values with the values nearest to zero, the
 * pixel extent of projected points, and the extent of a polyline's free
 * axes inside the held limits of the others.
 *
 * An empty range is [realmax, -realmax]; an empty near pair [-realmax,
 * realmax]; an empty pixel extent has minima 32767 and maxima -32768.
 */
#pragma once

#include <cstdint>

#include "wm.h"

struct vxArray;
struct NReals;
struct PixelRecord;

/* range := [min, max] of the finite values; near := [largest negative,
 * smallest positive] (zeros touch neither). */
void get_data_limits(const double *values, int n, double range[2], double near[2]);
/* Over every element converted to full double; "Value must be numeric". */
void Matrix_to_DataLimits(const vxArray *value, double range[2], double near[2]);
void NReals_to_DataLimits(const NReals *values, double range[2], double near[2]);

/* {xmin, ymin, xmax, ymax} of the records whose x and y are not -32768. */
void real_points_extent(const PixelRecord *records, double extent[4], int n);
/* The same for (x, y) pairs of i32, as a Rect. */
void int_points_extent(const int32_t *pairs, Rect *out, int n);

/* Widens the limits of the free axes (neither flag set) by the points of
 * the polyline (closed: a ring) and the crossings of its segments that lie
 * inside the limits of the constrained axes.  Lengths: X and Y must agree;
 * a Z of another length counts as zeros. */
void constrained_data_limits(double limits[3][2], const int flags[3][2], const NReals *x, const NReals *y,
                             const NReals *z, bool closed);

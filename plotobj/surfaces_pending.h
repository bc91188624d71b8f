/* surfaces_pending.h — what the patches, surfaces, images, lights and
 * rectangles call of the axes and the figure, under the names those own
 * (beside lines_pending.h, whose names they share); the
 * definitions come with their branches (surfaces_pending.cpp holds
 * stand-ins until then). */
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/gobject.h"
#include "figure/drawing_pending.h"
#include "plotobj/lines_pending.h"
#include "wm.h"

struct vxArray;
struct LightList;
struct LightingViewer;
struct LightingMaterial;
struct LitGeometry;
struct RenderBuffer;
struct View;

/* Data limits and extents. */
void get_data_limits(const double *values, size_t n, double range[2], double nearZero[2]);
void Matrix_to_DataLimits(const vxArray *a, double range[2], double nearZero[2]);
/* Extent {left, top, right, bottom} of n (x, y, depth) records, records
 * with x = -32768 left out; none left: (32767, 32767, -32768, -32768). */
void real_points_extent(const double *records, double extent[4], int n);

/* Point projection. */
/* m x n colormap positions in row-major order (utMalloc; the caller frees). */
double *gs_scale_cdata_to_colormap(const double *data, int m, int n, GObject *axes, int scaled);

/* Axes records read while drawing. */
LitGeometry *get_axis_lightwork(GObject *axes);
int get_axis_cameraupvectormode(GObject *axes);
const double *get_axis_cameraupvector(GObject *axes);
int get_axis_xdir(GObject *axes);
int get_axis_ydir(GObject *axes);
const double *get_axis_render_clim(GObject *axes);

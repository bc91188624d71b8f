/* projection.h — data points to window pixels through an axes' render
 * matrices, and back: single points, clipped and decimated polylines,
 * unit-box points, pixels to data along the line of sight, colour data to
 * colormap positions, and the View angles of a view matrix.
 *
 * A pixel x (and y) of -32768 marks a point that cannot be drawn, and in
 * a polyline a break where the pen is lifted.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "core/gobject.h"

struct vxArray;

/* A projected point: pixel x, pixel y, depth. */
struct PixelRecord {
    double x, y, depth;
};
constexpr double kInvalidPixel = -32768.0;

/* {xmin, ymin, xmax, ymax}; (32767, 32767, -32768, -32768) when empty. */
struct PixelExtent {
    double xmin, ymin, xmax, ymax;
};

/* A projected polyline: records with, per record, the index of its source
 * point (-1 for a point made by clipping, and for a break). */
struct ProjectedPolyline {
    std::vector<PixelRecord> points;
    std::vector<int32_t> words;
    PixelExtent extent{32767, 32767, -32768, -32768};
};

/* n data points to pixel records (z may be null: 0). */
void gs_data3_to_pixel_array(const double *x, const double *y, const double *z, GObject *axes, PixelRecord *out,
                             int n);

/* A polyline to clipped (clip may be null), decimated (when decimate) pixel
 * records; returns the number of records. */
int gs_project_clip_points(const double *x, const double *y, const double *z, GObject *axes, ProjectedPolyline &out,
                           int n, const Rect *clip, bool decimate);

/* The decimator: one polyline's state, on the caller's stack. */
struct PixelDecimator {
    ProjectedPolyline *out;
    int32_t capacity;
    int32_t processed;
    int32_t total;
    PixelRecord last;
    int32_t lastWord;
    PixelRecord runFirst, runHigh, runLow;
    int32_t runFirstWord, runHighWord, runLowWord;
    int32_t stepState;  /* 0 none, 1 after a horizontal unit step, 2 after a vertical one */
    int32_t lastPixel[2];
    int32_t runColumn;
    uint8_t runOpen;
    uint8_t breakPending;
    uint8_t decimate;
};
void gs_decimate_init(PixelDecimator *d, bool decimate);
void gs_decimate_add_point(PixelDecimator *d, const PixelRecord &p, int32_t word);
void gs_decimate_flush(PixelDecimator *d);
void gs_decimate_append(PixelDecimator *d, const PixelRecord &p, int32_t word);
void gs_decimate_replace_last(PixelDecimator *d, const PixelRecord &p, int32_t word);

/* One unit-box point (0 at each axis' lower limit, 1 at its upper) to
 * integer pixels and its depth. */
void gs_point3_to_pixel(double x, double y, double z, GObject *axes, int32_t out[2], double *depth);
/* The same for the rows of an N-by-3 array; pixels (2N i32) and depths (N)
 * are new blocks the caller frees (utFree, vxFree). */
void gs_normalized3Dmatrix_to_pixel(const vxArray *points, GObject *axes, int32_t **pixels, double **depths);

/* One pixel back to render coordinates (log10 units on log axes); with a
 * NaN depth two points, the front and the back of the box.  Returns the
 * number of points written (1 or 2). */
int gs_pixel_to_render_points(GObject *axes, double px, double py, double depth, double x[2], double y[2],
                              double z[2]);
/* The same in data units. */
int gs_pixel_to_data_points(GObject *axes, double px, double py, double depth, double x[2], double y[2], double z[2]);

/* m-by-n colour data (column by column) to colormap positions, row by row
 * of the input: element (i, j) at i n + j.  -32768 for no colour. */
std::vector<double> gs_scale_cdata_to_colormap(const double *data, int m, int n, GObject *axes, bool scaled);
/* The same for a colormap of L rows and colour limits [cmin, cmax]. */
std::vector<double> cdata_to_colormap_positions(const double *data, int m, int n, int L, double cmin, double cmax,
                                                bool scaled);
/* The length of the colormap of the axes' figure. */
int axes_colormap_length(GObject *axes);

/* Flat forms of the same, three doubles per point: the records into out;
 * a polyline into two new blocks (utMalloc) the caller owns, with its
 * extent {xmin, ymin, xmax, ymax}; pixels with their depths back to data. */
void gs_data3_to_pixel_array(const double *x, const double *y, const double *z, GObject *axes, double *out, int n);
int gs_project_clip_points(const double *x, const double *y, const double *z, GObject *axes, double **points,
                           int32_t **words, int n, double extent[4], const Rect *clip, bool decimate);
void gs_pixel_to_data_points(const double *x, const double *y, const double *z, GObject *axes, double *out, int n);

/* The azimuth and elevation of the view a 4x4 matrix shows. */
void view_angles_from_matrix(const double *m, double angles[2]);

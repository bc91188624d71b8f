/* surface_data.h — the surface's private record and what its class,
 * drawing and normals files share.  Vertex (i, j) of the M x N grid of
 * ZData has index k = j M + i; each quad is split along k .. k + M + 1. */
#pragma once

#include <cstdint>

#include "core/gobject.h"
#include "core/value_records.h"

struct vxArray;

struct SurfaceData {
    vxArray *xData;     /* full double: N-vector or M x N */
    vxArray *yData;     /* full double: M-vector or M x N */
    vxArray *zData;     /* full double, M x N */
    vxArray *cData;     /* its own class: M' x N' or M' x N' x 3 */
    vxArray *alphaData; /* full double */
    EnumReal edgeAlpha; /* -1 number, 0 flat, 1 interp */
    EnumReal faceAlpha; /* -1 number, 0 flat, 1 interp, 2 texturemap */
    EnumColor edgeColor; /* -1 colour, 0 none, 1 flat, 2 interp */
    EnumColor faceColor; /* -1 colour, 0 none, 1 flat, 2 interp, 3 texturemap */
    int32_t lineStyle;
    double lineWidth;
    int32_t marker;
    double markerSize;
    EnumColor markerEdgeColor; /* -1 colour, 0 none, 1 flat, 4 auto */
    EnumColor markerFaceColor;
    int32_t meshStyle;  /* 0 both, 1 row, 2 column */
    int32_t cdataMapping;
    int32_t alphaDataMapping;
    double faceOffsetFactor;
    double faceOffsetBias;
    int32_t pixelMargin;
};

inline SurfaceData *surface_data(const GObject *o) { return static_cast<SurfaceData *>(o->privateRecord); }

int surface_Rows(const vxArray *a);
int surface_Cols(const vxArray *a);

/* The vertex at a corner (0, 1, 2) of primitive p of an M x N grid. */
int surface_TriangleVertex(int p, int corner, int M, int N);

/* Normals of the grid: vertex normals M x N x 3 and face normals
 * 2(M-1)(N-1) x 3, both column by column; x a vector of N or M x N, y a
 * vector of M or M x N (given by their element counts). */
void surface_NormalsOf(const double *x, int nx, const double *y, int ny, const double *z, int M, int N,
                       double *vertexNormals, double *faceNormals);

/* The grid rows (or columns) of a selected surface's handles along an
 * axis of n points: 0, every max(1, n/2) below n, and n - 1. */
int surface_HandlePositions(int n, int out[3]);

/* Methods of files of their own. */
TransformResult *surface_Transform(GObject *o, void *slot, void *records);
void surface_Render(GObject *o, int part, void *transformResult, void *extra);
void surface_ZbufferRender(GObject *o, void *transformResult, void *device);
bool surface_ObjectInRect(GObject *o, const Rect *r);
void surface_ComputeNormals(GObject *o);
SubobjPoly *surface_GetSubobjPoly(GObject *o, int part, void *transformResult);
/* Collapses equal points of a three-point polygon. */
void subobjPoly_Collapse(SubobjPoly *poly);
int clampToShortPixel(double v);

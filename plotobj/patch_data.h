/* patch_data.h — the patch's private record and the routines its property,
 * object and drawing files share.  Geometry is held face-vertex form only:
 * Vertices (nv x 2 or 3) and Faces (nf x nc, 1-based vertex numbers, NaN
 * ending a short face); the column form is derived. */
#pragma once

#include <cstdint>

#include "core/gobject.h"
#include "core/value_records.h"

struct vxArray;
struct ClassPropertyList;

struct PatchData {
    vxArray *vertices;
    vxArray *faces;
    vxArray *faceVertexCData;     /* m x 1 (indices) or m x 3 (RGB), or none */
    vxArray *faceVertexAlphaData; /* m x 1, or none */
    EnumColor edgeColor;          /* -1 colour, 0 none, 1 flat, 2 interp */
    EnumColor faceColor;
    EnumReal edgeAlpha;           /* -1 number, 0 flat, 1 interp */
    EnumReal faceAlpha;
    double lineWidth;
    double markerSize;
    int32_t lineStyle;
    int32_t marker;
    EnumColor markerEdgeColor;    /* -1 colour, 0 none, 1 flat, 4 auto */
    EnumColor markerFaceColor;
    int32_t alphaDataMapping;
    int32_t cdataMapping;
    double faceOffsetFactor;
    double faceOffsetBias;
    int32_t count[3];             /* elements of the last XData, YData, ZData */
    int32_t trueColor;            /* FaceVertexCData has 3 columns */
    int32_t pixelMargin;
    int32_t hitTriangleCount;
    int32_t *hitTriangles;        /* triples of 0-based vertex numbers */
};

inline PatchData *patch_data(const GObject *o) { return static_cast<PatchData *>(o->privateRecord); }

/* The class's own records, made once. */
ClassPropertyList *patch_PropertyList();
/* Whether the record is the class's VertexNormals or NormalMode. */
void patch_LinkNormalRecords();

/* Rows and columns of a held array (0 for none). */
int patch_Rows(const vxArray *a);
int patch_Cols(const vxArray *a);

/* The vertices face f (from 0) has against nv: entries up to the first
 * NaN or infinite one; 0, after the warning, when one lies outside 1..nv. */
int patch_CountFaceVertices(int f, int nf, int nc, const double *faces, int nv);
void patch_SetVertexColumn(GObject *o, const vxArray *d, int column);
void patch_ComputeDataLimits(GObject *o);

/* The setters the plot-family commands call directly. */
void set_patch_XData(GObject *o, const vxArray *a);
void set_patch_YData(GObject *o, const vxArray *a);
void set_patch_ZData(GObject *o, const vxArray *a);
void set_patch_CData(GObject *o, const vxArray *a);
void set_patch_XData_NReals(GObject *o, const NReals *v);
void set_patch_YData_NReals(GObject *o, const NReals *v);
void set_patch_ZData_NReals(GObject *o, const NReals *v);
void set_patch_CData_NReals(GObject *o, const NReals *v);
void set_patch_FaceColor(GObject *o, const EnumColor *v);
int32_t get_patch_PixelMargin(GObject *o);

/* Vertex and face normals of a face-vertex mesh (nv x vc vertices, nf x
 * nc faces, column by column): vertexNormals nv x 3 and faceNormals nf x 3
 * (column by column), as the patch computes them. */
void patch_NormalsOf(const double *vertices, int nv, int vc, const double *faces, int nf, int nc,
                     double *vertexNormals, double *faceNormals);

/* The vertices (0-based rows) that carry a selected patch's handles: with
 * at most 16 vertices every one; with more those that reach a data limit.
 * Returns the count written to rows (room for max(nv, 16)). */
int patch_SelectionHandleRows(GObject *patch, int *rows);
/* Up to k handles spread evenly over nv vertices, the last one included. */
int patch_HandlesAtVertices(int nv, int k, int *rows);

/* Exports for other libraries of the host. */
extern "C" int getNumFaces(GObject *patch);
extern "C" int getNumVertices(GObject *patch, int face);
extern "C" int getPatchVertexData(GObject *patch, int face, int position, double *x, double *y, double *z,
                                  double *r, double *g, double *b, double *alpha);

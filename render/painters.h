/* painters.h — the polygon service of the painter's engine: the polygon
 * record with its face, edge and marker descriptions, its drawing with the
 * window manager's primitives, the in-place clipping of a polygon to a
 * rectangle with every per-vertex attribute carried along, and the depth
 * ordering of the primitives of three-dimensional scenes.
 *
 * Divisions: polygon records; drawing; clipping; depth ordering.
 */
#pragma once

#include <cstdint>

#include "core/gobject.h"
#include "wm.h"

/* ========================================================= polygon records */

/* How the inside is filled.  kind 0 flat: colour.  kind 1 interpolated:
 * values (one colormap position per vertex) and colourTable.  kind 2
 * texture (a triangle): the four texture arguments the window manager
 * takes, and the three vertices' texture coordinates (u, v of vertex 0,
 * then 1, then 2). */
enum PaintFaceKind : int { kPaintFaceFlat = 0, kPaintFaceInterp = 1, kPaintFaceTexture = 2 };
struct PaintFaceSpec {
    int kind;
    ColorPtr colour;              /* kind 0 */
    double *values;               /* kind 1 */
    ColortablePtr colourTable;    /* kind 1 */
    const void *texData;          /* kind 2: first texture argument */
    const WMTextureShape *texShape; /* second */
    double texCoords[6];
    int texReserved;              /* third */
    ColortablePtr texColourTable; /* fourth */
};

/* How the outline is drawn.  Edge i runs from vertex i to vertex i + 1, the
 * last back to vertex 0.  kind 0 flat: colour.  kind 1 one colour per edge:
 * edgeColours (null entries skipped).  kind 2 interpolated: values (one
 * colormap position per vertex) and colourTable. */
enum PaintEdgeKind : int { kPaintEdgeFlat = 0, kPaintEdgePerEdge = 1, kPaintEdgeInterp = 2 };
struct PaintEdgeSpec {
    int kind;
    double lineWidth;
    int lineStyle;
    uint8_t *edgeFlags; /* one per edge, 0 hides it; null shows all */
    ColorPtr colour;        /* kind 0 */
    ColorPtr *edgeColours;  /* kind 1 */
    double *values;         /* kind 2 */
    ColortablePtr colourTable; /* kind 2 */
};

/* A marker colour: the first of the three that is not null is used; a
 * position of -32768 means no colour. */
struct PaintMarkerColorSpec {
    ColorPtr flat;
    ColorPtr *perVertex;
    double *positions;
};
constexpr double kPaintNoColour = -32768.0;

struct PaintMarkerSpec {
    double size;
    double lineWidth;
    int clip; /* non-zero: only markers inside the axes' plot box */
    int type; /* the window manager's marker code */
    PaintMarkerColorSpec *edge;
    PaintMarkerColorSpec *face;
};

struct PaintPolygon {
    int count;
    int *points;          /* count (x, y) pairs, window pixels */
    uint8_t *markerFlags; /* one per vertex, 0 hides its marker; null shows all */
    PaintFaceSpec *face;     /* null: not filled */
    PaintEdgeSpec *edge;     /* null: no outline */
    PaintMarkerSpec *marker; /* null: no markers */
    uint8_t closed;       /* the edge from the last vertex to the first takes part in clipping */
};

/* The texture-coordinate work area of a clipping: a triangle cut by four
 * sides gains at most four vertices. */
using PaintTexWork = double[7][2];

/* ================================================================= drawing */

/* Where a polygon draws: the window, the axes' plot box for the marker
 * clip (null: none), and what the markers' clip region comes from: the
 * object's pixel bounds while it is marked for redraw, else the figure's
 * pending clip region (null: the whole window). */
struct PaintTarget {
    WindowPtr window;
    const int *plotBox; /* top, left, bottom, right */
    bool dirty;
    Rect bounds;
    const WMRegion *pendingClip;
};
PaintTarget painters_TargetOf(GObject *object);
/* The same, for a caller that has found the object's figure, its window and
 * its axes (null: none). */
PaintTarget painters_TargetIn(GObject *object, GObject *figure, WindowPtr window, GObject *axes);

/* Draws the polygon, unclipped: face, then edges, then markers. */
void painters_DrawPolygon(PaintPolygon *polygon, GObject *object);
void painters_DrawPolygonTo(PaintPolygon *polygon, const PaintTarget &target);
/* Clips a copy of the polygon to clip {top, left, bottom, right} and draws
 * it; the caller's records and arrays are unchanged on return. */
void painters_RenderPolygon(PaintPolygon *polygon, const int clip[4], GObject *object);
void painters_RenderPolygonTo(PaintPolygon *polygon, const int clip[4], const PaintTarget &target);
/* One fan triangle (0, k - 1, k) of a clipped texture face. */
void painters_DrawFanTriangle(const PaintPolygon *polygon, int k, const PaintTexWork work, const PaintTarget &target);
/* On the first call for a triple (a still null) makes three colours into
 * a, b and c; always copies the three into out. */
void painters_ScratchColors(ColorPtr out[3], ColorPtr *a, ColorPtr *b, ColorPtr *c);
/* A window coordinate for the 16-bit pen calls, held to the 16-bit range. */
int16_t painters_Saturate16(int v);

/* ================================================================ clipping */

/* Clips the polygon in place to rect: left, right, top, bottom in turn (a
 * vertex on a side is inside).  originals holds the records and arrays the
 * polygon had before, which the clipping never writes or frees: a list is
 * copied before its first change.  work holds the texture coordinates of a
 * texture face, one pair per vertex. */
void ClipPolygonToRect(PaintPolygon *polygon, const PaintPolygon *originals, const int rect[4], PaintTexWork work);
/* Frees every per-vertex array of the clipped polygon that is not one the
 * caller gave. */
void painters_FreeClippedPolygon(PaintPolygon *polygon, const PaintPolygon *originals);
/* The crossing of the edge (a0, b0) -> (a1, b1) with b = bound: returns the
 * other coordinate a, truncated, with t the parameter that follows it. */
int ClipEdgeCrossing(int a0, int a1, int b0, int b1, int bound, double *t);

/* ========================================================== depth ordering */

/* The outline of one primitive in pixel x, pixel y and depth z; -32768
 * marks a vertex without a projection. */
struct SubobjPoly {
    int count;
    uint8_t planeComputed;
    uint8_t invalid;
    double *x, *y, *z; /* one block of 3 x count doubles */
    double a, b, c, d; /* plane a x + b y + c z + d = 0 through the first three vertices */
    double planeEpsilon;
    double minX, maxX, minY, maxY, minZ, maxZ;
};
SubobjPoly *newSubobjPoly(int n);
void freeSubobjPoly(SubobjPoly *p); /* null allowed */
SubobjPoly *goCallGetSubobjPoly(GObject *object, int part, void *transformResult);

/* A primitive of the axes' children: its object slot in the objects array,
 * its sort key and its part index; and one object with its transform. */
struct PaintPrimitive {
    int objectSlot;
    double key;
    int part;
};
struct PaintSortObject {
    GObject *object;
    void *transformResult;
};

/* Reorders the records, already sorted by key (largest first), into a
 * drawing order in which no primitive is drawn over one in front of it.
 * Raises "Out of Memory in Painter's rendering - try ZBuffer" when its
 * lists cannot be had and rethrows a pending interrupt. */
void painter_SortPrimitives(PaintPrimitive *records, int count, const PaintSortObject *objects);
/* 1: A behind B (A first), -1: B first, 2: overlap without a crossing, 0:
 * no overlap found. */
int compareSubobjPolys(SubobjPoly *A, SubobjPoly *B);
/* 1: B behind A's plane (B first), 0: in front, 2: A has no plane, 3:
 * undecided. */
int painter_PlaneSide(SubobjPoly *A, SubobjPoly *B);
int subobjSegmentsCross(const double p0[2], const double p1[2], const double q0[2], const double q1[2],
                        double out[2]);
int subobjPolyHasVertexInside(const SubobjPoly *A, const SubobjPoly *B);
void painter_ComputeExtents(SubobjPoly *p);
void painter_ComputePlane(SubobjPoly *p);

/* Counters of the last sort, for the benchmarks. */
struct PainterSortStats {
    long long pairsTested;  /* pairs that reached an overlap test */
    long long constraints;  /* drawn-before entries added */
    long long scanStops;    /* scans cut short by the x test */
};
PainterSortStats painter_LastSortStats();
